// Reel anticipation on the machine model: when two scatters have landed the reels still turning
// spin longer, one after another, over a rising sound; the stops and what they pay stay as drawn,
// and a tap that stops the reels ends the anticipation with them.

#include <algorithm>

#include "game/slot/ReelAnticipation.h"
#include "tests/game/slot/SlotModelFixture.h"

namespace slotmodel {
namespace {

// Top row W W A A A (line 2 pays A x 5: 50 a line bet), scatters in the bottom row of reels 1-2.
constexpr Stops kTwoScattersAndAWin = {7, 7, 1, 1, 1};
// The same win without the scatters: W W A A A in the middle row (line 1), blanks around it.
constexpr Stops kTheWinAlone = {kWild, kWild, kA, kA, kA};
const std::string kRisingSound = ReelAnticipation::kSound;

class ReelAnticipationTest : public SlotModelTest {
  protected:
    /// The frame at which each reel stopped, counted from the press.
    std::array<int, kReelCount> stopFrames() {
        std::array<int, kReelCount> frames{};
        frames.fill(-1);
        for (int frame = 1; frame <= 60 * 8; ++frame) {
            stage.advanceFrames(1);
            for (int i = 0; i < kReelCount; ++i)
                if (frames[static_cast<size_t>(i)] < 0 && !reel(i)->isSpinning())
                    frames[static_cast<size_t>(i)] = frame;
            if (std::none_of(frames.begin(), frames.end(), [](int f) { return f < 0; })) break;
        }
        return frames;
    }
    std::size_t risingSounds() { return stage.audio().count("playEffect", kRisingSound); }
    /// Whether the rising sound was stopped (the recording engine numbers effects from 1).
    bool risingSoundStopped() {
        const std::vector<std::string> played = stage.audio().pathsOf("playEffect");
        const auto it = std::find(played.begin(), played.end(), kRisingSound);
        if (it == played.end()) return false;
        const unsigned id = static_cast<unsigned>(it - played.begin()) + 1;
        return stage.audio().count("stopEffect", std::to_string(id)) == 1;
    }
};

TEST_F(ReelAnticipationTest, TwoScattersMakeTheLaterReelsStopLaterAndPayTheSame) {
    ASSERT_NE(openMachine(kLosing), nullptr);
    spin(kTheWinAlone);  // the first spin's columns are shorter: it is not compared
    stage.advance(3);
    queueStops(kTwoScattersAndAWin);
    model()->spin();
    const std::array<int, kReelCount> plain = stopFrames();
    EXPECT_EQ(model()->getAnticipation().from(), kReelCount) << "nothing to anticipate";
    EXPECT_EQ(risingSounds(), 0u);
    EXPECT_EQ(coins(), 1000 - 3 - 3 + 50);
    stage.advance(6);

    queueStops(kLosing);
    model()->spin();
    EXPECT_EQ(model()->getAnticipation().from(), 2);
    EXPECT_FALSE(model()->getAnticipation().isShowing()) << "not before reel 2 stops";
    const std::array<int, kReelCount> anticipating = stopFrames();
    EXPECT_EQ(coins(), 1000 - 3 - 3 + 50 - 3 + 50) << "the same win pays the same";

    // Reels 1 and 2 stop as before; reels 3, 4 and 5 about a second later each, one after
    // another: 12 symbols more are 35 updates of 0.03 s (a frame either way for the timer's phase).
    for (int i = 0; i < kReelCount; ++i) {
        const int later = anticipating[static_cast<size_t>(i)] - plain[static_cast<size_t>(i)];
        EXPECT_NEAR(later, std::max(0, i - 1) * 35 * 60 * 0.03, 1.5) << "reel " << i + 1;
    }
    EXPECT_EQ(risingSounds(), 1u);
    EXPECT_TRUE(risingSoundStopped()) << "with the last reel";
    EXPECT_FALSE(model()->getAnticipation().isShowing());
    EXPECT_EQ(model()->getAnticipation().from(), kReelCount);
    // The columns are back to their length, and rest on the drawn stops.
    for (int i = 0; i < kReelCount; ++i) {
        EXPECT_EQ(reel(i)->getSpinLength(), columnLength(i));
        EXPECT_EQ(reel(i)->getIndexOfResult(),
                  static_cast<int>(kTwoScattersAndAWin[static_cast<size_t>(i)]));
    }
}

TEST_F(ReelAnticipationTest, ATapStopsAnticipatingReelsAtOnceWithTheSameWin) {
    struct Case {
        const char* what;
        double before;  ///< seconds the reels turn before the tap
        std::size_t risingSounds;
    };
    // At once (turbo, or a tap right after the press), or while reels 3-5 anticipate.
    for (const Case& c : {Case{"at once", 0.1, 0u}, Case{"while anticipating", 1.5, 1u}}) {
        SCOPED_TRACE(c.what);
        host->setBalance(HostItem::kCoins, 1000);
        ASSERT_NE(openMachine(kTwoScattersAndAWin), nullptr);
        stage.audio().clear();
        queueStops(kLosing);
        model()->spin();
        stage.advance(c.before);
        ASSERT_TRUE(reel(kReelCount - 1)->isSpinning());
        EXPECT_EQ(model()->getAnticipation().isShowing(), c.risingSounds > 0);
        model()->stopReelsNow();
        EXPECT_FALSE(model()->anyReelSpinning()) << "every reel stops in the same frame";
        EXPECT_FALSE(model()->getAnticipation().isShowing());
        EXPECT_EQ(stage.audio().count("playEffect", kRisingSound), c.risingSounds);
        EXPECT_EQ(coins(), 1000 - 3 + 50);
        for (int i = 0; i < kReelCount; ++i)
            EXPECT_EQ(reel(i)->getIndexOfResult(),
                      static_cast<int>(kTwoScattersAndAWin[static_cast<size_t>(i)]));
        stage.advance(6);
        layer = nullptr;
    }
}

}  // namespace
}  // namespace slotmodel
