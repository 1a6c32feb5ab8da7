#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "game/spin/StopDrawing.h"

namespace {

/// Returns the queued values in order, then fails.
class QueuedSource : public engine::RandomSource {
  public:
    explicit QueuedSource(std::initializer_list<uint32_t> values) : values_(values) {}
    uint32_t next() override {
        if (values_.empty()) {
            ADD_FAILURE() << "the source ran dry";
            return UINT32_MAX - 1;  // accepted for any bound, so a dry source ends the draw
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
    // 2^32 mod 10 = 6 and 2^32 mod 40 = 16: these values are all accepted.
    QueuedSource source{7, 11, 22, 30, 14};
    spin::Stops stops = spin::drawStops({10, 10, 10, 40, 10}, source);
    EXPECT_EQ(stops, (spin::Stops{7, 1, 2, 30, 4}));
    EXPECT_EQ(source.remaining(), 0u);
}

TEST(StopDrawing, RejectsTheValuesThatWouldBiasTheLowStops) {
    // For 48 stops, 2^32 mod 48 = 16: the raw values 0 ... 15 are drawn again, 16 is stop 16.
    QueuedSource source{0, 15, 16, 4294967295u};
    EXPECT_EQ(spin::uniformBelow(source, 48), 16u);
    EXPECT_EQ(spin::uniformBelow(source, 48), 4294967295u % 48);
    EXPECT_EQ(source.remaining(), 0u);
}

TEST(StopDrawing, EveryStopOfAStripIsReachedEquallyOften) {
    engine::SeededRandomSource source(42);
    constexpr int kStrip = 12;
    constexpr int kSpins = 120000;
    std::vector<int> counts(kStrip * spin::kReels, 0);
    for (int i = 0; i < kSpins; ++i) {
        spin::Stops stops = spin::drawStops({kStrip, kStrip, kStrip, kStrip, kStrip}, source);
        for (int reel = 0; reel < spin::kReels; ++reel) {
            ASSERT_GE(stops[reel], 0);
            ASSERT_LT(stops[reel], kStrip);
            ++counts[reel * kStrip + stops[reel]];
        }
    }
    // Expected 10000 per stop, sd about 96: 6 sd either way.
    for (int count : counts) EXPECT_NEAR(count, kSpins / kStrip, 600);
}

TEST(StopDrawing, AnEmptyStripGivesStopZeroAndDrawsNothing) {
    QueuedSource source{8};
    EXPECT_EQ(spin::drawStops({0, 0, 5, 0, 0}, source), (spin::Stops{0, 0, 3, 0, 0}));
}

}  // namespace
