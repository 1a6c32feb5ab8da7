/*
 * Computes a coin's whole path up front and then plays it back, one stored point per update.
 * initWithImageView fills the path, update walks it with index_, and the update after the last
 * point starts flyto, whose action sequence ends in flytoEndCallback. The weak delegate supplies
 * the start point, floor line and rally point, and is told once when the coin is done.
 */
#include "game/slotscreen/OneCoinWinAnimation.h"

#include <cmath>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/scene/Sprite.h"
#include "game/resources/ResourcesManager.h"
#include "game/slotscreen/MyPoint.h"
#include "game/slotscreen/WinCoinsAnimation.h"

OneCoinWinAnimation* OneCoinWinAnimation::create(engine::Sprite* sprite, float vx, float vy,
                                                 WinCoinsAnimation* delegate) {
    return engine::autoreleased(engine::create<OneCoinWinAnimation>(
        &OneCoinWinAnimation::initWithImageView, sprite, vx, vy, delegate));
}

bool OneCoinWinAnimation::initWithImageView(engine::Sprite* sprite, float vx, float vy,
                                            WinCoinsAnimation* delegate) {
    setPath(engine::Array::create());
    index_ = 0;
    vx_ = vx;
    vy_ = vy;
    active_ = true;
    setTargetSprite(sprite);
    setDelegate(delegate);
    // Comes last because it reads the velocities, the delegate and the path array set above.
    initPath();
    return true;
}

engine::Sprite* OneCoinWinAnimation::getTargetSprite() const { return targetSprite_.get(); }
void OneCoinWinAnimation::setTargetSprite(engine::Sprite* sprite) { targetSprite_ = sprite; }
WinCoinsAnimation* OneCoinWinAnimation::getDelegate() const { return delegate_.get(); }
void OneCoinWinAnimation::setDelegate(WinCoinsAnimation* delegate) { delegate_ = delegate; }

void OneCoinWinAnimation::initPath() {
    WinCoinsAnimation* owner = getDelegate();
    // Without a delegate the path stays empty; the first update then ends the coin, and flyto
    // returns without a flight.
    if (!owner || !path_) return;
    path_->removeAllObjects();
    // Single precision throughout, as the path's figures were worked out; only the hop's
    // starting speed is computed in double.
    engine::Point p = owner->getStartPoint();
    const float endLine = owner->getEndLineY();
    path_->addObject(MyPoint::create(p.x, p.y));
    const float dx = vx_ * kStepTime;
    const float vy0 = vy_;
    float v = vy0;
    int bounces = kBounces;
    for (;;) {
        p = engine::Point(p.x + dx, p.y + v * kStepTime);
        // A point below the line is not stored. Its height is replaced by the lifted one, from
        // which the next hop's first point is computed, while the sideways step is kept.
        if (p.y >= endLine) {
            path_->addObject(MyPoint::create(p.x, p.y));
            v = v - kGravity;
            continue;
        }
        if (bounces == 0) break;
        p.y = endLine + kBounceLift;
        // The exponent runs from 1 to 4 as bounces falls from 4 to 1: a starting speed of 100
        // gives hops of 60, 36, 21.6 and 12.96.
        const double speed = std::pow(static_cast<double>(kBounceFactor), kBounces + 1 - bounces) *
                             static_cast<double>(vy0);
        v = static_cast<float>(speed);
        bounces -= 1;
    }
}

void OneCoinWinAnimation::update(float) {
    if (!active_) return;
    if (path_ && index_ < static_cast<int>(path_->count())) {
        auto* point = path_->at<MyPoint>(static_cast<size_t>(index_));
        if (point && targetSprite_) targetSprite_->setPosition(point->getX(), point->getY());
        index_ += 1;
        return;
    }
    // Cleared before the flight starts, so further updates return at once and cannot start a
    // second one.
    active_ = false;
    flyto();
}

void OneCoinWinAnimation::flyto() {
    WinCoinsAnimation* owner = getDelegate();
    if (!targetSprite_ || !owner) return;
    targetSprite_->runAction(engine::Sequence::create(
        engine::DelayTime::create(kFlightWait),
        engine::MoveTo::create(kFlightTime, owner->getRallyPoint()),
        engine::FadeOut::create(kFadeTime),
        engine::CallFuncN::create(this, &OneCoinWinAnimation::flytoEndCallback)));
}

void OneCoinWinAnimation::flytoEndCallback(engine::Node*) {
    if (targetSprite_) targetSprite_->removeFromParentAndCleanup(true);
    if (WinCoinsAnimation* owner = getDelegate()) owner->oneCoinAnimationEnd();
    setDelegate(nullptr);
    ResourcesManager::sharedResourcesManager()->playEffect(WinCoinsAnimation::kClinkSound);
}
