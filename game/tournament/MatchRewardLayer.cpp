/*
 * Shows a prize amount over a dimmed background, taking its frame, OK button and shadowed number
 * from MatchWinLayer so that the two result screens share one look. It only displays the amount;
 * nothing here credits coins. Because ok() pops the running scene, the layer has to live in a
 * pushed scene of its own.
 */
#include "game/tournament/MatchRewardLayer.h"

#include <cstdio>

#include "engine/base/WeakCallback.h"
#include "engine/director/Director.h"
#include "game/player/NumberFormat.h"
#include "game/resources/ResourcesManager.h"
#include "game/tournament/MatchWinLayer.h"
#include "game/ui/ScreenParts.h"

MatchRewardLayer* MatchRewardLayer::makeWithLayer(double prize) {
    return engine::autoreleased(
        engine::create<MatchRewardLayer>(&MatchRewardLayer::initWithLayer, prize));
}

bool MatchRewardLayer::initWithLayer(double prize) {
    const engine::Size win = engine::Director::shared().getWinSize();
    if (!initWithColor({0, 0, 0, 180}, win.width, win.height)) return false;
    setWinCoins(prize);
    ScreenParts::setUpDialog(this);

    // The handler goes through a weak callback, so the button inside this layer holds no owning
    // reference back to it.
    MatchWinLayer::addResultFrame(this, engine::weakCallback(this, &MatchRewardLayer::ok));

    engine::Label* title = ScreenParts::label("IN THE TOURNAMENT", 40);
    title->setColor({128, 128, 128});
    title->setPosition(486, 412);
    addChild(title);

    MatchWinLayer::addShadowedNumber(this, NumberFormat::grouped(prize), 120, {484, 336});
    return true;
}

void MatchRewardLayer::onBecameVisible() {
    LayerColor::onBecameVisible();
    ResourcesManager::sharedResourcesManager()->playEffect("Levelup.wav");
}

void MatchRewardLayer::ok(engine::Ref*) {
    // A second press before the pop has happened would pop the screen below as well.
    if (closing_) return;
    closing_ = true;
    ResourcesManager::sharedResourcesManager()->playEffect("ButtonNormal.wav");
    engine::Director::shared().popScene();
}
