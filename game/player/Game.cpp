/*
 * Keeps the one Game object in a slot of the game context, loads its profile on request and passes
 * redraws to registered screens that are still alive. sharedGame loads the profile through
 * loadProfile before handing the object out, while existingGame only reports one already loaded.
 * Each screen is a raw pointer paired with a weak reference, and is handed out only while that
 * reference is live. A failed write reaches storeNotWritten, which logs it and, the first time,
 * schedules the on-screen notice.
 */
#include "game/player/Game.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "game/context/GameContext.h"
#include "game/player/VantorConfig.h"
#include "game/ui/DesignSize.h"

namespace {

// Installed by the composition root; dropped when the game context is reset.
struct GameSlot {
    engine::RefPtr<Game> game;
    // Kept beside the game pointer and not in the Game, so installing another object does not
    // bring the notice back.
    bool notSavedNoticeShown = false;
};

GameSlot& slot() { return gameContext().get<GameSlot>(); }
engine::RefPtr<Game>& instance() { return slot().game; }

constexpr int kNoticeZOrder = 100;
constexpr float kNoticeSeconds = 5;
constexpr float kNoticePadding = 12;
// The top bar's lower edge on every screen.
constexpr float kNoticeTop = design::kHeight - 84;

void showNotSavedNotice() {
    engine::Scene* scene = engine::Director::shared().getRunningScene();
    if (!scene) return;
    // Under the top bar on a dark strip of its own, so that it covers no read-out and reads
    // against anything.
    engine::Label* notice = engine::Label::create(Game::kNotSavedNotice, "Arial", 30);
    notice->setColor(engine::Color3B{255, 120, 100});
    const engine::Size text = notice->getContentSize();
    // The padding is 12 on each side but 12 in total for the height: a 400 by 36 text gets a 424
    // by 48 strip.
    engine::LayerColor* strip = engine::LayerColor::create(
        {0, 0, 0, 200}, text.width + 2 * kNoticePadding, text.height + kNoticePadding);
    strip->setName("notSavedNotice");
    strip->setPosition(design::kWidth / 2 - strip->getContentSize().width / 2,
                       kNoticeTop - strip->getContentSize().height);
    notice->setPosition(strip->getContentSize().width / 2, strip->getContentSize().height / 2);
    strip->addChild(notice);
    scene->addChild(strip, kNoticeZOrder);
    for (engine::Node* part :
         {static_cast<engine::Node*>(strip), static_cast<engine::Node*>(notice)})
        part->runAction(engine::Sequence::create(engine::DelayTime::create(kNoticeSeconds),
                                                 engine::FadeOut::create(1)));
}

}  // namespace

Game* Game::sharedGame() {
    // A reference to the slot's own pointer, so after the install below it already holds the new
    // object.
    engine::RefPtr<Game>& game = instance();
    if (!game) {
        engine::programmingError(
            "game: the game object was asked for before the composition root built it "
            "(composition::buildProcess, or a test's process fixture); one is made now");
        install(engine::makeRef<Game>(engine::makeRef<User>()));
    }
    game->loadProfile();
    return game.get();
}

Game* Game::existingGame() {
    Game* game = instance().get();
    return game && game->isProfileLoaded() ? game : nullptr;
}

void Game::install(engine::RefPtr<Game> game) { instance() = std::move(game); }

Game::Game(engine::RefPtr<User> profile) : user_(std::move(profile)) {}

Game::~Game() = default;

// Matters only before the profile is loaded: loadProfile reads it once, and takes the shared
// configuration if none was set.
void Game::setConfiguration(engine::RefPtr<VantorConfig> config) { config_ = std::move(config); }

void Game::loadProfile() {
    if (profileLoaded_ || !user_) return;
    // Set before the load, so a call arriving while loadUserInfo runs returns at once. Without a
    // user the flag stays false, and a later call can still load.
    profileLoaded_ = true;
    // A game object made without the root reads the installed configuration.
    if (!config_) config_ = VantorConfig::sharedConfig();
    user_->loadUserInfo(*config_);
}

void Game::storeNotWritten(const char* store) {
    engine::log(
        "game: %s could not be written; progress is not being saved (tried again with "
        "the next write)",
        store);
    bool& shown = slot().notSavedNoticeShown;
    if (shown) return;
    // Set when the notice is scheduled, so several failed writes within one frame still queue a
    // single notice.
    shown = true;
    // At the next frame, on whatever scene is running then (a write may come mid-build).
    engine::Director::shared().getScheduler().schedule([](float) { showNotSavedNotice(); }, nullptr,
                                                       0, 0, 0, false, "game-not-saved-notice");
}

// PlayerStatusView does not derive from Ref, so the cast crosses to the object's other base; null
// clears both pointers.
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

// The three are replaced together, so that the callback, which captures the raw machine pointer,
// is guarded by that machine's own weak reference.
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
        // Safe to run only after getCurSlot has found the machine alive.
        refreshCurSlotLabels_();
    }
    if (PlayerStatusView* dialog = getCurBoosterUseLayer()) dialog->refreshPlayerStatus();
}
