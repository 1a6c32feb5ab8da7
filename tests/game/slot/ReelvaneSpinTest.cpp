// The spin cycle: a paid spin from request to idle, the coin check, free spins, the booking of a
// win with its booster, coin animation and sound by the win ratio, the periodic save and leaving
// the machine.

#include <algorithm>

#include "engine/director/Director.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/context/GameSettings.h"
#include "game/player/SavedValueEncoding.h"
#include "game/slot/LineResult.h"
#include "game/slot/SpinResult.h"
#include "tests/game/slot/SlotModelFixture.h"

namespace slotmodel {
namespace {

constexpr Stops kAAABB = {kA, kA, kA, kB, kB};  // middle line: A x 3 pays 4 per line bet
constexpr Stops kFiveWilds = {kWild, kWild, kWild, kWild, kWild};
constexpr Stops kThreeScatters = {kScatter, kScatter, kScatter, kA, kB};
// The last reel's stop shows two scatters at once, which makes six on five reels.
constexpr Stops kSixScatters = {kScatter, kScatter, kScatter, kScatter, kTwoScatters};
const std::string kSpinSound = "Slot18_iPhoneRetina3.5/MiniSpin.wav";

class ReelvaneSpinTest : public SlotModelTest {
  protected:
    // The whirr is played once at the start of a spin, paid or free, so its count is the number of
    // spins started.
    std::size_t spinsStarted() { return stage.audio().count("playEffect", kSpinSound); }
    std::size_t effects(const std::string& name) { return stage.audio().count("playEffect", name); }
    /// The sound id the recording engine gave the first effect of that name (ids count up).
    unsigned soundIdOf(const std::string& name) {
        const std::vector<std::string> played = stage.audio().pathsOf("playEffect");
        const auto it = std::find(played.begin(), played.end(), name);
        // The third effect played has id 3. The name must have been played, or the result is an id
        // that no effect has.
        return static_cast<unsigned>(it - played.begin()) + 1;
    }
    /// The experience saved in the key-value store, or -1 when nothing is saved.
    double savedExp() {
        std::string text = engine::userDefaults().getString("User_UserExp");
        // The value is stored encoded and needs the key of the current settings to be read back.
        return text.empty() ? -1 : decrypt_double(text, GameSettings::current().saveKey);
    }
    bool anyReelSpinning() {
        for (int k = 0; k < kReelCount; ++k) {
            if (reel(k)->isSpinning()) return true;
        }
        return false;
    }
    /// Frames advanced until the reels have all stopped.
    int advanceUntilStopped(int limit = 600) {
        // At least one frame is advanced, so call it after the spin has started. The -1 at the
        // limit fails the callers' check for a result above 0.
        for (int n = 1; n <= limit; ++n) {
            stage.advanceFrames(1);
            if (!anyReelSpinning()) return n;
        }
        return -1;
    }
};

TEST_F(ReelvaneSpinTest, APaidSpinGoesThroughItsStatesAndBooksItsWin) {
    ASSERT_NE(openMachine(kAAABB), nullptr);
    Reelvane* machine = model();
    ASSERT_EQ(machine->getTotalBet(), 3);
    ui().calls.clear();
    // At this size neighbouring floats are 8 apart, so a total kept in single precision could not
    // come out as 100000004 after a win of 4.
    user()->setTotalWinCoins(100000000);  // where single precision loses single coins

    // The spin about to start already has its stops from openMachine. These are drawn when it
    // stops, for the spin after it.
    queueStops(kLosing);
    machine->spin();
    EXPECT_EQ(machine->getState(), ReelvaneStateSpinning);
    EXPECT_EQ(machine->getCurrentSpinType(), SpinTypePaid);
    EXPECT_EQ(coins(), 997) << "the total bet is paid at the start";
    // Experience grows by the total bet, here 3 coins.
    EXPECT_DOUBLE_EQ(user()->getUserExp(), 3);
    EXPECT_EQ(ui().winLabel, 0);
    EXPECT_EQ(ui().shownLevel, 1);
    EXPECT_FLOAT_EQ(ui().shownLevelExp, 3);
    EXPECT_FLOAT_EQ(ui().shownLevelWidth, 7000);
    EXPECT_FALSE(ui().bottomEnabled);
    EXPECT_EQ(spinsStarted(), 1u) << "the whirr, over the music";
    EXPECT_EQ(stage.audio().count("stopBackgroundMusic", ""), 0u);

    ASSERT_GT(advanceUntilStopped(), 0);
    EXPECT_EQ(stage.audio().count("stopEffect", std::to_string(soundIdOf(kSpinSound))), 1u)
        << "the whirr ends with the last reel";
    EXPECT_EQ(machine->getState(), ReelvaneStateIdle) << "a paid spin is idle once evaluated";
    EXPECT_TRUE(ui().bottomEnabled);
    EXPECT_EQ(ui().count("changeBoosterBtnState(1)"), 1u);
    // Middle line A A A B B: 4 per line bet, bet 1.
    SpinResult* result = machine->getSpinResultData();
    ASSERT_EQ(result->getLineResults()->count(), 1u);
    auto* line = result->getLineResults()->at<LineResult>(0);
    EXPECT_EQ(line->getLineId(), 1);
    EXPECT_EQ(line->getSymbolId(), 1);
    EXPECT_EQ(line->getSymbolCount(), 3);
    // The line keeps the sprites of all five reels, although only the first three symbols pay.
    EXPECT_EQ(line->getSymbolSpriteArray()->count(), 5u);
    EXPECT_FLOAT_EQ(machine->getWinCoins(), 4);
    EXPECT_EQ(ui().winLabel, 4);
    // 997 after the bet plus the win of 4.
    EXPECT_EQ(coins(), 1001);
    EXPECT_EQ(user()->getTotalWinCoins(), 100000004);
    // r = 4 / 3: ten coins fly, with the small-win sound.
    EXPECT_EQ(screen.coins->runs, std::vector<int>{10});
    EXPECT_EQ(effects("SmallWin.wav"), 1u);
    EXPECT_EQ(effects("BigWin.wav"), 0u);
}

TEST_F(ReelvaneSpinTest, FiveWildsPayTheWildsFiveOfAKind) {
    ASSERT_NE(openMachine(kFiveWilds), nullptr);
    spin();
    SpinResult* result = model()->getSpinResultData();
    ASSERT_EQ(result->getLineResults()->count(), 1u);
    auto* line = result->getLineResults()->at<LineResult>(0);
    // A line of wilds alone is booked under the wild's own id, 0, with its own pay of 1000 per
    // line bet.
    EXPECT_EQ(line->getSymbolId(), 0);
    EXPECT_EQ(line->getSymbolCount(), 5);
    EXPECT_FLOAT_EQ(model()->getWinCoins(), 1000);
    EXPECT_EQ(coins(), 1000 - 3 + 1000);
    EXPECT_EQ(screen.bigWin->runs, 1) << "r = 333: the big-win banner";
    // Above three times the total bet the banner takes the place of the flying coins, so the coin
    // list stays empty.
    EXPECT_TRUE(screen.coins->runs.empty());
    EXPECT_EQ(effects("BigWin.wav"), 1u);
}

TEST_F(ReelvaneSpinTest, OnlyActiveLinesPay) {
    // Top row A A A: line 2. With one active line it pays nothing.
    ASSERT_NE(openMachine({kBlank, kBlank, kBlank, kB, kB}), nullptr);
    model()->setCurBetLinesCount(1);
    spin();
    EXPECT_TRUE(model()->getSpinResultData()->getLineResults()->empty());
    EXPECT_FLOAT_EQ(model()->getWinCoins(), 0);
    EXPECT_EQ(coins(), 999);
}

TEST_F(ReelvaneSpinTest, CoinsEqualToTheTotalBetPayForTheSpin) {
    // Exactly the total bet, the lowest balance that still pays for a spin.
    host->setBalance(HostItem::kCoins, 3);
    ASSERT_NE(openMachine(kLosing), nullptr);
    queueStops(kLosing);
    model()->spin();
    EXPECT_EQ(model()->getState(), ReelvaneStateSpinning);
    EXPECT_EQ(coins(), 0);
    // Spins count towards the periodic save when they start, not when they are booked.
    EXPECT_EQ(model()->getSpinsSinceSave(), 1);
    EXPECT_EQ(ui().count("buyButton()"), 0u);
}

TEST_F(ReelvaneSpinTest, CoinsOneBelowTheTotalBetOpenTheShopAndChangeNothing) {
    host->setBalance(HostItem::kCoins, 2);
    ASSERT_NE(openMachine(kLosing), nullptr);
    ui().calls.clear();
    // Stops and filler symbols both come from this source, so an unchanged count proves that no
    // column was built and no stop drawn.
    std::size_t drawn = stage.random().drawn();
    model()->spin();
    // Comparing the whole list shows that the shop is the only thing the refused spin touches: no
    // label, button or line changes.
    EXPECT_EQ(ui().calls, std::vector<std::string>{"buyButton()"});
    EXPECT_EQ(model()->getState(), ReelvaneStateIdle);
    EXPECT_EQ(model()->getSpinsSinceSave(), 0);
    EXPECT_DOUBLE_EQ(user()->getUserExp(), 0);
    EXPECT_EQ(coins(), 2);
    EXPECT_FALSE(anyReelSpinning());
    stage.advance(2);
    EXPECT_EQ(stage.random().drawn(), drawn);
    EXPECT_EQ(spinsStarted(), 0u);
}

TEST_F(ReelvaneSpinTest, ASpinRefusedDuringALinePresentationLeavesNoLineLit) {
    ASSERT_NE(openMachine(kAAABB), nullptr);
    spin();
    // Emptied only after the winning spin, so that spin is paid and the next one is refused while
    // its line is still being shown.
    host->setBalance(HostItem::kCoins, 0);
    stage.advance(4.5);  // the blink is over, line 1 is shown alone
    ASSERT_EQ(ui().calls.back(), "setLineHidden(0,1)");
    ui().calls.clear();
    model()->spin();
    // A refused spin leaves the running presentation alone, whereas an accepted one cuts it short.
    EXPECT_EQ(ui().calls, std::vector<std::string>{"buyButton()"});
    stage.advance(3);
    // The presentation ends as it would have: every line hidden, none shown after that.
    ASSERT_FALSE(ui().calls.empty());
    EXPECT_EQ(ui().calls.back(), "setAllLineHidden()");
}

TEST_F(ReelvaneSpinTest, AFreeSpinRunsWithNoCoinsAndStillEarnsExperience) {
    ASSERT_NE(openMachine(kLosing), nullptr);
    host->setBalance(HostItem::kCoins, 0);
    // The count includes the spin about to start, which takes one off: the banner shows 1 while
    // the model already holds 0.
    model()->setFreeSpinCount(1);
    queueStops(kLosing);
    model()->spinWithType(SpinTypeFree);
    EXPECT_EQ(model()->getState(), ReelvaneStateSpinning);
    EXPECT_EQ(model()->getFreeSpinCount(), 0);
    EXPECT_EQ(ui().count("showDialogWith(5,1)"), 1u) << "the banner counts the spin now starting";
    // The experience still follows the total bet of 3, although no coins are paid.
    EXPECT_DOUBLE_EQ(user()->getUserExp(), 3);
    EXPECT_EQ(coins(), 0);
    ASSERT_GT(advanceUntilStopped(), 0);
    // The last free spin: controls back, idle, banner out.
    EXPECT_EQ(model()->getState(), ReelvaneStateIdle);
    EXPECT_TRUE(ui().bottomEnabled);
    EXPECT_EQ(ui().calls.back(), "showDialogMoveOut()");
    EXPECT_EQ(coins(), 0);
}

TEST_F(ReelvaneSpinTest, TheWinRatioChoosesTheCoinsAndTheSound) {
    struct Case {
        float linePay;  // per line bet, two lines of bet 1: r = linePay / 2
        int coins;      // flying coins, 0 for the big-win banner
        const char* sound;
    };
    const Case cases[] = {
        {1, 3, "SmallWin.wav"},    // r = 0.5
        {2, 6, "SmallWin.wav"},    // r = 1
        {3, 10, "SmallWin.wav"},   // r = 1.5
        {4, 10, "BigWin.wav"},     // r = 2
        {6, 10, "BigWin.wav"},     // r = 3
        {6.02f, 0, "BigWin.wav"},  // r just above 3
    };
    ASSERT_NE(openMachine(kLosing), nullptr);
    Reelvane* machine = model();
    // Two lines of bet 1 make the total bet 2, the divisor of every ratio in the table.
    machine->setCurBetLinesCount(2);
    for (const Case& c : cases) {
        SCOPED_TRACE("line pay " + std::to_string(c.linePay));
        screen.coins->runs.clear();
        screen.bigWin->runs = 0;
        stage.audio().clear();
        int64_t before = coins();
        // The win is set by hand and booked directly, without turning the reels, so ratios that no
        // line would pay can be tried.
        machine->setWinCoins(c.linePay);
        machine->spinEndUpdateData();
        if (c.coins > 0) {
            EXPECT_EQ(screen.coins->runs, std::vector<int>{c.coins});
            EXPECT_EQ(screen.bigWin->runs, 0);
        } else {
            EXPECT_TRUE(screen.coins->runs.empty());
            EXPECT_EQ(screen.bigWin->runs, 1);
        }
        // The sound changes at r = 2, earlier than the banner at r > 3, so a big-win sound can go
        // with flying coins.
        EXPECT_EQ(stage.audio().pathsOf("playEffect"), std::vector<std::string>{c.sound});
        // Only whole coins are booked: 6.02 adds 6.
        EXPECT_EQ(coins() - before, static_cast<int64_t>(c.linePay));
    }
}

TEST_F(ReelvaneSpinTest, ALastX5BoosterIsUsedUpByAWinningAndByALosingSpin) {
    struct Case {
        Stops stops;
        int64_t win;
    };
    // A A A pays 4, times 5 is 20. The losing spin uses up the booster all the same.
    const Case cases[] = {{kAAABB, 20}, {kLosing, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("win " + std::to_string(c.win));
        host->setBalance(HostItem::kBooster5x, 1);
        host->setBalance(HostItem::kCoins, 1000);
        ASSERT_NE(openMachine(c.stops), nullptr);
        model()->setBoosterEnable(true);
        model()->setBoosterType(BoosterType5x);
        ui().calls.clear();
        // Removes the value saved by the case before, so what is read below was written by this
        // spin. A single spin is too few for the periodic save.
        engine::userDefaults().remove("User_UserExp");
        spin();
        EXPECT_EQ(coins(), 1000 - 3 + c.win);
        EXPECT_EQ(host->balance(HostItem::kBooster5x), 0);
        EXPECT_FALSE(model()->getBoosterEnable());
        EXPECT_EQ(ui().count("showDialogWith(2,0)"), 1u);
        EXPECT_EQ(ui().count("showDialogMoveOut()"), 1u);
        EXPECT_DOUBLE_EQ(savedExp(), user()->getUserExp()) << "a boosted spin saves the profile";
        layer = nullptr;
        // The machine is released and its scene replaced, so the next case opens its own machine
        // with a fresh booster.
        stage.run(engine::Scene::create());
    }
}

TEST_F(ReelvaneSpinTest, ABoosterKeepsGoingWhileItsBalanceLasts) {
    host->setBalance(HostItem::kBooster2x, 2);
    ASSERT_NE(openMachine(kAAABB), nullptr);
    model()->setBoosterEnable(true);
    model()->setBoosterType(BoosterType2x);
    spin(kAAABB);
    // The win of 4 is doubled to 8, which leaves 1005 coins for the second spin.
    EXPECT_EQ(coins(), 1000 - 3 + 8);
    EXPECT_TRUE(model()->getBoosterEnable());
    // The second number is the balance left: one use remains, so the booster stays on and its
    // dialog stays up.
    EXPECT_EQ(ui().count("showDialogWith(0,1)"), 1u);
    EXPECT_EQ(ui().count("showDialogMoveOut()"), 0u);
    spin();
    EXPECT_EQ(coins(), 1005 - 3 + 8);
    // The second spin takes the last use, and the booster switches itself off.
    EXPECT_FALSE(model()->getBoosterEnable());
}

TEST_F(ReelvaneSpinTest, ABoosterWhoseBalanceIsGoneMultipliesNothing) {
    // The booster is switched on with nothing behind it: the win stays 4 instead of 40, and the
    // spin turns the booster off and sends its dialog away.
    host->setBalance(HostItem::kBooster10x, 0);
    ASSERT_NE(openMachine(kAAABB), nullptr);
    model()->setBoosterEnable(true);
    model()->setBoosterType(BoosterType10x);
    spin();
    EXPECT_EQ(coins(), 1000 - 3 + 4);
    EXPECT_FALSE(model()->getBoosterEnable());
    EXPECT_EQ(ui().count("showDialogMoveOut()"), 1u);
}

TEST_F(ReelvaneSpinTest, ThreeScattersStartFreeSpinsThatChainThemselves) {
    ASSERT_NE(openMachine(kThreeScatters), nullptr);
    // Stops are taken in the order queued, one set as each spin comes to rest. The third set is
    // therefore needed although no third free spin is played.
    queueStops(kLosing);  // first free spin
    queueStops(kLosing);  // second free spin
    queueStops(kLosing);  // the spin after
    model()->spin();
    ASSERT_GT(advanceUntilStopped(), 0);
    EXPECT_EQ(model()->getSpinResultData()->getScatterCount(), 3);
    EXPECT_FALSE(ui().bottomEnabled) << "the controls wait for the feature";
    EXPECT_EQ(spinsStarted(), 1u);

    // The scatter presentation: 1 s, the animation (4 x 0.25 s) and 1 s; then free spins.
    stage.advance(2.9);
    EXPECT_EQ(spinsStarted(), 1u);
    stage.advance(0.2);
    EXPECT_EQ(spinsStarted(), 2u);
    EXPECT_EQ(model()->getCurrentSpinType(), SpinTypeFree);
    EXPECT_EQ(model()->getFreeSpinCount(), 1) << "FreeSpin3 = 2, one of them started";
    // The banner slides in with the full number won, 2, before the first of them is taken off.
    EXPECT_EQ(ui().count("showDialogMoveInWith(5,2)"), 1u);
    EXPECT_EQ(coins(), 997) << "free spins cost nothing";

    ASSERT_GT(advanceUntilStopped(), 0);
    EXPECT_FALSE(ui().bottomEnabled);
    // Again one step short of the delay and one past it: 0.65 and then 0.75 seconds.
    stage.advance(0.65);
    EXPECT_EQ(spinsStarted(), 2u);
    stage.advance(0.1);
    EXPECT_EQ(spinsStarted(), 3u) << "the next free spin starts 0.7 s after the last one ended";
    EXPECT_EQ(model()->getFreeSpinCount(), 0);

    ASSERT_GT(advanceUntilStopped(), 0);
    EXPECT_EQ(model()->getState(), ReelvaneStateIdle);
    EXPECT_TRUE(ui().bottomEnabled);
    EXPECT_FALSE(ui().dialogShown);
    // Waits well past the 0.7-second delay to show that the chain has ended.
    stage.advance(2);
    EXPECT_EQ(spinsStarted(), 3u);
    // One paid and two free spins earn 3 each.
    EXPECT_DOUBLE_EQ(user()->getUserExp(), 9);
}

TEST_F(ReelvaneSpinTest, ScattersDuringFreeSpinsAddToTheSpinsLeft) {
    ASSERT_NE(openMachine(kThreeScatters), nullptr);
    // The paid spin already has its scatters from openMachine; this set is drawn when it stops and
    // gives the first free spin three more.
    queueStops(kThreeScatters);  // the first free spin wins again
    queueStops(kLosing);
    model()->spin();
    finishSpin();
    stage.advance(3.1);
    ASSERT_EQ(model()->getCurrentSpinType(), SpinTypeFree);
    ASSERT_EQ(model()->getFreeSpinCount(), 1);
    ASSERT_GT(advanceUntilStopped(), 0);
    EXPECT_EQ(model()->getState(), ReelvaneStateShowResult)
        << "a free spin stays in its presentation";
    stage.advance(3.1);
    // 1 left + 2 won, and the next one has started.
    EXPECT_EQ(model()->getFreeSpinCount(), 2);
    // The shown banner is updated in place, by the win and by the spin starting.
    EXPECT_EQ(ui().count("showDialogWith(5,3)"), 2u);
    EXPECT_EQ(ui().count("showDialogMoveInWith(5,2)"), 1u);
}

TEST_F(ReelvaneSpinTest, SixScattersWinSixFreeSpins) {
    ASSERT_NE(openMachine(kSixScatters), nullptr);
    queueStops(kLosing);
    spin();
    EXPECT_EQ(model()->getSpinResultData()->getScatterCount(), 6);
    stage.advance(3.1);
    EXPECT_EQ(model()->getCurrentSpinType(), SpinTypeFree);
    // Six won, less the one that has started.
    EXPECT_EQ(model()->getFreeSpinCount(), 5);
    EXPECT_EQ(ui().count("showDialogMoveInWith(5,6)"), 1u);
}

TEST_F(ReelvaneSpinTest, TheProfileIsSavedOnTheFifthAndTenthSpinStarted) {
    ASSERT_NE(openMachine(kLosing), nullptr);
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE("spin " + std::to_string(n));
        spin();
        // Nothing is saved before the fifth spin; then 5 x 3 = 15 stays in the store until the
        // tenth writes 30. A save on every spin would already show 18 after the sixth.
        double expected = n < 5 ? -1 : n < 10 ? 15 : 30;
        EXPECT_DOUBLE_EQ(savedExp(), expected);
    }
    // The counter starts again from zero at each save.
    EXPECT_EQ(model()->getSpinsSinceSave(), 0);
}

TEST_F(ReelvaneSpinTest, ANewSpinCutsThePresentationShort) {
    ASSERT_NE(openMachine(kAAABB), nullptr);
    spin();
    EXPECT_EQ(model()->getState(), ReelvaneStateIdle);
    // The machine is idle, yet the win is still being shown by actions on the layer. The next spin
    // has to clear these, or the old lines would go on blinking over turning reels.
    ASSERT_GT(layer->numberOfRunningActions(), 0u);
    queueStops(kLosing);
    model()->spin();
    EXPECT_EQ(layer->numberOfRunningActions(), 0u);
    EXPECT_TRUE(model()->getLinesActionArray()->empty());
}

TEST_F(ReelvaneSpinTest, LeavingTheMachineStopsTheReelsAndUnloadsItsEffects) {
    ASSERT_NE(openMachine(kLosing), nullptr);
    queueStops(kLosing);
    model()->spin();
    stage.advance(0.3);
    // Leaving empties the machine's reel array. These references keep the reels alive so that
    // their timers and positions can still be read.
    std::vector<engine::RefPtr<Reel>> reels;
    reels.reserve(kReelCount);
    for (int k = 0; k < kReelCount; ++k) reels.emplace_back(reel(k));
    // The last reel is still turning at this moment, so any update after leaving would move its
    // sprites.
    float y = reels[4]->getSymbolArray()->at<engine::Node>(0)->getPositionY();
    stage.audio().clear();

    model()->slotExit();
    EXPECT_EQ(model()->getState(), ReelvaneStateLeft);
    EXPECT_TRUE(model()->getReels()->empty());
    for (const auto& r : reels) {
        // A timer left in the scheduler would go on updating a reel that its machine has given up.
        EXPECT_EQ(engine::Director::shared().getScheduler().timerCount(r.get()), 0u);
    }
    // The comparison covers the order as well as the names, so a change in the order of unloading
    // fails here too.
    EXPECT_EQ(
        stage.audio().pathsOf("unloadEffect"),
        (std::vector<std::string>{
            "Slot18_iPhoneRetina3.5/MiniSpinEnd.wav", "Slot18_iPhoneRetina3.5/MiniBonus.wav",
            "Slot18_iPhoneRetina3.5/MiniWild.wav", "Slot18_iPhoneRetina3.5/MiniScatter.wav"}));
    EXPECT_EQ(ui().clock->calls.back(), "endCountDown");
    stage.advance(2);
    EXPECT_FLOAT_EQ(reels[4]->getSymbolArray()->at<engine::Node>(0)->getPositionY(), y);
    EXPECT_TRUE(engine::SpriteFrameCache::shared().hasSpriteFrame("Mini1.png")) << "frames stay";
}

TEST_F(ReelvaneSpinTest, AFreeSpinDueAfterLeavingDoesNotRun) {
    ASSERT_NE(openMachine(kLosing), nullptr);
    // One starts now and one is left, so a further free spin is due when this one stops.
    model()->setFreeSpinCount(2);
    queueStops(kLosing);
    model()->spinWithType(SpinTypeFree);
    ASSERT_GT(advanceUntilStopped(), 0);
    // The next free spin is 0.7 s away.
    model()->slotExit();
    // Runs past the moment at which the next free spin would have started.
    stage.advance(1);
    EXPECT_EQ(spinsStarted(), 1u);
    // Experience from one spin only; a second would have made it 6.
    EXPECT_DOUBLE_EQ(user()->getUserExp(), 3);
}

}  // namespace
}  // namespace slotmodel
