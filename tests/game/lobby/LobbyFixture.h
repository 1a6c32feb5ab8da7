#pragma once
// The lobby, tournament and shop tests' session: the game's real assets on the headless test
// stage, a recording host store holding a returning player's coins, a seeded random source for
// the machines the lobby opens, and every process-wide object of the game forgotten before and
// after, as between two processes.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Random.h"
#include "engine/director/Director.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Node.h"
#include "game/app/GameApp.h"
#include "game/host/HostItems.h"
#include "game/host/HostStoreEvents.h"
#include "game/player/Game.h"
#include "game/player/VantorConfig.h"
#include "game/resources/ResourcesManager.h"
#include "game/shop/PurchaseLayer.h"
#include "game/slot/MatchHooks.h"
#include "game/slot/SlotController.h"
#include "tests/support/host/RecordingHost.h"
#include "tests/support/host/TestProcess.h"
#include "tests/support/stage/TestStage.h"

namespace lobbytest {

inline std::string assetRoot() { return std::string(LB_SOURCE_DIR) + "/assets"; }

/// Forgets the game's process-wide objects, as a new process would.
using testhost::forgetGame;

/// The centre of a node in design points, where a tap lands on it.
inline engine::Point centreOf(const engine::Node* node) {
    const engine::Rect box = node->boundingBox();
    const engine::Point centre(box.midX(), box.midY());
    return node->getParent() ? node->getParent()->convertToWorldSpace(centre) : centre;
}

/// The item of a one-item menu.
inline engine::MenuItem* itemOf(engine::Node* menu) {
    if (!menu || menu->getChildren().empty()) return nullptr;
    return dynamic_cast<engine::MenuItem*>(menu->getChildren().front().get());
}

class LobbyTest : public ::testing::Test {
  protected:
    LobbyTest() : host(testhost::installRecordingHost()), stage(assetRoot()) {
        forgetGame();
        engine::setRandomSource(std::make_shared<engine::SeededRandomSource>(18));
        // A returning player: not the first launch's free coins.
        host->setBalance(HostItem::kCoins, 1000);
        ResourcesManager::sharedResourcesManager()->loadGlobalResources();
    }

  public:
    ~LobbyTest() override {
        engine::Director::shared().purge();
        forgetGame();
        setHostBackend(nullptr);
    }

  protected:
    /// Taps the middle of a node (a menu item, a switch).
    void tapOn(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        stage.tap(centreOf(node));
    }
    /// Taps the item of the menu with that name (the image file it shows).
    void tapButton(const std::string& name) {
        engine::Node* menu = stage.findByName(name);
        ASSERT_NE(menu, nullptr) << name;
        tapOn(itemOf(menu));
    }
    int64_t coins() const { return host->balance(HostItem::kCoins); }
    User* user() const { return Game::sharedGame()->getUser(); }

    std::shared_ptr<testhost::RecordingHost> host;
    teststage::Stage stage;
};

}  // namespace lobbytest
