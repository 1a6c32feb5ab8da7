#pragma once
// The random stream that decides outcomes, apart from every cosmetic draw (filler symbols, coin
// showers, banners), so that the stops of spin N do not depend on how the earlier spins were
// played or shown. Stops set ahead (a test, a script) are taken first, in order; then the stream
// draws. Without a source of its own it uses the system's generator (arc4random).
//   stream.setSource(std::make_shared<engine::SeededRandomSource>(seed));
//   spin::Stops stops = stream.drawStops(lengths);

#include <deque>
#include <memory>

#include "game/spin/StopDrawing.h"

namespace spin {

class OutcomeStream {
  public:
    /// The stream's generator; nullptr: the system's.
    void setSource(std::shared_ptr<engine::RandomSource> source) { source_ = std::move(source); }
    /// The generator draws are made from.
    engine::RandomSource& source();

    /// The next spin's stops, taken before any draw; each wraps into its strip.
    void setNextStops(const Stops& stops) { queued_.push_back(stops); }
    /// Stops set ahead and not yet taken.
    size_t queuedStops() const { return queued_.size(); }
    void clearQueuedStops() { queued_.clear(); }

    /// The stops of the spin whose wager has just been taken.
    Stops drawStops(const StripLengths& lengths);
    /// A uniform value in [0, bound) from the stream (never a set stop).
    uint32_t uniform(uint32_t bound) { return uniformBelow(source(), bound); }

  private:
    std::shared_ptr<engine::RandomSource> source_;
    std::deque<Stops> queued_;
};

}  // namespace spin
