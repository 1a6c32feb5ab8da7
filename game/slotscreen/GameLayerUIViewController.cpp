/*
 * Builds the slot screen's controls on the game layer and links them to the slot model and the
 * player's account. Controls come from one table; a press plays a sound or changes the model, then
 * the read-outs are filled from the model's new values, so the model stays the one source of bet,
 * lines and totals. The layer must be set before anything is built, because the helpers add their
 * nodes to it. Other code calls in to lock the buttons, refresh coins and level, or pause the
 * match clock, and an accepted spin sends stars towards the experience bar.
 */
#include "game/slotscreen/GameLayerUIViewController.h"

#include <cstdio>
#include <optional>
#include <string>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/host/HostItems.h"
#include "game/host/HostStore.h"
#include "game/player/Game.h"
#include "game/player/NumberFormat.h"
#include "game/resources/ResourcesManager.h"
#include "game/slot/GameLayer.h"
#include "game/slot/Reelvane.h"
#include "game/slotscreen/BoosterUseLayer.h"
#include "game/slotscreen/CoinsNotice.h"
#include "game/slotscreen/LeaveMatchDialog.h"
#include "game/slotscreen/PayTableLayer.h"
#include "game/slotscreen/PlayAids.h"
#include "game/slotscreen/ScreenLinks.h"
#include "game/ui/Click.h"
#include "game/ui/Motion.h"

using engine::Point;
using engine::Size;

namespace {

// Positions are written as H minus the distance from the top edge, since y grows upwards.
constexpr float H = GameLayerUIViewController::kDesignHeight;
// Anchor that makes a node's position mean its top-left corner.
constexpr Point kTopLeft{0, 1};
constexpr Point kCentre{0.5f, 0.5f};
constexpr float kLabelFontSize = 32;
// Room right of the digits for the settings gear, in the clock's frame.
constexpr float kClockFontSize = 34;
constexpr char kFont[] = "Arial";
constexpr char kButtonSound[] = "ButtonNormal.wav";
constexpr char kLinesBetSound[] = "ButtonLinesBet.wav";
constexpr float kHomeTransitionTime = 0.6f;
constexpr int kShopCoinPage = 0;

// The experience stars: five of them leave the spin button 0.15 s apart on one curve that ends
// next to the experience bar, turning counter-clockwise at 450 degrees per second.
constexpr int kStarCount = 5;
constexpr char kStarImage[] = "expstar@2x.png";
constexpr Point kSpinButtonCentre{885, 68};
constexpr float kStarStartScale = 3;
constexpr float kStarStagger = 0.15f;
constexpr float kStarFlightTime = 0.8f;
constexpr float kStarTurnRate = -450;
constexpr float kStarFadeTime = 0.1f;
constexpr engine::BezierConfig kStarCurve{{884, 66}, {800, 520}, {455, 595}};

constexpr engine::Color3B kLevelColour{245, 0, 0};

ResourcesManager* resources() { return ResourcesManager::sharedResourcesManager(); }
User* player() { return Game::sharedGame()->getUser(); }

}  // namespace

GameLayerUIViewController* GameLayerUIViewController::makeWithLayer(GameLayer* layer) {
    return engine::autoreleased(engine::create<GameLayerUIViewController>(
        &GameLayerUIViewController::initWithLayer, layer));
}

GameLayerUIViewController::~GameLayerUIViewController() = default;

GameLayer* GameLayerUIViewController::getGameLayer() const { return gameLayer_.get(); }
void GameLayerUIViewController::setGameLayer(GameLayer* layer) { gameLayer_ = layer; }
engine::Sprite* GameLayerUIViewController::getNoticeView() const { return noticeView_.get(); }
void GameLayerUIViewController::setNoticeView(engine::Sprite* banner) { noticeView_ = banner; }
Click* GameLayerUIViewController::getClick() const { return click_.get(); }
void GameLayerUIViewController::setClick(Click* click) { click_ = click; }

// The model is fetched through the layer on each call and not stored here. It is null when the
// layer or its model is missing, so handlers test it before use.
Reelvane* GameLayerUIViewController::reelvane() const {
    GameLayer* layer = getGameLayer();
    return layer ? layer->getReelvane() : nullptr;
}

// Fails for a null layer or one without a model, because buildLayout() reads the model without
// testing it. The layer is stored first since the add helpers attach their nodes to it, and the
// lines view is created before the lines are hidden.
bool GameLayerUIViewController::initWithLayer(GameLayer* layer) {
    if (!layer || !layer->getReelvane()) return false;
    setGameLayer(layer);
    buildLayout();
    buildClock();
    createLinesView();
    setAllLineHidden();
    PlayAids::attach(layer);
    return true;
}

// --- layout ------------------------------------------------------------------------------------

engine::Menu* GameLayerUIViewController::addImageButton(
    const char* name, const char* normal, const char* gray,
    void (GameLayerUIViewController::*handler)(engine::Ref*), Point position, Point itemAnchor) {
    // The gray image serves both the pressed and the disabled state. It is created twice because a
    // node can have only one parent.
    auto* item =
        engine::MenuItemSprite::create(engine::Sprite::create(normal), engine::Sprite::create(gray),
                                       engine::Sprite::create(gray), this, handler);
    item->setAnchorPoint(itemAnchor);
    // The item stays at the menu's origin, so moving the menu alone places the button, with
    // itemAnchor deciding which point of the image lands there.
    item->setPosition(0, 0);
    engine::Menu* menu = engine::Menu::create(item);
    menu->setName(name);
    menu->setPosition(position);
    getGameLayer()->addChild(menu, kControlsZOrder);
    return menu;
}

engine::Menu* GameLayerUIViewController::createTextBtn(
    const char* normal, const char* selected, const char* disabled, const char* word,
    void (GameLayerUIViewController::*handler)(engine::Ref*)) {
    // The caption is a child of every state's image, so it shows whatever the state.
    auto withWord = [word](const char* file) {
        // Each call makes a fresh image with its own caption, as the three states cannot share one
        // child node.
        engine::Sprite* image = engine::Sprite::create(file);
        engine::Sprite* caption = engine::Sprite::create(word);
        caption->setAnchorPoint(Point(0, 0));
        caption->setPosition(0, 0);
        image->addChild(caption);
        return image;
    };
    auto* item = engine::MenuItemSprite::create(withWord(normal), withWord(selected),
                                                withWord(disabled), this, handler);
    // With the item's top-left corner at the menu's origin, the position given to the menu in
    // addTextButton() is the button's top-left corner.
    item->setAnchorPoint(kTopLeft);
    item->setPosition(0, 0);
    return engine::Menu::create(item);
}

engine::Menu* GameLayerUIViewController::addTextButton(
    const char* name, const char* normal, const char* gray, const char* word,
    void (GameLayerUIViewController::*handler)(engine::Ref*), Point topLeft) {
    engine::Menu* menu = createTextBtn(normal, gray, gray, word, handler);
    menu->setName(name);
    menu->setPosition(topLeft);
    getGameLayer()->addChild(menu, kControlsZOrder);
    return menu;
}

engine::Sprite* GameLayerUIViewController::addImage(const char* name, const char* file,
                                                    Point topLeft) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    sprite->setName(name);
    sprite->setAnchorPoint(kTopLeft);
    sprite->setPosition(topLeft);
    getGameLayer()->addChild(sprite, kControlsZOrder);
    return sprite;
}

engine::Label* GameLayerUIViewController::addLabel(const char* name, const char* initialText,
                                                   float fontSize, Size box, Point topLeft) {
    // The text is centred in a fixed box, so a number that changes length stays centred in its
    // frame.
    engine::Label* label = engine::Label::create(initialText, kFont, fontSize, box,
                                                 engine::HAlign::Center, engine::VAlign::Center);
    label->setName(name);
    label->setAnchorPoint(kTopLeft);
    label->setPosition(topLeft);
    getGameLayer()->addChild(label, kControlsZOrder);
    return label;
}

// The value passes through a double, which holds whole numbers exactly up to 2^53.
void GameLayerUIViewController::setLabelNumber(engine::Label* label, long long value) {
    NumberFormat::setFitted(label, static_cast<double>(value));
}

// Creates the controls by walking the table once, then replaces the sample numbers in the labels
// with the real ones. To add a control, add a row; a new kind also needs a case in the switch
// below.
void GameLayerUIViewController::buildLayout() {
    using Self = GameLayerUIViewController;
    enum class Kind { kImageButton, kTextButton, kImage, kLabel, kExpBar };
    // One row per control, in drawing order: its kind, name, images (normal, gray, caption),
    // handler, position (the top-left corner, or the item's anchor point for image buttons),
    // item anchor, label box and initial text, text colour, and the member that keeps it.
    struct Part {
        Kind kind = Kind::kImage;
        const char* name = nullptr;
        const char* image = nullptr;
        const char* gray = nullptr;
        const char* word = nullptr;
        void (Self::*handler)(engine::Ref*) = nullptr;
        Point position = {};
        // Top-left unless a row says otherwise; the spin and home buttons set the centre instead.
        // Only image buttons and the experience bar read this field, while the other helpers fix
        // the top-left anchor themselves.
        Point anchor = kTopLeft;
        Size box = {};
        const char* text = nullptr;
        // Left empty, the label keeps its default colour.
        std::optional<engine::Color3B> colour = {};
        // Pointers to the member that receives the created node. Button rows must set menu and
        // label rows must set label, because the loop writes through them without a test; image
        // rows need neither.
        engine::Menu* Self::*menu = nullptr;
        engine::Label* Self::*label = nullptr;
    };
    // The controls share one z-order, so the row order decides what covers what: a frame must come
    // before the label or bar drawn on it, and the level icon after the experience bar it
    // overlaps.
    static constexpr Part kParts[] = {
        {.kind = Kind::kImageButton,
         .name = "spinButton",
         .image = "SpinButton@2x.png",
         .gray = "SpinButtonGray@2x.png",
         .handler = &Self::spinButton,
         .position = kSpinButtonCentre,
         .anchor = kCentre,
         .menu = &Self::spinMenu_},
        {.kind = Kind::kImageButton,
         .name = "homeButton",
         .image = "HomeButton@2x.png",
         .gray = "HomeButtonGray@2x.png",
         .handler = &Self::homeButton,
         .position = {43, H - 39},
         .anchor = kCentre,
         .menu = &Self::homeMenu_},
        {.kind = Kind::kTextButton,
         .name = "payTableButton",
         .image = "PayTableButton@2x.png",
         .gray = "PayTableButtonGray@2x.png",
         .word = "PayTableWord@2x.png",
         .handler = &Self::payTableButton,
         .position = {2, H - 530},
         .menu = &Self::payTableMenu_},

        {.kind = Kind::kImage,
         .name = "linesFrame",
         .image = "LinesBorder@2x.png",
         .position = {112, H - 526}},
        {.kind = Kind::kLabel,
         .name = "linesLabel",
         .position = {128, H - 538},
         .box = {84, 42},
         .text = "18",
         .label = &Self::linesLabel_},
        {.kind = Kind::kTextButton,
         .name = "linesButton",
         .image = "LinesButton@2x.png",
         .gray = "LinesButtonGray@2x.png",
         .word = "LinesWord@2x.png",
         .handler = &Self::linesButton,
         .position = {112, H - 578},
         .menu = &Self::linesMenu_},

        {.kind = Kind::kImage,
         .name = "betFrame",
         .image = "LinesBorder@2x.png",
         .position = {234, H - 526}},
        {.kind = Kind::kLabel,
         .name = "betLabel",
         .position = {250, H - 538},
         .box = {84, 42},
         .text = "10",
         .label = &Self::betLabel_},
        {.kind = Kind::kTextButton,
         .name = "betButton",
         .image = "BetButton@2x.png",
         .gray = "BetButtonGray@2x.png",
         .word = "BetWord@2x.png",
         .handler = &Self::betButton,
         .position = {234, H - 578},
         .menu = &Self::betMenu_},

        {.kind = Kind::kImage,
         .name = "totalBetFrame",
         .image = "TotalBet@2x.png",
         .position = {360, H - 530}},
        {.kind = Kind::kLabel,
         .name = "totalBetLabel",
         .position = {416, H - 540},
         .box = {166, 42},
         .text = "25000",
         .label = &Self::totalBetLabel_},
        {.kind = Kind::kTextButton,
         .name = "maxBetButton",
         .image = "MaxBetButton@2x.png",
         .gray = "MaxBetButtonGray@2x.png",
         .word = "MaxBetWord@2x.png",
         .handler = &Self::maxBetButton,
         .position = {360, H - 580},
         .menu = &Self::maxBetMenu_},

        {.kind = Kind::kImage,
         .name = "winFrame",
         .image = "Win@2x.png",
         .position = {596, H - 530}},
        {.kind = Kind::kImage,
         .name = "winCaption",
         .image = "winlabel@2x.png",
         .position = {608, H - 552}},
        {.kind = Kind::kLabel,
         .name = "winLabel",
         .position = {634, H - 540},
         .box = {160, 42},
         .text = "0",
         .label = &Self::winLabel_},
        {.kind = Kind::kTextButton,
         .name = "boosterButton",
         .image = "BoosterButton@2x.png",
         .gray = "BoosterButtonGray@2x.png",
         .word = "BoosterWord@2x.png",
         .handler = &Self::boosterButton,
         .position = {596, H - 580},
         .menu = &Self::boosterMenu_},

        {.kind = Kind::kImage,
         .name = "coinIcon",
         .image = "Money@2x.png",
         .position = {88, H - 12}},
        {.kind = Kind::kLabel,
         .name = "coinsLabel",
         .position = {144, H - 8},
         .box = {170, 68},
         .text = "2589000",
         .label = &Self::coinsLabel_},
        {.kind = Kind::kImageButton,
         .name = "buyButton",
         .image = "BuyButton@2x.png",
         .gray = "BuyButtonGray@2x.png",
         .handler = &Self::buyButton,
         .position = {314, H - 18},
         .menu = &Self::buyMenu_},

        {.kind = Kind::kImage,
         .name = "expFrame",
         .image = "ExpBottom@2x.png",
         .position = {434, H - 16}},
        {.kind = Kind::kExpBar,
         .name = "expBar",
         .image = "ExpProgressBar296@2x.png",
         .position = {434, H - 16}},
        {.kind = Kind::kLabel,
         .name = "expLabel",
         .position = {480, H - 8},
         .box = {232, 68},
         .text = "0000",
         .label = &Self::expLabel_},

        {.kind = Kind::kImage,
         .name = "levelIcon",
         .image = "LevelIcon@2x.png",
         .position = {414, H - 2}},
        {.kind = Kind::kLabel,
         .name = "levelLabel",
         .position = {420, H - 14},
         .box = {58, 58},
         .text = "99",
         .colour = kLevelColour,
         .label = &Self::levelLabel_},
    };

    // The kind decides which fields of a row are read, so a field that its kind does not use has
    // no effect.
    for (const Part& part : kParts) {
        switch (part.kind) {
            case Kind::kImageButton:
                this->*part.menu = addImageButton(part.name, part.image, part.gray, part.handler,
                                                  part.position, part.anchor);
                break;
            case Kind::kTextButton:
                this->*part.menu = addTextButton(part.name, part.image, part.gray, part.word,
                                                 part.handler, part.position);
                break;
            case Kind::kImage:
                addImage(part.name, part.image, part.position);
                break;
            case Kind::kLabel:
                this->*part.label =
                    addLabel(part.name, part.text, kLabelFontSize, part.box, part.position);
                if (part.colour) (this->*part.label)->setColor(*part.colour);
                break;
            case Kind::kExpBar:
                // Kept in expBar_ directly, as the table has no member pointer for a progress bar.
                expBar_ = engine::ProgressTimer::create(engine::Sprite::create(part.image));
                expBar_->setName(part.name);
                expBar_->setType(engine::ProgressType::Bar);
                // A midpoint at x 0 with a change rate of 1 across and 0 up makes the bar grow
                // from its left edge to the right at full height.
                expBar_->setMidpoint(Point(0, 0));
                expBar_->setBarChangeRate(Point(1, 0));
                // Stays empty until setLevel() supplies the progress inside the level; only the
                // labels are filled at the end of this method.
                expBar_->setPercentage(0);
                expBar_->setAnchorPoint(part.anchor);
                expBar_->setPosition(part.position);
                getGameLayer()->addChild(expBar_, kControlsZOrder);
                break;
        }
    }

    // Not tested for null, since initWithLayer() has already refused a layer without a model. The
    // win label is left out below and keeps its initial 0.
    Reelvane* model = reelvane();
    User* user = player();
    setLabelNumber(linesLabel_, model->getCurBetLinesCount());
    setLabelNumber(betLabel_, model->getBet());
    setLabelNumber(totalBetLabel_, model->getTotalBet());
    setLabelNumber(coinsLabel_, static_cast<long long>(user->getUserCoins()));
    setLabelNumber(expLabel_, static_cast<long long>(user->getUserExp()));
    setLabelNumber(levelLabel_, user->getUserLevel());
}

// Builds the match clock at the top right. Its parts are created in every game mode and merely
// hidden outside tournament play, so click_ is set either way.
void GameLayerUIViewController::buildClock() {
    engine::Sprite* frame = addImage("clockFrame", "BoosterBorder@2x.png", Point(732, H - 4));
    frame->setScaleY(0.96f);
    engine::Sprite* icon = addImage("clockIcon", "Click@2x.png", Point(744, H - 12));
    // Made here and not through addLabel(), because the clock needs left alignment; centred text
    // would shift sideways as the digits change width.
    engine::Label* label = engine::Label::create("15:00", kFont, kClockFontSize, Size(110, 68),
                                                 engine::HAlign::Left, engine::VAlign::Center);
    label->setName("clockLabel");
    label->setAnchorPoint(kTopLeft);
    label->setPosition(816, H - 8);
    getGameLayer()->addChild(label, kControlsZOrder);

    // The clock object is given this label to work with, so the label has to exist first.
    setClick(Click::makeWithStyle(ClickStyleNormal, label, nullptr));
    // The clock shows only in tournament play.
    const bool tournament = getGameLayer()->getGameMode() == GameModeMatch;
    frame->setVisible(tournament);
    icon->setVisible(tournament);
    label->setVisible(tournament);
}

// --- buttons -----------------------------------------------------------------------------------

void GameLayerUIViewController::spinButton(engine::Ref*) {
    // The press is kept alive through the spin: a refused spin opens the shop.
    engine::RefPtr<GameLayerUIViewController> self(this);
    Reelvane* model = reelvane();
    // A spin that the model refuses can come back into buyButton() with a null sender before this
    // call returns.
    if (model) model->spin();
    // The stars fly for a spin that happened, not for one refused for lack of coins.
    if ((!model || model->getState() == ReelvaneStateSpinning) && !motion::isReduced())
        expAnimation();
    // Counts presses, not spins: refused ones and those made through the max bet button are
    // included.
    spinPressCount_ += 1;
    // True on every kPressesPerAdvert-th press. The count is raised before the test, so the very
    // first press does not match unless that constant is 1.
    if (spinPressCount_ % kPressesPerAdvert == 0)
        HostStore::easyJavaCall(HostAction::kShowChartboost);
}

void GameLayerUIViewController::homeButton(engine::Ref*) {
    // Leaving a match that is running asks first.
    Reelvane* model = reelvane();
    GameLayer* layer = getGameLayer();
    // Asks only while a match is counting down and not yet over. In other modes, before the
    // countdown is enabled or after the match ends, the press leaves at once.
    if (model && layer && layer->getGameMode() == GameModeMatch &&
        model->getEnableMatchModeCountDown() && !model->isMatchOver()) {
        // The question is already on the layer, so another press must not stack a second one on
        // it.
        if (layer->getChildByName("leaveMatchDialog")) return;
        resources()->playEffect(kButtonSound);
        // If the dialog cannot be made, control falls through and the player leaves without being
        // asked, so the button still works.
        if (LeaveMatchDialog* dialog = LeaveMatchDialog::create(this)) {
            layer->addChild(dialog, LeaveMatchDialog::kZOrder);
            return;
        }
    }
    leaveForLobby(model);
}

// The shared way out to the lobby. The model is told to exit and the current slot is cleared
// before the lobby scene is built, so the lobby is created with no slot current. A null model only
// skips the exit call.
void GameLayerUIViewController::leaveForLobby(Reelvane* model) {
    resources()->playEffect(kButtonSound);
    if (model) model->slotExit();
    Game::sharedGame()->setCurSlot(nullptr);
    engine::Scene* lobby = makeLobbyScene();
    // Without a lobby scene the slot screen stays up, yet the host is still told about the way
    // home below.
    if (lobby) {
        engine::Director::shared().replaceScene(
            engine::TransitionFadeTR::create(kHomeTransitionTime, lobby));
    }
    HostStore::easyJavaCall(HostAction::kSingleSlotBackHome);
}

void GameLayerUIViewController::payTableButton(engine::Ref*) {
    resources()->playEffect(kButtonSound);
    // Pushed and not replaced, so the slot scene stays underneath and returns when the pay table
    // is popped. A null scene leaves the screen as it is.
    if (engine::Scene* scene = PayTableLayer::scene(reelvane()))
        engine::Director::shared().pushScene(scene);
}

void GameLayerUIViewController::refreshBetLabels() {
    Reelvane* model = reelvane();
    if (!model) return;
    setLabelNumber(betLabel_, model->getBet());
    setLabelNumber(totalBetLabel_, model->getTotalBet());
}

// Gives 0 while the dictionary does not exist, which lets showFirstLines() run without a test of
// its own.
int GameLayerUIViewController::lineSpriteCount() const {
    return lineSpriteDict_ ? static_cast<int>(lineSpriteDict_->count()) : 0;
}

// Hides everything first, so going from many lines to few leaves no old line lit. Line ids start
// at 1, and ids beyond the sprites are skipped: asked for 25 lines with 20 sprites, it lights 1 to
// 20.
void GameLayerUIViewController::showFirstLines(int count) {
    setAllLineHidden();
    for (int i = 1; i <= count; ++i) {
        if (lineSpriteCount() >= i) setLineHidden(false, i);
    }
}

void GameLayerUIViewController::linesButton(engine::Ref*) {
    resources()->playEffect(kLinesBetSound);
    Reelvane* model = reelvane();
    if (!model) return;
    // nextLineId() moves the model on and returns the new line count, so the total must be read
    // after it. The same number fills the label and says how many lines to light.
    const int lines = model->nextLineId();
    setLabelNumber(linesLabel_, lines);
    setLabelNumber(totalBetLabel_, model->getTotalBet());
    // The chosen lines stay lit until the next spin hides them.
    showFirstLines(lines);
}

void GameLayerUIViewController::betButton(engine::Ref*) {
    resources()->playEffect(kLinesBetSound);
    Reelvane* model = reelvane();
    if (!model) return;
    // nextBet() changes the model as well as returning the bet, so this line has to come before
    // the total is read.
    setLabelNumber(betLabel_, model->nextBet());
    setLabelNumber(totalBetLabel_, model->getTotalBet());
}

// Sets the highest bet and spins in one press. The labels are refreshed before the spin so that
// they show the stake being played, and lines lit by the lines button are hidden first.
void GameLayerUIViewController::maxBetButton(engine::Ref*) {
    Reelvane* model = reelvane();
    if (!model) return;
    model->setMaxBet();
    refreshBetLabels();
    // The line count is read again as well, in case setMaxBet() has changed it.
    setLabelNumber(linesLabel_, model->getLines());
    setAllLineHidden();
    // Takes the normal spin path, so the stars and the press count apply here too. The null
    // argument is harmless because spinButton() ignores its sender.
    spinButton(nullptr);
}

void GameLayerUIViewController::boosterButton(engine::Ref*) {
    resources()->playEffect(kButtonSound);
    if (engine::Scene* scene = BoosterUseLayer::scene(getGameLayer()))
        engine::Director::shared().pushScene(scene);
}

void GameLayerUIViewController::buyButton(engine::Ref* sender) {
    // The model calls with no item when a paid spin finds too few coins: a notice says so, offers
    // a bet the coins cover and opens the shop after it.
    GameLayer* layer = getGameLayer();
    // A real tap passes its menu item and goes straight to the shop; a null sender marks the call
    // from the model.
    if (!sender && layer) {
        // One notice at a time: while it is up, further refusals change nothing.
        if (layer->getChildByName("coinsNotice")) return;
        if (CoinsNotice* notice = CoinsNotice::create(this)) {
            layer->addChild(notice, CoinsNotice::kZOrder);
            return;
        }
    }
    // Reached by a real tap, and also as the fallback when no notice could be created.
    openCoinShop();
}

// Used by the buy button and by the notice's shop button, so both make the same sound and open the
// same page.
void GameLayerUIViewController::openCoinShop() {
    resources()->playEffect(kButtonSound);
    openShop(kShopCoinPage);
}

// Moves to the given bet through nextBet(), one step at a time, as repeated presses of the bet
// button would. If the bet is already set no step is taken, though the sound still plays.
void GameLayerUIViewController::stepBetTo(int bet) {
    Reelvane* model = reelvane();
    if (!model || !model->getBetArray()) return;
    resources()->playEffect(kLinesBetSound);
    // The limit of one step per list entry ends the loop even when the wanted bet is not in the
    // list.
    for (std::size_t i = 0; i < model->getBetArray()->count() && model->getBet() != bet; ++i)
        model->nextBet();
    refreshBetLabels();
}

// --- enabled states and read-outs --------------------------------------------------------------

void GameLayerUIViewController::changeMenuBtnState(engine::Menu* menu, bool enabled) {
    // A button here is a menu whose first child is its item; a null or empty menu is passed over,
    // so this may be called before the buttons exist.
    if (!menu || menu->getChildren().empty()) return;
    if (auto* item = dynamic_cast<engine::MenuItem*>(menu->getChildren().front().get()))
        item->setEnabled(enabled);
}

// Switches more than the bottom row: the home and buy buttons at the top and the menus of the line
// icons follow the same flag, so the whole screen can be locked during a spin.
void GameLayerUIViewController::spinOnSetBottomButtons(bool enabled) {
    for (engine::Menu* menu : {payTableMenu_, linesMenu_, betMenu_, maxBetMenu_, boosterMenu_,
                               spinMenu_, homeMenu_, buyMenu_}) {
        changeMenuBtnState(menu, enabled);
    }
    if (!lineIconButtonDict_) return;
    // These menus are keyed by line id, so the keys are walked instead of a range counted from 1.
    for (intptr_t lineId : lineIconButtonDict_->allIntKeys()) {
        changeMenuBtnState(lineIconButtonDict_->get<engine::Menu>(lineId), enabled);
    }
}

void GameLayerUIViewController::changeBoosterBtnState(bool enabled) {
    changeMenuBtnState(boosterMenu_, enabled);
}

void GameLayerUIViewController::updateUserCoinLabel() {
    setLabelNumber(coinsLabel_, static_cast<long long>(player()->getUserCoins()));
}

// Shows a given amount without touching the player's balance, which updateUserCoinLabel() reads
// instead. A negative amount shows as 0 and a fraction is cut off: 1234.9 gives 1234.
void GameLayerUIViewController::showCoinCount(double coins) {
    setLabelNumber(coinsLabel_, static_cast<long long>(std::max(0.0, coins)));
}

void GameLayerUIViewController::updateWinCoinLabel(int coins) {
    NumberFormat::setFitted(winLabel_, coins);
}

void GameLayerUIViewController::setLevel(int level, float levelExp, float levelTotalExp) {
    // Share of the current level in percent: 250 of 1000 gives 25. Zero experience is answered
    // directly, which also avoids dividing 0 by 0.
    const float percentage = levelExp == 0 ? 0.0f : levelExp * 100 / levelTotalExp;
    if (expBar_) expBar_->setPercentage(percentage);
    setLabelNumber(levelLabel_, level);
    // The label shows the player's whole experience, not the part inside the level.
    NumberFormat::setFitted(expLabel_, player()->getUserExp());
}

// Reads coins, level and experience afresh from the player, so changes made while the screen was
// away show up. Bet, lines and win are left as they are.
void GameLayerUIViewController::viewEnterForeground() {
    User* user = player();
    NumberFormat::setFitted(coinsLabel_, user->getUserCoins());
    setLevel(user->getUserLevel(), static_cast<float>(user->curLevelExp()),
             static_cast<float>(user->curLevelTotalExp()));
}

void GameLayerUIViewController::startScreenMusic() { resources()->continueBackgroundMusic(kMusic); }

void GameLayerUIViewController::matchModePauseCountDown() {
    if (click_) click_->setPause(true);
}

void GameLayerUIViewController::matchModeResumeCountDown() {
    if (click_) click_->setPause(false);
}

// --- experience stars --------------------------------------------------------------------------

void GameLayerUIViewController::expAnimation() {
    // The layer carries the stars, so without it there is nothing to animate.
    GameLayer* layer = getGameLayer();
    if (!layer) return;
    for (int i = 0; i < kStarCount; ++i) {
        // Start delay of this star: 0 s for the first, 0.6 s for the fifth.
        const float d = kStarStagger * static_cast<float>(i);
        engine::Sprite* star = engine::Sprite::create(kStarImage);
        star->setPosition(kSpinButtonCentre);
        star->setScale(kStarStartScale);
        layer->addChild(star, kControlsZOrder);
        // The three parts run together. The turn lasts through the delay and the flight, so a
        // waiting star already spins: the fifth turns for 1.4 s, or -630 degrees. The shrink
        // starts at once, so later stars are mostly small before they take off. The spawn ends
        // with its longest part, d + 0.8 s.
        auto* flight = engine::Spawn::create(
            engine::RotateBy::create(d + kStarFlightTime, kStarTurnRate * (d + kStarFlightTime)),
            engine::ScaleTo::create(kStarFlightTime, 1.0f),
            engine::Sequence::create(engine::DelayTime::create(d),
                                     engine::BezierTo::create(kStarFlightTime, kStarCurve)));
        // The fade begins only when the flight is over, and the callback then removes the star.
        // The fifth star is gone after 0.6 + 0.8 + 0.1 = 1.5 s.
        star->runAction(engine::Sequence::create(
            flight, engine::FadeOut::create(kStarFadeTime),
            engine::CallFuncN::create(this, &GameLayerUIViewController::expAnimationDoneCallback)));
    }
}

// Receives the star whose sequence has ended, so one callback serves all five. Without the
// removal, each spin would leave faded sprites behind on the layer.
void GameLayerUIViewController::expAnimationDoneCallback(engine::Node* star) {
    if (!star) return;
    star->stopAllActions();
    star->removeFromParentAndCleanup(true);
}
