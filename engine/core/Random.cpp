/*
 * Keeps one process-wide random source behind a shared pointer and draws numbers from it.
 * randomUniform and randomUnit go through random32, so replacing the source redirects both.
 */
#include "engine/core/Random.h"

#include <stdlib.h>

namespace engine {

namespace {
std::shared_ptr<RandomSource>& installed() { return installedRandomSource(); }
}  // namespace

std::shared_ptr<RandomSource>& installedRandomSource() {
    static std::shared_ptr<RandomSource> source = std::make_shared<Arc4RandomSource>();
    return source;
}

RandomSource& randomSource() { return *installed(); }

void setRandomSource(std::shared_ptr<RandomSource> source) {
    installed() = source ? std::move(source) : std::make_shared<Arc4RandomSource>();
}

uint32_t randomUniform(uint32_t bound) {
    if (bound == 0) return 0;
    // Rejection sampling as arc4random_uniform does: drop the values below 2^32 mod bound.
    uint32_t floor = static_cast<uint32_t>(-bound) % bound;
    for (;;) {
        uint32_t r = random32();
        // For bound 10, floor is 6; the 4294967290 values left split evenly over 0 to 9.
        if (r >= floor) return r % bound;
    }
}

// The largest draw gives 4294967295 / 4294967296, which a double holds exactly, still below 1.
double randomUnit() { return random32() / 4294967296.0; }

uint32_t Arc4RandomSource::next() { return arc4random(); }

uint32_t SeededRandomSource::next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

}  // namespace engine
