#include "game/slotscreen/WinCoinsAnimation.h"

#include <algorithm>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/slotscreen/OneCoinWinAnimation.h"
#include "game/ui/Motion.h"

namespace {
constexpr char kUpdateKey[] = "WinCoinsAnimation::update";
constexpr uint32_t kSpeedXSpread = 20;
constexpr int kSpeedXMin = 4;
constexpr uint32_t kSpeedYSpread = 40;
constexpr int kSpeedYMin = 70;

std::vector<engine::RefPtr<OneCoinWinAnimation>> snapshotOf(const engine::Array* coins) {
    std::vector<engine::RefPtr<OneCoinWinAnimation>> list;
    if (!coins) return list;
    for (const auto& object : *coins) {
        if (auto* coin = dynamic_cast<OneCoinWinAnimation*>(object.get())) list.emplace_back(coin);
    }
    return list;
}
}  // namespace

WinCoinsAnimation* WinCoinsAnimation::animationOnLayer(engine::Layer* layer) {
    return engine::autoreleased(
        engine::create<WinCoinsAnimation>(&WinCoinsAnimation::initWithLayer, layer));
}

WinCoinsAnimation::~WinCoinsAnimation() = default;

bool WinCoinsAnimation::initWithLayer(engine::Layer* layer) {
    if (!engine::Node::init()) return false;
    coins_ = engine::Array::create();
    layer_ = layer;
    endedCount_ = 0;
    coinsNum_ = 10;
    endLineY_ = 160;
    startPoint_ = engine::Point(320, 480);
    rallyPoint_ = engine::Point(100, 40);
    return true;
}

bool WinCoinsAnimation::isRunInProgress() const { return isScheduled(kUpdateKey); }

void WinCoinsAnimation::startAnimation(int coins) {
    // The spin cycle starts a shower at the end of every winning spin; one still going is ended
    // cleanly so its coins neither stay behind nor count into the new run.
    removeCoinsOfRun();
    stopUpdate();
    coins_->removeAllObjects();
    endedCount_ = 0;
    // Reduced motion: a short shower of a few coins.
    coinsNum_ = motion::isReduced() ? std::min(coins, kReducedMotionCoins) : coins;
    buildCoins();
    if (coins_->empty()) return;
    schedule([this](float dt) { update(dt); }, kUpdateInterval, kUpdateKey);
}

void WinCoinsAnimation::buildCoins() {
    engine::Layer* layer = layer_.get();
    if (!layer) return;
    for (int i = 0; i < coinsNum_; ++i) {
        engine::Sprite* sprite = engine::Sprite::create(kCoinImage);
        sprite->setPosition(startPoint_);
        layer->addChild(sprite, kCoinZOrder);
        const uint32_t r1 = engine::random32();
        const uint32_t r2 = engine::random32();
        const uint32_t r3 = engine::random32();
        const int sign = (r3 % 2 == 1) ? 1 : -1;
        const float vx =
            static_cast<float>((static_cast<int>(r1 % kSpeedXSpread) + kSpeedXMin) * sign);
        const float vy = static_cast<float>(static_cast<int>(r2 % kSpeedYSpread) + kSpeedYMin);
        coins_->addObject(OneCoinWinAnimation::create(sprite, vx, vy, this));
    }
}

void WinCoinsAnimation::update(float dt) {
    // A coin's step never ends the run (the end comes from a flight's call-back), but the list
    // is walked over a copy all the same.
    for (const auto& coin : snapshotOf(coins_.get())) coin->update(dt);
}

void WinCoinsAnimation::oneCoinAnimationEnd() {
    endedCount_ += 1;
    if (endedCount_ != static_cast<int>(coins_->count())) return;
    endedCount_ = 0;
    stopUpdate();
    coins_->removeAllObjects();
}

void WinCoinsAnimation::winCoinsAnimationEnd() {
    // Coins in flight finish their flight and clink, but no longer count: a later run must not
    // take their landings for its own.
    for (const auto& coin : snapshotOf(coins_.get())) coin->setDelegate(nullptr);
    endedCount_ = 0;
    stopUpdate();
    coins_->removeAllObjects();
}

void WinCoinsAnimation::skipToEnd() {
    stopUpdate();
    removeCoinsOfRun();
    if (coins_) coins_->removeAllObjects();
    endedCount_ = 0;
}

void WinCoinsAnimation::stopUpdate() { unschedule(kUpdateKey); }

void WinCoinsAnimation::removeCoinsOfRun() {
    for (const auto& coin : snapshotOf(coins_.get())) {
        coin->setDelegate(nullptr);
        if (engine::Sprite* sprite = coin->getTargetSprite()) {
            sprite->stopAllActions();
            sprite->removeFromParentAndCleanup(true);
        }
    }
}
