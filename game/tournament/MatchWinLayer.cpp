/*
 * Presents a finished match in two stages: it first fills the panel from the win and the last
 * known standing, then corrects best and rank when a fresh standing arrives. The fetch starts on
 * the first onEnter() and needs a player name. Pressing OK either uploads through the slot layer
 * or opens the name dialog, and then removes this one. The static frame and number helpers also
 * serve MatchRewardLayer.
 */
#include "game/tournament/MatchWinLayer.h"

#include <algorithm>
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
#include "game/tournament/MatchStanding.h"
#include "game/tournament/MatchStartCard.h"
#include "game/ui/Navigation.h"
#include "game/ui/ScreenParts.h"

namespace {
// The result panel (640 x 460) and what the game writes into its wells.
constexpr engine::Point kPanelCentre{480, 330};
constexpr engine::Point kOkCentre{480, 64};
constexpr engine::Point kScoreAt{480, 372};
constexpr engine::Point kBestAt{345, 214};
constexpr engine::Point kRankAt{615, 214};
constexpr engine::Size kStandingBox{230, 60};
constexpr float kStandingFontSize = 40;
}  // namespace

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

    engine::Sprite* panel = engine::Sprite::create("MatchResultPanel@2x.png");
    panel->setName("MatchResultPanel@2x.png");
    panel->setPosition(kPanelCentre);
    addChild(panel);
    engine::Menu* ok = ScreenParts::tintedButton(
        "OKButton@2x.png", engine::weakCallback(this, &MatchWinLayer::ok), kOkCentre, {0.5f, 0.5f});
    ok->setName("matchResultOk");
    addChild(ok);

    // A match that won nothing reads as a plain result, not as a big 0.
    const bool wonNothing = NumberFormat::grouped(win) == "0";
    // The test uses the formatted text, so a win that would be displayed as "0" also gets the
    // wording, at half the font size of a real score.
    if (wonNothing) {
        addShadowedNumber(this, "No win this time", 48, kScoreAt);
    } else {
        addShadowedNumber(this, NumberFormat::grouped(win), 96, kScoreAt);
    }
    // The best today counts this match; the rank follows once the service has booked it.
    Standing before = MatchStanding::lastKnown();
    // With a last known best of 500, a win of 800 shows 800 and a win of 300 shows 500; with
    // nothing known yet, the win itself is shown.
    Standing now = before;
    // Forced to true because bestText() writes "-" for an unknown standing, and this match alone
    // already gives a best to show.
    now.known = true;
    now.bestToday = std::max(before.known ? before.bestToday : 0, win);
    now.rank = 0;
    best_ = addStandingLabel("matchBest", MatchStartCard::bestText(now), kBestAt);
    rank_ = addStandingLabel("matchRank", "...", kRankAt);
    return true;
}

engine::Label* MatchWinLayer::addStandingLabel(const char* name, const std::string& text,
                                               engine::Point at) {
    engine::Label* label = ScreenParts::label(text, kStandingFontSize, kStandingBox);
    label->setName(name);
    label->setPosition(at);
    addChild(label);
    return label;
}

void MatchWinLayer::onEnter() {
    LayerColor::onEnter();
    // Entering again must not repeat the request or put the rank back to "-".
    if (askedStanding_) return;
    askedStanding_ = true;
    // Without a name the result waits to be sent, and the service's rank would not count it.
    engine::String* name = VantorConfig::sharedConfig()->getUserName();
    if (!name || name->text().empty()) {
        rank_->setString("-");
        return;
    }
    // The callback is weak because the player may press OK and remove the dialog before the reply
    // comes.
    MatchStanding::fetch(engine::weakCallback(this, [this](const Standing& standing) {
        // A failed fetch leaves the locally computed best in place; only the rank falls back to
        // "-".
        if (standing.known) {
            ScreenParts::setOneLine(best_, MatchStartCard::bestText(standing), kStandingFontSize);
        }
        ScreenParts::setOneLine(rank_, MatchStartCard::rankText(standing), kStandingFontSize);
    }));
}

GameLayer* MatchWinLayer::getGameLayer() const { return gameLayer_.get(); }

// Held through a weak pointer, so getGameLayer() gives null once the slot layer is gone;
// onBecameVisible() and ok() both check for that.
void MatchWinLayer::setGameLayer(GameLayer* layer) { gameLayer_ = layer; }

// Usable on any node given as dialog. The frame follows the window size, but the button sits at
// fixed coordinates, so another frameName needs art that fits that spot.
void MatchWinLayer::addResultFrame(engine::Node* dialog, engine::MenuHandler okHandler,
                                   const char* frameName) {
    const engine::Size size = engine::Director::shared().getWinSize();
    engine::Sprite* frame = engine::Sprite::createWithSpriteFrameName(frameName);
    frame->setName(frameName);
    frame->setPosition(size.width / 2, size.height / 2);
    dialog->addChild(frame);

    // The pressed look is a second sprite of the same frame at 0.8 scale; one sprite cannot stand
    // for both states, because the scale belongs to the node.
    engine::Sprite* pressed = engine::Sprite::createWithSpriteFrameName("BonusGameOKButton.png");
    pressed->setScale(0.8f);
    engine::Menu* button = ScreenParts::spriteButton(
        engine::Sprite::createWithSpriteFrameName("BonusGameOKButton.png"), pressed, nullptr,
        std::move(okHandler), {514, 80}, {0.5f, 0.5f});
    dialog->addChild(button);
}

void MatchWinLayer::addShadowedNumber(engine::Node* dialog, const std::string& text, float fontSize,
                                      engine::Point centre) {
    // The shadow is added before the number: both have the same order, so the one added later is
    // drawn on top. For a centre of (480, 372) the shadow lies at (482, 370), to the right and
    // below.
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
        // The name dialog goes on the parent, not on this layer, because this layer is removed
        // just below and would take its children along.
        if (engine::Node* ask = navigation().makeAskUserNameDialog()) parent->addChild(ask, 4);
    }
    // Kept last: removal drops the parent's reference and clears the link that getParent() relies
    // on above.
    removeFromParent();
}
