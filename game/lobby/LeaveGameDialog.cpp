/*
 * Asks, over the lobby, whether the player really wants to leave the game. openOver builds the
 * dialog and adds it to the lobby, and from then on the buttons and the keys meet in the same two
 * methods, leave and stay. Both take the dialog out of its parent, and the scene's enter and exit
 * calls switch the lobby's menus off and on, so neither method touches the menus itself. The lobby
 * is held weakly and looked up again at each use.
 */
#include "game/lobby/LeaveGameDialog.h"

#include "engine/base/WeakCallback.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/host/HostItems.h"
#include "game/host/HostStore.h"
#include "game/lobby/HomeLayer.h"
#include "game/player/Game.h"
#include "game/resources/ResourcesManager.h"
#include "game/ui/ScreenParts.h"

namespace {

constexpr char kName[] = "leaveGameDialog";
// Over the lobby's own dialogs' layer (its settings and leaderboard sit at 4).
constexpr int kZOrder = 5;
constexpr engine::Point kPanelCentre{480, 330};
constexpr engine::Point kLeaveAt{380, 240};
constexpr engine::Point kStayAt{580, 240};

}  // namespace

LeaveGameDialog* LeaveGameDialog::openOver(HomeLayer* lobby) {
    // The lobby's children are the record of whether the question is already open. The test works
    // because init gives each dialog this same name, so a second request while one is shown
    // returns nullptr.
    if (!lobby || lobby->getChildByName(kName)) return nullptr;
    LeaveGameDialog* dialog = create(lobby);
    if (dialog) lobby->addChild(dialog, kZOrder);
    return dialog;
}

LeaveGameDialog* LeaveGameDialog::create(HomeLayer* lobby) {
    return engine::createAutoreleased<LeaveGameDialog>(lobby);
}

bool LeaveGameDialog::init(HomeLayer* lobby) {
    const engine::Size win = engine::Director::shared().getWinSize();
    if (!lobby || !initWithColor({0, 0, 0, 150}, win.width, win.height)) return false;
    lobby_ = lobby;
    setName(kName);
    ScreenParts::setUpDialog(this);
    engine::Sprite* panel = engine::Sprite::create("LeaveGamePanel@2x.png");
    panel->setPosition(kPanelCentre);
    addChild(panel, -1);
    engine::Label* message = ScreenParts::label("Your coins and progress are kept.", 26, {440, 80});
    message->setName("message");
    message->setPosition(kPanelCentre);
    addChild(message);
    addChild(
        ScreenParts::dialogButton("leaveGameLeave", "LeaveGameLeave@2x.png", kLeaveAt,
                                  engine::weakCallback(this, [this](engine::Ref*) { leave(); })));
    addChild(
        ScreenParts::dialogButton("leaveGameStay", "LeaveGameStay@2x.png", kStayAt,
                                  engine::weakCallback(this, [this](engine::Ref*) { stay(); })));
    return true;
}

bool LeaveGameDialog::answerKey(bool confirm) {
    if (confirm) {
        leave();
    } else {
        stay();
    }
    return true;
}

void LeaveGameDialog::leave() {
    // Removing the dialog may drop the last reference to it, so this one keeps the object alive
    // until the method has returned.
    engine::RefPtr<LeaveGameDialog> self(this);
    ResourcesManager::sharedResourcesManager()->playEffect("ButtonNormal.wav");
    // Saved before the host is asked: an app that ends may not reach the background's save.
    Game::sharedGame()->save();
    // Closing comes before the host call, so if the app keeps running the player is back in the
    // lobby without the question.
    removeFromParentAndCleanup(true);
    HostStore::easyJavaCall(HostAction::kQuitGame);
}

void LeaveGameDialog::stay() {
    ResourcesManager::sharedResourcesManager()->playEffect("ButtonNormal.wav");
    removeFromParentAndCleanup(true);
}

void LeaveGameDialog::onEnter() {
    LayerColor::onEnter();
    // Only menus that are direct children of the lobby are switched. The dialog's own buttons hang
    // below the dialog and keep working.
    if (HomeLayer* lobby = lobby_.get()) lobby->changeAllMenuState(false);
}

void LeaveGameDialog::onExit() {
    LayerColor::onExit();
    if (HomeLayer* lobby = lobby_.get()) lobby->changeAllMenuState(true);
}
