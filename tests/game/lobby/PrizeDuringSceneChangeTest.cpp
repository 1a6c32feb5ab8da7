// A tournament prize that arrives while the lobby and the machine change places: the prize is
// shown once the change has played, and the screen it covered takes touches again after OK.

#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/io/KeyValueStore.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Menu.h"
#include "game/lobby/HomeLayer.h"
#include "game/lobby/SettingLayer.h"
#include "game/slot/GameLayer.h"
#include "game/slot/Reelvane.h"
#include "game/tournament/GameNetworking.h"
#include "game/tournament/MatchRewardLayer.h"
#include "game/tournament/ScoreService.h"
#include "tests/game/lobby/LobbyFixture.h"

namespace {

class PrizeDuringSceneChange : public lobbytest::LobbyTest {
  protected:
    /// The prize reply lands now, as the HTTP client delivers it during a frame.
    static void prizeArrives(int coins) {
        engine::HttpResponse reply;
        reply.succeeded = true;
        reply.status = 200;
        reply.body =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>"
            "UserData</key><dict><key>UserBonus</key><string>" +
            std::to_string(coins) + "</string></dict></dict></plist>";
        // The reply to the claim the game keeps.
        const std::string claimId = ScoreService::newRequestId();
        engine::userDefaults().setString(GameNetworking::kClaimIdKey, claimId);
        GameNetworking::sharedNetworking()->onGetMatchWinHttpRequestCompleted(reply, claimId);
    }
    /// Taps OK on the prize screen and lets it leave.
    void closePrize() {
        auto* reward = stage.findByType<MatchRewardLayer>();
        ASSERT_NE(reward, nullptr);
        auto* ok = stage.findIf<engine::MenuItem>([reward](engine::MenuItem* item) {
            for (engine::Node* n = item; n; n = n->getParent())
                if (n == reward) return true;
            return false;
        });
        tapOn(ok);
        stage.advance(0.5);
        ASSERT_EQ(stage.findByType<MatchRewardLayer>(), nullptr);
    }
    template <class T>
    T* shown() const {
        engine::Scene* scene = engine::Director::shared().getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<T*>(scene->getChildren().front().get());
    }
};

TEST_F(PrizeDuringSceneChange, TheMachineOpenedFromTheLobbyTakesTouchesAfterThePrize) {
    stage.run(HomeLayer::scene());
    tapOn(lobbytest::itemOf(stage.findByTag(902)));
    stage.advance(0.3);  // the tile fade is playing
    ASSERT_TRUE(engine::Director::shared().isTransitionRunning());
    prizeArrives(500);
    stage.advance(1);
    ASSERT_NE(stage.findByType<MatchRewardLayer>(), nullptr);
    EXPECT_EQ(coins(), 1500);
    closePrize();

    auto* machine = shown<GameLayer>();
    ASSERT_NE(machine, nullptr);
    tapButton("spinButton");
    EXPECT_EQ(machine->getReelvane()->getState(), ReelvaneStateSpinning);
    EXPECT_EQ(coins(), 1500 - machine->getReelvane()->getTotalBet());
}

TEST_F(PrizeDuringSceneChange, TheLobbyReachedFromTheMachineTakesTouchesAfterThePrize) {
    stage.run(HomeLayer::scene());
    tapOn(lobbytest::itemOf(stage.findByTag(902)));
    stage.advance(1);
    ASSERT_NE(shown<GameLayer>(), nullptr);
    tapButton("homeButton");
    stage.advance(0.3);
    ASSERT_TRUE(engine::Director::shared().isTransitionRunning());
    prizeArrives(500);
    stage.advance(1);
    closePrize();

    ASSERT_NE(shown<HomeLayer>(), nullptr);
    tapButton("Setting.png");
    EXPECT_NE(stage.findByType<SettingLayer>(), nullptr);
}

}  // namespace
