/*
 * Runs a big win's celebration with sprites placed on another layer. startRun clears the previous
 * run, puts up the shine and the banner and calls coinsFly; each coin's sequence ends in
 * flytoEndCallback, and the landing that brings flown_ up to total_ starts the shrinking.
 * skipToEnd and animationEnd reach the shrinking early, and bannerEnding_ keeps a later landing
 * from starting it again. flying_ holds the coins still in the air, so that a skip or a new run
 * can take them off the layer.
 */
#include "game/slotscreen/AnimationBigWin.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/core/Random.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/player/NumberFormat.h"
#include "game/resources/ResourcesManager.h"
#include "game/slot/GameLayer.h"
#include "game/slot/Reelvane.h"
#include "game/ui/CountingLabel.h"
#include "game/ui/DesignSize.h"
#include "game/ui/Motion.h"

namespace {
constexpr double kDesignWidth = design::kWidth;
constexpr double kDesignHeight = design::kHeight;
// In the order of tierIndex: 0 big, 1 mega, 2 epic. A changed order here would put the wrong
// banner on a win.
constexpr const char* kTierImages[] = {"bigwin@2x.png", "megawin@2x.png", "epicwin@2x.png"};
constexpr float kAmountSize = 60;
constexpr engine::Size kAmountBox{260, 80};
constexpr char kShineImage[] = "shine@2x.png";
constexpr char kCoinImage[] = "Coin@2x.png";
constexpr char kClinkSound[] = "getcoin.wav";
// Angles are drawn in hundredths of a radian over one turn.
constexpr uint32_t kAngleSteps = 628;
// About one landing in five clinks.
constexpr uint32_t kClinkOneIn = 5;
}  // namespace

AnimationBigWin* AnimationBigWin::animationOnLayer(engine::Layer* layer) {
    return engine::autoreleased(
        engine::create<AnimationBigWin>(&AnimationBigWin::initWithLayer, layer));
}

AnimationBigWin::~AnimationBigWin() = default;

engine::Point AnimationBigWin::centre() const {
    // Computed in double precision, as the banner's place always was: (480, 384).
    return engine::Point(static_cast<float>(kDesignWidth * 0.5),
                         static_cast<float>(kDesignHeight * 1.2 * 0.5));
}

bool AnimationBigWin::initWithLayer(engine::Layer* layer) {
    if (!engine::Node::init()) return false;
    layer_ = layer;
    setShineImg(engine::Sprite::create(kShineImage));
    for (std::size_t i = 0; i < tierImgs_.size(); ++i) {
        tierImgs_[i] = engine::Sprite::create(kTierImages[i]);
        tierImgs_[i]->setPosition(centre());
    }
    // Stands in until a run picks its own tier, so getBigWinImg has a banner to return before the
    // first run.
    setBigWinImg(tierImgs_[0].get());
    shineImg_->setPosition(centre());
    return true;
}

namespace {
// Every tier but Mega and Epic, None included, falls to the first banner.
std::size_t tierIndex(WinTier tier) {
    switch (tier) {
        case WinTier::Mega:
            return 1;
        case WinTier::Epic:
            return 2;
        default:
            return 0;
    }
}
}  // namespace

engine::Sprite* AnimationBigWin::getBigWinImg() const { return bigWinImg_.get(); }
void AnimationBigWin::setBigWinImg(engine::Sprite* banner) { bigWinImg_ = banner; }
engine::Sprite* AnimationBigWin::getShineImg() const { return shineImg_.get(); }
void AnimationBigWin::setShineImg(engine::Sprite* shine) { shineImg_ = shine; }

// Judges the win as a multiple of the total bet: 600 coins on a bet of 30 hand 20 to winTierOf.
// Without a GameLayer or a machine both numbers are 0, and the test on totalBet avoids a division
// by zero.
void AnimationBigWin::animationStart() {
    auto* slot = dynamic_cast<GameLayer*>(layer_.get());
    Reelvane* machine = slot ? slot->getReelvane() : nullptr;
    const double win = machine ? static_cast<double>(machine->getWinCoinsWhole()) : 0;
    const double totalBet = machine ? machine->getTotalBet() : 0;
    const WinTier tier = winTierOf(totalBet > 0 ? static_cast<float>(win / totalBet) : 0);
    // A win too small for any tier still gets the big banner, since the caller has already asked
    // for a celebration.
    startRun(tier == WinTier::None ? WinTier::Big : tier, win);
}

void AnimationBigWin::startRun(WinTier tier, double amount) {
    engine::Layer* layer = layer_.get();
    if (!layer || !shineImg_) return;
    // Must come before setBigWinImg: it takes down the banner that bigWinImg_ still names. After a
    // change of tier the old banner would stay on the layer.
    endRunNow();
    tier_ = tier;
    amount_ = std::max(0.0, amount);
    setBigWinImg(tierImgs_[tierIndex(tier)].get());
    if (!bigWinImg_) return;
    // Reduced motion: fewer coins, so a shorter run, and no pop.
    const bool reduced = motion::isReduced();
    coinCount_ = reduced ? kReducedMotionCoinCount : kCoinCount;
    layer->addChild(shineImg_.get(), kBannerZOrder);
    layer->addChild(bigWinImg_.get(), kBannerZOrder);
    if (!reduced) {
        bigWinImg_->setScale(0.1f);
        bigWinImg_->runAction(engine::ScaleTo::create(kPopTime, 1.0f));
    }
    // The count ends with the last landing: 0.03 · 132 + 1 = 4.96 seconds for 133 coins, 0.03 · 29
    // + 1 = 1.87 seconds for 30.
    amountLabel_ = CountingLabel::create(
        amount_, countTime(coinCount_), [](double value) { return NumberFormat::grouped(value); },
        kAmountSize, kAmountBox);
    amountLabel_->setName("winAmount");
    amountLabel_->setPosition(kAmountOnBanner);
    // As a child of the banner the amount pops and shrinks with it.
    bigWinImg_->addChild(amountLabel_.get(), 1);
    coinsFly();
}

bool AnimationBigWin::isCelebrating() const { return isOnLayer() && !skipped_ && !bannerEnding_; }

// Coins are asked for as well as the banner, because after animationEnd the banner can be gone
// while coins are still flying.
bool AnimationBigWin::isOnLayer() const {
    return (bigWinImg_ && bigWinImg_->getParent()) || !flying_.empty();
}

// Once the label is gone this gives the whole amount, so a meter that follows it ends on the full
// win.
double AnimationBigWin::shownAmount() const {
    return amountLabel_ && amountLabel_->getParent() ? amountLabel_->shown() : amount_;
}

void AnimationBigWin::skipToEnd() {
    if (!isCelebrating()) return;
    skipped_ = true;
    // Coins removed here never reach flytoEndCallback, so flown_ stays short of total_ and no
    // landing starts the shrinking.
    for (const auto& coin : flying_) {
        coin->stopAllActions();
        coin->removeFromParentAndCleanup(true);
    }
    flying_.clear();
    if (shineImg_) {
        shineImg_->stopAllActions();
        shineImg_->removeFromParentAndCleanup(true);
    }
    if (amountLabel_) amountLabel_->finish();
    if (!bigWinImg_) return;
    // A skip during the 0.3 seconds of the pop finds the banner part grown; it must stand at full
    // size while the amount is held.
    bigWinImg_->stopAllActions();
    bigWinImg_->setScale(1.0f);
    // Set before the hold, so a second tap or animationEnd during it changes nothing.
    bannerEnding_ = true;
    bigWinImg_->runAction(engine::Sequence::create(
        engine::DelayTime::create(kHoldAfterSkip), engine::ScaleTo::create(kShrinkTime, 0.01f),
        engine::CallFunc::create(this, &AnimationBigWin::hideBigWinCallback)));
}

void AnimationBigWin::coinsFly() {
    engine::Layer* layer = layer_.get();
    flown_ = 0;
    total_ = coinCount_;
    if (!layer) return;
    const engine::Point c = centre();
    // All coins are added at once and wait at the centre under the banner (z-order 2 against 3).
    // Coin 10 leaves after 0.3 seconds and lands at 1.3.
    for (int i = 0; i < coinCount_; ++i) {
        const uint32_t r = engine::random32();
        // The remainder runs from 0 to 627, so the angle from 0 to 6.27. A remainder of 157 gives
        // 1.57 radians and a target almost straight above the centre, near (480.4, 884).
        const float angle = static_cast<float>(r % kAngleSteps) / 100.0f;
        const engine::Point target(c.x + kRingRadius * std::cos(angle),
                                   c.y + kRingRadius * std::sin(angle));
        engine::Sprite* coin = engine::Sprite::create(kCoinImage);
        coin->setPosition(c);
        layer->addChild(coin, kCoinZOrder);
        flying_.emplace_back(coin);
        coin->runAction(engine::Sequence::create(
            engine::DelayTime::create(kCoinInterval * static_cast<float>(i)),
            engine::MoveTo::create(kCoinFlightTime, target),
            engine::CallFuncN::create(this, &AnimationBigWin::flytoEndCallback)));
    }
}

void AnimationBigWin::flytoEndCallback(engine::Node* coin) {
    if (coin) {
        // This is the last step of the coin's own sequence, so it is removed without cleanup. The
        // reference in flying_ keeps the coin alive until it is erased below.
        coin->removeFromParentAndCleanup(false);
        auto it = std::find(flying_.begin(), flying_.end(), coin);
        if (it != flying_.end()) flying_.erase(it);
    }
    oneCoinFlyEnd();
    if (engine::random32() % kClinkOneIn == 0) {
        ResourcesManager::sharedResourcesManager()->playEffect(kClinkSound);
    }
}

void AnimationBigWin::oneCoinFlyEnd() {
    flown_ += 1;
    // After animationEnd the remaining coins still land and count, but the last one must not start
    // a second shrinking.
    if (flown_ == total_ && !bannerEnding_) shrinkBanner();
}

void AnimationBigWin::shrinkBanner() {
    bannerEnding_ = true;
    if (amountLabel_) amountLabel_->finish();
    if (shineImg_) {
        shineImg_->stopAllActions();
        shineImg_->removeFromParentAndCleanup(true);
    }
    if (!bigWinImg_) return;
    bigWinImg_->runAction(engine::Sequence::create(
        engine::ScaleTo::create(kShrinkTime, 0.01f),
        engine::CallFunc::create(this, &AnimationBigWin::hideBigWinCallback)));
}

void AnimationBigWin::hideBigWinCallback() {
    removeAmount();
    if (!bigWinImg_) return;
    bigWinImg_->removeFromParentAndCleanup(true);
    // The tier sprites are reused, and startRun sets no scale under reduced motion: a banner left
    // at 0.01 would be all but invisible in such a run.
    bigWinImg_->setScale(1.0f);
}

// Each run makes a new label while the banner sprite is kept, so an old label left on it would
// show under the next amount.
void AnimationBigWin::removeAmount() {
    if (!amountLabel_) return;
    amountLabel_->finish();
    amountLabel_->removeFromParentAndCleanup(true);
    amountLabel_ = nullptr;
}

// Does nothing when no banner is up or it is already ending. Coins in the air fly on to their
// landing.
void AnimationBigWin::animationEnd() {
    if (bannerEnding_ || !bigWinImg_ || !bigWinImg_->getParent()) return;
    shrinkBanner();
}

void AnimationBigWin::endRunNow() {
    for (const auto& coin : flying_) {
        coin->stopAllActions();
        coin->removeFromParentAndCleanup(true);
    }
    flying_.clear();
    flown_ = 0;
    total_ = 0;
    bannerEnding_ = false;
    skipped_ = false;
    removeAmount();
    if (shineImg_) {
        shineImg_->stopAllActions();
        shineImg_->removeFromParentAndCleanup(true);
    }
    if (bigWinImg_) {
        // Cuts off a hold or shrinking still under way; its hideBigWinCallback would otherwise
        // take the next run's banner off the layer.
        bigWinImg_->stopAllActions();
        bigWinImg_->removeFromParentAndCleanup(true);
        bigWinImg_->setScale(1.0f);
    }
}
