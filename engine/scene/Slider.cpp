/*
 * Turns touches and key steps into a value from 0 to 1 and places the thumb and fill to match.
 * Touch positions pass through valueAt and key steps through stepByKey; both end in changeTo,
 * which runs the changed handler, while letGo runs the released one. layout works from value_,
 * inset_ and the content size, so init sets the size and inset before calling it.
 */
#include "engine/scene/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Touch.h"

namespace engine {

ControlSlider* ControlSlider::create(Sprite* track, Sprite* fill, Sprite* thumb) {
    auto* control = new ControlSlider();
    if (!control->init(track, fill, thumb)) {
        delete control;
        return nullptr;
    }
    control->autorelease();
    return control;
}

bool ControlSlider::init(Sprite* track, Sprite* fill, Sprite* thumb) {
    if (track == nullptr || fill == nullptr || thumb == nullptr) return false;
    Layer::init();
    ignoreAnchorPointForPosition(false);
    setAnchorPoint({0.5f, 0.5f});
    setTouchEnabled(true);
    setTouchMode(TouchMode::OneByOne);
    track_ = track;
    thumb_ = thumb;
    fill_ = ProgressTimer::create(fill);
    if (!fill_) return false;
    fill_->setType(ProgressType::Bar);
    fill_->setMidpoint({0, 0.5f});
    fill_->setBarChangeRate({1, 0});

    const Size size = track->getContentSize();
    setContentSize(size);
    // Half the thumb's width keeps it inside the track at both ends; the cap at half the track
    // keeps the span from going negative. A 200 wide track with a 40 wide thumb gives 20.
    inset_ = std::min(thumb->getContentSize().width / 2, size.width / 2);
    const Point centre(size.width / 2, size.height / 2);
    track_->setPosition(centre);
    fill_->setPosition(centre);
    addChild(track_.get(), 0);
    addChild(fill_.get(), 1);
    addChild(thumb_.get(), 2);
    layout();
    return true;
}

void ControlSlider::setValue(float value) {
    value_ = std::clamp(value, 0.0f, 1.0f);
    layout();
}

void ControlSlider::layout() {
    const Size size = getContentSize();
    // With width 200, inset 20 and value 0.25, x is 60 and the fill shows 30 percent: it ends
    // under the thumb's centre, so it differs from the value.
    const float x = inset_ + value_ * (size.width - 2 * inset_);
    thumb_->setPosition(x, size.height / 2);
    fill_->setPercentage(size.width > 0 ? 100 * x / size.width : 0);
}

float ControlSlider::valueAt(Touch* touch) const {
    const float span = getContentSize().width - 2 * inset_;
    if (span <= 0) return value_;
    return std::clamp((convertTouchToNodeSpace(touch).x - inset_) / span, 0.0f, 1.0f);
}

void ControlSlider::follow(Touch* touch) { changeTo(valueAt(touch)); }

void ControlSlider::changeTo(float value) {
    const float next = std::clamp(value, 0.0f, 1.0f);
    if (next == value_) return;
    // The handler may drop the last other reference to this slider.
    RefPtr<ControlSlider> keep(this);
    setValue(next);
    if (changed_) {
        // Run a copy, since the handler may replace changed_ while it runs.
        auto handler = changed_;
        handler(this);
    }
}

void ControlSlider::letGo() {
    RefPtr<ControlSlider> keep(this);
    if (released_) {
        auto handler = released_;
        handler(this);
    }
}

bool ControlSlider::stepByKey(int direction) {
    if (!enabled_) return false;
    // To the next whole step, so that a value a finger left between steps lands on one.
    const float steps = value_ / kKeyStep;
    // From 0.34 a right step gives 0.4 and a left step 0.3. The 1e-3 margin makes a value a
    // rounding error away from a step count as on it, so the key still moves a full step.
    const float next = direction > 0 ? std::floor(steps + 1e-3f) + 1 : std::ceil(steps - 1e-3f) - 1;
    const float before = value_;
    changeTo(next * kKeyStep);
    if (value_ != before) letGo();
    return true;
}

bool ControlSlider::onTouchBegan(Touch* touch) {
    if (!enabled_ || !isVisibleInTree()) return false;
    const Size size = getContentSize();
    const float height = std::max(size.height, kMinTouchHeight);
    const Rect area(0, (size.height - height) / 2, size.width, height);
    if (!area.containsPoint(convertTouchToNodeSpace(touch))) return false;
    follow(touch);
    return true;
}

void ControlSlider::onTouchMoved(Touch* touch) {
    if (enabled_) follow(touch);
}

void ControlSlider::onTouchEnded(Touch* touch) {
    if (!enabled_) return;
    follow(touch);
    letGo();
}

void ControlSlider::onTouchCancelled(Touch*) {}

}  // namespace engine
