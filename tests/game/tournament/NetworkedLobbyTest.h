#pragma once
// The lobby fixture with the game's HTTP client in the network: frames stepped while the client
// waits for replies, and a finished match on screen waiting to be uploaded, the prize screens
// shown. The test installs client_ (and points the score service at it) in its own set-up.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

#include "engine/director/Director.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "game/player/Game.h"
#include "game/tournament/MatchRewardLayer.h"
#include "game/tournament/PendingScores.h"
#include "tests/game/lobby/LobbyFixture.h"

namespace lobbytest {

class NetworkedLobbyTest : public LobbyTest {
  protected:
    /// Steps frames, waiting on the network in between, until done() holds; false after 60 s of
    /// wall-clock time (a loaded machine may take long to answer; a passing test never waits it).
    bool pumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            client_->waitForCompletions(0.05);
            stage.advanceFrames(1);
        }
        return true;
    }
    /// Until every request has been answered and its handler has run.
    bool settle() {
        const bool done = pumpUntil([this] { return client_->pendingCount() == 0; });
        stage.advanceFrames(2);
        return done;
    }

    /// A plain slot-like layer on screen, with a finished match kept to be uploaded, as the
    /// match's end keeps it.
    engine::Layer* openMatchEnd(double bet, double win) {
        Game::sharedGame()->setIsNeedUploadMatchScore(true);
        user()->setMatchModeBetCoins(bet);
        user()->setMatchModeWinCoins(win);
        PendingScores::keep(bet, win);
        engine::Scene* scene = engine::Scene::create();
        engine::Layer* slot = engine::Layer::create();
        scene->addChild(slot);
        stage.run(scene);
        return slot;
    }
    /// How many prize screens are on the scene stack.
    size_t rewardScreens() const {
        size_t n = 0;
        for (const auto& scene : engine::Director::shared().sceneStack())
            if (!scene->getChildren().empty() &&
                dynamic_cast<MatchRewardLayer*>(scene->getChildren().front().get()))
                ++n;
        return n;
    }

    std::shared_ptr<engine::HttpClient> client_;
};

}  // namespace lobbytest
