/*
 * Grades a win by its ratio to the total bet, supplies the tier's words and sound, and runs the
 * banner that shows a moment. The banner builds its labels in init and starts its update when it
 * enters the scene. From then on one clock, elapsed_, drives the count, the hold and the removal.
 * A skip only moves that clock forward, so the normal update still ends the banner.
 */
#include "game/slotscreen/WinTierBanner.h"

#include <algorithm>
#include <cmath>

#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "game/player/NumberFormat.h"

namespace {

constexpr float kTitleSize = 64;
constexpr float kAmountSize = 56;
constexpr engine::Color3B kTitleColour{255, 214, 40};
constexpr engine::Color3B kAmountColour{255, 255, 255};
constexpr engine::Color3B kShadowColour{40, 16, 0};
constexpr engine::Point kShadowOffset{3, -3};

// A shadowed label: the shadow first, then the text over it.
engine::Label* addShadowed(engine::Node* parent, const std::string& name, const std::string& text,
                           float size, engine::Color3B colour, engine::Point at,
                           engine::Label** shadowOut = nullptr) {
    engine::Label* shadow = engine::Label::create(text, "Arial", size);
    shadow->setColor(kShadowColour);
    shadow->setPosition(at + kShadowOffset);
    parent->addChild(shadow);
    engine::Label* label = engine::Label::create(text, "Arial", size);
    label->setName(name);
    label->setColor(colour);
    label->setPosition(at);
    parent->addChild(label, 1);
    // A caller whose text changes later needs the shadow as well, or the old digits would stay
    // visible behind the new ones.
    if (shadowOut) *shadowOut = shadow;
    return label;
}

}  // namespace

// The tests run from the highest tier down, and the bounds differ: exactly 3 is still None, but
// exactly 15 is already Mega and exactly 40 already Epic.
WinTier winTierOf(float ratio) {
    if (ratio >= 40) return WinTier::Epic;
    if (ratio >= 15) return WinTier::Mega;
    if (ratio > 3) return WinTier::Big;
    return WinTier::None;
}

const char* winTierTitle(WinTier tier) {
    switch (tier) {
        case WinTier::Mega:
            return "MEGA WIN";
        case WinTier::Epic:
            return "EPIC WIN";
        default:
            return "";
    }
}

const char* winTierSound(WinTier tier) {
    switch (tier) {
        case WinTier::Mega:
            return "MegaWin.wav";
        case WinTier::Epic:
            return "EpicWin.wav";
        default:
            return nullptr;
    }
}

MomentBanner* MomentBanner::create(const std::string& name, const std::string& title,
                                   engine::Point titleAt, double amount, engine::Point amountAt,
                                   float hold) {
    return engine::createAutoreleased<MomentBanner>(name, title, titleAt, amount, amountAt, hold);
}

bool MomentBanner::init(const std::string& name, const std::string& title, engine::Point titleAt,
                        double amount, engine::Point amountAt, float hold) {
    if (!engine::Node::init()) return false;
    setName(name);
    hold_ = hold;
    if (!title.empty()) addShadowed(this, "title", title, kTitleSize, kTitleColour, titleAt);
    // Zero counts as an amount and gets the full counting time; a negative one builds no label and
    // leaves amount_ at kNoAmount.
    if (amount >= 0) {
        amount_ = amount;
        amountLabel_ =
            addShadowed(this, "amount", "0", kAmountSize, kAmountColour, amountAt, &amountShadow_);
    }
    return true;
}

void MomentBanner::onEnter() {
    engine::Node::onEnter();
    scheduleUpdate();
}

void MomentBanner::showAmount(double value) {
    const std::string text = NumberFormat::grouped(value);
    if (amountLabel_) amountLabel_->setString(text);
    if (amountShadow_) amountShadow_->setString(text);
}

void MomentBanner::update(float dt) {
    // Taken before the clock moves, so the frame that crosses kCountTime still writes the text,
    // with its share capped at 1. An amount of 1000 reads 250 after half a second.
    const bool counting = isCounting();
    elapsed_ += dt;
    if (counting) {
        const double share = std::min(1.0, static_cast<double>(elapsed_) / kCountTime);
        showAmount(std::floor(amount_ * share));
    }
    // With a hold of 1.5 a banner with an amount leaves after 3.5 seconds, one without after 1.5.
    const float end = (amount_ >= 0 ? kCountTime : 0) + hold_;
    if (elapsed_ >= end) {
        // Removal may drop the parent's last reference; this one keeps the object alive until the
        // block ends.
        engine::RefPtr<MomentBanner> self(this);
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
    }
}

void MomentBanner::skipToEnd() {
    // A tap during the hold must not set the clock back to kCountTime, which would prolong the
    // banner.
    if (!isCounting()) return;
    elapsed_ = kCountTime;
    showAmount(amount_);
}
