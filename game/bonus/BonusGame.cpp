/*
 * Runs a picking game on two rows of cells: touching a cell darkens its symbol, shows its coin and
 * adds its score to a running sum. Each cell is a dictionary in symbolArray_ with its score,
 * sprites and picked flag, and the delayed action callbacks receive that same dictionary. Once the
 * allowed picks are used up, touches go off and a single timed sequence reveals the other coins,
 * pays the win, brings in the result dialog and saves the game.
 */
#include "game/bonus/BonusGame.h"

#include <cmath>
#include <cstdio>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/TouchDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/bonus/BonusWinLayer.h"
#include "game/player/Game.h"
#include "game/player/NumberFormat.h"
#include "game/resources/ResourcesManager.h"
#include "game/slot/NoRepeatRandom.h"
#include "game/slot/Reelvane.h"

using engine::Point;

namespace {

constexpr char kButtonSound[] = "ButtonNormal.wav";
constexpr engine::Color3B kPicksColour{0, 255, 0};
constexpr engine::Color3B kScoreColour{255, 228, 0};
constexpr engine::Color3B kPickedTint{70, 70, 70};
constexpr float kTintTime = 0.1f;
constexpr float kCoinShowTime = 0.2f;
constexpr float kCoinStartScale = 0.1f;
constexpr float kRevealWait = 1.0f;
constexpr float kDialogStartY = 960;
constexpr float kDialogSlideTime = 0.8f;

// The top row's four cells, then the bottom row's five.
constexpr float kTopRowY = 400;
constexpr float kBottomRowY = 216;
constexpr float kTopRowX[] = {230, 394, 558, 722};
constexpr float kBottomRowX[] = {146, 310, 474, 638, 802};

constexpr char kScoreKey[] = "score";
constexpr char kSpriteKey[] = "sprite";
constexpr char kCoinKey[] = "coinSprite";
constexpr char kRedCoinKey[] = "redCoinSprite";
constexpr char kPickedKey[] = "isTouch";

// Indexes 0 to 3 fill the top row and 4 to 8 the bottom one: index 6 reads kBottomRowX[2] and
// gives (474, 216). The index is not checked, so kCellCount must stay within the nine positions.
Point cellPosition(int index) {
    if (index < 4) return Point(kTopRowX[index], kTopRowY);
    return Point(kBottomRowX[index - 4], kBottomRowY);
}

// The format must take exactly one int. Text beyond 63 characters is cut off.
std::string withNumber(const char* format, int number) {
    char text[64];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

// Builds a numbered frame name: the prefix "Abc" and 3 give "Abc3.png".
std::string withPrefix(const char* prefix, int number) {
    char text[96];
    std::snprintf(text, sizeof text, "%s%d.png", prefix, number);
    return text;
}

std::string scoreText(double score) { return NumberFormat::grouped(score); }

// A cell without the flag counts as not picked.
bool isPicked(const engine::Dictionary* cell) {
    auto* flag = cell->get<engine::Integer>(kPickedKey);
    return flag && flag->value() != 0;
}

}  // namespace

// The scene made here is also the parent to which bonusGameEndUpdateUserData later adds the result
// dialog.
engine::Scene* BonusGame::sceneWithBonusCount(int picks, int bet, Reelvane* slot) {
    BonusGame* game = create(picks, bet, slot);
    if (!game) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(game);
    return scene;
}

BonusGame* BonusGame::create(int picks, int bet, Reelvane* slot) {
    return engine::autoreleased(
        engine::create<BonusGame>(&BonusGame::initWithBonusCount, picks, bet, slot));
}

BonusGame::~BonusGame() = default;

Reelvane* BonusGame::getSlot() const { return slot_.get(); }
void BonusGame::setSlot(Reelvane* slot) { slot_ = slot; }

// Fails without a machine, since the scores and the symbol prefix both come from it. These two
// must be set before createSymbolRandom, which reads them while dealing the cells. Missing scores
// are only logged, and the game stays playable.
bool BonusGame::initWithBonusCount(int picks, int bet, Reelvane* slot) {
    const engine::Size win = engine::Director::shared().getWinSize();
    if (!slot || !initWithColor(engine::Color4B{0, 0, 0, 120}, win.width, win.height)) return false;
    setTouchEnabled(true);
    setSymbolArray(engine::Array::create());
    setSlot(slot);
    setGameData(slot->getBonusGameData());
    setSlotType(slot->getReelvaneType());
    picksMade_ = 0;
    pickedScore_ = 0;
    picksAllowed_ = picks;
    bet_ = bet;
    centre_ = Point(win.width / 2, win.height / 2);
    if (!gameData_)
        engine::log("bonus game: the machine has no \"BonusGame\" scores; every cell scores 0");

    engine::Sprite* board = engine::Sprite::createWithSpriteFrameName("BonusGameBottom.png");
    board->setPosition(centre_);
    addChild(board);

    picksLeftLabel_ = engine::Label::create(withNumber("%d", picks), "Arial", 72);
    picksLeftLabel_->setColor(kPicksColour);
    picksLeftLabel_->setPosition(102, 76);
    addChild(picksLeftLabel_);
    scoreLabel_ = engine::Label::create("0", "Arial", 48);
    scoreLabel_->setColor(kScoreColour);
    scoreLabel_->setPosition(850, 50);
    addChild(scoreLabel_);
    engine::Label* betLabel = engine::Label::create(withNumber("%d", bet), "Arial", 48);
    betLabel->setColor(kScoreColour);
    betLabel->setPosition(574, 50);
    addChild(betLabel);

    createSymbolRandom();
    return true;
}

// Scores are stored under their number as text, so index 3 looks up "3", and the value may be a
// string or an integer. An absent entry or one of another type is logged and scores 0. With no
// score data at all this stays silent, as init has already logged it once.
int BonusGame::getScoreWithIndex(int index) const {
    const std::string key = withNumber("%d", index);
    engine::Ref* entry = gameData_ ? gameData_->objectForKey(key) : nullptr;
    if (auto* text = dynamic_cast<engine::String*>(entry)) return text->intValue();
    if (auto* number = dynamic_cast<engine::Integer*>(entry)) return number->intValue();
    if (gameData_)
        engine::log("bonus game: the \"BonusGame\" scores lack \"%s\"; it scores 0", key.c_str());
    return 0;
}

// Scores and symbols are drawn from two separate generators, so a symbol gives no hint of the
// score behind it. Draws are shifted by one: d = 0 reads score key "1", and e = 0 uses the frame
// numbered 1.
void BonusGame::createSymbolRandom() {
    NoRepeatRandom* scores = NoRepeatRandom::makeWithRangeFrom0to(kCellCount);
    NoRepeatRandom* symbols = NoRepeatRandom::makeWithRangeFrom0to(kCellCount);
    const char* prefix = slotType_ ? slotType_->getCString() : "";
    for (int i = 0; i < kCellCount; ++i) {
        const int d = scores->getNext();
        const int e = symbols->getNext();
        const int score = getScoreWithIndex(d + 1);
        // The frame name contains the score itself: a score of 50 asks for BonusGameScore50.png
        // and BonusGameScore50Red.png. Any score value added to the machine's data therefore needs
        // both frames.
        engine::Sprite* coin =
            engine::Sprite::createWithSpriteFrameName(withNumber("BonusGameScore%d.png", score));
        engine::Sprite* redCoin =
            engine::Sprite::createWithSpriteFrameName(withNumber("BonusGameScore%dRed.png", score));
        engine::Sprite* border = engine::Sprite::createWithSpriteFrameName("SymbolBorder.png");
        engine::Sprite* symbol =
            engine::Sprite::createWithSpriteFrameName(withPrefix(prefix, e + 1));
        const engine::Size frame = border->getContentSize();
        // The symbol is a child of the border, so half the border's size centres it. Its tag is
        // how pickCell and showLeftSymbolCallback find it again.
        symbol->setPosition(frame.width / 2, frame.height / 2);
        border->addChild(symbol, 1, kSymbolTag);
        border->setPosition(cellPosition(i));

        // Neither coin joins the layer yet. The dictionary holds them until showCoin adds one, and
        // a coin without a parent is what showCoin takes as not yet shown.
        engine::Dictionary* cell = engine::Dictionary::create();
        cell->setObject(engine::Integer::create(score), kScoreKey);
        cell->setObject(border, kSpriteKey);
        cell->setObject(coin, kCoinKey);
        cell->setObject(redCoin, kRedCoinKey);
        cell->setObject(engine::Integer::create(0), kPickedKey);
        symbolArray_->addObject(cell);
        addChild(border);
    }
}

void BonusGame::onEnter() {
    engine::LayerColor::onEnter();
    ResourcesManager::sharedResourcesManager()->playBackgroundMusic(kMusic, true);
}

void BonusGame::onTouchesEnded(const std::vector<engine::Touch*>& touches) {
    // Only the first touch of an event counts, so several fingers lifted together make one pick at
    // most.
    if (touches.empty() || !touches.front()) return;
    pickAt(touches.front()->getLocation());
}

// Tests the point against a rectangle of cellSize_ centred on each border and stops at the first
// hit. Touching a picked cell again plays the sound but uses up no pick.
void BonusGame::pickAt(Point location) {
    for (const auto& object : *symbolArray_) {
        auto* cell = dynamic_cast<engine::Dictionary*>(object.get());
        auto* border = cell ? cell->get<engine::Node>(kSpriteKey) : nullptr;
        if (!border) continue;
        const Point p = border->getPosition();
        const engine::Rect hit(p.x - cellSize_.width / 2, p.y - cellSize_.height / 2,
                               cellSize_.width, cellSize_.height);
        if (!hit.containsPoint(location)) continue;
        ResourcesManager::sharedResourcesManager()->playEffect(kButtonSound);
        if (!isPicked(cell)) pickCell(cell);
        break;
    }
    // This check also runs after a touch that hit no cell, so with 0 picks allowed the first touch
    // anywhere ends the game. ending_ keeps the sequence, and with it the payment, from starting
    // twice.
    if (picksMade_ >= picksAllowed_ && !ending_) {
        // The last pick: touches are off while the board reveals itself and pays.
        ending_ = true;
        setTouchEnabled(false);
        // The first wait of 1 second leaves room for the last pick's tint (0.1 s) and coin (0.2
        // s). The remaining coins appear next, and the win is paid about 3 seconds after the last
        // pick.
        runAction(engine::Sequence::create(
            engine::DelayTime::create(kRevealWait),
            engine::CallFunc::create(this, &BonusGame::showLeftSymbolCallback),
            engine::DelayTime::create(kRevealWait), engine::DelayTime::create(kRevealWait),
            engine::CallFunc::create(this, &BonusGame::bonusGameEndUpdateUserData)));
    }
}

void BonusGame::pickCell(engine::Dictionary* cell) {
    // Set before the animation starts, so another touch during the tint cannot count the cell
    // twice.
    cell->setObject(engine::Integer::create(1), kPickedKey);
    auto* border = cell->get<engine::Node>(kSpriteKey);
    if (engine::Node* symbol = border ? border->getChildByTag(kSymbolTag) : nullptr) {
        symbol->runAction(engine::Sequence::create(
            engine::TintTo::create(kTintTime, kPickedTint.r, kPickedTint.g, kPickedTint.b),
            engine::CallFuncO::create(this, &BonusGame::showCoinCallback, cell)));
    }
    auto* score = cell->get<engine::Integer>(kScoreKey);
    // The pick and its score count at once, without waiting for the coin to appear.
    picksMade_ += 1;
    pickedScore_ += score ? score->intValue() : 0;
    updateLabels();
}

// With 5 picks allowed and 2 made the first label shows 3. The second shows the plain sum of the
// picked scores, not multiplied by the bet; a bet of 0 holds it at "0" although pickedScore_ still
// grows.
void BonusGame::updateLabels() {
    if (picksLeftLabel_) picksLeftLabel_->setString(withNumber("%d", picksAllowed_ - picksMade_));
    if (scoreLabel_)
        scoreLabel_->setString(bet_ != 0 ? scoreText(static_cast<double>(pickedScore_)) : "0");
}

// The key chooses the normal or the red coin. A coin that already has a parent is left alone, so
// it is added and animated only once. It can take the border's position unchanged because both are
// children of this layer.
void BonusGame::showCoin(engine::Dictionary* cell, const char* key) {
    auto* border = cell ? cell->get<engine::Node>(kSpriteKey) : nullptr;
    auto* coin = cell ? cell->get<engine::Node>(key) : nullptr;
    if (!border || !coin || coin->getParent()) return;
    coin->setPosition(border->getPosition());
    coin->setScale(kCoinStartScale);
    coin->setOpacity(0);
    addChild(coin);
    coin->runAction(engine::Spawn::create(engine::ScaleTo::create(kCoinShowTime, 1.0f),
                                          engine::FadeIn::create(kCoinShowTime)));
}

void BonusGame::showCoinCallback(engine::Ref* cell) {
    // The action passes a plain Ref; anything that is not a dictionary becomes nullptr here, which
    // showCoin ignores.
    showCoin(dynamic_cast<engine::Dictionary*>(cell), kCoinKey);
}

void BonusGame::showCoinEmbededCallback(engine::Ref* cell) {
    showCoin(dynamic_cast<engine::Dictionary*>(cell), kRedCoinKey);
}

// Gives each unpicked cell its red coin, so the player can tell the missed scores from the picked
// ones. The symbols are not darkened here, and the picked flags and the sum stay unchanged.
void BonusGame::showLeftSymbolCallback() {
    for (const auto& object : *symbolArray_) {
        auto* cell = dynamic_cast<engine::Dictionary*>(object.get());
        auto* border = cell ? cell->get<engine::Node>(kSpriteKey) : nullptr;
        engine::Node* symbol = border ? border->getChildByTag(kSymbolTag) : nullptr;
        if (!symbol || isPicked(cell)) continue;
        symbol->runAction(engine::Sequence::create(
            engine::CallFuncO::create(this, &BonusGame::showCoinEmbededCallback, cell)));
    }
}

// Pays first and saves last, so the save comes after the win is credited, even when no dialog
// could be made. The payment uses getWin, while the dialog is given getTotal.
void BonusGame::bonusGameEndUpdateUserData() {
    engine::audioEngine().stopBackgroundMusic();
    // The machine is tested again although init required one; without it the win goes straight to
    // the user's coins.
    if (Reelvane* slot = getSlot()) {
        slot->payBonusGame(static_cast<double>(getWin()));
    } else {
        Game::sharedGame()->getUser()->winCoins(static_cast<double>(getWin()));
    }
    if (BonusWinLayer* dialog = BonusWinLayer::makeWithLayer(this, getTotal())) {
        // At y = 960 the dialog starts above the 640-point-high design area, then slides down to 0
        // in 0.8 seconds. It is added to the scene beside this layer, not inside it.
        dialog->setPosition(0, kDialogStartY);
        if (engine::Node* scene = getParent()) scene->addChild(dialog);
        dialog->runAction(engine::MoveTo::create(kDialogSlideTime, Point(0, 0)));
    }
    Game::sharedGame()->save();
}
