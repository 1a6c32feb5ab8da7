/*
 * Dims the screen behind a panel that gives the player a way on when coins run short. init() works
 * out one offer from the model's bet list and lays the buttons out around it; with no offer, only
 * the shop and close buttons appear. The buttons lead to takeOffer(), openShop() and close(),
 * which share the done_ flag: leave() sets it and removes the notice, so a second choice does
 * nothing. The controls are looked up through the weakly held layer at the moment of the choice.
 */
#include "game/slotscreen/CoinsNotice.h"

#include <string>

#include "engine/base/WeakCallback.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/player/Game.h"
#include "game/player/NumberFormat.h"
#include "game/resources/ResourcesManager.h"
#include "game/slot/GameLayer.h"
#include "game/slot/Reelvane.h"
#include "game/slotscreen/GameLayerUIViewController.h"
#include "game/ui/ScreenParts.h"

namespace {

// The list may hold integers, text or doubles, so these types are tried in turn; a double loses
// its fraction. Anything else counts as 0, which highestAffordableBet() skips because a bet must
// exceed its starting best of 0.
int betAt(const engine::Array* bets, std::size_t i) {
    engine::Ref* entry = bets->objectAtIndex(i);
    if (auto* number = dynamic_cast<engine::Integer*>(entry)) return number->intValue();
    if (auto* text = dynamic_cast<engine::String*>(entry)) return text->intValue();
    if (auto* real = dynamic_cast<engine::Double*>(entry)) return static_cast<int>(real->value());
    return 0;
}

}  // namespace

// Scans the whole list, so the order of the bets does not matter. With bets 10, 50 and 100 at 18
// lines and 1000 coins the totals are 180, 900 and 1800, and 50 is returned.
int CoinsNotice::highestAffordableBet(const Reelvane& model, double coins) {
    const engine::Array* bets = model.getBetArray();
    if (!bets) return 0;
    int best = 0;
    for (std::size_t i = 0; i < bets->count(); ++i) {
        const int bet = betAt(bets, i);
        // Multiplied as doubles, so a large bet times the line count cannot overflow an int.
        const double total = static_cast<double>(bet) * model.getCurBetLinesCount();
        if (bet > best && total <= coins) best = bet;
    }
    return best;
}

CoinsNotice* CoinsNotice::create(GameLayerUIViewController* controls) {
    return engine::createAutoreleased<CoinsNotice>(controls);
}

bool CoinsNotice::init(GameLayerUIViewController* controls) {
    const engine::Size win = engine::Director::shared().getWinSize();
    if (!controls || !initWithColor({0, 0, 0, 150}, win.width, win.height)) return false;
    layer_ = controls->getGameLayer();
    setName("coinsNotice");
    ScreenParts::setUpDialog(this);

    GameLayer* layer = controls->getGameLayer();
    Reelvane* model = layer ? layer->getReelvane() : nullptr;
    const double coins = Game::sharedGame()->getUser()->getUserCoins();
    if (model) {
        offeredBet_ = highestAffordableBet(*model, coins);
        // Offering the bet that is already set would change nothing, so it counts as no offer.
        if (offeredBet_ == model->getBet()) offeredBet_ = 0;
    }

    engine::Sprite* panel = engine::Sprite::create("CoinsNoticePanel@2x.png");
    panel->setPosition(480, 330);
    addChild(panel, -1);
    const std::string total = model ? NumberFormat::grouped(model->getTotalBet()) : "0";
    engine::Label* message =
        engine::Label::create("Your coins do not cover a total bet of " + total + ".", "Arial", 26,
                              {460, 80}, engine::HAlign::Center, engine::VAlign::Center);
    message->setName("message");
    message->setPosition(480, 330);
    addChild(message);

    const bool offer = offeredBet_ > 0;
    // Alone, the shop button sits at 480 under the message; with an offer it moves to 600 and the
    // bet button takes 360.
    addChild(ScreenParts::dialogButton(
        "coinsNoticeShop", "CoinsNoticeShop@2x.png", {offer ? 600.0f : 480.0f, 240},
        engine::weakCallback(this, [this](engine::Ref*) { openShop(); })));
    if (offer) {
        engine::Menu* bet = ScreenParts::dialogButton(
            "coinsNoticeBet", "CoinsNoticeBet@2x.png", {360, 240},
            engine::weakCallback(this, [this](engine::Ref*) { takeOffer(); }));
        auto* item = dynamic_cast<engine::MenuItem*>(bet->getChildren().front().get());
        engine::Label* caption =
            engine::Label::create("BET " + NumberFormat::grouped(offeredBet_), "Arial", 28);
        caption->setName("caption");
        caption->setPosition(item->getContentSize().width / 2,
                             item->getContentSize().height / 2 + 2);
        item->addChild(caption, 1);
        addChild(bet);
    }
    addChild(
        ScreenParts::dialogButton("coinsNoticeClose", "close@2x.png", kClosePosition,
                                  engine::weakCallback(this, [this](engine::Ref*) { close(); })));
    return true;
}

void CoinsNotice::takeOffer() {
    if (done_) return;
    GameLayerUIViewController* controls = this->controls();
    if (controls && offeredBet_ > 0) controls->stepBetTo(offeredBet_);
    leave();
}

void CoinsNotice::close() {
    if (done_) return;
    ResourcesManager::sharedResourcesManager()->playEffect("ButtonNormal.wav");
    leave();
}

void CoinsNotice::openShop() {
    if (done_) return;
    // leave() takes the notice off its parent, which may drop the last reference to it. These two
    // references keep the notice and the controls alive until the shop call returns.
    engine::RefPtr<CoinsNotice> self(this);
    engine::RefPtr<GameLayerUIViewController> controls(this->controls());
    leave();
    if (controls) controls->openCoinShop();
}

GameLayerUIViewController* CoinsNotice::controls() const {
    GameLayer* layer = layer_.get();
    return layer ? dynamic_cast<GameLayerUIViewController*>(layer->getUIController()) : nullptr;
}

void CoinsNotice::leave() {
    done_ = true;
    stopAllActions();
    removeFromParentAndCleanup(true);
}
