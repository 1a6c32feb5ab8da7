#include "game/player/Game.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "game/app/GameApp.h"
#include "game/host/HostStoreEvents.h"
#include "game/slot/GameLayer.h"
#include "game/slot/Reelvane.h"

namespace {

// Created on first use; only tests ever drop it.
engine::RefPtr<Game> instance;
bool notSavedNoticeShown = false;

constexpr int kNoticeZOrder = 100;
constexpr float kNoticeSeconds = 5;

void showNotSavedNotice() {
    engine::Scene* scene = engine::Director::shared().getRunningScene();
    if (!scene) return;
    engine::Label* notice = engine::Label::create(Game::kNotSavedNotice, "Arial", 30);
    notice->setColor(engine::Color3B{255, 80, 60});
    notice->setPosition(480, 590);
    scene->addChild(notice, kNoticeZOrder);
    notice->runAction(engine::Sequence::create(engine::DelayTime::create(kNoticeSeconds),
                                               engine::FadeOut::create(1)));
}

/// The application's background saves the profile and the store's purchase and refund events
/// redraw the balances; both only make sense once the game object exists.
void connectApplicationHooks() {
    GameApp::hooks().saveProfile = [] {
        if (instance) instance->save();
    };
    HostStoreEvents::setBalancesChangedHandler([] {
        if (instance) instance->refreshUserLabel();
    });
}

}  // namespace

Game* Game::sharedGame() {
    if (instance) return instance;
    instance = engine::makeRef<Game>();
    engine::RefPtr<User> user = engine::makeRef<User>();
    user->loadUserInfo();
    instance->setUser(user);
    connectApplicationHooks();
    return instance;
}

void Game::resetForTests() {
    instance = nullptr;
    notSavedNoticeShown = false;
}

void Game::storeNotWritten(const char* store) {
    engine::log(
        "game: %s could not be written; progress is not being saved (tried again with "
        "the next write)",
        store);
    if (notSavedNoticeShown) return;
    notSavedNoticeShown = true;
    // At the next frame, on whatever scene is running then (a write may come mid-build).
    engine::Director::shared().getScheduler().schedule([](float) { showNotSavedNotice(); }, nullptr,
                                                       0, 0, 0, false, "game-not-saved-notice");
}

void Game::ScreenRef::set(PlayerStatusView* next) {
    view = next;
    // Every screen is an engine object; its weak reference tells when it is gone.
    alive = next ? dynamic_cast<engine::Ref*>(next) : nullptr;
    if (next && !alive) {
        engine::log("game: a screen registered without being an engine object is ignored");
        view = nullptr;
    }
}

Reelvane* Game::getCurSlot() const { return curSlotAlive_ ? curSlot_ : nullptr; }

void Game::setCurSlot(Reelvane* slot) {
    curSlot_ = slot;
    curSlotAlive_ = slot;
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
    } else if (Reelvane* slot = getCurSlot()) {
        if (GameLayer* layer = slot->getLayer()) layer->refreshUserStatusLabel();
    }
    if (PlayerStatusView* dialog = getCurBoosterUseLayer()) dialog->refreshPlayerStatus();
}
