/*
 * Supplies a spin's stops, from the queue while it holds any, otherwise by a draw from the set
 * generator or the system's.
 */
#include "game/spin/OutcomeStream.h"

#include <stdlib.h>

namespace spin {

namespace {

class SystemRandom final : public engine::RandomSource {
  public:
    uint32_t next() override { return arc4random(); }
};

}  // namespace

engine::RandomSource& OutcomeStream::source() {
    static SystemRandom system;
    return source_ ? *source_ : system;
}

Stops OutcomeStream::drawStops(const StripLengths& lengths) {
    if (queued_.empty()) return spin::drawStops(lengths, source());
    Stops stops = queued_.front();
    queued_.pop_front();
    for (size_t reel = 0; reel < stops.size(); ++reel) {
        const int n = lengths[reel];
        // Adding n handles negative stops: -1 on 20 entries becomes 19. An empty strip gives 0,
        // avoiding a division by zero.
        stops[reel] = n > 0 ? ((stops[reel] % n) + n) % n : 0;
    }
    return stops;
}

}  // namespace spin
