#include "game/player/Game.h"

#include "engine/base/Log.h"
#include "game/context/GameContext.h"

namespace {

// Made on first use; dropped when the game context is reset.
struct GameSlot {
    engine::RefPtr<Game> game;
};

engine::RefPtr<Game>& instance() { return gameContext().get<GameSlot>().game; }

}  // namespace

Game* Game::sharedGame() {
    engine::RefPtr<Game>& game = instance();
    if (game) return game;
    game = engine::makeRef<Game>();
    engine::RefPtr<User> user = engine::makeRef<User>();
    user->loadUserInfo();
    game->setUser(user);
    return game;
}

Game* Game::existingGame() { return instance().get(); }

void Game::resetForTests() { instance() = nullptr; }

void Game::ScreenRef::set(PlayerStatusView* next) {
    view = next;
    // Every screen is an engine object; its weak reference tells when it is gone.
    alive = next ? dynamic_cast<engine::Ref*>(next) : nullptr;
    if (next && !alive) {
        engine::programmingError(
            "game: a status view registered with the game object is not an engine object, so "
            "its lifetime cannot be watched; ignored");
        view = nullptr;
    }
}

Reelvane* Game::getCurSlot() const { return curSlotAlive_ ? curSlot_ : nullptr; }

void Game::setCurSlotObject(Reelvane* slot, engine::Ref* alive,
                            std::function<void()> refreshLabels) {
    curSlot_ = slot;
    curSlotAlive_ = alive;
    refreshCurSlotLabels_ = std::move(refreshLabels);
}

PlayerStatusView* Game::getCurHomeLayer() const { return curHomeLayer_.get(); }
void Game::setCurHomeLayer(PlayerStatusView* lobby) { curHomeLayer_.set(lobby); }
PlayerStatusView* Game::getCurBoosterUseLayer() const { return curBoosterUseLayer_.get(); }
void Game::setCurBoosterUseLayer(PlayerStatusView* dialog) { curBoosterUseLayer_.set(dialog); }

void Game::save() {
    if (user_) user_->saveUserInfo();
}

void Game::refreshUserLabel() {
    if (PlayerStatusView* lobby = getCurHomeLayer()) {
        lobby->refreshPlayerStatus();
    } else if (getCurSlot() && refreshCurSlotLabels_) {
        refreshCurSlotLabels_();
    }
    if (PlayerStatusView* dialog = getCurBoosterUseLayer()) dialog->refreshPlayerStatus();
}
