/*
 * Plays the end of one game process and the start of the next inside a single test process. Where
 * a function takes several of the steps, their order is fixed: purge the director, reset the game
 * context around the host, swap the user defaults, and only then build the game's objects, so that
 * they are built on the new store.
 */
#include "tests/support/host/TestProcess.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/io/KeyValueStore.h"
#include "game/app/Composition.h"
#include "game/context/GameContext.h"
#include "game/host/HostBackend.h"

namespace testhost {

TempDataDir::TempDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lb-data-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the pattern must be writable and afterwards holds the
    // real path.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary data directory");
    path_ = pattern;
}

TempDataDir::~TempDataDir() {
    std::error_code ignored;
    // The error_code form reports a failed removal instead of throwing, which would end the
    // program from a destructor.
    std::filesystem::remove_all(path_, ignored);
}

namespace {

// The game context reset in one call (the installed host is kept: its balances live outside the
// game).
void forgetGameKeepingHost() {
    // Holding the host here keeps it alive across the reset until it is installed again.
    std::shared_ptr<HostBackend> host = hostBackend();
    gameContext().reset();
    setHostBackend(std::move(host));
    engine::AutoreleasePool::current().drain();
}

}  // namespace

void startProcess(const std::string& dataDir) {
    beforeLaunch(dataDir);
    composition::buildProcessObjects();
}

void beforeLaunch(const std::string& dataDir) {
    engine::Director::shared().purge();
    forgetGameKeepingHost();
    // The old store is closed (and its file released) before the new one opens.
    engine::setUserDefaults(engine::makeMemoryStore());
    engine::setUserDefaults(engine::openSqliteStore(dataDir + "/" + kUserDefaultsFileName));
}

void startProcess(std::unique_ptr<engine::KeyValueStore> userDefaults) {
    engine::Director::shared().purge();
    forgetGameKeepingHost();
    // The given store already exists while the previous one is still installed, unlike in
    // beforeLaunch, which closes the old one first.
    engine::setUserDefaults(std::move(userDefaults));
    composition::buildProcessObjects();
}

void endProcess() {
    engine::Director::shared().purge();
    forgetGameKeepingHost();
    engine::setUserDefaults(engine::makeMemoryStore());
}

void forgetGame() {
    forgetGameKeepingHost();
    engine::setUserDefaults(engine::makeMemoryStore());
    composition::buildProcessObjects();
}

void reloadGame() {
    forgetGameKeepingHost();
    composition::buildProcessObjects();
}

void resetProcess() { composition::resetProcess(); }

}  // namespace testhost
