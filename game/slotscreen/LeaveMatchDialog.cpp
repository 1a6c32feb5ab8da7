/*
 * Builds a dimmed confirmation dialog over the slot screen and routes its two buttons: one closes
 * it and leaves for the lobby, the other just closes it.
 */
#include "game/slotscreen/LeaveMatchDialog.h"

#include "engine/base/WeakCallback.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/resources/ResourcesManager.h"
#include "game/slot/GameLayer.h"
#include "game/slotscreen/GameLayerUIViewController.h"
#include "game/ui/ScreenParts.h"

LeaveMatchDialog* LeaveMatchDialog::create(GameLayerUIViewController* controls) {
    return engine::createAutoreleased<LeaveMatchDialog>(controls);
}

bool LeaveMatchDialog::init(GameLayerUIViewController* controls) {
    const engine::Size win = engine::Director::shared().getWinSize();
    // The null test runs first, so controls can be dereferenced below.
    if (!controls || !initWithColor({0, 0, 0, 150}, win.width, win.height)) return false;
    // Only the layer is kept, weakly: leaveForLobby is static, so leaving needs no controls
    // object.
    layer_ = controls->getGameLayer();
    setName("leaveMatchDialog");
    ScreenParts::setUpDialog(this);
    engine::Sprite* panel = engine::Sprite::create("LeaveMatchPanel@2x.png");
    panel->setPosition(480, 330);
    // Z-order -1 draws the panel behind the message and buttons, which are added at the default
    // order.
    addChild(panel, -1);
    engine::Label* message =
        engine::Label::create("The match ends here and its score is not sent.", "Arial", 26,
                              {440, 80}, engine::HAlign::Center, engine::VAlign::Center);
    message->setName("message");
    message->setPosition(480, 330);
    addChild(message);
    addChild(
        ScreenParts::dialogButton("leaveMatchHome", "DreamHome@2x.png", {380, 240},
                                  engine::weakCallback(this, [this](engine::Ref*) { leave(); })));
    addChild(
        ScreenParts::dialogButton("leaveMatchCancel", "cancel@2x.png", {580, 240},
                                  engine::weakCallback(this, [this](engine::Ref*) { stay(); })));
    return true;
}

void LeaveMatchDialog::leave() {
    // Removal may drop the last reference to this dialog, so self keeps it alive until the method
    // returns.
    engine::RefPtr<LeaveMatchDialog> self(this);
    engine::RefPtr<GameLayer> layer(layer_.get());
    removeFromParentAndCleanup(true);
    // If the layer is already gone, null is passed, which leaveForLobby accepts.
    GameLayerUIViewController::leaveForLobby(layer ? layer->getReelvane() : nullptr);
}

void LeaveMatchDialog::stay() {
    ResourcesManager::sharedResourcesManager()->playEffect("ButtonNormal.wav");
    // Comes last because the dialog may be destroyed here.
    removeFromParentAndCleanup(true);
}
