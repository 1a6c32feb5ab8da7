#pragma once
// AnimationBigWin: the big-win banner. The banner of the win's tier (BIG, MEGA from 15 total bets,
// EPIC from 40) pops up over a shine while 133 coins burst from its centre in a ring and the
// amount counts up on the banner until the last coin lands; then the banner, still showing the
// amount, shrinks away. It is never added to the scene: banner, shine and coins are sprites on
// the layer it was made for. The win was booked before the banner shows; the slot screen's
// meters count with the banner's amount (shownAmount).

#include <array>
#include <vector>

#include "engine/base/RefPtr.h"
#include "game/slot/SlotController.h"
#include "game/slotscreen/WinTierBanner.h"

class CountingLabel;

namespace engine {
class Layer;
class Sprite;
}  // namespace engine

class AnimationBigWin : public BigWinAnimation {
  public:
    static constexpr int kCoinCount = 133;
    static constexpr float kRingRadius = 500;
    static constexpr float kCoinInterval = 0.03f;
    static constexpr float kCoinFlightTime = 1.0f;
    static constexpr float kPopTime = 0.3f;
    static constexpr float kShrinkTime = 0.5f;
    static constexpr int kBannerZOrder = 3;
    static constexpr int kCoinZOrder = 2;
    /// With reduced motion: fewer coins, so a shorter run, and no pop.
    static constexpr int kReducedMotionCoinCount = 30;
    /// The amount counts while the coins fly: until the last has landed.
    static float countTime(int coins) {
        return kCoinInterval * static_cast<float>(coins - 1) + kCoinFlightTime;
    }
    static constexpr float kCountTime = kCoinInterval * (kCoinCount - 1) + kCoinFlightTime;
    /// After a skip the banner shows the whole amount this long before it shrinks.
    static constexpr float kHoldAfterSkip = 0.8f;
    /// Where the amount is written on every tier's banner (its dark plate, in the image's own
    /// points from the bottom left).
    static constexpr engine::Point kAmountOnBanner{280, 62};

    /// A banner for layer after initWithLayer (autoreleased).
    static AnimationBigWin* animationOnLayer(engine::Layer* layer);

    AnimationBigWin() = default;
    ~AnimationBigWin() override;
    /// Creates the shine and the banner at (W · 0.5, H · 1.2 · 0.5), off the layer.
    bool initWithLayer(engine::Layer* layer);
    const char* typeName() const override { return "AnimationBigWin"; }

    /// Starts a run for the win the layer's machine has just booked, with the banner of its
    /// tier. A run still going is ended first: its coins leave the layer, the banner and the
    /// shine come off it and the counters start again.
    void animationStart() override;
    /// Starts a run of a given tier and amount.
    void startRun(WinTier tier, double amount);
    /// The ring of coins.
    void coinsFly();
    /// A coin has landed.
    void flytoEndCallback(engine::Node* coin);
    /// Counts a landing; after the last the banner shrinks.
    void oneCoinFlyEnd();
    /// The banner has shrunk: it leaves the layer, back at scale 1.0.
    void hideBigWinCallback();
    /// Ends the banner at once, without waiting for the coins.
    void animationEnd();
    /// A tap skips the run to its end: the coins and the shine leave, the amount shows whole,
    /// and the banner shrinks after kHoldAfterSkip.
    void skipToEnd();
    /// Everything of the run leaves the layer at once (the next spin starts).
    void clearNow() { endRunNow(); }
    /// The run is being celebrated: the banner is up and neither skipped nor shrinking.
    bool isCelebrating() const;
    /// Anything of the run is on the layer.
    bool isOnLayer() const;
    WinTier getTier() const { return tier_; }
    /// The amount the banner shows now, and the whole amount of the run.
    double shownAmount() const;
    double runAmount() const { return amount_; }

    virtual engine::Sprite* getBigWinImg() const;
    virtual void setBigWinImg(engine::Sprite* banner);
    virtual engine::Sprite* getShineImg() const;
    virtual void setShineImg(engine::Sprite* shine);

    int getFlown() const { return flown_; }
    int getTotal() const { return total_; }
    /// Coins of the current run still in the air.
    std::size_t coinsInFlight() const { return flying_.size(); }

  private:
    engine::Point centre() const;
    void endRunNow();
    void shrinkBanner();
    void removeAmount();

    int flown_ = 0;
    int total_ = 0;
    engine::WeakPtr<engine::Layer> layer_;
    engine::RefPtr<engine::Sprite> bigWinImg_;
    engine::RefPtr<engine::Sprite> shineImg_;
    // The banners of the Big, Mega and Epic tiers; bigWinImg_ is the current run's.
    std::array<engine::RefPtr<engine::Sprite>, 3> tierImgs_;
    engine::RefPtr<CountingLabel> amountLabel_;
    WinTier tier_ = WinTier::None;
    double amount_ = 0;
    bool skipped_ = false;
    int coinCount_ = kCoinCount;
    std::vector<engine::RefPtr<engine::Node>> flying_;
    bool bannerEnding_ = false;
};
