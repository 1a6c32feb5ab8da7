/*
 * Builds and runs the dialog that closes a bonus game: a dark sheet over the whole window with the
 * amount won and an OK button. The caller passes the game and its win to makeWithLayer, which runs
 * initWithLayer and gives back an autoreleased layer. The win is turned into text once, during
 * init, so the labels do not follow later changes of the game. Control leaves through ok, which
 * pops the running scene.
 */
#include "game/bonus/BonusWinLayer.h"

#include <cstdio>
#include <string>

#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/bonus/BonusGame.h"
#include "game/player/NumberFormat.h"
#include "game/resources/ResourcesManager.h"

namespace {
constexpr float kWinFontSize = 160;
constexpr float kPressedScale = 0.8f;
}  // namespace

BonusWinLayer* BonusWinLayer::makeWithLayer(BonusGame* game, float win) {
    return engine::autoreleased(
        engine::create<BonusWinLayer>(&BonusWinLayer::initWithLayer, game, win));
}

BonusWinLayer::~BonusWinLayer() = default;

BonusGame* BonusWinLayer::getDelegate() const { return delegate_.get(); }
void BonusWinLayer::setDelegate(BonusGame* game) { delegate_ = game; }

// Fails only when the colour layer itself cannot be set up; the delegate and the win are stored
// after that check.
bool BonusWinLayer::initWithLayer(BonusGame* game, float win) {
    const engine::Size size = engine::Director::shared().getWinSize();
    if (!initWithColor(engine::Color4B{0, 0, 0, 180}, size.width, size.height)) return false;
    setDelegate(game);
    win_ = win;

    engine::Sprite* frame = engine::Sprite::createWithSpriteFrameName("YouWinBottom.png");
    frame->setPosition(size.width / 2, size.height / 2);
    addChild(frame);

    engine::Sprite* pressed = engine::Sprite::createWithSpriteFrameName("BonusGameOKButton.png");
    auto* item = engine::MenuItemSprite::create(
        engine::Sprite::createWithSpriteFrameName("BonusGameOKButton.png"), pressed, this,
        &BonusWinLayer::ok);
    // The pressed image shrinks about the button's centre.
    const engine::Size button = item->getContentSize();
    // The offset is half of what the scale takes away: a button 200 wide gives a pressed image 160
    // wide that starts at 20, leaving 20 free on both sides.
    pressed->setScale(kPressedScale);
    pressed->setPosition(button.width * (1 - kPressedScale) / 2,
                         button.height * (1 - kPressedScale) / 2);
    engine::Menu* menu = engine::Menu::create(item);
    menu->setName("okButton");
    menu->setPosition(514, 80);
    addChild(menu);

    const std::string text = NumberFormat::grouped(static_cast<double>(win));
    // The same text is drawn twice: this black copy is added first, so it lies under the yellow
    // one, 2 units to the right and 2 lower, as its shadow.
    engine::Label* shadow = engine::Label::create(text, "Arial", kWinFontSize);
    shadow->setColor(engine::Color3B{0, 0, 0});
    shadow->setPosition(486, 356);
    addChild(shadow);
    engine::Label* amount = engine::Label::create(text, "Arial", kWinFontSize);
    amount->setName("winAmount");
    amount->setColor(engine::Color3B{255, 255, 0});
    amount->setPosition(484, 358);
    addChild(amount);
    return true;
}

void BonusWinLayer::onEnter() {
    engine::LayerColor::onEnter();
    ResourcesManager::sharedResourcesManager()->playEffect("Levelup.wav");
}

void BonusWinLayer::ok(engine::Ref*) {
    ResourcesManager::sharedResourcesManager()->playEffect("ButtonNormal.wav");
    engine::Director::shared().popScene();
}
