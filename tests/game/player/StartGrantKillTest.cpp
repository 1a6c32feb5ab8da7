// The first launch killed after every one of its commits: the next start completes the starting
// grant, which is then whole exactly once, on the real saved values and the desktop's host store.

#include <gtest/gtest.h>

#include <string>

#include "game/host/HostItems.h"
#include "game/host/HostStore.h"
#include "game/player/Game.h"
#include "game/player/VantorConfig.h"
#include "hosts/desktop/store/DesktopHostStore.h"
#include "tests/support/host/CommitKills.h"
#include "tests/support/host/TestProcess.h"

namespace {

constexpr const char* kBoosters[] = {HostItem::kBooster2x, HostItem::kBooster3x,
                                     HostItem::kBooster5x, HostItem::kBooster10x};

/// One process of the game on dir, as far as creating the game object (which loads the profile).
void launch(const std::string& dir, testhost::CommitCounter* counter) {
    // Built on dir, like the saved values, so a second launch on the same dir meets whatever the
    // first one left in the store.
    std::shared_ptr<HostBackend> host = std::make_shared<DesktopHostStore>(dir, HostCatalogue{});
    if (!counter) {
        testhost::startProcess(dir);
    } else {
        // The saved values and the host store are wrapped with the same counter, so a commit to
        // either moves one shared count, and a kill can fall between a write to one and a write to
        // the other.
        testhost::startProcess(testhost::countingStore(
            engine::openSqliteStore(dir + "/" + testhost::kUserDefaultsFileName), *counter));
        host = testhost::countingHost(host, *counter);
    }
    // The backend has to be in place before the game object is made, since loading the profile is
    // what pays the grant through it.
    setHostBackend(host);
    Game::sharedGame();
}

// Compares for equality rather than for a minimum, so a credit paid twice fails just as a missing
// one does: coins credited again would read 6000, a booster 10.
void expectTheStarterProfile(const std::string& when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(HostInventory::getCurrencyBalance(HostItem::kCoins), 3000);
    for (const char* booster : kBoosters)
        EXPECT_EQ(HostInventory::getCurrencyBalance(booster), 5) << booster;
    User* user = Game::sharedGame()->getUser();
    EXPECT_EQ(user->getUserLevel(), 1);
    EXPECT_DOUBLE_EQ(user->getUserExp(), 0);
    EXPECT_EQ(user->getIsBuyNewbiePack(), 0);
    // The mark is gone once the grant is whole; while it is still there, a later start has credits
    // left to settle.
    EXPECT_FALSE(engine::userDefaults().contains("startGrant"));
}

// Raises k from 1, each time on a fresh directory, until a launch gets to its end before its kth
// commit and so reports how many it made. With 8 commits, k = 1 to 8 are killed and k = 9
// survives. If no launch survived up to 20, commits would stay 0 and the last check would fail.
TEST(StartGrantKills, AFirstLaunchKilledAfterAnyCommitIsCompletedOnceByTheNextStart) {
    int commits = 0;
    for (int k = 1; k <= 20; ++k) {
        SCOPED_TRACE("killed after commit " + std::to_string(k));
        testhost::TempDataDir dir;
        testhost::ChildEnd end = testhost::runKilledAfter(
            k, [&](testhost::CommitCounter& counter) { launch(dir.path(), &counter); });
        ASSERT_FALSE(end.failed);
        if (!end.killed) {
            commits = end.commits;
            break;
        }
        // No counter this time: this start runs to its end in the test's own process, on what the
        // killed child left behind.
        launch(dir.path(), nullptr);
        expectTheStarterProfile("the start after the kill");
        // Starting once more shows that the completed grant is not paid again.
        launch(dir.path(), nullptr);
        expectTheStarterProfile("a later start");
        // Both stores are let go at the end of each round, before dir goes out of scope.
        testhost::endProcess();
        setHostBackend(nullptr);
    }
    // The launch mark with the grant's mark, the balances before it, five credits, the profile.
    EXPECT_EQ(commits, 8);
}

/// The desktop's store, but the first add of one item is lost (on a device: the store threw).
class LosesOneAdd final : public HostBackend {
  public:
    LosesOneAdd(std::shared_ptr<HostBackend> store, std::string item)
        : store_(std::move(store)), item_(std::move(item)) {}
    void initialize(bool enable) override { store_->initialize(enable); }
    void storeOpening() override { store_->storeOpening(); }
    void buyCurrencyPack(const std::string& id) override { store_->buyCurrencyPack(id); }
    void getTapjoyFreeCash() override { store_->getTapjoyFreeCash(); }
    void easyJavaCall(const std::string& action) override { store_->easyJavaCall(action); }
    std::string easyJavaStringCall(const std::string& action) override {
        return store_->easyJavaStringCall(action);
    }
    int64_t getCurrencyBalance(const std::string& item) override {
        return store_->getCurrencyBalance(item);
    }
    // The first add of the chosen item answers 0 and never reaches the store; later adds of it,
    // and adds of other items, pass through. One credit is therefore missing while the rest of the
    // grant lands.
    int64_t addCurrencyAmount(const std::string& item, int64_t amount) override {
        if (item == item_ && !lost_) {
            lost_ = true;
            return 0;
        }
        return store_->addCurrencyAmount(item, amount);
    }
    int64_t removeCurrencyAmount(const std::string& item, int64_t amount) override {
        return store_->removeCurrencyAmount(item, amount);
    }

  private:
    std::shared_ptr<HostBackend> store_;
    std::string item_;
    bool lost_ = false;
};

// Loses the coins in one round and a single booster in the other. The next start uses the plain
// store on the same directory and must pay just the missing part, because the credits that did
// land would otherwise be doubled.
TEST(StartGrantKills, AnAddTheStoreLosesIsPaidAtTheNextStart) {
    for (const char* item : {HostItem::kCoins, HostItem::kBooster5x}) {
        SCOPED_TRACE(item);
        testhost::TempDataDir dir;
        testhost::startProcess(dir.path());
        setHostBackend(std::make_shared<LosesOneAdd>(
            std::make_shared<DesktopHostStore>(dir.path(), HostCatalogue{}), item));
        Game::sharedGame();
        EXPECT_TRUE(engine::userDefaults().contains("startGrant"));
        launch(dir.path(), nullptr);
        expectTheStarterProfile("the next start");
        launch(dir.path(), nullptr);
        expectTheStarterProfile("a later start");
        testhost::endProcess();
        setHostBackend(nullptr);
    }
}

}  // namespace
