// Reels: what the rows show around a stop (also across the strip's ends), how long a spin runs,
// the left-to-right stops, the bounce, a repeated spin request, and uniform stops.

#include <cmath>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Random.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "tests/game/slot/SlotModelFixture.h"

namespace slotmodel {
namespace {

using ReelTest = SlotModelTest;

// A null entry gives an empty name, which equals no frame, so the comparison fails instead of
// crashing.
std::string frameOf(Reel* reel, int index) {
    auto* sprite = reel->getSymbolArray()->at<engine::Sprite>(static_cast<size_t>(index));
    return sprite ? sprite->frameName() : "";
}

std::string frame(int symbol) { return "Mini" + std::to_string(symbol) + ".png"; }

TEST_F(ReelTest, RowsAroundTheStopWrapAroundTheStrip) {
    struct Case {
        int reel;
        uint32_t stop;
        int top, middle, bottom;
    };
    // Reels 1-4: 1 5 2 5 3 5 0 5 200 5 100 5 (n = 12); reel 5 adds 200 5 200 5 (n = 16).
    const Case cases[] = {
        {0, 0, 5, 1, 5},     // a = 0: the top row is the strip's last entry
        {0, 11, 100, 5, 1},  // a = n - 1: the bottom row is the strip's first entry
        {4, 15, 200, 5, 1}, {4, 0, 5, 1, 5}, {2, 5, 3, 5, 0},
    };
    // A spin lands on stops drawn before it starts. openMachine supplies those of case 0, and
    // spin(stops[1]) runs to case 0 while queuing case 1. The last spin queues kLosing because
    // nothing after it is checked.
    std::vector<Stops> stops;
    for (const Case& c : cases) {
        Stops s = kLosing;
        s[static_cast<size_t>(c.reel)] = c.stop;
        stops.push_back(s);
    }
    ASSERT_NE(openMachine(stops[0]), nullptr);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("reel " + std::to_string(c.reel + 1) + " stop " + std::to_string(c.stop));
        spin(i + 1 < stops.size() ? stops[i + 1] : kLosing);
        ASSERT_EQ(reel(c.reel)->getIndexOfResult(), static_cast<int>(c.stop));
        EXPECT_EQ(model()->getSpinResultSymbol(0, c.reel), c.top);
        EXPECT_EQ(model()->getSpinResultSymbol(1, c.reel), c.middle);
        EXPECT_EQ(model()->getSpinResultSymbol(2, c.reel), c.bottom);
        // The column's sprites 0, 1, 2 rest in the bottom, middle and top rows.
        EXPECT_EQ(frameOf(reel(c.reel), 2), frame(c.top));
        EXPECT_EQ(frameOf(reel(c.reel), 1), frame(c.middle));
        EXPECT_EQ(frameOf(reel(c.reel), 0), frame(c.bottom));
    }
}

/// Updates of a reel until it stops on `stop` (at most limit).
int updatesUntilStop(Reel* reel, int stop, int limit = 200) {
    // Steps the reel by hand, without the scheduler, so the count is exact. The reel must show the
    // wanted index and have stopped; running out of updates gives -1, which equals no expected
    // count.
    for (int n = 1; n <= limit; ++n) {
        reel->update(Reel::kUpdateInterval);
        if (reel->getIndexOfResult() == stop && !reel->isSpinning()) return n;
    }
    return -1;
}

TEST_F(ReelTest, SpinLengthsFollowTheColumnLength) {
    struct Case {
        int length;
        int first, later;
    };
    const Case cases[] = {{8, 9, 11}, {20, 44, 46}, {23, 53, 54}};
    ASSERT_NE(openMachine(kLosing), nullptr);
    engine::Array* strip = reel(0)->getReelDataArray();
    for (const Case& c : cases) {
        SCOPED_TRACE("L = " + std::to_string(c.length));
        for (int i = 0; i < c.length; ++i) stage.random().push(kBlank);
        engine::RefPtr<Reel> column(
            Reel::makeWithLayer(layer.get(), 100, c.length, model(), strip));
        ASSERT_NE(column, nullptr);
        // The coming middle symbol starts at 140 L - 350.
        auto* coming =
            column->getSymbolArray()->at<engine::Node>(static_cast<size_t>(c.length - 3));
        EXPECT_FLOAT_EQ(coming->getPositionY(), 140.0f * static_cast<float>(c.length) - 350);

        for (int i = 0; i < c.length - 4; ++i) stage.random().push(kBlank);
        column->setOutcome(3);
        column->spin();
        EXPECT_EQ(updatesUntilStop(column.get(), 3), c.first);
        EXPECT_EQ(column->getSymbolArray()->count(), static_cast<size_t>(c.length));

        for (int i = 0; i < c.length - 4; ++i) stage.random().push(kBlank);
        column->setOutcome(7);
        column->spin();
        EXPECT_EQ(updatesUntilStop(column.get(), 7), c.later);
        column->unscheduleUpdate();
    }
}

TEST_F(ReelTest, AStopBouncesAndRestsTheColumnOnTheRows) {
    ASSERT_NE(openMachine(kLosing), nullptr);
    spin();
    stage.advance(0.5);  // the 0.4-second bounce is over
    for (int k = 0; k < kReelCount; ++k) {
        SCOPED_TRACE("reel " + std::to_string(k + 1));
        engine::Array* column = reel(k)->getSymbolArray();
        ASSERT_EQ(column->count(), static_cast<size_t>(columnLength(k)));
        // The four kept sprites rest on the rows (and just above); the new ones stand from 700 up.
        for (int i = 0; i < columnLength(k); ++i) {
            // Sprites 0 to 3 rest at 210, 350, 490 and 630. Sprite 4 starts at 700, only 70 above
            // sprite 3, and from there the spacing is 140 again.
            float expected = i < 4 ? 210.0f + 140.0f * static_cast<float>(i)
                                   : 140.0f * static_cast<float>(i) + 140;
            EXPECT_FLOAT_EQ(column->at<engine::Node>(static_cast<size_t>(i))->getPositionY(),
                            expected)
                << i;
        }
    }
}

TEST_F(ReelTest, ReelsStopFromLeftToRightEachWithItsSound) {
    ASSERT_NE(openMachine(kLosing), nullptr);
    queueStops(kLosing);
    stage.audio().clear();
    model()->spin();
    std::array<int, kReelCount> stoppedAt{};
    for (int frame = 1; frame <= 120; ++frame) {
        stage.advanceFrames(1);
        for (int k = 0; k < kReelCount; ++k) {
            if (stoppedAt[static_cast<size_t>(k)] == 0 && !reel(k)->isSpinning())
                stoppedAt[static_cast<size_t>(k)] = frame;
        }
    }
    for (int k = 1; k < kReelCount; ++k) {
        // 8 or 9 updates of 0.03 s after its left neighbour: 14 to 17 frames.
        int gap = stoppedAt[static_cast<size_t>(k)] - stoppedAt[static_cast<size_t>(k - 1)];
        EXPECT_GE(gap, 13) << "reel " << k + 1;
        EXPECT_LE(gap, 17) << "reel " << k + 1;
    }
    EXPECT_EQ(stage.audio().count("playEffect", "Slot18_iPhoneRetina3.5/MiniSpinEnd.wav"), 5u);
    EXPECT_EQ(stage.audio().count("playEffect", "Slot18_iPhoneRetina3.5/MiniSpin.wav"), 1u);
}

TEST_F(ReelTest, ASpinRequestOnASpinningReelOnlyResumesIt) {
    ASSERT_NE(openMachine(kLosing), nullptr);
    Reel* first = reel(0);
    queueStops(kLosing);
    model()->spin();
    for (int i = 0; i < 5; ++i) first->update(Reel::kUpdateInterval);
    float y = first->getSymbolArray()->at<engine::Node>(0)->getPositionY();
    std::size_t drawn = stage.random().drawn();
    // Asks again after five of the nine updates. Neither the position nor the random source may
    // move, and the reel must still finish in the remaining four; a restart would need the full
    // count.
    first->spin();
    EXPECT_TRUE(first->isSpinning());
    EXPECT_FLOAT_EQ(first->getSymbolArray()->at<engine::Node>(0)->getPositionY(), y);
    EXPECT_EQ(stage.random().drawn(), drawn) << "the column was not rebuilt";
    // L = 8: the first spin takes 9 updates in all.
    EXPECT_EQ(updatesUntilStop(first, kLosing[0]), 4);
}

TEST_F(ReelTest, ASpinStartedDuringTheBounceMovesTheWholeColumnTogether) {
    ASSERT_NE(openMachine(kLosing), nullptr);
    spin();
    // Spin again at once: reel 5 has just stopped and is still bouncing.
    queueStops(kLosing);
    model()->spin();
    Reel* last = reel(4);
    for (int i = 0; i < 10; ++i) {
        stage.advanceFrames(1);
        // Sprite 1 was kept from the last spin and sprite 4 is new. At rest they stand at 350 and
        // 700, so the gap is 350. A bounce still acting on the kept sprites alone would change it
        // while the column moves.
        float kept = last->getSymbolArray()->at<engine::Node>(1)->getPositionY();
        float fresh = last->getSymbolArray()->at<engine::Node>(4)->getPositionY();
        EXPECT_FLOAT_EQ(fresh - kept, 350) << "frame " << i;
    }
}

TEST_F(ReelTest, StopsAreUniformOverTheStripWithTheSystemRandomSource) {
    ASSERT_NE(openMachine(kLosing), nullptr);
    outcomeStream().setSource(nullptr);  // arc4random
    const int n = static_cast<int>(reel(0)->getReelDataArray()->count());
    constexpr int kStops = 120000;
    std::vector<int> counts(static_cast<size_t>(n), 0);
    for (int i = 0; i < kStops; ++i) {
        spin::Stops stops = outcomeStream().drawStops({n, n, n, n, n});
        counts[static_cast<size_t>(stops[0])] += 1;
    }
    double expected = static_cast<double>(kStops) / n;
    double chiSquare = 0;
    for (int c : counts) chiSquare += (c - expected) * (c - expected) / expected;
    // 11 degrees of freedom: P(chi-square > 31.26) = 0.001.
    EXPECT_EQ(n, 12);
    EXPECT_LT(chiSquare, 31.26);
}

}  // namespace
}  // namespace slotmodel
