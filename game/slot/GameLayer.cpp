/*
 * Builds the slot screen in a fixed order: the frame, the machine model, then the controls that
 * work on it. The model and the layer refer to each other, so the destructor and the failure path
 * in init() both undo links. When the screen is shown or uncovered, the model resumes first and
 * then decides whether the controls may be used.
 */
#include "game/slot/GameLayer.h"

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/player/Game.h"
#include "game/slot/MatchHooks.h"

namespace {
constexpr int kFrameZOrder = 2;
constexpr int kUploadOverlayZOrder = 4;
}  // namespace

engine::Scene* GameLayer::scene(int slotId, int betIndex, GameMode mode) {
    GameLayer* layer = create(slotId, betIndex, mode);
    if (!layer) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

GameLayer* GameLayer::create(int slotId, int betIndex, GameMode mode) {
    return engine::createAutoreleased<GameLayer>(slotId, betIndex, mode);
}

GameLayer::~GameLayer() {
    // init() can fail before a model exists.
    if (!reelvane_) return;
    // The pending line presentations hold the model; dropping them lets it go with the layer.
    if (engine::Array* pending = reelvane_->getLinesActionArray()) pending->removeAllObjects();
    // The model keeps a back reference to this layer; it must not outlive it unnoticed.
    if (reelvane_->getLayer() == this) reelvane_->setLayer(nullptr);
}

bool GameLayer::init(int slotId, int betIndex, GameMode mode) {
    if (!engine::Layer::init()) return false;
    // Stored before the model and the controls are made, because both receive this layer and can
    // ask it for these values.
    setSlotId(slotId);
    setBetIndex(betIndex);
    setGameMode(mode);

    engine::Sprite* top = engine::Sprite::create("TopBorder@2x.png");
    top->setAnchorPoint(engine::Point(0.5f, 1));
    top->setPosition(kDesignWidth / 2, kDesignHeight);
    addChild(top, kFrameZOrder);
    engine::Sprite* bottom = engine::Sprite::create("BottomBorder@2x.png");
    bottom->setAnchorPoint(engine::Point(0.5f, 0));
    bottom->setPosition(kDesignWidth / 2, 0);
    addChild(bottom, kFrameZOrder);

    Reelvane* model = Reelvane::makeWithLayer(this, slotId);
    if (!model) return false;
    setReelvane(model);
    // Must be undone if the controls fail, or the game would keep naming a machine whose screen
    // never opened.
    Game::sharedGame()->setCurSlot(model);

    SlotController* controller = SlotScreenFactory::current().makeController(this);
    if (!controller) {
        engine::log("slot scene: the controls of machine %d could not be built", slotId);
        Game::sharedGame()->setCurSlot(nullptr);
        model->slotExit();
        return false;
    }
    setUIController(controller);

    if (mode == GameModeMatch) model->matchModeSetup();
    return true;
}

void GameLayer::onBecameVisible() {
    engine::Layer::onBecameVisible();
    if (!uiController_) return;
    // Holds a reference until the method ends, so the layer survives if one of the calls below
    // drops it.
    engine::RefPtr<GameLayer> self(this);
    // Comes before the question below, so the answer reflects the resumed state. Without a model
    // the controls are simply enabled.
    if (reelvane_) reelvane_->resumeAfterBonusGame();
    // While free spins are owed or a feature runs (or a match is over), the controls stay off.
    if (!reelvane_ || reelvane_->controlsMayBeEnabled())
        uiController_->spinOnSetBottomButtons(true);
    uiController_->viewEnterForeground();
    uiController_->startScreenMusic();
}

void GameLayer::refreshUserStatusLabel() {
    if (uiController_) uiController_->viewEnterForeground();
}

void GameLayer::uploadMatchModeScore() {
    // An empty hook and a hook that returns null end the same way: a log line and no overlay.
    const auto& make = matchHooks().makeUploadOverlay;
    engine::Node* overlay = make ? make(this) : nullptr;
    if (!overlay) {
        engine::log("slot scene: no score upload in this build");
        return;
    }
    // Order 4 puts the overlay above the frame's 2.
    addChild(overlay, kUploadOverlayZOrder);
}
