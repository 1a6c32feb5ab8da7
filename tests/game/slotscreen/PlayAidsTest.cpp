// The play aids on the slot screen, played through the real controls: stopping the reels with a
// tap, turbo, skipping a win's celebration, and autoplay started from a long press on spin.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/controls/Switch.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/Label.h"
#include "game/lobby/SettingLayer.h"
#include "game/player/NumberFormat.h"
#include "game/shop/PurchaseLayer.h"
#include "game/slot/ReelAnticipation.h"
#include "game/slot/SpinResult.h"
#include "game/slotscreen/AnimationBigWin.h"
#include "game/slotscreen/AutoplayPanel.h"
#include "game/slotscreen/PlayAids.h"
#include "game/slotscreen/WinCoinsAnimation.h"
#include "tests/game/slotscreen/SlotScreenFixture.h"

namespace slotscreen {
namespace {

// Plays whole spins on a simulated stage and checks the model, the user's coins, the sounds and
// the nodes on screen. The random draws are queued before a spin, so its result is known in
// advance: the first spin shows the scenario given when the machine opens, and later ones take
// what the test queued. Time moves only when a test advances the stage, at 60 frames a second, so
// waits can be checked to the frame. Tests that open several machines drop the layer between them,
// and those that loop over scenarios also drain unused draws first.
constexpr engine::Point kOnTheReels{480, 350};

class PlayAidsTest : public SlotScreenTest {
  protected:
    // Needs an open machine: the result of the lookup is dereferenced without a check, so call it
    // only while the play aids are on the screen.
    PlayAids& aids() const { return *dynamic_cast<PlayAids*>(named("playAids")); }

    /// What a spin showed and paid, and where its symbols came to rest.
    struct Outcome {
        std::vector<int> symbols;
        std::vector<float> restingY;
        float win = 0;
        double coins = 0;
        // Compares every field exactly, floats included, so two outcomes are equal only if the
        // symbols rest at the very same heights. Take an outcome after the reels' bounce has
        // ended.
        bool operator==(const Outcome&) const = default;
    };
    // Symbols are read from the model row by row, while the resting heights come from the first
    // four symbol nodes of each reel, so a picture that disagrees with the result also shows up.
    // The coins are the whole balance; a caller comparing spins must subtract the balance from
    // before.
    Outcome outcome() const {
        Outcome seen;
        for (int row = 0; row < kRowCount; ++row) {
            for (int reel = 0; reel < kReelCount; ++reel)
                seen.symbols.push_back(model()->getSpinResultSymbol(row, reel));
        }
        for (const auto& object : *model()->getReels()) {
            auto* reel = dynamic_cast<Reel*>(object.get());
            for (int i = 0; i < 4; ++i) {
                seen.restingY.push_back(reel->getSymbolArray()
                                            ->at<engine::Node>(static_cast<size_t>(i))
                                            ->getPositionY());
            }
        }
        seen.win = model()->getWinCoins();
        seen.coins = user()->getUserCoins();
        return seen;
    }
    /// Frames from now until the reels have stopped.
    int framesUntilStopped() {
        // Returns 0 if the reels already stand still. The cap of 300 frames, 5 seconds, keeps a
        // reel that never stops from hanging the test; a result of 300 can therefore mean that
        // they are still turning.
        int frames = 0;
        while (anyReelSpinning() && frames < 300) {
            stage.advanceFrames(1);
            ++frames;
        }
        return frames;
    }
    void queueSpins(Scenario scenario, int count) {
        for (int i = 0; i < count; ++i) queueStops(scenario);
    }
    /// A press held for seconds on the spin button, then released.
    void longPressSpin(double seconds = 0.7) {
        // The default hold of 0.7 s is long enough to count as a long press. The release matters
        // too, since it must not start a spin.
        stage.press(spinCentre());
        stage.advance(seconds);
        stage.release(spinCentre());
    }
};

// --- stop and turbo ------------------------------------------------------------------------------

TEST_F(PlayAidsTest, StopTapAndTurboShowAndPayWhatTheFullSpinWould) {
    // The loop below runs the ways in this order, so their values serve as the indexes into
    // outcomes and frames: outcomes[1] belongs to the tap on the reels.
    enum Way { kFull, kTapped, kTappedSpin, kTurbo };
    ASSERT_NE(openMachine(kLines3And7), nullptr);
    std::vector<Outcome> outcomes;
    std::vector<int> frames;
    for (Way way : {kFull, kTapped, kTappedSpin, kTurbo}) {
        aids().setTurbo(way == kTurbo);
        // The last spin's coins have flown (a press during them would skip them).
        for (int i = 0; i < 20 && aids().isCelebrating(); ++i) stage.advance(0.25);
        // Taken before the spin is paid for, so that the difference below covers both the bet and
        // the win.
        const double before = user()->getUserCoins();
        queueStops(kLines3And7);
        stage.tap(spinCentre());
        // The second tap counts as a stop only while the reels turn, so the spin must be under way
        // before it is sent.
        ASSERT_EQ(model()->getState(), ReelvaneStateSpinning);
        if (way == kTapped) stage.tap(kOnTheReels);
        if (way == kTappedSpin) stage.tap(spinCentre());
        frames.push_back(framesUntilStopped());
        stage.advance(0.5);  // the bounce has settled
        Outcome seen = outcome();
        // Turns the balance into the spin's net change. Without this the four outcomes would
        // differ just because each spin starts from another balance.
        seen.coins -= before;
        outcomes.push_back(seen);
    }
    EXPECT_EQ(outcomes[1], outcomes[0]) << "a tap stops on the chosen stops";
    EXPECT_EQ(outcomes[2], outcomes[0]) << "so does a tap on spin, and it starts no spin";
    EXPECT_EQ(outcomes[3], outcomes[0]) << "turbo changes no outcome";
    // Two lines of 15 line bets at 10 coins make 2 x 150 = 300. Twenty lines at 10 cost 200, which
    // leaves the gain of 100 checked next.
    EXPECT_FLOAT_EQ(outcomes[0].win, 300) << "lines 3 and 7, 15 line bets each at bet 10";
    EXPECT_EQ(outcomes[0].coins, 100) << "paid 200, won 300";
    EXPECT_GT(frames[0], 30);
    EXPECT_EQ(frames[1], 0) << "stopped within the tap";
    EXPECT_EQ(frames[2], 0) << "stopped within the tap on spin";
    // 0.3 s is 18 frames at 60 a second, and one more is allowed for the frame in which the stop
    // is seen.
    EXPECT_LE(frames[3], 19) << "turbo stops all reels together after 0.3 s";
    // Four spins of five reels give 20 sounds and no remainder; a single reel left silent would
    // give 19 and a remainder of 4.
    EXPECT_EQ(effects("Slot18_iPhoneRetina3.5/MiniSpinEnd.wav") % 5, 0u)
        << "every reel's stop is heard, tapped or not";
}

TEST_F(PlayAidsTest, ReelsAnticipatingAFeatureGlowOneByOneAndTurboStillStopsAtOnce) {
    // Scatters on reels 2 and 3: reels 4 and 5 turn longer over a rising sound, the one about to
    // stop in its glow.
    const auto glowsAt = [this] {
        // Gathers the x positions of the glows that are visible now. Sorting makes the comparison
        // independent of the order in which the sprites are found.
        std::vector<float> xs;
        for (engine::Sprite* sprite : stage.findAll<engine::Sprite>())
            if (sprite->getName() == ReelAnticipation::kGlowName && sprite->isVisible())
                xs.push_back(sprite->getPositionX());
        std::sort(xs.begin(), xs.end());
        return xs;
    };
    // Counts from 0, so reelAt(2) is the third reel, whose stop hands the glow to reel 4.
    const auto reelAt = [this](int i) { return model()->getReels()->at<Reel>(i); };
    ASSERT_NE(openMachine(kScattersOnly), nullptr);
    queueSpins(kLosing, 3);
    stage.tap(spinCentre());
    for (int frame = 0; frame < 300 && reelAt(2)->isSpinning(); ++frame) stage.advanceFrames(1);
    EXPECT_EQ(glowsAt(), std::vector<float>{643}) << "reel 4 first";
    EXPECT_EQ(effects(ReelAnticipation::kSound), 1u);
    for (int frame = 0; frame < 300 && reelAt(3)->isSpinning(); ++frame) stage.advanceFrames(1);
    EXPECT_EQ(glowsAt(), std::vector<float>{805}) << "then reel 5";
    EXPECT_GT(framesUntilStopped(), 50) << "reel 5 turns a second longer than reel 4";
    EXPECT_TRUE(glowsAt().empty());
    EXPECT_EQ(model()->getSpinResultData()->getScatterCount(), 3);
    // Lets go of the first machine before the second opens. The count of played sounds is not
    // started again, which is why the turbo spin below still expects 1.
    layer = nullptr;

    ASSERT_NE(openMachine(kScattersOnly), nullptr);
    aids().setTurbo(true);
    queueSpins(kLosing, 3);
    stage.tap(spinCentre());
    EXPECT_LE(framesUntilStopped(), 19) << "turbo stops all reels together after 0.3 s";
    EXPECT_TRUE(glowsAt().empty());
    EXPECT_EQ(effects(ReelAnticipation::kSound), 1u) << "not played again";
    EXPECT_EQ(model()->getSpinResultData()->getScatterCount(), 3);
}

TEST_F(PlayAidsTest, TurboBlinksTheLinesOnceAndIsKept) {
    ASSERT_NE(openMachine(kLines3And7), nullptr);
    stage.tap(centreOf("turboButton"));
    EXPECT_TRUE(aids().isTurbo());
    EXPECT_TRUE(model()->isTurbo());
    tapSpin();
    // One blink: on at 1 s, off at 2 s, then line 3 alone.
    stage.advance(1.05);
    EXPECT_EQ(visibleLines(), (std::vector<int>{3, 7}));
    stage.advance(1.0);
    EXPECT_EQ(visibleLines(), std::vector<int>{3});
    EXPECT_TRUE(PlayChoices::load().turbo) << "the choice is saved";
}

TEST_F(PlayAidsTest, ATapOnTheReelsWhileIdleDoesNothing) {
    ASSERT_NE(openMachine(), nullptr);
    stage.tap(kOnTheReels);
    EXPECT_EQ(model()->getState(), ReelvaneStateIdle);
    // The tap must not be passed on as a press of spin either, so the press counter is checked
    // along with the state.
    EXPECT_EQ(ui().getSpinPressCount(), 0);
}

// --- skip ----------------------------------------------------------------------------------------

TEST_F(PlayAidsTest, SkippingTheBigWinOrTheCoinShowerBooksTheCoinsOnce) {
    ASSERT_NE(openMachine(kPlainRun), nullptr);
    // One tap wraps from 20 lines to 1. The win of 150 is then 15 times the total bet, enough for
    // the big-win banner, whereas the same stops on 20 lines pay only 1.5 times the bet.
    stage.tap(centreOf("linesButton"));  // 20 -> 1 line: 15 line bets on a total bet of 10
    tapSpin(kLines3And7);
    auto* bigWin = dynamic_cast<AnimationBigWin*>(model()->getBigWinAnimation());
    ASSERT_NE(bigWin->getBigWinImg()->getParent(), nullptr) << "the big-win banner shows";
    // The win is in the balance while the banner still shows, so the celebration is display only
    // and skipping it must neither add nor lose coins.
    const double booked = kStartCoins - 10 + 150;
    EXPECT_EQ(user()->getUserCoins(), booked);
    stage.tap(kOnTheReels);
    EXPECT_FALSE(bigWin->isCelebrating()) << "skipped to its end";
    EXPECT_EQ(bigWin->coinsInFlight(), 0u);
    stage.advance(1.5);
    EXPECT_EQ(bigWin->getBigWinImg()->getParent(), nullptr) << "the whole amount shown, then gone";
    // Waits on well after the banner has gone, so a second booking at the end of the celebration
    // would be caught.
    stage.advance(3.5);
    EXPECT_EQ(user()->getUserCoins(), booked) << "booked once";
    EXPECT_EQ(text("coinsLabel"), NumberFormat::grouped(booked));

    for (int i = 0; i < 19; ++i) stage.tap(centreOf("linesButton"));  // back to 20 lines
    tapSpin();
    auto* shower = dynamic_cast<WinCoinsAnimation*>(model()->getWinCoinsAnimation());
    ASSERT_TRUE(shower->isRunInProgress()) << "lines 3 and 7 at 20 lines: a coin shower";
    stage.tap(kOnTheReels);
    EXPECT_FALSE(shower->isRunInProgress());
    EXPECT_EQ(shower->getCoins()->count(), 0u);
    // This spin costs 20 x 10 = 200 and wins 300, and that win too is booked although its shower
    // was cut short.
    EXPECT_EQ(user()->getUserCoins(), booked - 200 + 300);
}

// --- autoplay ------------------------------------------------------------------------------------

TEST_F(PlayAidsTest, ALongPressOpensThePanelAndAutoplayPressesSpinTheChosenTimes) {
    ASSERT_NE(openMachine(), nullptr);
    longPressSpin();
    auto* panel = dynamic_cast<AutoplayPanel*>(named("autoplayPanel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(ui().getSpinPressCount(), 0) << "a long press does not spin";
    EXPECT_EQ(model()->getState(), ReelvaneStateIdle);

    // Two counts are tapped in turn to show that the later choice replaces the earlier one: 10
    // spins are played and saved, not 25.
    stage.tap(centreOf("autoplaySpins25"));
    stage.tap(centreOf("autoplaySpins10"));
    stage.tap(centreOf("autoplayStart"));
    EXPECT_EQ(named("autoplayPanel"), nullptr);
    ASSERT_TRUE(aids().getAutoplay().isRunning());
    EXPECT_TRUE(label("autoplayCounter")->isVisible());

    queueSpins(kLosing, 10);
    stage.advance(0.65);
    EXPECT_EQ(ui().getSpinPressCount(), 1) << "pressed like a player, after a short pause";
    // The counter shows the spins still to come, so it drops from 10 to 9 as soon as the first
    // press is made.
    EXPECT_EQ(text("autoplayCounter"), "9");
    stage.advance(30);
    EXPECT_EQ(ui().getSpinPressCount(), 10);
    EXPECT_FALSE(aids().getAutoplay().isRunning());
    EXPECT_EQ(aids().getAutoplay().lastStop(), AutoplayStop::Finished);
    EXPECT_FALSE(label("autoplayCounter")->isVisible());
    EXPECT_EQ(user()->getUserCoins(), kStartCoins - 10 * 200);
    EXPECT_EQ(PlayChoices::load().autoplaySpins, 10) << "the panel's choices are kept";
}

TEST_F(PlayAidsTest, AutoplayWaitsAtMostASecondAfterASmallWinAndHalfOfOneInTurbo) {
    struct Case {
        const char* what;
        Scenario spins;
        bool turbo;
        // The longest pause allowed, in seconds, from the frame the reels stop to the next press
        // of spin.
        double mostWait;
    };
    // Lines 3 and 7 on 20 lines pay 300 on a total bet of 200: a small win with a coin shower.
    for (const Case& c :
         {Case{"losing", kLosing, false, 0.6}, Case{"small win", kLines3And7, false, 1.0},
          Case{"losing, turbo", kLosing, true, 0.2},
          Case{"small win, turbo", kLines3And7, true, 0.5}}) {
        SCOPED_TRACE(c.what);
        while (random->remaining() > 0) random->next();
        ASSERT_NE(openMachine(c.spins), nullptr);
        aids().setTurbo(c.turbo);
        // More spins are queued than the six that are played, so every one has its planned result;
        // the rest is drained at the start of the next case.
        queueSpins(c.spins, 8);
        // The fields are, in order, turbo, the number of spins, whether a won feature stops
        // autoplay, and the win in total bets that stops it, where 0 sets no such limit.
        aids().startAutoplay(PlayChoices{c.turbo, 6, false, 0});
        // Frame by frame: when each spin's reels stopped and when the next press came.
        std::vector<int> stops, presses;
        bool spinning = false;
        int pressed = ui().getSpinPressCount();
        for (int frame = 0; frame < 60 * 40 && aids().getAutoplay().isRunning(); ++frame) {
            stage.advanceFrames(1);
            // A press is noticed by the change of the counter, so it is dated to the frame in
            // which it happened.
            if (ui().getSpinPressCount() != pressed) {
                pressed = ui().getSpinPressCount();
                presses.push_back(frame);
            }
            // A stop is the change from turning to standing still. It needs the state of the frame
            // before, so the variable may be updated only after this check.
            if (spinning && !anyReelSpinning()) stops.push_back(frame);
            spinning = anyReelSpinning();
        }
        ASSERT_EQ(presses.size(), 6u);
        // The loop ends with autoplay, possibly before the sixth stop is seen. Six presses have
        // five gaps between them, so five stops are enough.
        ASSERT_GE(stops.size(), 5u);
        double longest = 0;
        for (std::size_t i = 0; i + 1 < presses.size(); ++i)
            longest = std::max(longest, (presses[i + 1] - stops[i]) / 60.0);
        // One frame is added because presses and stops are seen only at whole frames.
        EXPECT_LE(longest, c.mostWait + 1.0 / 60);
        // Six presses span five full cycles, hence the division by 5. The figure is only recorded
        // in the test report and decides nothing.
        const double cycle = (presses.back() - presses.front()) / 60.0 / 5;
        RecordProperty(std::string(c.what) + ": wait after the stop, s", std::to_string(longest));
        RecordProperty(std::string(c.what) + ": press to press, s", std::to_string(cycle));
        layer = nullptr;
    }
}

TEST_F(PlayAidsTest, ATapOnSpinStopsAutoplayAfterTheCurrentSpin) {
    ASSERT_NE(openMachine(), nullptr);
    queueSpins(kLosing, 5);
    aids().startAutoplay(PlayChoices{false, PlayChoices::kUntilStopped, true, 0});
    EXPECT_EQ(text("autoplayCounter"), "\u221e");
    stage.advance(0.65);
    ASSERT_EQ(model()->getState(), ReelvaneStateSpinning);
    // During autoplay a tap on spin ends the series and lets the reels run on, unlike in a spin
    // started by hand, where the same tap stops the reels.
    stage.tap(spinCentre());
    EXPECT_EQ(aids().getAutoplay().lastStop(), AutoplayStop::Player);
    EXPECT_EQ(model()->getState(), ReelvaneStateSpinning) << "the current spin goes on";
    stage.advance(5);
    // The tap that stopped autoplay is not counted as a press, so only autoplay's own first press
    // remains.
    EXPECT_EQ(ui().getSpinPressCount(), 1);
    EXPECT_EQ(model()->getState(), ReelvaneStateIdle);
}

TEST_F(PlayAidsTest, AutoplayStopsOnItsOwn) {
    struct Case {
        const char* what{};
        Scenario spin{};
        PlayChoices choices;
        int64_t coins{};
        AutoplayStop expected{};
    };
    // A count of 0 sets no end to the spins. The win of 300 on a bet of 200 is 1.5 total bets:
    // below a limit of 10, so autoplay goes on, but above a limit of 1, so it stops. With 300
    // coins, one spin leaves 100, too few for a second one at 200.
    const Case cases[] = {
        {"free spins won", kScattersOnly, {false, 0, true, 0}, kStartCoins, AutoplayStop::Feature},
        {"bonus game won", kBonus3, {false, 0, true, 0}, kStartCoins, AutoplayStop::Feature},
        {"a win of 1.5 total bets, 10 chosen",
         kLines3And7,
         {false, 0, false, 10},
         kStartCoins,
         AutoplayStop::None},
        {"a win of 1.5 total bets, 1 chosen",
         kLines3And7,
         {false, 0, false, 1},
         kStartCoins,
         AutoplayStop::BigWin},
        {"coins for one spin only", kLosing, {false, 0, false, 0}, 300, AutoplayStop::Coins},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        while (random->remaining() > 0) random->next();
        host->setBalance(HostItem::kCoins, c.coins);
        ASSERT_NE(openMachine(c.spin), nullptr);
        queueSpins(kLosing, 3);
        aids().startAutoplay(c.choices);
        stage.advance(0.65);
        ASSERT_EQ(ui().getSpinPressCount(), 1);
        advanceUntilStopped();
        stage.advance(0.1);
        // After a losing spin the next press can take up to 0.6 s, so this waits past that moment;
        // otherwise the check that no further press came would pass too early.
        if (c.expected == AutoplayStop::Coins) stage.advance(1);
        EXPECT_EQ(aids().getAutoplay().lastStop(), c.expected);
        EXPECT_EQ(aids().getAutoplay().isRunning(), c.expected == AutoplayStop::None);
        if (c.expected == AutoplayStop::Coins) {
            EXPECT_EQ(ui().getSpinPressCount(), 1) << "no press that would open the shop";
            EXPECT_EQ(stage.findByType<PurchaseLayer>(), nullptr);
        }
        layer = nullptr;
    }
}

TEST_F(PlayAidsTest, AutoplayPressesNothingWhileFreeSpinsAreOwed) {
    ASSERT_NE(openMachine(kScattersOnly), nullptr);
    queueSpins(kLosing, 6);
    // Stopping on a feature is switched off here, so autoplay outlives the free spins and has to
    // wait for them.
    aids().startAutoplay(PlayChoices{false, 5, false, 0});
    stage.advance(0.65);
    ASSERT_EQ(ui().getSpinPressCount(), 1);
    advanceUntilStopped();
    // Free spins are owed from here until they have been played out: the controls stay off and
    // autoplay presses nothing.
    int owedFrames = 0;
    // Runs until autoplay makes its second press or ends, or for at most 2400 frames, 40 s. The
    // second press is the sign that the wait is over.
    for (int frame = 0;
         frame < 2400 && aids().getAutoplay().isRunning() && ui().getSpinPressCount() == 1;
         ++frame) {
        if (model()->isFeatureRunning()) {
            ++owedFrames;
            EXPECT_FALSE(enabled("spinButton"));
        }
        stage.advanceFrames(1);
    }
    // Proves that the loop really went through the free spins; without it the check of the spin
    // button might never have run.
    EXPECT_GT(owedFrames, 30) << "the scatters won free spins";
    EXPECT_FALSE(model()->isFeatureRunning());
    EXPECT_EQ(ui().getSpinPressCount(), 2) << "autoplay goes on once the free spins are over";
    EXPECT_EQ(model()->getCurrentSpinType(), SpinTypePaid);
}

TEST_F(PlayAidsTest, TheBackgroundAndLeavingTheMachineStopAutoplay) {
    ASSERT_NE(openMachine(), nullptr);
    queueSpins(kLosing, 3);
    aids().startAutoplay(PlayChoices{});
    // Called on the class, without naming a machine, so it must find the running autoplay by
    // itself.
    PlayAids::stopEveryAutoplay(AutoplayStop::Background);
    EXPECT_EQ(aids().getAutoplay().lastStop(), AutoplayStop::Background);

    aids().startAutoplay(PlayChoices{});
    model()->slotExit();
    stage.advanceFrames(1);
    EXPECT_EQ(aids().getAutoplay().lastStop(), AutoplayStop::Left);
    // Both series were stopped before their first press was due, so spin was never pressed.
    EXPECT_EQ(ui().getSpinPressCount(), 0);
}

}  // namespace
}  // namespace slotscreen

namespace slotscreen {
namespace {

TEST_F(PlayAidsTest, InTournamentPlayTheGearSitsInTheClocksFrameRightOfItsDigits) {
    // Marks the rules as seen; on a first entry they would open over the machine and take the
    // taps.
    engine::userDefaults().setBool("tournamentRulesShown", true);
    ASSERT_NE(openMachine(kLosing, 4, GameModeMatch), nullptr);
    stage.advanceFrames(2);
    // A node's bounding box is in its parent's coordinates, so two opposite corners are converted
    // to world space, where boxes of nodes with different parents can be compared. The node must
    // have a parent.
    auto worldBox = [](engine::Node* node) {
        const engine::Rect box = node->boundingBox();
        const engine::Point low = node->getParent()->convertToWorldSpace(box.origin);
        const engine::Point high = node->getParent()->convertToWorldSpace(
            {box.origin.x + box.size.width, box.origin.y + box.size.height});
        return engine::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
    };
    auto* item = dynamic_cast<engine::MenuItemSprite*>(itemOf(named("slotSettingsButton")));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isVisible());
    // This is the area that takes the tap. The gear's picture is measured separately below,
    // because only the picture has to stay clear of the clock's icon and digits.
    const engine::Rect target = worldBox(item);
    EXPECT_GE(target.size.width, 44) << "a finger's target";
    EXPECT_GE(target.size.height, 44);
    EXPECT_LE(target.maxX(), worldBox(named("clockFrame")).maxX());
    // The gear's picture inside the frame, clear of the clock's icon and digits.
    engine::Node* gear = item->getNormalImage();
    const engine::Rect box = worldBox(gear);
    const engine::Rect frame = worldBox(named("clockFrame"));
    EXPECT_GE(box.minX(), frame.minX());
    EXPECT_LE(box.maxX(), frame.maxX());
    EXPECT_GE(box.minY(), frame.minY());
    EXPECT_LE(box.maxY(), frame.maxY());
    EXPECT_FALSE(box.intersects(worldBox(named("clockIcon"))));
    // The clock's digits start at the label's left edge; the widest of them is as wide as
    // "00:00" (a match is minutes long).
    engine::Label* clock = label("clockLabel");
    ASSERT_NE(clock, nullptr);
    // Made only to measure the width of the text at the clock's font size; it is never added to
    // the screen.
    engine::Label* digits = engine::Label::create("00:00", "Arial", clock->getFontSize());
    EXPECT_GE(box.minX(), worldBox(clock).minX() + digits->getContentSize().width);
    // No position of the top bar's controls lies under it.
    for (const char* name : {"clockFrame", "clockIcon", "clockLabel", "levelIcon"}) {
        // Only the point at each node's position is tested, not its box, since the gear is meant
        // to lie inside the box of the clock's frame.
        engine::Node* node = named(name);
        ASSERT_NE(node, nullptr) << name;
        EXPECT_FALSE(box.containsPoint(node->getParent()->convertToWorldSpace(node->getPosition())))
            << name;
    }

    stage.tap(centreOf("slotSettingsButton"));
    EXPECT_NE(dynamic_cast<SettingLayer*>(named("slotSettings")), nullptr)
        << "the sound switches and turbo are reachable in a match";
}

TEST_F(PlayAidsTest, TheMachinesSettingsHoldTheSoundSwitchesAndTurbo) {
    ASSERT_NE(openMachine(), nullptr);
    stage.tap(centreOf("slotSettingsButton"));
    auto* settings = dynamic_cast<SettingLayer*>(named("slotSettings"));
    ASSERT_NE(settings, nullptr);
    // Taps the middle of a control, converted from its parent's space to the world coordinates the
    // stage expects.
    auto tapSwitch = [this](engine::Node* control) {
        const engine::Rect box = control->boundingBox();
        stage.tap(control->getParent()->convertToWorldSpace({box.midX(), box.midY()}));
    };
    auto* turbo = dynamic_cast<engine::ControlSwitch*>(settings->getChildByName("Turbo Spins"));
    ASSERT_NE(turbo, nullptr);
    EXPECT_FALSE(turbo->isOn());
    tapSwitch(turbo);
    EXPECT_TRUE(aids().isTurbo());
    EXPECT_TRUE(PlayChoices::load().turbo);

    // The effect switch is the lobby's own stored switch.
    tapSwitch(settings->getChildByTag(SettingLayer::kEffectSwitchTag));
    // The stored flag says that the sound is off, so a first tap on a switch that was on makes it
    // true.
    EXPECT_TRUE(VantorConfig::sharedConfig()->getEffectOff());
    tapSwitch(settings->getChildByTag(SettingLayer::kMusicSwitchTag));
    EXPECT_TRUE(VantorConfig::sharedConfig()->getMusicOff());
    // Switching the music back on is the step that starts music again, so the checks below can
    // tell which track it picks.
    tapSwitch(settings->getChildByTag(SettingLayer::kMusicSwitchTag));
    EXPECT_FALSE(VantorConfig::sharedConfig()->getMusicOff());
    EXPECT_EQ(stage.audio().count("playBackgroundMusic", "GameHallMusic.mp3"), 0u)
        << "no lobby music in the machine";
    EXPECT_EQ(stage.audio().currentMusic(), GameLayerUIViewController::kMusic)
        << "but the machine's own";
    EXPECT_TRUE(stage.audio().isBackgroundMusicPlaying());

    // While the settings are open autoplay waits.
    aids().startAutoplay(PlayChoices{});
    // Far longer than the pause before a first press, so a count of 0 shows that the open settings
    // hold autoplay back.
    stage.advance(2);
    EXPECT_EQ(ui().getSpinPressCount(), 0);
    // Closing the settings is enough to release autoplay; it is not started again.
    settings->closeView();
    queueSpins(kLosing, 3);
    stage.advance(0.25);  // turbo's short pause
    EXPECT_EQ(ui().getSpinPressCount(), 1);
}

}  // namespace
}  // namespace slotscreen
