/*
 * Builds a shaded modal panel from a Content and leads the ways of answering it into one method,
 * answer. init lays out the card, its optional number and a working or merely drawn button, then
 * may schedule a timed answer. An ordinary tap, the working button and Return go through press,
 * which first completes a running count; Escape, the timer and a pass-through touch call answer
 * directly. answered_ lets the first of them win and makes later ones do nothing.
 */
#include "game/ui/MomentPanel.h"

#include "engine/actions/IntervalActions.h"
#include "engine/base/WeakCallback.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/ui/ScreenParts.h"

namespace {

constexpr engine::Color4B kShade{0, 0, 0, 160};
constexpr engine::Color3B kTitleColour{255, 214, 40};
constexpr engine::Color3B kCaptionColour{255, 240, 214};
constexpr float kPopSeconds = 0.2f;
constexpr float kPopFrom = 0.6f;
// Places on the panel (560 × 360 about kCentre), from the top down.
constexpr engine::Point kTitleAt{480, 462};
constexpr engine::Point kNumberAt{480, 372};
constexpr engine::Point kCaptionAt{480, 300};
constexpr engine::Point kButtonAt{480, 218};
constexpr engine::Size kTextBox{490, 56};
constexpr engine::Size kNumberBox{490, 92};

engine::Label* addText(engine::Node* parent, const char* name, const std::string& text, float size,
                       engine::Color3B colour, engine::Point at) {
    engine::Label* label = ScreenParts::label("", size, kTextBox);
    ScreenParts::setOneLine(label, text, size);
    label->setName(name);
    label->setColor(colour);
    label->setPosition(at);
    parent->addChild(label, 1);
    return label;
}

}  // namespace

MomentPanel* MomentPanel::create(const Content& content, std::function<void()> onAnswer) {
    return engine::createAutoreleased<MomentPanel>(content, std::move(onAnswer));
}

bool MomentPanel::init(const Content& content, std::function<void()> onAnswer) {
    const engine::Size win = engine::Director::shared().getWinSize();
    if (!initWithColor(kShade, win.width, win.height)) return false;
    ScreenParts::setUpDialog(this);
    setName(content.name);
    onAnswer_ = std::move(onAnswer);

    // The panel and what is written on it form one node, so that it pops in as one.
    engine::Node* card = engine::Node::create();
    card->setName("card");
    card->setContentSize(win);
    // Anchor and position both name kCentre, which puts the card's origin on the layer's: children
    // can use screen points while scaling pivots on the panel's middle. In a 960 by 640 window the
    // anchor is (0.5, 0.515625).
    card->setAnchorPoint({kCentre.x / win.width, kCentre.y / win.height});
    card->setPosition(kCentre);
    addChild(card);
    engine::Sprite* panel = engine::Sprite::create("MomentPanel@2x.png");
    panel->setPosition(kCentre);
    card->addChild(panel);
    addText(card, "title", content.title, 42, kTitleColour, kTitleAt);
    if (content.number != kNoNumber) {
        // Prefix and format are copied because the label keeps this formatter after content may be
        // gone.
        auto format = [prefix = content.prefix, format = content.format](double value) {
            return prefix + (format ? format(value) : ScreenParts::wholeNumber(value));
        };
        number_ = CountingLabel::create(content.number, content.counts ? kCountSeconds : 0, format,
                                        76, kNumberBox);
        number_->setName("number");
        number_->setPosition(kNumberAt);
        card->addChild(number_, 1);
    }
    if (!content.caption.empty())
        addText(card, "caption", content.caption, 26, kCaptionColour, kCaptionAt);
    passThrough_ = content.passThrough;
    if (passThrough_) {
        // A plain sprite has no press handler, so the touch is left to onTouchBegan.
        engine::Sprite* button = engine::Sprite::create(content.button);
        button->setName("momentButton");
        button->setPosition(kButtonAt);
        card->addChild(button, 1);
    } else {
        engine::Menu* button = ScreenParts::imageButton(
            content.button, "", "", engine::weakCallback(this, [this](engine::Ref*) { press(); }),
            kButtonAt, {0.5f, 0.5f});
        button->setName("momentButton");
        card->addChild(button, 1);
    }

    if (!content.reducedMotion) {
        card->setScale(kPopFrom);
        card->runAction(engine::ScaleTo::create(kPopSeconds, 1.0f));
    }
    if (content.answerAfter > 0) {
        // An answerAfter of 2 on a counting panel fires at 3.5 s, so the finished number still
        // stands for its full 2 s.
        const float after = (content.counts ? kCountSeconds : 0) + content.answerAfter;
        scheduleOnce(engine::weakCallback(this, [this](float) { answer(); }), after, "answer");
    }
    return true;
}

bool MomentPanel::onTouchBegan(engine::Touch*) {
    if (!passThrough_) return true;
    // Answered at once; the touch goes on to the screen below.
    answer();
    // answer may have destroyed the panel, so no member may be read from here on.
    return false;
}

bool MomentPanel::answerKey(bool confirm) {
    if (confirm) {
        press();
    } else {
        answer();
    }
    return true;
}

void MomentPanel::press() {
    if (isCounting()) {
        number_->finish();
        return;
    }
    answer();
}

void MomentPanel::answer() {
    if (answered_) return;
    answered_ = true;
    // Removal may drop the last other reference; this one keeps the panel alive until the callback
    // has returned.
    engine::RefPtr<MomentPanel> self(this);
    if (number_) number_->finish();
    // Taken out before the removal and run after it, so the callback finds the panel already
    // detached from its parent.
    std::function<void()> done = std::move(onAnswer_);
    removeFromParentAndCleanup(true);
    if (done) done();
}
