#pragma once
// AnimationBigWin: the big-win banner. The banner pops up over a shine while 133 coins burst from
// its centre in a ring; when the last coin has landed the banner shrinks away. It is never added
// to the scene: banner, shine and coins are sprites on the layer it was made for.

#include <vector>

#include "engine/base/RefPtr.h"
#include "game/slot/SlotController.h"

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

    /// A banner for layer after initWithLayer (autoreleased).
    static AnimationBigWin* animationOnLayer(engine::Layer* layer);

    AnimationBigWin() = default;
    ~AnimationBigWin() override;
    /// Creates the shine and the banner at (W · 0.5, H · 1.2 · 0.5), off the layer.
    bool initWithLayer(engine::Layer* layer);
    const char* typeName() const override { return "AnimationBigWin"; }

    /// Starts a run. A run still going is ended first: its coins leave the layer, the banner and
    /// the shine come off it and the counters start again.
    void animationStart() override;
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
    /// A tap skips the run: coins, shine and banner leave the layer at once.
    void skipToEnd() { endRunNow(); }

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

    int flown_ = 0;
    int total_ = 0;
    engine::WeakPtr<engine::Layer> layer_;
    engine::RefPtr<engine::Sprite> bigWinImg_;
    engine::RefPtr<engine::Sprite> shineImg_;
    std::vector<engine::RefPtr<engine::Node>> flying_;
    bool bannerEnding_ = false;
};
