#pragma once
// WinCoinsAnimation: the coin shower of an ordinary win. A few coins jump out of the start point,
// bounce along the floor line and fly to the rally point by the coin counter, each with a clink.
// It is a node only for its scheduled update (it draws nothing); the coins are sprites on the
// layer it was made for. The machine model keeps one per visit (see SlotController.h).

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Values.h"
#include "game/slot/SlotController.h"

namespace engine {
class Layer;
}

class WinCoinsAnimation : public CoinShowerAnimation {
  public:
    static constexpr float kUpdateInterval = 0.016f;
    static constexpr int kCoinZOrder = 2;
    /// At most this many coins a shower with reduced motion.
    static constexpr int kReducedMotionCoins = 3;
    static constexpr char kCoinImage[] = "Coin@2x.png";
    static constexpr char kClinkSound[] = "getcoin.wav";

    /// A shower with the default settings that draws its coins on layer (autoreleased).
    static WinCoinsAnimation* animationOnLayer(engine::Layer* layer);

    WinCoinsAnimation() = default;
    ~WinCoinsAnimation() override;
    bool initWithLayer(engine::Layer* layer);
    const char* typeName() const override { return "WinCoinsAnimation"; }

    /// Starts a run of coins. A run still going is ended first: its coins leave the layer.
    void startAnimation(int coins) override;
    /// Every coin one step further (the shower's timer).
    void update(float dt) override;
    /// A coin has finished; after the last one the run ends.
    void oneCoinAnimationEnd();
    /// Stops the run at once: hopping coins stay where they are, flying coins finish their flight.
    void winCoinsAnimationEnd() override;
    /// A tap skips the run: every coin of it leaves the layer at once.
    void skipToEnd();

    virtual int getCoinsNum() const { return coinsNum_; }
    virtual void setCoinsNum(int coins) { coinsNum_ = coins; }
    virtual float getEndLineY() const { return endLineY_; }
    void setEndLineY(float y) override { endLineY_ = y; }
    virtual const engine::Point& getStartPoint() const { return startPoint_; }
    void setStartPoint(const engine::Point& point) override { startPoint_ = point; }
    virtual const engine::Point& getRallyPoint() const { return rallyPoint_; }
    void setRallyPoint(const engine::Point& point) override { rallyPoint_ = point; }

    /// The coins of the current run (OneCoinWinAnimation objects).
    engine::Array* getCoins() const { return coins_.get(); }
    int getEndedCount() const { return endedCount_; }
    /// Whether a run is going (the shower's update is scheduled).
    bool isRunInProgress() const;

  private:
    void buildCoins();
    void stopUpdate();
    void removeCoinsOfRun();

    engine::RefPtr<engine::Array> coins_;
    engine::WeakPtr<engine::Layer> layer_;
    int endedCount_ = 0;
    int coinsNum_ = 10;
    float endLineY_ = 160;
    engine::Point startPoint_{320, 480};
    engine::Point rallyPoint_{100, 40};
};
