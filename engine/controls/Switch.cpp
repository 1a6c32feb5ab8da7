/*
 * A two-state switch: a tap flips it, a horizontal drag sets it by the side where the finger
 * lifts, and a key press flips it too. These inputs all end in flipTo, which changes the state
 * through setOn and then calls the handler. Calling setOn directly moves the switch without
 * telling the handler. layout derives the thumb's place and what is visible from on_ alone.
 */
#include "engine/controls/Switch.h"

#include <cmath>

#include "engine/actions/IntervalActions.h"
#include "engine/scene/Touch.h"

namespace engine {

namespace {
constexpr float kSlideDuration = 0.2f;
constexpr float kDragThreshold = 5;
constexpr int kSlideTag = 0x5A1;
}  // namespace

ControlSwitch* ControlSwitch::create(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb,
                                     Label* onLabel, Label* offLabel) {
    auto* control = new ControlSwitch();
    if (!control->init(mask, on, off, thumb, onLabel, offLabel)) {
        delete control;
        return nullptr;
    }
    control->autorelease();
    return control;
}

bool ControlSwitch::init(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb, Label* onLabel,
                         Label* offLabel) {
    // Checked before anything is attached, so create can delete a refused control outright. The
    // labels may be null; the mask gives only its size and is not added as a child.
    if (mask == nullptr || on == nullptr || off == nullptr || thumb == nullptr) return false;
    Layer::init();
    ignoreAnchorPointForPosition(false);
    setAnchorPoint({0.5f, 0.5f});
    setTouchEnabled(true);
    setTouchMode(TouchMode::OneByOne);
    mask_ = mask;
    onImage_ = on;
    offImage_ = off;
    thumb_ = thumb;
    onLabel_ = onLabel;
    offLabel_ = offLabel;
    const Size size = mask->getContentSize();
    setContentSize(size);
    const Point centre(size.width / 2, size.height / 2);
    for (Sprite* image : {on, off}) {
        image->setPosition(centre);
        addChild(image, 0);
    }
    if (onLabel_) {
        onLabel_->setPosition(size.width * 0.3f, centre.y);
        addChild(onLabel_.get(), 1);
    }
    if (offLabel_) {
        offLabel_->setPosition(size.width * 0.7f, centre.y);
        addChild(offLabel_.get(), 1);
    }
    addChild(thumb_.get(), 2);
    layout(false);
    return true;
}

void ControlSwitch::setOn(bool on, bool animated) {
    on_ = on;
    layout(animated);
}

void ControlSwitch::layout(bool animated) {
    const Size size = getContentSize();
    const float half = thumb_->getContentSize().width / 2;
    // The thumb stays inside the ends: with a width of 100 and a thumb 30 wide, x is 85 when on
    // and 15 when off.
    const Point spot(on_ ? size.width - half : half, size.height / 2);
    onImage_->setVisible(on_);
    offImage_->setVisible(!on_);
    if (onLabel_) onLabel_->setVisible(on_);
    if (offLabel_) offLabel_->setVisible(!on_);
    // A slide still running would go on pulling the thumb towards its old spot.
    thumb_->stopActionByTag(kSlideTag);
    if (animated) {
        Action* slide = MoveTo::create(kSlideDuration, spot);
        slide->setTag(kSlideTag);
        thumb_->runAction(slide);
    } else {
        thumb_->setPosition(spot);
    }
}

bool ControlSwitch::onTouchBegan(Touch* touch) {
    if (!enabled_ || !isVisibleInTree()) return false;
    const Size size = getContentSize();
    if (!Rect(0, 0, size.width, size.height).containsPoint(convertTouchToNodeSpace(touch)))
        return false;
    moved_ = false;
    touchStart_ = touch->getLocation();
    return true;
}

void ControlSwitch::onTouchMoved(Touch* touch) {
    // Stays set for the rest of the touch, so a drag that comes back to its start is still judged
    // by side, not as a tap.
    if (std::fabs(touch->getLocation().x - touchStart_.x) > kDragThreshold) moved_ = true;
}

void ControlSwitch::onTouchEnded(Touch* touch) {
    bool next = !on_;
    if (moved_) next = convertTouchToNodeSpace(touch).x > getContentSize().width / 2;
    moved_ = false;
    flipTo(next);
}

void ControlSwitch::flipTo(bool next) {
    // A drag released on the current side, or a control disabled during the touch, changes nothing
    // and calls no handler.
    if (next == on_ || !enabled_) return;
    // The handler may drop the control's last owner.
    RefPtr<ControlSwitch> keep(this);
    setOn(next, true);
    if (handler_) {
        // Called through a copy, so the handler may replace handler_ while it runs.
        auto handler = handler_;
        handler(this);
    }
}

bool ControlSwitch::pressByKey() {
    if (!enabled_) return false;
    flipTo(!on_);
    return true;
}

void ControlSwitch::onTouchCancelled(Touch* touch) { moved_ = false; }

}  // namespace engine
