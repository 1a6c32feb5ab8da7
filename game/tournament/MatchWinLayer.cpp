#include "game/tournament/MatchWinLayer.h"

#include <cstdio>

#include "engine/base/WeakCallback.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/player/NumberFormat.h"
#include "game/player/VantorConfig.h"
#include "game/resources/ResourcesManager.h"
#include "game/slot/GameLayer.h"
#include "game/slot/SlotController.h"
#include "game/ui/Navigation.h"
#include "game/ui/ScreenParts.h"

MatchWinLayer* MatchWinLayer::makeWithLayer(GameLayer* layer, double win) {
    return engine::autoreleased(
        engine::create<MatchWinLayer>(&MatchWinLayer::initWithLayer, layer, win));
}

bool MatchWinLayer::initWithLayer(GameLayer* layer, double win) {
    const engine::Size size = engine::Director::shared().getWinSize();
    if (!initWithColor({0, 0, 0, 180}, size.width, size.height)) return false;
    ScreenParts::setUpDialog(this);
    setWinCoins(win);
    setGameLayer(layer);

    // A match that won nothing reads as a plain result, not as "YOU WIN! 0".
    const bool wonNothing = NumberFormat::grouped(win) == "0";
    addResultFrame(this, engine::weakCallback(this, &MatchWinLayer::ok),
                   wonNothing ? "MatchOverBottom.png" : "YouWinBottom.png");
    if (wonNothing) {
        addShadowedNumber(this, "No win this time", 56, {484, 358});
    } else {
        addShadowedNumber(this, NumberFormat::grouped(win), 160, {484, 358});
    }
    return true;
}

GameLayer* MatchWinLayer::getGameLayer() const { return gameLayer_.get(); }

void MatchWinLayer::setGameLayer(GameLayer* layer) { gameLayer_ = layer; }

void MatchWinLayer::addResultFrame(engine::Node* dialog, engine::MenuHandler okHandler,
                                   const char* frameName) {
    const engine::Size size = engine::Director::shared().getWinSize();
    engine::Sprite* frame = engine::Sprite::createWithSpriteFrameName(frameName);
    frame->setName(frameName);
    frame->setPosition(size.width / 2, size.height / 2);
    dialog->addChild(frame);

    engine::Sprite* pressed = engine::Sprite::createWithSpriteFrameName("BonusGameOKButton.png");
    pressed->setScale(0.8f);
    engine::Menu* button = ScreenParts::spriteButton(
        engine::Sprite::createWithSpriteFrameName("BonusGameOKButton.png"), pressed, nullptr,
        std::move(okHandler), {514, 80}, {0.5f, 0.5f});
    dialog->addChild(button);
}

void MatchWinLayer::addShadowedNumber(engine::Node* dialog, const std::string& text, float fontSize,
                                      engine::Point centre) {
    engine::Label* shadow = ScreenParts::label(text, fontSize);
    shadow->setColor(engine::colors::kBlack);
    shadow->setPosition(centre.x + 2, centre.y - 2);
    dialog->addChild(shadow);
    engine::Label* number = ScreenParts::label(text, fontSize);
    number->setColor(engine::colors::kYellow);
    number->setPosition(centre);
    dialog->addChild(number);
}

void MatchWinLayer::onBecameVisible() {
    LayerColor::onBecameVisible();
    ResourcesManager::sharedResourcesManager()->playEffect("Levelup.wav");
    if (GameLayer* layer = getGameLayer()) {
        if (SlotController* controls = layer->getUIController())
            controls->spinOnSetBottomButtons(false);
    }
}

void MatchWinLayer::ok(engine::Ref*) {
    // The dialog leaves at the end of the frame; a second press must not upload twice.
    if (answered_) return;
    answered_ = true;
    ResourcesManager::sharedResourcesManager()->playEffect("ButtonNormal.wav");

    engine::String* name = VantorConfig::sharedConfig()->getUserName();
    GameLayer* layer = getGameLayer();
    if (name && !name->text().empty()) {
        if (layer) layer->uploadMatchModeScore();
    } else if (engine::Node* parent = getParent()) {
        if (engine::Node* ask = navigation().makeAskUserNameDialog()) parent->addChild(ask, 4);
    }
    removeFromParent();
}
