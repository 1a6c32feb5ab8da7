/*
 * Checks how raw 32-bit random values become reel stops. Scripted sources pin the exact mapping:
 * values are taken in reel order and reduced modulo the strip length, and those that would skew
 * the result are drawn again. Stops queued on the outcome stream go ahead of random ones, and a
 * seeded run checks that stops come up evenly.
 */
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "game/spin/OutcomeStream.h"
#include "game/spin/StopDrawing.h"

namespace {

/// Returns the queued values in order, then fails.
class QueuedSource : public engine::RandomSource {
  public:
    explicit QueuedSource(std::initializer_list<uint32_t> values) : values_(values) {}
    uint32_t next() override {
        if (values_.empty()) {
            ADD_FAILURE() << "the source ran dry";
            return 0;  // accepted for any bound, so a dry source ends the draw
        }
        uint32_t value = values_.front();
        values_.pop_front();
        return value;
    }
    size_t remaining() const { return values_.size(); }

  private:
    std::deque<uint32_t> values_;
};

TEST(StopDrawing, DrawsOneValuePerReelInReelOrder) {
    QueuedSource source{7, 11, 22, 30, 14};
    spin::Stops stops = spin::drawStops({10, 10, 10, 40, 10}, source);
    // Each value modulo its own strip: 11 % 10 = 1 and 14 % 10 = 4, while 30 stays 30 on the strip
    // of 40.
    EXPECT_EQ(stops, (spin::Stops{7, 1, 2, 30, 4}));
    EXPECT_EQ(source.remaining(), 0u);
}

TEST(StopDrawing, RejectsTheValuesThatWouldBiasTheLowStops) {
    // For 48 stops, 2^32 mod 48 = 16: the top 16 raw values are drawn again.
    QueuedSource source{4294967295u, 4294967280u, 4294967279u, 17};
    // The first two values are 2^32 - 1 and 2^32 - 16, both rejected; 2^32 - 17 is the highest
    // accepted and gives 47.
    EXPECT_EQ(spin::uniformBelow(source, 48), 4294967279u % 48);
    EXPECT_EQ(spin::uniformBelow(source, 48), 17u);
    EXPECT_EQ(source.remaining(), 0u);
}

TEST(OutcomeStream, StopsSetAheadComeFirstWrappedIntoTheirStrips) {
    spin::OutcomeStream stream;
    stream.setSource(
        std::make_shared<QueuedSource>(std::initializer_list<uint32_t>{1, 2, 3, 4, 5}));
    stream.setNextStops({0, 11, 12, -1, 3});
    // On a strip of 12, stop 12 wraps to 0 and -1 to 11. The source is not touched, so the next
    // draw starts at its first value.
    EXPECT_EQ(stream.drawStops({12, 12, 12, 12, 16}), (spin::Stops{0, 11, 0, 11, 3}));
    EXPECT_EQ(stream.queuedStops(), 0u);
    EXPECT_EQ(stream.drawStops({12, 12, 12, 12, 16}), (spin::Stops{1, 2, 3, 4, 5}));
}

TEST(StopDrawing, EveryStopOfAStripIsReachedEquallyOften) {
    engine::SeededRandomSource source(42);
    constexpr int kStrip = 12;
    constexpr int kSpins = 120000;
    std::vector<int> counts(kStrip * spin::kReels, 0);
    for (int i = 0; i < kSpins; ++i) {
        spin::Stops stops = spin::drawStops({kStrip, kStrip, kStrip, kStrip, kStrip}, source);
        for (int reel = 0; reel < spin::kReels; ++reel) {
            // Fatal, since a stop out of range would be counted for another reel or outside the
            // vector.
            ASSERT_GE(stops[reel], 0);
            ASSERT_LT(stops[reel], kStrip);
            ++counts[reel * kStrip + stops[reel]];
        }
    }
    // Expected 10000 per stop, sd about 96: 6 sd either way.
    for (int count : counts) EXPECT_NEAR(count, kSpins / static_cast<double>(kStrip), 600);
}

TEST(StopDrawing, AnEmptyStripGivesStopZeroAndDrawsNothing) {
    QueuedSource source{8};
    // Only the strip of 5 takes the single value, 8 % 5 = 3; a second draw would fail the test.
    EXPECT_EQ(spin::drawStops({0, 0, 5, 0, 0}, source), (spin::Stops{0, 0, 3, 0, 0}));
}

}  // namespace
