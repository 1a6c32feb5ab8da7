// Tournament play on the machine: the clock starts with the first spin, every booked spin adds to
// the match, and time-up ends the match at once when idle or after the running spin.

#include "engine/scene/Layer.h"
#include "game/slot/MatchHooks.h"
#include "tests/game/slot/SlotModelFixture.h"

namespace slotmodel {
namespace {

constexpr Stops kAAABB = {kA, kA, kA, kB, kB};  // 4 per line bet on the middle line
// Enough scatters to win free spins, which the last spin of a match must not play.
constexpr Stops kThreeScatters = {kScatter, kScatter, kScatter, kA, kB};

class ReelvaneMatchTest : public SlotModelTest {
  protected:
    // The hook stands in for the result dialog: it keeps the total it was given and hands back a
    // plain layer that the tests can follow.
    ReelvaneMatchTest() {
        matchHooks().makeMatchWinLayer = [this](GameLayer*, double total) {
            shownTotal = total;
            resultDialog = engine::Layer::create();
            return resultDialog.get();
        };
    }

  public:
    // The hook captures this fixture, so it is cleared before the fixture is gone; a later call
    // would otherwise reach a destroyed object.
    ~ReelvaneMatchTest() override { matchHooks() = MatchHooks{}; }

  protected:
    RecordingClock& clock() { return *ui().clock; }

    engine::RefPtr<engine::Layer> resultDialog;
    // No match total is negative, so -1 means the dialog was not asked for.
    double shownTotal = -1;
};

TEST_F(ReelvaneMatchTest, TheFirstSpinPlayedStartsTheClockNotARefusedOne) {
    host->setBalance(HostItem::kCoins, 5);  // the total bet is 3 x 8
    ASSERT_NE(openMachine(kLosing, 4, GameModeMatch), nullptr);
    // Drops what the clock was told while the machine opened, so the list holds only what the
    // spins cause.
    clock().calls.clear();
    model()->spin();
    EXPECT_EQ(ui().count("buyButton()"), 1u);
    EXPECT_TRUE(clock().calls.empty()) << "refused: the clock waits";
    EXPECT_FALSE(model()->getEnableMatchModeCountDown());
    host->setBalance(HostItem::kCoins, 1000);
    spin();
    EXPECT_EQ(clock().calls, std::vector<std::string>{"setPause(false)"});
    EXPECT_TRUE(model()->getEnableMatchModeCountDown());
    spin();
    EXPECT_EQ(clock().calls.size(), 1u) << "only the first spin starts it";
}

TEST_F(ReelvaneMatchTest, BookedSpinsAddUpToTheMatchScore) {
    ASSERT_NE(openMachine(kAAABB, 4, GameModeMatch), nullptr);
    // The stops given to openMachine serve the first spin; those passed here are for the one after
    // it.
    spin(kAAABB);
    spin();
    // Two spins of A A A: each wins 4 x 8 for a total bet of 3 x 8.
    EXPECT_EQ(model()->getMatchWinTotal(), 64);
    EXPECT_EQ(model()->getMatchBetTotal(), 48);
    EXPECT_DOUBLE_EQ(user()->getTotalMatchModeWin(), 64);
    EXPECT_DOUBLE_EQ(user()->getTotalMatchModeBet(), 48);
    // The read-out shows the running match total of 64, not the 32 of the last spin.
    EXPECT_EQ(ui().winLabel, 64);
    EXPECT_EQ(ui().count("updateWinCoinLabel(0)"), 0u) << "a match spin keeps the read-out";
    EXPECT_EQ(coins(), 1000 - 48 + 64) << "the coins are the player's as in normal play";
}

TEST_F(ReelvaneMatchTest, AScorePastAFloatsWholeCoinsIsKeptAndShownToTheCoin) {
    ASSERT_NE(openMachine(kAAABB, 4, GameModeMatch), nullptr);
    spin();  // 32
    // 16777217 is the first whole number a float cannot hold. The 32 already won makes the score
    // 16777249, also odd and so also lost in a float, which is why the checks below compare
    // exactly.
    const int64_t bonus = (int64_t{1} << 24) + 1;
    model()->bonusGamePaid(bonus);
    // The machine is idle here, so time-up ends the match within this call and the score can be
    // read at once.
    clock().fire();
    const double score = static_cast<double>(bonus + 32);
    EXPECT_EQ(model()->getMatchWinTotal(), bonus + 32);
    EXPECT_EQ(user()->getMatchModeWinCoins(), score) << "what the upload sends";
    EXPECT_EQ(user()->getTotalMatchModeWin(), score);
    EXPECT_EQ(shownTotal, score) << "what the result dialog shows";
}

TEST_F(ReelvaneMatchTest, TimeUpWhileIdleEndsTheMatchAtOnce) {
    ASSERT_NE(openMachine(kAAABB, 4, GameModeMatch), nullptr);
    spin();
    stage.logs().clear();
    clock().fire();
    EXPECT_TRUE(stage.logs().contains("MATCHMODE TIMEUP"));
    EXPECT_TRUE(stage.logs().contains("MATCHMODE EXIT"));
    // The flag marks a time-up still waiting for a running spin; with none running nothing is left
    // pending.
    EXPECT_FALSE(model()->getIsMatchTimeUp());
    EXPECT_FALSE(ui().bottomEnabled);
    EXPECT_EQ(clock().calls.back(), "endCountDown");
    // One spin was booked: 4 x 8 won for 3 x 8 bet.
    EXPECT_DOUBLE_EQ(user()->getMatchModeWinCoins(), 32);
    EXPECT_DOUBLE_EQ(user()->getMatchModeBetCoins(), 24);
    EXPECT_TRUE(Game::sharedGame()->getIsNeedUploadMatchScore());
    EXPECT_FALSE(engine::userDefaults().getString("User_UserExp").empty()) << "saved";
    ASSERT_NE(resultDialog, nullptr);
    EXPECT_FLOAT_EQ(shownTotal, 32);
    // The dialog is a sibling of the machine's layer, not its child, and slides from 960 down to
    // the origin in at most 0.8 seconds.
    EXPECT_EQ(resultDialog->getParent(), layer->getParent());
    EXPECT_FLOAT_EQ(resultDialog->getPositionY(), 960);
    stage.advance(0.8);
    EXPECT_EQ(resultDialog->getPosition(), engine::Point(0, 0));
}

TEST_F(ReelvaneMatchTest, TimeUpDuringASpinEndsTheMatchAfterItAndCountsItsWin) {
    ASSERT_NE(openMachine(kAAABB, 4, GameModeMatch), nullptr);
    queueStops(kLosing);
    model()->spin();
    // Half a second in, the reels are still turning, so time-up can only be noted.
    stage.advance(0.5);
    clock().fire();
    EXPECT_TRUE(model()->getIsMatchTimeUp());
    EXPECT_FALSE(stage.logs().contains("MATCHMODE EXIT"));
    EXPECT_EQ(resultDialog, nullptr);
    // Cleared so that the counts below cover only the end of the spin, which must not switch the
    // controls back on after the match.
    ui().calls.clear();
    finishSpin();
    EXPECT_TRUE(stage.logs().contains("MATCHMODE EXIT"));
    EXPECT_FLOAT_EQ(shownTotal, 32);
    EXPECT_FALSE(ui().bottomEnabled);
    EXPECT_EQ(ui().count("spinOnSetBottomButtons(1)"), 0u);
    EXPECT_EQ(ui().count("changeBoosterBtnState(1)"), 0u);
    EXPECT_EQ(model()->getState(), ReelvaneStateIdle);
}

TEST_F(ReelvaneMatchTest, FreeSpinsWonByTheLastSpinAreNotPlayed) {
    ASSERT_NE(openMachine(kThreeScatters, 4, GameModeMatch), nullptr);
    queueStops(kLosing);
    model()->spin();
    stage.advance(0.5);
    clock().fire();
    finishSpin();
    // Longer than the three seconds after which three scatters start their free spins in normal
    // play.
    stage.advance(4);
    EXPECT_EQ(model()->getFreeSpinCount(), 0);
    // The whirr plays once per spin started, so one means that only the paid spin ran.
    EXPECT_EQ(stage.audio().count("playEffect", "Slot18_iPhoneRetina3.5/MiniSpin.wav"), 1u);
    EXPECT_FALSE(ui().bottomEnabled);
}

TEST_F(ReelvaneMatchTest, ReplayWaitsForTheFirstSpinAgain) {
    ASSERT_NE(openMachine(kAAABB, 4, GameModeMatch), nullptr);
    spin();
    clock().fire();
    clock().calls.clear();
    ui().calls.clear();
    model()->matchModeReplay();
    // The order matters: the countdown is started afresh and then held, so that no match time
    // passes before the first spin.
    EXPECT_EQ(clock().calls,
              (std::vector<std::string>{"setStyle(0)", "startCountDown", "setPause(true)"}));
    EXPECT_FALSE(model()->getEnableMatchModeCountDown());
    EXPECT_FLOAT_EQ(model()->getMatchWinTotal(), 0);
    EXPECT_EQ(ui().winLabel, 0);
    EXPECT_TRUE(ui().bottomEnabled);
    spin();
    EXPECT_EQ(clock().calls.back(), "setPause(false)");
    EXPECT_EQ(ui().count("spinOnSetBottomButtons(1)"), 2u) << "replay, and the end of the spin";
}

}  // namespace
}  // namespace slotmodel
