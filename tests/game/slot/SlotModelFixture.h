#pragma once
// The machine-model tests' session: the fixture machine under tests/game/slot/fixtures/model on
// the headless test stage, a recording host store holding the player's coins and boosters, a
// recording slot screen in place of the real controls, and scripted reel stops.
//
// The fixture machine 18 ("Mini") has 3 lines (1 middle, 2 top, 3 bottom row), "ReelLength" 8
// (columns of 8, 11, 14, 17, 20 symbols) and the strip 1 5 2 5 3 5 0 5 200 5 100 5 on every
// reel; reel 5 adds 200 5 200 5. Symbol 5 is a blank that never pays, so an even stop shows its
// symbol in the middle row between two blanks. Pays (per line bet), runs of 2 3 4 5:
//   wild 0: 10 40 150 1000   A 1: 1 4 12 50   B 2: 2 6 20 80   C 3: 3 8 30 120
// Free spins: 2, 3, 4 for 3, 4, 5 scatters. Tournament: the same reels and pays, bets
// 2 4 6 8 10, 30 seconds.
//
// Every spin's stops are drawn from the outcome stream when its wager is taken: openMachine sets
// the first spin's stops and queueStops the stops of the spins after it, in order. The columns'
// filler symbols come from the stage's scripted source (one draw per sprite built).

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions/InstantActions.h"
#include "engine/director/Director.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/Scene.h"
#include "game/app/GameApp.h"
#include "game/host/HostItems.h"
#include "game/host/HostStoreEvents.h"
#include "game/player/Game.h"
#include "game/player/VantorConfig.h"
#include "game/resources/ResourcesManager.h"
#include "game/slot/GameLayer.h"
#include "game/slot/Outcomes.h"
#include "game/slot/Reel.h"
#include "game/slot/Reelvane.h"
#include "game/slot/SlotController.h"
#include "game/ui/Navigation.h"
#include "tests/game/FixtureMachine.h"
#include "tests/support/host/RecordingHost.h"
#include "tests/support/host/TestProcess.h"
#include "tests/support/stage/TestStage.h"

namespace slotmodel {

inline std::string fixtureRoot() {
    return std::string(LB_SOURCE_DIR) + "/tests/game/slot/fixtures/model";
}

using fixturemachine::columnLength;
using fixturemachine::kReelLength;
using fixturemachine::kSlotId;
inline constexpr int kLines = 3;

/// Stops of the fixture strips and what they put in the middle row.
enum Stop : uint32_t {
    kA = 0,
    kB = 2,
    kC = 4,
    kWild = 6,
    kScatter = 8,
    kBonus = 10,
    kBlank = 1,         ///< a blank in the middle row (A above it, B below)
    kTwoScatters = 13,  ///< reel 5 only: scatters in the top and bottom rows
};
using Stops = std::array<uint32_t, kReelCount>;
inline constexpr Stops kLosing = {kA, kB, kC, kA, kB};

/// The tournament clock the controls would hold.
class RecordingClock : public CountdownClock {
  public:
    void startCountDown(float seconds) override {
        started = seconds;
        paused = false;
        calls.emplace_back("startCountDown");
    }
    void setPause(bool pause) override {
        paused = pause;
        calls.emplace_back(pause ? "setPause(true)" : "setPause(false)");
    }
    void endCountDown() override {
        paused = true;
        calls.emplace_back("endCountDown");
    }
    void setStyle(int style) override {
        calls.push_back("setStyle(" + std::to_string(style) + ")");
    }
    void setCallback(engine::CallFunc* action) override { callback = action; }
    /// What the clock does when its time is up.
    void fire() {
        if (callback) callback->execute();
    }

    std::vector<std::string> calls;
    engine::RefPtr<engine::CallFunc> callback;
    float started = -1;
    bool paused = false;
};

/// The controls, recording every call as "name(arguments)".
class RecordingController : public SlotController {
  public:
    void spinOnSetBottomButtons(bool enabled) override {
        bottomEnabled = enabled;
        boosterEnabled = enabled;
        record("spinOnSetBottomButtons", enabled);
    }
    void changeBoosterBtnState(bool enabled) override {
        boosterEnabled = enabled;
        record("changeBoosterBtnState", enabled);
    }
    void setAllLineHidden() override { calls.emplace_back("setAllLineHidden()"); }
    void setLineHidden(bool hidden, int lineId) override {
        calls.push_back("setLineHidden(" + std::to_string(hidden) + "," + std::to_string(lineId) +
                        ")");
    }
    void updateUserCoinLabel() override { calls.emplace_back("updateUserCoinLabel()"); }
    void updateWinCoinLabel(int coins) override {
        winLabel = coins;
        record("updateWinCoinLabel", coins);
    }
    void setLevel(int level, float levelExp, float levelTotalExp) override {
        shownLevel = level;
        shownLevelExp = levelExp;
        shownLevelWidth = levelTotalExp;
        record("setLevel", level);
    }
    void viewEnterForeground() override { calls.emplace_back("viewEnterForeground()"); }
    void buyButton(engine::Ref* sender) override {
        calls.emplace_back(sender ? "buyButton(item)" : "buyButton()");
    }
    bool isDialogAlreadyShow() override { return dialogShown; }
    void showDialogWith(ShowDialogType type, int count) override {
        dialogType = type;
        dialogCount = count;
        calls.push_back("showDialogWith(" + std::to_string(type) + "," + std::to_string(count) +
                        ")");
    }
    void showDialogMoveInWith(ShowDialogType type, int count) override {
        dialogShown = true;
        dialogType = type;
        dialogCount = count;
        calls.push_back("showDialogMoveInWith(" + std::to_string(type) + "," +
                        std::to_string(count) + ")");
    }
    void showDialogMoveOut() override {
        dialogShown = false;
        calls.emplace_back("showDialogMoveOut()");
    }
    CountdownClock* getClick() const override { return clock.get(); }

    std::size_t count(const std::string& call) const {
        std::size_t n = 0;
        for (const auto& c : calls) n += c == call ? 1 : 0;
        return n;
    }

    std::vector<std::string> calls;
    engine::RefPtr<RecordingClock> clock;
    bool bottomEnabled = true;
    bool boosterEnabled = true;
    int winLabel = -1;
    int shownLevel = -1;
    float shownLevelExp = -1;
    float shownLevelWidth = -1;
    bool dialogShown = false;
    int dialogType = -1;
    int dialogCount = -1;

  private:
    void record(const char* name, long value) {
        calls.push_back(std::string(name) + "(" + std::to_string(value) + ")");
    }
};

class RecordingCoinShower : public CoinShowerAnimation {
  public:
    void startAnimation(int coinCount) override { runs.push_back(coinCount); }
    void winCoinsAnimationEnd() override {}
    void setEndLineY(float y) override { endLineY = y; }
    void setStartPoint(const engine::Point& point) override { startPoint = point; }
    void setRallyPoint(const engine::Point& point) override { rallyPoint = point; }

    std::vector<int> runs;
    float endLineY = 0;
    engine::Point startPoint, rallyPoint;
};

class RecordingBigWin : public BigWinAnimation {
  public:
    void animationStart() override { ++runs; }
    int runs = 0;
};

/// Makes the recording parts and keeps the last ones made.
class RecordingScreen : public SlotScreenFactory {
  public:
    SlotController* makeController(GameLayer*) override {
        controller = engine::makeRef<RecordingController>();
        controller->clock = engine::makeRef<RecordingClock>();
        return controller.get();
    }
    CoinShowerAnimation* makeCoinShowerAnimation(GameLayer*) override {
        coins = engine::makeRef<RecordingCoinShower>();
        return coins.get();
    }
    BigWinAnimation* makeBigWinAnimation(GameLayer*) override {
        bigWin = engine::makeRef<RecordingBigWin>();
        return bigWin.get();
    }

    engine::RefPtr<RecordingController> controller;
    engine::RefPtr<RecordingCoinShower> coins;
    engine::RefPtr<RecordingBigWin> bigWin;
};

/// Opens an empty scene for each bonus game and counts them; nothing else is wired.
class StandInBonusGame final : public Navigation {
  public:
    engine::Scene* makeLobbyScene() override { return nullptr; }
    void openShop(int) override {}
    void openFreeCoins() override {}
    engine::Node* makeLeaderboardOverlay(LobbyMenus*) override { return nullptr; }
    engine::Node* makeAskUserNameDialog() override { return nullptr; }
    void uploadMatchFromCurrentSlot() override {}
    void leaveMachineForLobby() override {}
    engine::Scene* makeBonusGameScene(int, int, Reelvane*) override {
        ++opened;
        return engine::Scene::create();
    }
    engine::Node* makeMachineSettingsDialog(const std::string&, bool,
                                            std::function<void(bool)>) override {
        return nullptr;
    }
    engine::Scene* makeMatchRulesScene() override { return nullptr; }

    int opened = 0;
};

/// Forgets the game's process-wide objects, as a new process would.
using testhost::forgetGame;

class SlotModelTest : public ::testing::Test {
  protected:
    SlotModelTest() : host(testhost::installRecordingHost()), stage(fixtureRoot()) {
        forgetGame();
        SlotScreenFactory::setCurrent(&screen);
        // A spin whose stops the test did not set fails the test.
        outcomeStream().setSource(outcomesDry);
        // A returning player: not the first launch's free coins.
        host->setBalance(HostItem::kCoins, 1000);
    }

  public:
    ~SlotModelTest() override {
        layer = nullptr;
        engine::Director::shared().purge();
        forgetGame();
        setHostBackend(nullptr);
    }

  protected:
    User* user() const { return Game::sharedGame()->getUser(); }
    Reelvane* model() const { return layer->getReelvane(); }
    RecordingController& ui() const { return *screen.controller; }
    Reel* reel(int i) const { return model()->getReels()->at<Reel>(static_cast<size_t>(i)); }
    int64_t coins() const { return host->balance(HostItem::kCoins); }

    /// Sets the stops of a spin still to be taken on the outcome stream, and queues the filler
    /// draws of one column build per reel (the first build, or the one after a stop).
    void queueColumns(const Stops& stops, bool firstBuild) {
        spin::Stops set{};
        for (int i = 0; i < kReelCount; ++i) {
            set[static_cast<size_t>(i)] = static_cast<int>(stops[static_cast<size_t>(i)]);
            int draws = firstBuild ? columnLength(i) : columnLength(i) - 4;
            for (int k = 0; k < draws; ++k) stage.random().push(kBlank);
        }
        outcomeStream().setNextStops(set);
    }
    /// The stops of the spin after the ones already set (and the fillers of the column build
    /// that comes when the current spin stops).
    void queueStops(const Stops& stops) { queueColumns(stops, false); }

    /// Opens machine 18 whose first spin stops at `first`; the scene runs.
    GameLayer* openMachine(const Stops& first, int betIndex = 0, GameMode mode = GameModeNormal) {
        // A machine opened again starts from the stops set for it.
        outcomeStream().clearQueuedStops();
        queueColumns(first, true);
        engine::Scene* scene = GameLayer::scene(kSlotId, betIndex, mode);
        if (!scene) return nullptr;
        layer = dynamic_cast<GameLayer*>(scene->getChildren().front().get());
        stage.run(scene);
        return layer.get();
    }

    /// The seconds the spin under way turns longer than a plain one: its last reel's symbols added
    /// for anticipation, 140 points each at 48 points an update.
    double anticipationSeconds() const {
        const int extra =
            reel(kReelCount - 1)->getSpinLength() - reel(kReelCount - 1)->getColumnLength();
        return extra * 140.0 / Reel::kMoveStep * Reel::kUpdateInterval;
    }
    /// Advances until every reel has stopped (and the spin is evaluated), with as much to spare as
    /// a spin without anticipation.
    void finishSpin() { stage.advance(1.6 + anticipationSeconds()); }

    /// Presses spin with the next spin's stops queued, and lets the reels stop.
    void spin(const Stops& next = kLosing) {
        queueStops(next);
        model()->spin();
        finishSpin();
    }

    std::shared_ptr<testhost::RecordingHost> host;
    teststage::Stage stage;
    std::shared_ptr<teststage::ScriptedRandom> outcomesDry =
        std::make_shared<teststage::ScriptedRandom>();
    RecordingScreen screen;
    engine::RefPtr<GameLayer> layer;
};

}  // namespace slotmodel
