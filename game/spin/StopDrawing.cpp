#include "game/spin/StopDrawing.h"

namespace spin {

uint32_t uniformBelow(engine::RandomSource& source, uint32_t bound) {
    if (bound == 0) return 0;
    // The top 2^32 mod bound values would make the low results more likely: they are drawn again.
    const uint64_t limit = (uint64_t{1} << 32) / bound * bound;
    for (;;) {
        const uint32_t r = source.next();
        if (r < limit) return r % bound;
    }
}

Stops drawStops(const StripLengths& lengths, engine::RandomSource& source) {
    Stops stops{};
    for (size_t reel = 0; reel < stops.size(); ++reel) {
        const int n = lengths[reel];
        stops[reel] = n > 0 ? static_cast<int>(uniformBelow(source, static_cast<uint32_t>(n))) : 0;
    }
    return stops;
}

}  // namespace spin
