// The 3-hour bonus collected by a process killed after every one of its commits: the next start
// pays it exactly once, on the real saved values and the desktop's host store.

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Menu.h"
#include "game/host/HostStore.h"
#include "game/lobby/HomeLayer.h"
#include "hosts/desktop/store/DesktopHostStore.h"
#include "tests/game/lobby/LobbyFixture.h"
#include "tests/support/host/CommitKills.h"

namespace {

class BonusKills : public lobbytest::LobbyTest {
  protected:
    /// One process of a returning player on dir, up to the lobby on screen.
    HomeLayer* launch(const std::string& dir, testhost::CommitCounter* counter) {
        std::shared_ptr<HostBackend> store =
            std::make_shared<DesktopHostStore>(dir, HostCatalogue{});
        if (!counter) {
            testhost::startProcess(dir);
        } else {
            testhost::startProcess(testhost::countingStore(
                engine::openSqliteStore(dir + "/" + testhost::kUserDefaultsFileName), *counter));
            store = testhost::countingHost(store, *counter);
        }
        setHostBackend(store);
        ResourcesManager::sharedResourcesManager()->loadGlobalResources();
        GameApp::hooks().settleInterrupted();  // as the launch does
        stage.run(HomeLayer::scene());
        return stage.findByType<HomeLayer>();
    }
    /// A returning player with 1000 coins whose last bonus was four hours ago.
    void prepare(const std::string& dir) {
        std::unique_ptr<engine::KeyValueStore> saved =
            engine::openSqliteStore(dir + "/" + testhost::kUserDefaultsFileName);
        saved->setBool("launchedBefore", true);
        saved->setInt64("lastBonusTime", static_cast<int64_t>(stage.clock()) - 4 * 3600);
        saved->flush();
        DesktopHostStore(dir, HostCatalogue{}).addCurrencyAmount(HostItem::kCoins, 1000);
    }
};

TEST_F(BonusKills, ACollectionKilledAfterAnyCommitPaysTheBonusOnce) {
    int commits = 0;
    for (int k = 1; k <= 20; ++k) {
        SCOPED_TRACE("killed after commit " + std::to_string(k));
        testhost::TempDataDir dir;
        prepare(dir.path());
        testhost::ChildEnd end = testhost::runKilledAfter(k, [&](testhost::CommitCounter& counter) {
            HomeLayer* lobby = launch(dir.path(), &counter);
            if (!lobby || !lobby->getCollectBonusMenu()->isVisible()) _exit(100);
            tapOn(lobbytest::itemOf(lobby->getCollectBonusMenu()));
            stage.advance(2);
            stage.tap({480, 218});  // the bonus panel's COLLECT
            stage.advance(0.5);
        });
        ASSERT_FALSE(end.failed);
        if (!end.killed) {
            commits = end.commits;
            break;
        }
        for (const char* when : {"the start after the kill", "a later start"}) {
            SCOPED_TRACE(when);
            HomeLayer* lobby = launch(dir.path(), nullptr);
            ASSERT_NE(lobby, nullptr);
            EXPECT_EQ(HostInventory::getCurrencyBalance(HostItem::kCoins), 1300);
            EXPECT_FALSE(lobby->getCollectBonusMenu()->isVisible())
                << "it cannot be collected again";
        }
        stage.run(engine::Scene::create());
        testhost::endProcess();
        setHostBackend(nullptr);
    }
    // The bonus time with the balance before it, the coins, the record's removal, and the time
    // stored again when the panel has been answered.
    EXPECT_EQ(commits, 4);
}

}  // namespace
