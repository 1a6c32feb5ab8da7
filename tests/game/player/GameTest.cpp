// The game object: one profile per process, the weak registry of live screens, the refresh of the
// player's read-outs on store events, and the save on entering the background.

#include <algorithm>

#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "game/app/GameApp.h"
#include "game/host/HostStoreEvents.h"
#include "tests/game/slot/SlotModelFixture.h"

namespace slotmodel {
namespace {

/// A screen showing the player's balances, counting its refreshes.
class StatusLayer : public engine::Layer, public PlayerStatusView {
  public:
    void refreshPlayerStatus() override { ++refreshes; }
    int refreshes = 0;
};

using GameTest = SlotModelTest;

// The host is asked for the currency balance when the profile loads, so the count of that call
// tells whether it loaded again: it must not grow when the game and user are fetched a second
// time.
TEST_F(GameTest, OneGameAndOneProfilePerProcess) {
    Game* game = Game::sharedGame();
    User* user = game->getUser();
    ASSERT_NE(user, nullptr);
    const std::size_t reads = host->count("getCurrencyBalance");
    EXPECT_GE(reads, 1u);
    EXPECT_EQ(Game::sharedGame(), game);
    EXPECT_EQ(Game::sharedGame()->getUser(), user);
    EXPECT_EQ(host->count("getCurrencyBalance"), reads) << "the profile was loaded once";
    EXPECT_FALSE(game->getIsNeedUploadMatchScore());
    EXPECT_EQ(game->getCurSlot(), nullptr);
}

// A store event refreshes either the lobby or, when there is none, the machine's view; the booster
// dialog is refreshed in both cases. The test removes the screens step by step to show each
// choice.
TEST_F(GameTest, AStoreEventRefreshesTheLobbyOrElseTheMachineAndTheBoosterDialog) {
    ASSERT_NE(openMachine(kLosing), nullptr);
    engine::RefPtr<StatusLayer> lobby = engine::makeRef<StatusLayer>();
    engine::RefPtr<StatusLayer> boosters = engine::makeRef<StatusLayer>();
    Game* game = Game::sharedGame();
    // Drops what was recorded while the machine opened, so the counts below cover the events
    // alone.
    ui().calls.clear();

    game->setCurHomeLayer(lobby.get());
    game->setCurBoosterUseLayer(boosters.get());
    testhost::RecordingHost::firePurchase(HostItem::kCoins);
    EXPECT_EQ(lobby->refreshes, 1);
    EXPECT_EQ(boosters->refreshes, 1);
    EXPECT_EQ(ui().count("viewEnterForeground()"), 0u) << "the lobby is shown instead";

    // Without a lobby the refund reaches the machine through viewEnterForeground. The lobby object
    // is still alive but keeps its count of 1, while the dialog goes from 1 to 2.
    game->setCurHomeLayer(nullptr);
    testhost::RecordingHost::fireRefund(HostItem::kCoins);
    EXPECT_EQ(lobby->refreshes, 1);
    EXPECT_EQ(boosters->refreshes, 2);
    EXPECT_EQ(ui().count("viewEnterForeground()"), 1u);

    // Now no lobby, dialog or machine is registered, so a direct refresh has no target and must
    // simply do nothing.
    game->setCurBoosterUseLayer(nullptr);
    game->setCurSlot(nullptr);
    ui().calls.clear();
    game->refreshUserLabel();
    EXPECT_TRUE(ui().calls.empty());
    EXPECT_EQ(boosters->refreshes, 2);
}

// The game does not own the screens it is told about. The RefPtr gives up its reference at the end
// of the inner block, and the getter must then return null rather than a dangling pointer.
TEST_F(GameTest, AScreenThatIsGoneReadsAsNone) {
    Game* game = Game::sharedGame();
    {
        engine::RefPtr<StatusLayer> lobby = engine::makeRef<StatusLayer>();
        game->setCurHomeLayer(lobby.get());
        EXPECT_EQ(game->getCurHomeLayer(), lobby.get());
    }
    EXPECT_EQ(game->getCurHomeLayer(), nullptr);
    game->refreshUserLabel();  // nothing to refresh, nothing touched
}

// The key is still missing after addExp, which shows that the experience is stored by entering the
// background and not by the change itself.
TEST_F(GameTest, GoingToTheBackgroundSavesTheProfile) {
    Game::sharedGame()->getUser()->addExp(42);
    ASSERT_FALSE(engine::userDefaults().contains("User_UserExp"));
    GameApp().applicationDidEnterBackground();
    EXPECT_TRUE(engine::userDefaults().contains("User_UserExp"));
    // The director is shared, so its animation is started again before the test ends.
    engine::Director::shared().startAnimation();
}

/// The saved values on a disk that refuses writes while `full` is set; what was not written stays
/// with the store, as the real one keeps it, and goes with the next flush.
class FullDiskStore : public engine::KeyValueStore {
  public:
    // The flag is read through the pointer at each flush, so the test can free the disk after the
    // store has been handed over.
    explicit FullDiskStore(bool* full) : full_(full), memory_(engine::makeMemoryStore()) {}
    bool getBool(const std::string& k, bool f) const override { return memory_->getBool(k, f); }
    int getInt(const std::string& k, int f) const override { return memory_->getInt(k, f); }
    int64_t getInt64(const std::string& k, int64_t f) const override {
        return memory_->getInt64(k, f);
    }
    double getDouble(const std::string& k, double f) const override {
        return memory_->getDouble(k, f);
    }
    std::string getString(const std::string& k, const std::string& f) const override {
        return memory_->getString(k, f);
    }
    bool contains(const std::string& k) const override { return memory_->contains(k); }
    void setBool(const std::string& k, bool v) override { memory_->setBool(k, v); }
    void setInt(const std::string& k, int v) override { memory_->setInt(k, v); }
    void setInt64(const std::string& k, int64_t v) override { memory_->setInt64(k, v); }
    void setDouble(const std::string& k, double v) override { memory_->setDouble(k, v); }
    void setString(const std::string& k, const std::string& v) override {
        memory_->setString(k, v);
    }
    void remove(const std::string& k) override { memory_->remove(k); }
    // The count rises before the flag is checked, so refused attempts count too. While the disk is
    // full the inner flush is not called, yet the values stay readable in memory.
    bool flush() override {
        ++flushes;
        return !*full_ && memory_->flush();
    }
    int flushes = 0;

  private:
    bool* full_;
    std::unique_ptr<engine::KeyValueStore> memory_;
};

TEST_F(GameTest, AStoreThatCannotBeWrittenTellsThePlayerOnceAndIsTriedAgain) {
    bool full = true;
    auto owned = std::make_unique<FullDiskStore>(&full);
    // Kept to read the flush count and set values after ownership has moved to the engine.
    FullDiskStore* store = owned.get();
    engine::userDefaults().setBool("launchedBefore", true);
    engine::setUserDefaults(std::move(owned));
    // Setting a value works even on the full disk, since only flush fails. With the mark present
    // the reload is a later launch, not a first one.
    store->setBool("launchedBefore", true);
    testhost::reloadGame();  // a later launch on the full disk
    // The empty scene gives the notice a place to appear and brings no labels of its own, so the
    // label count below is exact.
    stage.run(engine::Scene::create());
    Game::sharedGame()->save();
    Game::sharedGame()->save();
    stage.advanceFrames(2);
    const auto notices = [&] {
        const std::vector<engine::Label*> labels = stage.findAll<engine::Label>();
        return std::count_if(labels.begin(), labels.end(), [](engine::Label* l) {
            return l->getString() == Game::kNotSavedNotice;
        });
    };
    // Two saves failed, yet there is one label in all and it carries the notice: the second
    // failure adds no other.
    EXPECT_EQ(stage.findAll<engine::Label>().size(), 1u);
    EXPECT_EQ(notices(), 1) << "told once, on screen";
    EXPECT_EQ(stage.logs().count("progress is not being saved"), 2u);

    // An earlier failure must not stop later attempts. This save flushes exactly once and
    // succeeds, so the log count stays at 2 and no label is added.
    full = false;
    const int before = store->flushes;
    Game::sharedGame()->save();
    EXPECT_EQ(store->flushes, before + 1) << "the next save tries again";
    stage.advanceFrames(2);
    EXPECT_EQ(stage.logs().count("progress is not being saved"), 2u);
    EXPECT_EQ(stage.findAll<engine::Label>().size(), 1u);
}

}  // namespace
}  // namespace slotmodel
