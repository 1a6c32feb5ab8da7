#include "game/tournament/MatchWinLayer.h"

#include <cstdio>

#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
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

    addResultFrame(this, [this](engine::Ref* sender) { ok(sender); });
    char text[64];
    std::snprintf(text, sizeof text, "%0.f", win);
    addShadowedNumber(this, text, 160, {484, 358});
    return true;
}

GameLayer* MatchWinLayer::getGameLayer() const { return gameLayer_.get(); }

void MatchWinLayer::setGameLayer(GameLayer* layer) { gameLayer_ = layer; }

void MatchWinLayer::addResultFrame(engine::Node* dialog, engine::MenuHandler okHandler) {
    const engine::Size size = engine::Director::shared().getWinSize();
    engine::Sprite* frame = engine::Sprite::createWithSpriteFrameName("YouWinBottom.png");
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
