/*
 * Builds a small card with two number wells and a hint line, and fills the wells when a standing
 * arrives. Entering the scene starts both the per-frame update and a single fetch; update() then
 * polls the open machine and, once its match countdown is enabled, fades the card out and removes
 * it. The fetch and the fade are independent, so a reply may come before, during or after the
 * departure.
 */
#include "game/tournament/MatchStartCard.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/WeakCallback.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/player/NumberFormat.h"
#include "game/slot/GameLayer.h"
#include "game/slot/Reelvane.h"
#include "game/tournament/MatchStanding.h"
#include "game/ui/ScreenParts.h"

namespace {
// In the card's art (480 x 260, centred on the node): the two wells and the line below them.
constexpr engine::Point kBestAt{-105, -24};
constexpr engine::Point kRankAt{105, -24};
constexpr engine::Point kLineAt{0, -80};
constexpr engine::Size kWell{180, 56};
constexpr float kNumberFontSize = 34;
constexpr float kFadeSeconds = 0.3f;
constexpr char kWaiting[] = "...";
constexpr char kUnknown[] = "-";

engine::Label* addLabel(engine::Node* card, const char* name, const std::string& text, float size,
                        engine::Size box, engine::Point at) {
    engine::Label* label = ScreenParts::label(text, size, box);
    label->setName(name);
    label->setPosition(at);
    card->addChild(label);
    return label;
}
}  // namespace

MatchStartCard* MatchStartCard::create(GameLayer* layer) {
    return engine::createAutoreleased<MatchStartCard>(layer);
}

bool MatchStartCard::init(GameLayer* layer) {
    if (!layer || !engine::Node::init()) return false;
    layer_ = layer;
    setName(kName);
    setPosition(kCentre);
    engine::Sprite* card = engine::Sprite::create("MatchStartCard@2x.png");
    card->setName("MatchStartCard@2x.png");
    // Order -1 keeps the art behind the labels, which are added at the default order.
    addChild(card, -1);
    best_ = addLabel(this, "matchStartBest", kWaiting, kNumberFontSize, kWell, kBestAt);
    rank_ = addLabel(this, "matchStartRank", kWaiting, kNumberFontSize, kWell, kRankAt);
    engine::Label* line =
        addLabel(this, "matchStartLine", "Spin to start the clock", 24, {400, 34}, kLineAt);
    line->setColor({255, 236, 190});
    return true;
}

void MatchStartCard::onEnter() {
    engine::Node::onEnter();
    scheduleUpdate();
    // A node that is added to a scene again enters again; the flag keeps that from starting a
    // second fetch.
    if (asked_) return;
    asked_ = true;
    MatchStanding::fetch(
        engine::weakCallback(this, [this](const Standing& standing) { show(standing); }));
}

std::string MatchStartCard::bestText(const Standing& standing) {
    return standing.known ? NumberFormat::grouped(standing.bestToday) : kUnknown;
}

std::string MatchStartCard::rankText(const Standing& standing) {
    // Rank 7 in a known standing reads "#7"; rank 0 reads "-", just as an unknown standing does.
    return standing.known && standing.rank > 0 ? "#" + std::to_string(standing.rank) : kUnknown;
}

void MatchStartCard::show(const Standing& standing) {
    ScreenParts::setOneLine(best_, bestText(standing), kNumberFontSize);
    ScreenParts::setOneLine(rank_, rankText(standing), kNumberFontSize);
}

void MatchStartCard::update(float) {
    GameLayer* layer = layer_.get();
    Reelvane* machine = layer ? layer->getReelvane() : nullptr;
    // A missing layer or machine does not hold the card back: it leaves then too, since there is
    // no first spin left to wait for.
    if (leaving_ || (machine && !machine->getEnableMatchModeCountDown())) return;
    // The first spin has started the match: the card makes way for the reels.
    leaving_ = true;
    unscheduleUpdate();
    // Clearing the name hides the fading card from the lookup by kName in
    // MatchSteps::installHooks(), so a new card can be added while this one finishes its fade.
    setName("");
    runAction(engine::Sequence::create(engine::FadeOut::create(kFadeSeconds),
                                       engine::CallFunc::create([this] { removeFromParent(); })));
}
