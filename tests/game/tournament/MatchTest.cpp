// A tournament match end to end on the fixture machine (a 30-second match, bet 8 on 3 lines):
// the real countdown clock on the recording controls, the match end, the result dialog, the name
// dialog and the upload overlay, and the leaderboard's Replay and Home.

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/TextInput.h"
#include "engine/director/Director.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/Label.h"
#include "game/bonus/BonusGame.h"
#include "game/bonus/BonusWinLayer.h"
#include "game/lobby/AskUserNameLayer.h"
#include "game/lobby/HomeLayer.h"
#include "game/slot/MatchHooks.h"
#include "game/tournament/MatchSteps.h"
#include "game/tournament/MatchWinLayer.h"
#include "game/tournament/PendingScores.h"
#include "game/tournament/RankingLayer.h"
#include "game/tournament/ScoreService.h"
#include "game/tournament/WaitingLayer.h"
#include "game/ui/Click.h"
#include "tests/game/slot/SlotModelFixture.h"

namespace {

using namespace slotmodel;

constexpr Stops kThreeA = {kA, kA, kA, kB, kB};  // line 1 pays 4 × bet 8 = 32
// Three scatters on the first three reels win free spins, and the last two reels add no scatter to
// the count.
constexpr Stops kThreeScatters = {kScatter, kScatter, kScatter, kB, kB};
// Counted from the first spin, the clock shows 00:00 at 30 s and the time is up one tick later, at
// 31 s. The waits in the tests are worked out from these two moments.
constexpr int kMatchSeconds = 30;

/// The recording controls holding the real clock on a label of their own.
class ClockedController : public RecordingController {
  public:
    // The text 15:00 is just a starting value: once a match is open the tests read 00:30 from this
    // same label, which the clock writes to.
    ClockedController() : label(engine::Label::create("15:00", "Arial", 36)) {
        click = Click::makeWithStyle(ClickStyleNormal, label.get(), nullptr);
    }
    // The caller gets a plain pointer; the controller keeps the clock alive through its own
    // reference.
    CountdownClock* getClick() const override { return click.get(); }

    engine::RefPtr<engine::Label> label;
    engine::RefPtr<Click> click;
};

// Puts the clocked controls into the machine in place of the plain recording ones, and keeps a
// reference so that a test can read them.
class ClockedScreen : public RecordingScreen {
  public:
    // The inherited pointer and the typed reference name the same object. A machine opened later
    // replaces both, so controls fetched from an earlier machine must not be kept across a second
    // opening.
    SlotController* makeController(GameLayer*) override {
        clocked = engine::makeRef<ClockedController>();
        controller = clocked.get();
        return clocked.get();
    }
    engine::RefPtr<ClockedController> clocked;
};

// Opens the machine in match mode with a real clock and turns match time into stage time. The
// helpers take the seconds the clock has already run: each spin() lasts 1.6 s, so two spins make
// 3.2 and three make 4.8.
class MatchTest : public SlotModelTest {
  protected:
    // The screen factory and the match hooks are global, so they are set before a machine is
    // opened. The balance of 10000 covers over 400 spins at the total bet of 24, so coins run out
    // only where a test lowers it.
    MatchTest() {
        SlotScreenFactory::setCurrent(&clockedScreen);
        MatchSteps::installHooks();
        host->setBalance(HostItem::kCoins, 10000);
    }

  public:
    // Undoes the global set-up while clockedScreen still exists: members are destroyed after this
    // body, and the factory would otherwise keep a pointer to a dead screen for the next test.
    ~MatchTest() override {
        matchHooks() = MatchHooks{};
        SlotScreenFactory::setCurrent(nullptr);
    }

  protected:
    // The stops given here are shown by the first spin. Those passed to spin() are for the spin
    // after it, so spin(kThreeA) itself shows the earlier stops and the next spin pays.
    GameLayer* openMatch(const Stops& first = kLosing) {
        return openMachine(first, 4, GameModeMatch);
    }
    // Needs an opened machine: the reference is empty until makeController has run.
    ClockedController& controls() const { return *clockedScreen.clocked; }
    /// The recording controls of this fixture's screen.
    RecordingController& ui() const { return *clockedScreen.clocked; }
    std::string clockText() const { return controls().label->getString(); }
    MatchWinLayer* resultDialog() const { return stage.findByType<MatchWinLayer>(); }
    /// Runs the clock, started alreadyRun seconds ago by the first spin, to half a second past
    /// the tick after 00:00, when its time is up.
    void runOutTheClock(double alreadyRun) { stage.advance(kMatchSeconds + 1.5 - alreadyRun); }
    /// To half a second past the tick that shows 00:00.
    void runToTheLastSecond(double alreadyRun) { stage.advance(kMatchSeconds + 0.5 - alreadyRun); }
    /// Steps until `reached` holds (at most 20 s); false when it never does.
    bool advanceUntil(const std::function<bool()>& reached) {
        // At 60 frames a second 1200 frames are 20 s. The condition is tested before each step, so
        // one that already holds costs no frame.
        for (int frame = 0; frame < 1200; ++frame) {
            if (reached()) return true;
            stage.advanceFrames(1);
        }
        // The last step may be the one that fulfils the condition, so it is tested once more.
        return reached();
    }

    ClockedScreen clockedScreen;
};

// The clock must not run while the player looks at the machine. The first spin starts it: after
// 1.6 s one tick has passed (00:29), and 0.4 s more brings the second at 2.0 s (00:28).
TEST_F(MatchTest, TheClockWaitsAtTheFullTimeUntilTheFirstSpin) {
    ASSERT_NE(openMatch(), nullptr);
    EXPECT_EQ(clockText(), "00:30");
    stage.advance(10);
    EXPECT_EQ(clockText(), "00:30");
    EXPECT_TRUE(controls().click->isPaused());

    spin();  // 1.6 s of spinning
    EXPECT_EQ(clockText(), "00:29");
    stage.advance(0.4);
    EXPECT_EQ(clockText(), "00:28");
    EXPECT_TRUE(model()->getEnableMatchModeCountDown());
}

// The clock starts with a spin that is really played, not with the press. With 10 coins against a
// bet of 8 on 3 lines the press leads to the shop and the machine stays idle, so the time spent
// there costs the player nothing.
TEST_F(MatchTest, ASpinRefusedForWantOfCoinsLeavesTheClockWaiting) {
    host->setBalance(HostItem::kCoins, 10);  // less than the total bet of 24
    ASSERT_NE(openMatch(), nullptr);
    model()->spin();
    EXPECT_EQ(ui().count("buyButton()"), 1u);
    EXPECT_EQ(model()->getState(), ReelvaneStateIdle);
    stage.advance(5);  // in the shop
    EXPECT_EQ(clockText(), "00:30");
    EXPECT_FALSE(model()->getEnableMatchModeCountDown());

    host->setBalance(HostItem::kCoins, 1000);  // bought
    spin();                                    // the first spin played starts it
    EXPECT_EQ(clockText(), "00:29");
}

// With no spin running there is nothing to wait for, so the tick at 31 s ends the match itself.
// The test stops at 30.5 s, with 00:00 showing and no dialog yet, then crosses that tick.
TEST_F(MatchTest, TimeUpWhileIdleEndsTheMatchAtOnce) {
    ASSERT_NE(openMatch(), nullptr);
    spin(kThreeA);  // starts the clock
    spin();         // wins 32
    runToTheLastSecond(3.2);
    EXPECT_EQ(clockText(), "00:00");
    EXPECT_EQ(resultDialog(), nullptr);
    // Emptied so that the two log lines looked for below can come only from the second that
    // follows.
    stage.logs().clear();
    stage.advance(1);
    EXPECT_TRUE(stage.logs().contains("MATCHMODE TIMEUP"));
    EXPECT_TRUE(stage.logs().contains("MATCHMODE EXIT"));
    ASSERT_NE(resultDialog(), nullptr);
    EXPECT_EQ(resultDialog()->getGameLayer(), layer.get());
    EXPECT_DOUBLE_EQ(resultDialog()->getWinCoins(), 32);
    EXPECT_EQ(resultDialog()->getParent(), layer->getParent()) << "on the slot scene";
    EXPECT_DOUBLE_EQ(user()->getMatchModeWinCoins(), 32);
    // Two spins at 8 on 3 lines: 2 × 24 = 48. The stake of the losing first spin counts as well.
    EXPECT_DOUBLE_EQ(user()->getMatchModeBetCoins(), 48);
    EXPECT_TRUE(Game::sharedGame()->getIsNeedUploadMatchScore());
    EXPECT_FALSE(ui().bottomEnabled);
}

// The spin starts at 30.5 s and ends at about 32.1 s, with the time up at 31 s in between. Until
// the reels are done the model only remembers that the time is up.
TEST_F(MatchTest, TimeUpDuringASpinEndsTheMatchAfterItWithItsWinCounted) {
    ASSERT_NE(openMatch(), nullptr);
    spin();  // starts the clock
    runToTheLastSecond(1.6);
    queueStops(kLosing);
    model()->spin();  // time is up half-way through
    stage.advance(0.6);
    EXPECT_TRUE(model()->getIsMatchTimeUp());
    EXPECT_EQ(resultDialog(), nullptr) << "the spin is still running";
    // Now at 32.3 s, just past the end of the spin. The remembered time-up has been used and is
    // cleared, so it cannot end a later match.
    stage.advance(1.2);
    ASSERT_NE(resultDialog(), nullptr);
    EXPECT_FALSE(model()->getIsMatchTimeUp());
    EXPECT_DOUBLE_EQ(user()->getMatchModeBetCoins(), 48) << "both spins count";
}

// The score is taken after the running spin has paid, not at the tick. The only win here, 4 × 8 =
// 32, lands after the time is up and must show in the dialog, the user's totals and the read-out
// alike.
TEST_F(MatchTest, TheWinOfTheSpinRunningAtTimeUpIsPartOfTheScore) {
    ASSERT_NE(openMatch(), nullptr);
    spin(kThreeA);  // a losing first spin; the next one shows three A
    runToTheLastSecond(1.6);
    queueStops(kLosing);
    model()->spin();
    stage.advance(2);
    ASSERT_NE(resultDialog(), nullptr);
    EXPECT_DOUBLE_EQ(resultDialog()->getWinCoins(), 32);
    EXPECT_DOUBLE_EQ(user()->getMatchModeWinCoins(), 32);
    EXPECT_EQ(ui().winLabel, 32);
}

// Free spins won by the last spin are dropped with the match. Playing them would add bets and wins
// to a score that is already final.
TEST_F(MatchTest, FreeSpinsWonAtTheEndAreNotPlayedIntoTheFinishedMatch) {
    ASSERT_NE(openMatch(), nullptr);
    spin(kThreeScatters);
    runToTheLastSecond(1.6);
    // Three scatters land after the time is up. The stops queued here are drawn during this
    // spin; a free spin played afterwards would draw more and find none.
    queueStops(kLosing);
    model()->spin();
    stage.advance(2 + anticipationSeconds());  // the last reels anticipate the third scatter
    ASSERT_EQ(model()->getSpinResultData()->getScatterCount(), 3) << "free spins were won";
    stage.advance(10);
    ASSERT_NE(resultDialog(), nullptr);
    // Three signs that none was played: the count is back at 0, the bet is still that of two spins
    // (48), and the queued random draws are used up exactly.
    EXPECT_EQ(model()->getFreeSpinCount(), 0);
    EXPECT_DOUBLE_EQ(user()->getMatchModeBetCoins(), 48) << "no free spin was booked";
    EXPECT_EQ(stage.random().remaining(), 0u);
}

// The match figures start again with each match while the totals go on. The first match has 2
// spins and one win (48 bet, 32 won), the second 3 spins and two wins (72 and 64), which gives 120
// and 96 in total.
TEST_F(MatchTest, TotalsAddUpOverTwoMatchesWhileTheLastMatchIsKeptApart) {
    ASSERT_NE(openMatch(), nullptr);
    spin(kThreeA);
    spin();  // wins 32
    runOutTheClock(3.2);
    ASSERT_NE(resultDialog(), nullptr);
    // Taken away without its OK, so no upload comes between the two matches.
    resultDialog()->removeFromParent();

    model()->matchModeReplay();
    spin(kThreeA);
    spin(kThreeA);  // wins 32
    spin();         // wins 32
    runOutTheClock(4.8);
    EXPECT_DOUBLE_EQ(user()->getMatchModeWinCoins(), 64);
    EXPECT_DOUBLE_EQ(user()->getMatchModeBetCoins(), 72);
    EXPECT_DOUBLE_EQ(user()->getTotalMatchModeWin(), 96);
    EXPECT_DOUBLE_EQ(user()->getTotalMatchModeBet(), 120);
}

// A replay uses the same machine, so what the old match left on the controls has to be put back:
// the clock, the win read-out of 32 and the disabled bottom bar. The new clock waits for a spin
// just as the first one did.
TEST_F(MatchTest, ReplayResetsTheClockAndTheWinReadOut) {
    ASSERT_NE(openMatch(), nullptr);
    spin(kThreeA);
    spin();
    runOutTheClock(3.2);
    ASSERT_EQ(ui().winLabel, 32);
    ui().calls.clear();
    model()->matchModeReplay();
    EXPECT_EQ(clockText(), "00:30");
    EXPECT_EQ(ui().winLabel, 0);
    EXPECT_TRUE(ui().bottomEnabled);
    stage.advance(5);
    EXPECT_EQ(clockText(), "00:30") << "the new match waits for its first spin";
    spin();
    EXPECT_EQ(clockText(), "00:29");
    EXPECT_EQ(ui().winLabel, 0) << "a tournament spin keeps the match's read-out";
}

// Adds a match played to the end, for the tests that begin at the result dialog.
class MatchEndTest : public MatchTest {
  protected:
    /// A match played to its end with one winning spin; the result dialog has slid in.
    MatchWinLayer* finishMatch(const Stops& second = kThreeA) {
        // The stops given as second are shown by the second spin. The two spins take 3.2 s, the
        // clock is then run to 31.5 s, and the last 0.8 s let the dialog finish sliding in.
        // Returns null when no dialog came.
        if (!openMatch()) return nullptr;
        spin(second);
        spin();
        runOutTheClock(3.2);
        stage.advance(0.8);
        return resultDialog();
    }
};

// The result is stored when the time is up, not when the dialog is answered, so a player who quits
// at the dialog does not lose it. Nothing is stored yet at 30.5 s; one result is there at 31.5 s.
TEST_F(MatchEndTest, TheResultIsKeptWithItsIdTheMomentTheMatchEnds) {
    ASSERT_NE(openMatch(), nullptr);
    spin(kThreeA);
    spin();  // wins 32
    runToTheLastSecond(3.2);
    EXPECT_TRUE(PendingScores::kept().empty());
    stage.advance(1);  // time up: the dialog starts to slide in
    const std::vector<PendingScores::Result> kept = PendingScores::kept();
    ASSERT_EQ(kept.size(), 1u) << "kept before any dialog is answered";
    EXPECT_EQ(kept[0].bet, 48);
    EXPECT_EQ(kept[0].win, 32);
    EXPECT_EQ(kept[0].day, PendingScores::utcDay());
    EXPECT_TRUE(ScoreService::isRequestId(kept[0].matchId));

    // The player quits at the result: the next match's result joins it under an id of its own.
    ASSERT_NE(resultDialog(), nullptr);
    resultDialog()->removeFromParent();
    model()->matchModeReplay();
    spin();
    runOutTheClock(1.6);
    const std::vector<PendingScores::Result> both = PendingScores::kept();
    // The second match had one spin, so its bet is 24. The first entry must be unchanged, and the
    // ids must differ to keep the two results apart.
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0], kept[0]);
    EXPECT_EQ(both[1].bet, 24);
    EXPECT_NE(both[1].matchId, both[0].matchId);
}

// A bonus game runs in a scene of its own, yet its win has to reach the match total, the read-out,
// the dialog, the user's figures and the stored result.
TEST_F(MatchEndTest, ABonusGameWonInAMatchPaysIntoItsScore) {
    constexpr Stops kBonus3 = {kBonus, kBonus, kBonus, kA, kB};
    constexpr engine::Point kFirstCells[] = {{230, 400}, {394, 400}};
    constexpr int kBonusBoardDraws = 18;  // the board's shuffle: scores, then symbols
    ASSERT_NE(openMatch(kBonus3), nullptr);
    // The order matters: the losing stops queued here come before the 18 draws for the bonus board
    // in the same random queue.
    queueStops(kLosing);
    for (int draw = 0; draw < kBonusBoardDraws; ++draw) stage.random().push(0);
    model()->spin();
    // Finding the bonus game is not enough: taps are meant for it only once its scene is the
    // running one.
    ASSERT_TRUE(advanceUntil([this] {
        auto* bonus = stage.findByType<BonusGame>();
        return bonus && engine::Director::shared().getRunningScene() == bonus->getParent();
    }));
    BonusGame* bonus = stage.findByType<BonusGame>();
    // Taken before the first tap, so that what the bonus game adds can be told apart from what the
    // spin had won.
    const float spinWins = model()->getMatchWinTotal();
    for (engine::Point cell : kFirstCells) {
        stage.tap(cell);
        stage.advance(0.2);
    }
    ASSERT_TRUE(advanceUntil([this] { return stage.findByType<BonusWinLayer>() != nullptr; }));
    const float paid = bonus->getTotal();
    ASSERT_GT(paid, 0);
    EXPECT_FLOAT_EQ(model()->getMatchWinTotal(), spinWins + paid);
    stage.findByType<BonusWinLayer>()->ok(nullptr);
    stage.advance(1);
    EXPECT_EQ(ui().winLabel, static_cast<int>(spinWins + paid)) << "the read-out shows it";

    // The frames so far, at 60 a second, stand for the time already run: after 600 frames that is
    // 10 s, leaving 21.5 s to go. It is an estimate, so the wait below allows up to 20 s more for
    // the dialog.
    runOutTheClock(stage.frame() / 60.0);
    ASSERT_TRUE(advanceUntil([this] { return resultDialog() != nullptr; }));
    EXPECT_DOUBLE_EQ(resultDialog()->getWinCoins(), spinWins + paid);
    EXPECT_DOUBLE_EQ(user()->getMatchModeWinCoins(), spinWins + paid);
    ASSERT_EQ(PendingScores::kept().size(), 1u);
    EXPECT_DOUBLE_EQ(PendingScores::kept()[0].win, spinWins + paid);
}

// Follows the dialog from its first frame: it starts above the screen with its sound, the controls
// are held from then on, and after 0.8 s it rests at 0.
TEST_F(MatchEndTest, TheResultDialogSlidesInShowsTheWinAndHoldsTheControls) {
    ASSERT_NE(openMatch(), nullptr);
    spin(kThreeA);
    spin();
    runToTheLastSecond(3.2);
    stage.audio().clear();
    while (resultDialog() == nullptr && stage.frame() < 100000) stage.advanceFrames(1);
    // The loop above stopped at the first frame with a dialog, so its position is read before the
    // slide has gone far. The bound on the frame count ends the loop if no dialog comes.
    MatchWinLayer* dialog = resultDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_GT(dialog->getPositionY(), 900) << "it starts above the screen";
    EXPECT_EQ(stage.audio().count("playEffect", "Levelup.wav"), 1u);
    EXPECT_FALSE(ui().bottomEnabled);
    stage.advance(0.8);
    EXPECT_FLOAT_EQ(dialog->getPositionY(), 0);
    auto* number =
        stage.findIf<engine::Label>([](engine::Label* l) { return l->getString() == "32"; });
    ASSERT_NE(number, nullptr);
}

// With a name already known OK goes straight to the upload. The second OK comes before a frame has
// passed, while the dialog is still there, and must not start another.
TEST_F(MatchEndTest, WithANameOkUploadsThroughTheSlotLayer) {
    VantorConfig::sharedConfig()->setUserName(engine::String::create("Ann"));
    MatchWinLayer* dialog = finishMatch();
    ASSERT_NE(dialog, nullptr);
    dialog->ok(nullptr);
    dialog->ok(nullptr);  // one upload only
    auto* waiting = stage.findByType<WaitingLayer>();
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->getParent(), layer.get());
    EXPECT_EQ(waiting->getZOrder(), 4);
    EXPECT_EQ(waiting->getKind(), WaitingLayer::kUploadThenFetch);
    EXPECT_EQ(stage.findAll<WaitingLayer>().size(), 1u);
    EXPECT_EQ(stage.findByType<AskUserNameLayer>(), nullptr);
    stage.advanceFrames(1);
    EXPECT_EQ(resultDialog(), nullptr);
}

// Both spins lose. A score of 0 is still a result to upload, but the dialog shows a sentence in
// place of the number.
TEST_F(MatchEndTest, AMatchThatWonNothingReadsAsAPlainResultAndStillUploads) {
    VantorConfig::sharedConfig()->setUserName(engine::String::create("Ann"));
    MatchWinLayer* dialog = finishMatch(kLosing);
    ASSERT_NE(dialog, nullptr);
    EXPECT_DOUBLE_EQ(dialog->getWinCoins(), 0);
    EXPECT_NE(stage.findIf<engine::Label>(
                  [](engine::Label* l) { return l->getString() == "No win this time"; }),
              nullptr)
        << "not a big 0";
    EXPECT_NE(dialog->getChildByName("MatchResultPanel@2x.png"), nullptr)
        << "the tournament's own panel";
    EXPECT_EQ(dialog->getChildByName("YouWinBottom.png"), nullptr) << "not the bonus game's";
    dialog->ok(nullptr);
    EXPECT_NE(stage.findByType<WaitingLayer>(), nullptr);
}

// The name is asked for first, and entering it starts the upload without another press of OK.
TEST_F(MatchEndTest, WithoutANameOkAsksForOneAndTheUploadFollowsTheEntry) {
    MatchWinLayer* dialog = finishMatch();
    ASSERT_NE(dialog, nullptr);
    engine::Node* scene = dialog->getParent();
    dialog->ok(nullptr);
    auto* ask = stage.findByType<AskUserNameLayer>();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->getParent(), scene);
    EXPECT_EQ(stage.findByType<WaitingLayer>(), nullptr) << "no upload before the name";
    EXPECT_TRUE(ask->getEditBox()->isEditing()) << "the keyboard opens at once";

    // Ten characters too many: the box keeps the first 60, and those same 60 reach both the
    // configuration and the stored defaults.
    engine::TextInput::shared().insertText(std::string(70, 'z'));
    EXPECT_EQ(ask->getEditBox()->getText(), std::string(60, 'z'))
        << "a name is at most 60 characters";
    engine::TextInput::shared().pressReturn();
    EXPECT_EQ(VantorConfig::sharedConfig()->getUserName()->text(), std::string(60, 'z'));
    EXPECT_EQ(engine::userDefaults().getString("username"), std::string(60, 'z'));
    auto* waiting = stage.findByType<WaitingLayer>();
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->getParent(), layer.get());

    // The name dialog stays for a moment after the entry: still there after 0.1 s, gone by 0.25 s.
    stage.advance(0.1);
    EXPECT_NE(stage.findByType<AskUserNameLayer>(), nullptr);
    stage.advance(0.15);
    EXPECT_EQ(stage.findByType<AskUserNameLayer>(), nullptr);
    // The upload may have failed by now and given way to the leaderboard, so the waiting layer and
    // the board are counted together.
    EXPECT_EQ(stage.findAll<WaitingLayer>().size() + stage.findAll<RankingLayer>().size(), 1u)
        << "one upload only";
}

// A tab and a space count as no name. Closing the keyboard on them stores nothing and starts no
// upload, but the dialog stays open and the result remains stored, so a proper name can still send
// it.
TEST_F(MatchEndTest, AnEmptyNameIsRefusedAndNothingIsUploadedUntilANameIsGiven) {
    MatchWinLayer* dialog = finishMatch();
    ASSERT_NE(dialog, nullptr);
    dialog->ok(nullptr);
    engine::TextInput::shared().insertText("\t ");
    engine::TextInput::shared().closeKeyboard();
    stage.advance(0.5);
    engine::String* name = VantorConfig::sharedConfig()->getUserName();
    EXPECT_TRUE(!name || name->text().empty());
    EXPECT_FALSE(engine::userDefaults().contains("username"));
    EXPECT_EQ(stage.findByType<WaitingLayer>(), nullptr);
    ASSERT_NE(stage.findByType<AskUserNameLayer>(), nullptr) << "still asking";
    EXPECT_EQ(PendingScores::kept().size(), 1u) << "the result waits, kept";

    engine::TextInput::shared().insertText("Ann");
    engine::TextInput::shared().pressReturn();
    EXPECT_NE(stage.findByType<WaitingLayer>(), nullptr);
}

// A failed upload still leads to the leaderboard, so the player is not stuck. Replay from there
// removes the board and sets the machine up for a new match.
TEST_F(MatchEndTest, AfterAFailedUploadReplayStartsANewMatch) {
    VantorConfig::sharedConfig()->setUserName(engine::String::create("Ann"));
    MatchWinLayer* dialog = finishMatch();
    ASSERT_NE(dialog, nullptr);
    dialog->ok(nullptr);
    stage.advanceFrames(2);  // no HTTP client here: the upload fails at once
    auto* board = stage.findByType<RankingLayer>();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(stage.findByType<WaitingLayer>(), nullptr);

    board->replayButton(nullptr);
    stage.advanceFrames(1);
    EXPECT_EQ(stage.findByType<RankingLayer>(), nullptr);
    EXPECT_EQ(clockText(), "00:30");
    EXPECT_TRUE(ui().bottomEnabled);
    EXPECT_FALSE(model()->isMatchOver());
}

// Home clears the current slot and tells the host at once; the lobby appears within 0.7 s and the
// old slot scene is released shortly after.
TEST_F(MatchEndTest, HomeFromTheLeaderboardLeavesTheMachineForTheLobby) {
    VantorConfig::sharedConfig()->setUserName(engine::String::create("Ann"));
    MatchWinLayer* dialog = finishMatch();
    ASSERT_NE(dialog, nullptr);
    dialog->ok(nullptr);
    stage.advanceFrames(2);
    auto* board = stage.findByType<RankingLayer>();
    ASSERT_NE(board, nullptr);
    host->clearCalls();
    // The fixture's own reference would keep the layer alive. It is given up here, and the weak
    // pointer then shows whether anything else still holds the layer.
    engine::WeakPtr<GameLayer> slot = layer.get();
    layer = nullptr;

    board->homeButton(nullptr);
    EXPECT_EQ(Game::sharedGame()->getCurSlot(), nullptr);
    EXPECT_EQ(host->count("easyJavaCall", "on_single_slot_backhome"), 1u);
    stage.advance(0.7);
    EXPECT_NE(stage.findByType<HomeLayer>(), nullptr);
    stage.advance(0.1);
    EXPECT_EQ(slot.get(), nullptr) << "the slot scene is gone";
}

// Time-up in every state of the machine: the match always ends once the running spin or its
// feature is over, with one result dialog, and the upload follows its OK.
class MatchTimeUpWalk : public MatchEndTest {
  protected:
    // One reel still spinning is enough, so the reels count as stopped only when the last one has.
    bool reelsTurning() {
        for (int k = 0; k < kReelCount; ++k) {
            if (reel(k)->isSpinning()) return true;
        }
        return false;
    }
    /// The clock's time is up, as its call-back runs it.
    void timeUp() {
        // Ends the countdown first and then runs its call-back by hand, so time-up can fall at a
        // chosen moment instead of after 31 s.
        controls().click->endCountDown();
        controls().click->getCallback()->execute();
    }
};

// Each case opens a new match, spins, waits for its moment and calls time-up there. The same end
// is then expected: one exit, one dialog, no free spins left, and an upload after OK.
TEST_F(MatchTimeUpWalk, EveryStateEndsTheMatchWithADialogAndAnUpload) {
    constexpr Stops kBonus3 = {kBonus, kBonus, kBonus, kA, kB};
    constexpr Stops kThreeAFree = kThreeA;
    struct Case {
        const char* state;
        Stops first;                    // the first spin's stops
        std::vector<Stops> next;        // the stops of the spins after it, in order
        std::function<bool()> reached;  // the moment of time-up
    };
    // The conditions are polled before each frame, so time-up falls on the first frame that meets
    // one. Cases with the same stops differ only in that moment.
    const Case cases[] = {
        {"idle",
         kLosing,
         {},
         [this] { return !reelsTurning() && model()->getState() == ReelvaneStateIdle; }},
        {"spinning", kLosing, {}, [this] { return reelsTurning(); }},
        {"line presentation",
         kThreeA,
         {},
         [this] { return !reelsTurning() && model()->getSpinResultData() != nullptr; }},
        {"scatter presentation",
         kThreeScatters,
         {kLosing, kLosing},
         [this] { return !reelsTurning() && model()->getSpinResultData() != nullptr; }},
        {"free spin turning",
         kThreeScatters,
         {kLosing, kLosing},
         [this] { return model()->getCurrentSpinType() == SpinTypeFree && reelsTurning(); }},
        {"between free spins",
         kThreeScatters,
         {kLosing, kLosing},
         [this] {
             // Three scatters give two free spins, so a count of 1 with the reels at rest means
             // the first has been played and the second has not begun.
             return model()->getCurrentSpinType() == SpinTypeFree && !reelsTurning() &&
                    model()->getFreeSpinCount() == 1;
         }},
        {"last free spin's result on show",
         kThreeScatters,
         {kLosing, kThreeAFree},
         [this] {
             // The count is already 0 here although the last result is still on show, so the state
             // has to be checked as well. That spin shows three A to have a win to present.
             return model()->getCurrentSpinType() == SpinTypeFree && !reelsTurning() &&
                    model()->getFreeSpinCount() == 0 &&
                    model()->getState() == ReelvaneStateShowResult;
         }},
        {"free spin that retriggers",
         kThreeScatters,
         {kThreeScatters, kLosing, kLosing},
         [this] { return model()->getCurrentSpinType() == SpinTypeFree && reelsTurning(); }},
        {"retriggered scatters on show",
         kThreeScatters,
         {kThreeScatters, kLosing, kLosing},
         [this] {
             return model()->getCurrentSpinType() == SpinTypeFree && !reelsTurning() &&
                    model()->getSpinResultData()->getScatterCount() >= 3;
         }},
        {"bonus presentation",
         kBonus3,
         {},
         [this] { return !reelsTurning() && model()->getSpinResultData() != nullptr; }},
        {"bonus game", kBonus3, {}, [this] { return stage.findByType<BonusGame>() != nullptr; }},
    };
    VantorConfig::sharedConfig()->setUserName(engine::String::create("Ann"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        stage.logs().clear();
        ASSERT_NE(openMatch(c.first), nullptr);
        for (const Stops& stops : c.next) queueStops(stops);
        // Spare losing stops for spins that run beyond the listed ones, so that a draw does not
        // find the queue empty.
        for (int spare = 0; spare < 4; ++spare) queueStops(kLosing);
        model()->spin();
        ASSERT_TRUE(advanceUntil([&] { return c.reached(); }));
        timeUp();
        // Played out: a bonus game is finished by the player, whatever else runs on.
        ASSERT_TRUE(advanceUntil([&] {
            // The bonus scene is removed without being played, and only once it is the running
            // scene; popping earlier would take away another one.
            if (auto* bonus = stage.findByType<BonusGame>();
                bonus && engine::Director::shared().getRunningScene() == bonus->getParent()) {
                engine::Director::shared().popScene();
            }
            return resultDialog() != nullptr;
        })) << "the match never ended";
        stage.advance(3);
        // Exactly one: a time-up that falls into a feature must not end the match a second time
        // when the feature is over.
        EXPECT_EQ(stage.logs().count("MATCHMODE EXIT"), 1u);
        EXPECT_FALSE(ui().bottomEnabled) << "the dialog holds the controls";
        EXPECT_EQ(model()->getFreeSpinCount(), 0);
        MatchWinLayer* dialog = resultDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->ok(nullptr);
        EXPECT_NE(stage.findByType<WaitingLayer>(), nullptr) << "the upload follows";
        // Each case starts clean: the fixture lets go of the layer, an empty scene replaces the
        // slot's, and two frames let the change take effect.
        layer = nullptr;
        stage.run(engine::Scene::create());
        stage.advanceFrames(2);
        // Spare stops this case did not use would otherwise be drawn by the next one ahead of its
        // own.
        stage.random().clear();
    }
}

}  // namespace
