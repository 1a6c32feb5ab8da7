/*
 * Turns a progress value t into changes of a node's properties. An action stores its goal in init;
 * those that begin from the node's present state read it in startWithTarget, and update then
 * writes a value in between. Starting must therefore come before updating, and starting again
 * reads the node afresh, so a relative action adds to its earlier result. The easing actions
 * change no property themselves: they pass start, stop and a reshaped t on to an inner action.
 */
#include "engine/actions/IntervalActions.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {
// A failed init deletes the object and gives nullptr, so an action reaches the autorelease pool
// only after its init has succeeded.
template <class T, class... Args>
T* make(Args&&... args) {
    T* action = new T();
    if (!action->init(std::forward<Args>(args)...)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

// Rounding can leave the result slightly off `to` at t = 1, which is why ScaleTo tests for the end
// itself. t is not clamped, so a value above 1 goes past `to`.
float lerp(float from, float to, float t) { return from + (to - from) * t; }

// Rounds to the nearest value instead of cutting off: from 0 to 255 at t = 0.5 gives 127.5, which
// becomes 128.
std::uint8_t lerpByte(std::uint8_t from, std::uint8_t to, float t) {
    return static_cast<std::uint8_t>(std::lround(lerp(from, to, t)));
}

// One coordinate of a cubic Bézier curve. The four weights add up to 1: at t = 0.5 they are 1/8,
// 3/8, 3/8 and 1/8, so the points 0, 0, 8 and 8 give 4.
float bezierAt(float a, float b, float c, float d, float t) {
    float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}
}  // namespace

// --- MoveTo / MoveBy ---------------------------------------------------------------------------

MoveTo* MoveTo::create(float duration, Point position) { return make<MoveTo>(duration, position); }

bool MoveTo::init(float duration, Point position) {
    end_ = position;
    return initWithDuration(duration);
}

// The offset is worked out here and not in init because it depends on where the node is now: a
// move to (100, 0) from (40, 0) gets the delta (60, 0).
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
    delta_ = end_ - start_;
}

void MoveTo::update(float t) {
    // The last step sets the goal itself, so rounding in the sum cannot leave the node a fraction
    // away from it.
    if (target_) target_->setPosition(t >= 1 ? end_ : start_ + delta_ * t);
}

MoveBy* MoveBy::create(float duration, Point delta) { return make<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, Point delta) {
    delta_ = delta;
    return initWithDuration(duration);
}

// delta_ stays as init set it, so a second run moves the node by the same offset again, from
// wherever it then is.
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveBy::update(float t) {
    // There is no special case for the end, so an eased t above 1 carries the node past its goal
    // and back.
    if (target_) target_->setPosition(start_ + delta_ * t);
}

// --- scale and rotation ------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) {
    return make<ScaleTo>(duration, scale, scale);
}
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return make<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return initWithDuration(duration);
}

// ScaleBy also relies on the start factors read here to work out its goal.
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(t >= 1 ? endX_ : lerp(startX_, endX_, t));
    target_->setScaleY(t >= 1 ? endY_ : lerp(startY_, endY_, t));
}

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

// init stores the factors as a goal for now, and startWithTarget replaces it once the node's scale
// is known. byX_ and byY_ keep the factors themselves, so that a second start does not multiply an
// old product.
ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    ScaleBy* action = new ScaleBy();
    action->init(duration, scaleX, scaleY);
    action->byX_ = scaleX;
    action->byY_ = scaleY;
    action->autorelease();
    return action;
}

// The base call must come first, as it fills startX_ and startY_. A node at scale 2 with a factor
// of 1.5 gets the goal 3, and the inherited update does the rest.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

RotateBy* RotateBy::create(float duration, float deltaAngle) {
    return make<RotateBy>(duration, deltaAngle);
}

bool RotateBy::init(float duration, float deltaAngle) {
    delta_ = deltaAngle;
    return initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

// The angle is not wrapped, so a delta of 720 makes two full turns.
void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateTo* RotateTo::create(float duration, float angle) { return make<RotateTo>(duration, angle); }

bool RotateTo::init(float duration, float angle) {
    end_ = angle;
    return initWithDuration(duration);
}

// fmod keeps the sign of its first argument, so the difference lies between -360 and 360, and one
// full turn added or taken away brings it into -180..180. From 350 to 10 the difference is -340,
// which becomes 20.
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = std::fmod(target->getRotation(), 360.0f);
    delta_ = std::fmod(end_ - start_, 360.0f);
    if (delta_ > 180) delta_ -= 360;
    if (delta_ < -180) delta_ += 360;
}

void RotateTo::update(float t) {
    // The final angle can differ from end_ by a whole turn: going from 350 to 10 ends at 370, the
    // same direction.
    if (target_) target_->setRotation(start_ + delta_ * t);
}

// --- opacity and colour ------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    return make<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, std::uint8_t opacity) {
    to_ = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerpByte(from_, to_, t));
}

FadeIn* FadeIn::create(float duration) {
    FadeIn* action = new FadeIn();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

// Begins at 0 whatever opacity the node has, so there is no start value to read and no
// startWithTarget here.
void FadeIn::update(float t) {
    if (target_) target_->setOpacity(lerpByte(0, 255, t));
}

FadeOut* FadeOut::create(float duration) {
    FadeOut* action = new FadeOut();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

// Begins at 255, so a half transparent node first jumps to nearly opaque.
void FadeOut::update(float t) {
    if (target_) target_->setOpacity(lerpByte(255, 0, t));
}

TintTo* TintTo::create(float duration, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return make<TintTo>(duration, Color3B{red, green, blue});
}

bool TintTo::init(float duration, Color3B color) {
    to_ = color;
    return initWithDuration(duration);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (target_)
        target_->setColor({lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t),
                           lerpByte(from_.b, to_.b, t)});
}

// --- Bézier ------------------------------------------------------------------------------------

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    return make<BezierBy>(duration, config);
}

bool BezierBy::init(float duration, const BezierConfig& config) {
    config_ = config;
    return initWithDuration(duration);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

// The curve begins at 0, so its result is an offset: the node is at start_ when t = 0 and at
// start_ + endPosition when t = 1.
void BezierBy::update(float t) {
    if (!target_) return;
    float x =
        bezierAt(0, config_.controlPoint1.x, config_.controlPoint2.x, config_.endPosition.x, t);
    float y =
        bezierAt(0, config_.controlPoint1.y, config_.controlPoint2.y, config_.endPosition.y, t);
    target_->setPosition(start_ + Point(x, y));
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    BezierTo* action = new BezierTo();
    action->init(duration, config);
    // A separate copy is needed because startWithTarget overwrites config_; a later start from
    // another place works out its offsets from this one.
    action->absolute_ = config;
    action->autorelease();
    return action;
}

// Makes the absolute points relative to start_, which the base call has just read, so that the
// inherited update fits. An end of (100, 50) with a start of (30, 20) is stored as (70, 30).
void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    config_.controlPoint1 = absolute_.controlPoint1 - start_;
    config_.controlPoint2 = absolute_.controlPoint2 - start_;
    config_.endPosition = absolute_.endPosition - start_;
}

// --- delay and blink ---------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
    DelayTime* action = new DelayTime();
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

Blink* Blink::create(float duration, unsigned times) { return make<Blink>(duration, times); }

bool Blink::init(float duration, unsigned times) {
    // At least one, because update divides by times_.
    times_ = times == 0 ? 1 : times;
    return initWithDuration(duration);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

// Each of the times_ slices is hidden in its first half and visible in its second. With 2 blinks a
// slice is 0.5: t = 0.1 hides the node, and t = 0.4 shows it, as 0.4 is over 0.25.
void Blink::update(float t) {
    if (!target_) return;
    float slice = 1.0f / static_cast<float>(times_);
    float m = std::fmod(t, slice);
    target_->setVisible(t >= 1 ? originalVisible_ : m > slice / 2);
}

// A stop in a hidden half must not leave the node hidden. The visibility is put back before the
// base stop because that needs target_.
void Blink::stop() {
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

// --- easing ------------------------------------------------------------------------------------

bool ActionEase::init(ActionInterval* inner) {
    // Failing here makes the create functions return nullptr for a null inner action.
    if (inner == nullptr) return false;
    inner_ = inner;
    // Taking over the inner duration means that easing changes the pace but not the length.
    return initWithDuration(inner->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

// The inner action is stopped too, so that one such as Blink can put the node back. inner_ is not
// tested, so init must have succeeded.
void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

// At the end the inner action gets exactly 1, whatever the curve gives, so it reaches its goal.
void ActionEase::update(float t) { inner_->update(t >= 1 ? 1 : ease(t)); }

EaseIn* EaseIn::create(ActionInterval* inner, float rate) {
    EaseIn* action = make<EaseIn>(inner);
    if (action) action->rate_ = rate;
    return action;
}

// With a rate of 2, t = 0.5 gives 0.25.
float EaseIn::ease(float t) const { return std::pow(t, rate_); }

EaseOut* EaseOut::create(ActionInterval* inner, float rate) {
    EaseOut* action = make<EaseOut>(inner);
    if (action) action->rate_ = rate;
    return action;
}

// With a rate of 2, t = 0.25 gives 0.5.
float EaseOut::ease(float t) const { return std::pow(t, 1 / rate_); }

EaseInOut* EaseInOut::create(ActionInterval* inner, float rate) {
    EaseInOut* action = make<EaseInOut>(inner);
    if (action) action->rate_ = rate;
    return action;
}

// Two mirrored halves that meet at 0.5. With a rate of 2, t = 0.25 gives 0.5 * 0.25 = 0.125, and t
// = 0.75 gives 1 - 0.125 = 0.875.
float EaseInOut::ease(float t) const {
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate_);
    return 1.0f - 0.5f * std::pow(2 - t, rate_);
}

EaseBackOut* EaseBackOut::create(ActionInterval* inner) { return make<EaseBackOut>(inner); }

// After the shift the end lies at 0, where the cubic part vanishes and leaves 1. In between the
// result can pass 1: t = 0.5 gives about 1.088.
float EaseBackOut::ease(float t) const {
    constexpr float kOvershoot = 1.70158f;
    t -= 1;
    return t * t * ((kOvershoot + 1) * t + kOvershoot) + 1;
}

}  // namespace engine
