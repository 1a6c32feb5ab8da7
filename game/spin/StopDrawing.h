#pragma once
// Drawing a spin's stops: each reel rests on a strip position drawn uniformly and independently
// of the other reels, so the strips are the only weighting. Draws are scaled without modulo bias
// (rejection sampling, as arc4random_uniform does). Pure: the caller owns the random stream.
//   spin::Stops stops = spin::drawStops(stripLengths, outcomeStream);
// Depends on the engine's random-source interface only.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Random.h"
#include "game/spin/Paylines.h"

namespace spin {

inline constexpr int kReels = kReelCount;

/// One stop per reel, left to right: the strip position resting in the middle row.
using Stops = std::array<int, kReels>;
/// Number of entries of each reel's strip, left to right.
using StripLengths = std::array<int, kReels>;

/// A uniform value in [0, bound) from source without modulo bias; 0 when bound is 0.
uint32_t uniformBelow(engine::RandomSource& source, uint32_t bound);

/// The five stops of one spin, reel 1 first: one uniform draw over each strip, in reel order.
/// A strip of fewer than one entry gives stop 0 and draws nothing.
Stops drawStops(const StripLengths& lengths, engine::RandomSource& source);

/// The strip lengths of five strips.
template <typename Strip>
StripLengths lengthsOf(const std::array<Strip, kReels>& strips) {
    StripLengths lengths{};
    for (int reel = 0; reel < kReels; ++reel)
        lengths[static_cast<size_t>(reel)] =
            static_cast<int>(strips[static_cast<size_t>(reel)].size());
    return lengths;
}

}  // namespace spin
