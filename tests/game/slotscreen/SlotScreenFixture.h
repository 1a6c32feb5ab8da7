#pragma once
// The slot screen's tests: machine 18 on the headless test stage with the game's own art, sheets,
// sounds and layout data, a machine data file of the tests' own (fixtures/), a recording host
// store and scripted reel stops.
//
// The fixture machine has the game's 20 lines, pays and animations ("Burrow" prefix), columns of
// 8, 11, 14, 17 and 20 symbols, and 2, 3, 4 free spins for 3, 4, 5 scatters. Every reel's strip is
// a list of three-symbol windows, one per Scenario: stopping every reel at stopOf(s) shows the
// window of s (top, middle, bottom). Pays per line bet of the runs used: A (symbol 1) 3 → 15.
//   kLosing            nothing pays, no scatter
//   kLines3And7        lines 3 and 7 pay A A A, nothing else
//   kWildRun           line 1 pays W A A, nothing else
//   kPlainRun          line 1 pays A A A, nothing else
//   kScattersOnly      three scatters (reels 2, 3, 4), no line pays
//   kScattersAndLine   three scatters (reels 2, 4, 5) and line 1 paying A A A
//   kBonus3, kBonus5   three, or five, bonus symbols on line 1 (a bonus count of 3, or 5)
//   kBonusAndScatters  three bonus symbols on line 1 and three scatters above them
//
// Every spin's stops are drawn from the outcome stream when its wager is taken: openMachine sets
// the first spin's stops and queueStops those of the spins after it, in order. Cosmetic draws
// nobody scripted (filler symbols, coin paths) and shuffle bags read 0.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/director/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameApp.h"
#include "game/host/HostBackend.h"
#include "game/host/HostItems.h"
#include "game/host/HostStoreEvents.h"
#include "game/player/Game.h"
#include "game/player/VantorConfig.h"
#include "game/resources/ResourcesManager.h"
#include "game/slot/GameLayer.h"
#include "game/slot/Outcomes.h"
#include "game/slot/Reel.h"
#include "game/slot/Reelvane.h"
#include "game/slotscreen/GameLayerUIViewController.h"
#include "tests/game/FixtureMachine.h"
#include "tests/support/host/RecordingHost.h"
#include "tests/support/host/TestProcess.h"
#include "tests/support/stage/TestStage.h"

namespace slotscreen {

inline std::string assetRoot() { return std::string(LB_SOURCE_DIR) + "/assets"; }
inline std::string fixtureRoot() {
    return std::string(LB_SOURCE_DIR) + "/tests/game/slotscreen/fixtures";
}

using fixturemachine::columnLength;
using fixturemachine::kReelLength;
using fixturemachine::kSlotId;
inline constexpr int kLines = 20;
inline constexpr float H = 640;

enum Scenario : uint32_t {
    kLosing = 0,
    kLines3And7,
    kWildRun,
    kPlainRun,
    kScattersOnly,
    kScattersAndLine,
    kBonus3,
    kBonus5,
    kBonusAndScatters,
};
/// The stop that shows a scenario's window in the middle row and the rows around it.
inline uint32_t stopOf(Scenario scenario) { return 3 * static_cast<uint32_t>(scenario) + 1; }

/// A random source that gives queued values, then 0.
class QueuedRandom : public engine::RandomSource {
  public:
    uint32_t next() override {
        if (values_.empty()) return 0;
        uint32_t value = values_.front();
        values_.pop_front();
        return value;
    }
    void push(uint32_t value) { values_.push_back(value); }
    std::size_t remaining() const { return values_.size(); }

  private:
    std::deque<uint32_t> values_;
};

/// The bottom controls in the order spinOnSetBottomButtons sets them.
inline const std::vector<std::string>& bottomButtons() {
    static const std::vector<std::string> names = {"payTableButton", "linesButton",   "betButton",
                                                   "maxBetButton",   "boosterButton", "spinButton",
                                                   "homeButton",     "buyButton"};
    return names;
}

/// Forgets the game's process-wide objects, as a new process would.
using testhost::forgetGame;

class SlotScreenTest : public ::testing::Test {
  protected:
    static constexpr int64_t kStartCoins = 1000000;

    SlotScreenTest() : host(testhost::installRecordingHost()), stage(fixtureRoot()) {
        forgetGame();
        engine::FileUtils::shared().addSearchPath(assetRoot());
        random = std::make_shared<QueuedRandom>();
        engine::setRandomSource(random);
        // Spins whose stops nobody set stop at 0 on every reel.
        outcomeStream().setSource(std::make_shared<QueuedRandom>());
        host->setBalance(HostItem::kCoins, kStartCoins);
        for (const char* booster : {HostItem::kBooster2x, HostItem::kBooster3x,
                                    HostItem::kBooster5x, HostItem::kBooster10x}) {
            host->setBalance(booster, 5);
        }
        ResourcesManager::sharedResourcesManager()->loadGlobalResources();
    }

  public:
    ~SlotScreenTest() override {
        layer = nullptr;
        engine::Director::shared().purge();
        forgetGame();
        engine::FileUtils::shared().clearSearchPaths();
        setHostBackend(nullptr);
    }

  protected:
    User* user() const { return Game::sharedGame()->getUser(); }
    Reelvane* model() const { return layer->getReelvane(); }
    GameLayerUIViewController& ui() const {
        return *dynamic_cast<GameLayerUIViewController*>(layer->getUIController());
    }

    /// Sets the stops of a spin still to be taken on the outcome stream, and queues the filler
    /// draws of one column build per reel (the first build, or the one after a stop).
    void queueColumns(Scenario scenario, bool firstBuild) {
        spin::Stops stops{};
        for (int i = 0; i < kReelCount; ++i) {
            stops[static_cast<size_t>(i)] = static_cast<int>(stopOf(scenario));
            const int draws = firstBuild ? columnLength(i) : columnLength(i) - 4;
            for (int k = 0; k < draws; ++k) random->push(0);
        }
        outcomeStream().setNextStops(stops);
    }
    /// The stops of the spin after the ones already set.
    void queueStops(Scenario next) { queueColumns(next, false); }

    /// Opens machine 18 whose first spin shows `first`; the scene runs.
    GameLayer* openMachine(Scenario first = kLosing, int betIndex = 2,
                           GameMode mode = GameModeNormal) {
        // A machine opened again starts from the stops set for it.
        outcomeStream().clearQueuedStops();
        queueColumns(first, true);
        engine::Scene* scene = GameLayer::scene(kSlotId, betIndex, mode);
        if (!scene) return nullptr;
        layer = dynamic_cast<GameLayer*>(scene->getChildren().front().get());
        stage.run(scene);
        return layer.get();
    }

    bool anyReelSpinning() const {
        for (const auto& object : *model()->getReels()) {
            if (auto* reel = dynamic_cast<Reel*>(object.get()); reel && reel->isSpinning())
                return true;
        }
        return false;
    }
    /// Steps frame by frame until the fifth reel has stopped and the spin has been evaluated (at
    /// most 7 s: reels that anticipate a feature turn up to 3.2 s longer).
    void advanceUntilStopped() {
        for (int frame = 0; frame < 420; ++frame) {
            if (!anyReelSpinning()) return;
            stage.advanceFrames(1);
        }
        ADD_FAILURE() << "the reels did not stop";
    }

    /// Taps the spin button with the stops of the spin after it queued, and lets the reels stop.
    void tapSpin(Scenario next = kLosing) {
        queueStops(next);
        stage.tap(spinCentre());
        advanceUntilStopped();
    }

    static engine::Point spinCentre() { return {885, 68}; }

    // --- the screen --------------------------------------------------------------------------

    engine::Node* named(const std::string& name) const { return stage.findByName(name); }
    engine::Label* label(const std::string& name) const {
        return dynamic_cast<engine::Label*>(named(name));
    }
    std::string text(const std::string& name) const {
        engine::Label* found = label(name);
        return found ? found->getString() : "<no label " + name + ">";
    }
    static engine::MenuItem* itemOf(engine::Node* menu) {
        if (!menu || menu->getChildren().empty()) return nullptr;
        return dynamic_cast<engine::MenuItem*>(menu->getChildren().front().get());
    }
    engine::MenuItem* button(const std::string& name) const { return itemOf(named(name)); }
    bool enabled(const std::string& name) const {
        engine::MenuItem* item = button(name);
        return item && item->isEnabled();
    }
    /// The names of the bottom buttons and line icons whose enabled state is not `expected`.
    std::vector<std::string> controlsNot(bool expected) const {
        std::vector<std::string> wrong;
        for (const std::string& name : bottomButtons()) {
            if (enabled(name) != expected) wrong.push_back(name);
        }
        for (int line = 1; line <= kLines; ++line) {
            const std::string name = "lineIcon" + std::to_string(line);
            if (enabled(name) != expected) wrong.push_back(name);
        }
        return wrong;
    }
    /// The ids of the payline sprites on screen, in line order.
    std::vector<int> visibleLines() const {
        std::vector<int> lines;
        for (int line = 1; line <= kLines; ++line) {
            engine::Node* sprite = named("payline" + std::to_string(line));
            if (sprite && sprite->isVisible()) lines.push_back(line);
        }
        return lines;
    }
    /// The design point at the centre of a line icon.
    engine::Point lineIconCentre(int line) const {
        engine::Node* menu = named("lineIcon" + std::to_string(line));
        engine::MenuItem* item = itemOf(menu);
        const engine::Rect box = item->boundingBox();
        return menu->convertToWorldSpace(engine::Point(box.midX(), box.midY()));
    }
    /// The design point at the centre of a menu's item.
    engine::Point centreOf(const std::string& name) const {
        engine::Node* menu = named(name);
        engine::MenuItem* item = itemOf(menu);
        const engine::Rect box = item->boundingBox();
        return menu->convertToWorldSpace(engine::Point(box.midX(), box.midY()));
    }

    std::size_t effects(const std::string& path) { return stage.audio().count("playEffect", path); }

    std::shared_ptr<testhost::RecordingHost> host;
    teststage::Stage stage;
    std::shared_ptr<QueuedRandom> random;
    engine::RefPtr<GameLayer> layer;
};

}  // namespace slotscreen
