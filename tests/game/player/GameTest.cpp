// The game object: one profile per process, the weak registry of live screens, the refresh of the
// player's read-outs on store events, and the save on entering the background.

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

TEST_F(GameTest, AStoreEventRefreshesTheLobbyOrElseTheMachineAndTheBoosterDialog) {
    ASSERT_NE(openMachine(kLosing), nullptr);
    engine::RefPtr<StatusLayer> lobby = engine::makeRef<StatusLayer>();
    engine::RefPtr<StatusLayer> boosters = engine::makeRef<StatusLayer>();
    Game* game = Game::sharedGame();
    ui().calls.clear();

    game->setCurHomeLayer(lobby);
    game->setCurBoosterUseLayer(boosters);
    testhost::RecordingHost::firePurchase(HostItem::kCoins);
    EXPECT_EQ(lobby->refreshes, 1);
    EXPECT_EQ(boosters->refreshes, 1);
    EXPECT_EQ(ui().count("viewEnterForeground()"), 0u) << "the lobby is shown instead";

    game->setCurHomeLayer(nullptr);
    testhost::RecordingHost::fireRefund(HostItem::kCoins);
    EXPECT_EQ(lobby->refreshes, 1);
    EXPECT_EQ(boosters->refreshes, 2);
    EXPECT_EQ(ui().count("viewEnterForeground()"), 1u);

    game->setCurBoosterUseLayer(nullptr);
    game->setCurSlot(nullptr);
    ui().calls.clear();
    game->refreshUserLabel();
    EXPECT_TRUE(ui().calls.empty());
    EXPECT_EQ(boosters->refreshes, 2);
}

TEST_F(GameTest, AScreenThatIsGoneReadsAsNone) {
    Game* game = Game::sharedGame();
    {
        engine::RefPtr<StatusLayer> lobby = engine::makeRef<StatusLayer>();
        game->setCurHomeLayer(lobby);
        EXPECT_EQ(game->getCurHomeLayer(), lobby.get());
    }
    EXPECT_EQ(game->getCurHomeLayer(), nullptr);
    game->refreshUserLabel();  // nothing to refresh, nothing touched
}

TEST_F(GameTest, GoingToTheBackgroundSavesTheProfile) {
    Game::sharedGame()->getUser()->addExp(42);
    ASSERT_FALSE(engine::userDefaults().contains("User_UserExp"));
    GameApp().applicationDidEnterBackground();
    EXPECT_TRUE(engine::userDefaults().contains("User_UserExp"));
    engine::Director::shared().startAnimation();
}

}  // namespace
}  // namespace slotmodel
