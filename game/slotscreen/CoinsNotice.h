#pragma once
// CoinsNotice: what a refused spin shows. It says the coins do not cover the total bet, offers
// the highest bet they do cover (at the same lines), "GET COINS" for the shop and a close
// button, and waits for the player's choice.

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

class GameLayer;
class GameLayerUIViewController;
class Reelvane;

class CoinsNotice : public engine::LayerColor {
  public:
    static constexpr int kZOrder = 20;
    /// The close button's centre, at the panel's top-right corner.
    static constexpr engine::Point kClosePosition{738, 458};

    /// The highest bet of model's list whose total at the current lines is at most coins;
    /// 0 when none is.
    static int highestAffordableBet(const Reelvane& model, double coins);

    /// A notice for controls over their layer (autoreleased).
    static CoinsNotice* create(GameLayerUIViewController* controls);
    bool init(GameLayerUIViewController* controls);
    const char* typeName() const override { return "CoinsNotice"; }
    bool onTouchBegan(engine::Touch*) override { return true; }

    int getOfferedBet() const { return offeredBet_; }
    /// Takes the offered bet: the bet steps to it as the bet button would step it.
    void takeOffer();
    void openShop();
    /// Leaves the machine as it was.
    void close();

  private:
    void leave();

    GameLayerUIViewController* controls() const;

    // The controls belong to the layer: they are reached through it, never kept.
    engine::WeakPtr<GameLayer> layer_;
    int offeredBet_ = 0;
    bool done_ = false;
};
