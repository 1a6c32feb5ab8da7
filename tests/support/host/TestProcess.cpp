#include "tests/support/host/TestProcess.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/io/KeyValueStore.h"
#include "game/app/GameApp.h"
#include "game/app/ResourcesManager.h"
#include "game/host/HostStoreEvents.h"
#include "game/player/Game.h"
#include "game/player/VantorConfig.h"
#include "game/shop/PurchaseLayer.h"
#include "game/slot/MatchHooks.h"
#include "game/slot/SlotController.h"

namespace testhost {

TempDataDir::TempDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lb-data-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary data directory");
    path_ = pattern;
}

TempDataDir::~TempDataDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

namespace {

// Every process-wide object of the game, in the order a process would lose them.
void forgetSingletons() {
    engine::Director::shared().purge();
    Game::resetForTests();
    HostStoreEvents::setBalancesChangedHandler(nullptr);
    GameApp::resetHooks();
    ResourcesManager::resetForTests();
    VantorConfig::resetForTests();
    engine::AutoreleasePool::current().drain();
}

}  // namespace

void startProcess(const std::string& dataDir) {
    forgetSingletons();
    // The old store is closed (and its file released) before the new one opens.
    engine::setUserDefaults(engine::makeMemoryStore());
    engine::setUserDefaults(engine::openSqliteStore(dataDir + "/" + kUserDefaultsFileName));
}

void endProcess() {
    forgetSingletons();
    engine::setUserDefaults(engine::makeMemoryStore());
}

void forgetGame() {
    Game::resetForTests();
    SlotScreenFactory::setCurrent(nullptr);
    ResourcesManager::resetForTests();
    VantorConfig::resetForTests();
    GameApp::resetHooks();
    HostStoreEvents::setBalancesChangedHandler(nullptr);
    matchHooks() = MatchHooks{};
    PurchaseLayer::isStoreOpened = false;
    engine::setUserDefaults(engine::makeMemoryStore());
}

}  // namespace testhost
