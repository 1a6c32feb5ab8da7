/*
 * Animates a number by recomputing it from the elapsed time on each frame. init fixes the target
 * and duration, onEnter starts the per-frame update while time remains, and finish ends the count,
 * early or on time, by landing exactly on the target. Text changes go through show, which skips a
 * value already on display.
 */
#include "game/ui/CountingLabel.h"

#include <algorithm>
#include <cmath>

#include "game/ui/ScreenParts.h"

CountingLabel* CountingLabel::create(double target, float seconds, Format format, float fontSize,
                                     engine::Size box) {
    return engine::createAutoreleased<CountingLabel>(target, seconds, std::move(format), fontSize,
                                                     box);
}

bool CountingLabel::init(double target, float seconds, Format format, float fontSize,
                         engine::Size box) {
    if (!engine::Label::init("", "Arial", fontSize, box, engine::HAlign::Center,
                             engine::VAlign::Center))
        return false;
    format_ = std::move(format);
    target_ = std::max(0.0, target);
    seconds_ = std::max(0.0f, seconds);
    fontSize_ = fontSize;
    show(seconds_ > 0 ? 0 : target_);
    return true;
}

void CountingLabel::onEnter() {
    engine::Label::onEnter();
    // A zero duration never counts as counting, so update never divides by it.
    if (isCounting()) scheduleUpdate();
}

void CountingLabel::update(float dt) {
    elapsed_ += dt;
    if (!isCounting()) {
        finish();
        return;
    }
    // Eased out: quick at first, slowing towards the end, as a meter winding up.
    const double t = static_cast<double>(elapsed_) / seconds_;
    // With a target of 1000 over 2 s, t is 0.5 after 1 s and 750 is shown.
    show(std::floor(target_ * (1 - (1 - t) * (1 - t))));
}

void CountingLabel::finish() {
    elapsed_ = seconds_;
    unscheduleUpdate();
    show(target_);
}

void CountingLabel::show(double value) {
    // shown_ starts at -1, which no clamped target can equal, so the first call writes the text.
    if (value == shown_) return;
    shown_ = value;
    const std::string text = format_ ? format_(value) : ScreenParts::wholeNumber(value);
    if (getDimensions().width > 0) {
        ScreenParts::setOneLine(this, text, fontSize_);
    } else {
        setString(text);
    }
}
