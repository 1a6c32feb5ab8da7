#pragma once
// MatchRewardLayer: the prize screen, pushed in a scene of its own when the score service
// reports a tournament prize. The prize is already in the player's coins when it shows.

#include "engine/scene/Layer.h"

class MatchRewardLayer : public engine::LayerColor {
  public:
    /// The screen for a prize (autoreleased), or nullptr.
    static MatchRewardLayer* makeWithLayer(double prize);
    bool initWithLayer(double prize);
    const char* typeName() const override { return "MatchRewardLayer"; }

    virtual double getWinCoins() const { return winCoins_; }
    virtual void setWinCoins(double coins) { winCoins_ = coins; }

    /// Pops the scene that holds the screen, back to what was running.
    void ok(engine::Ref* sender);
    /// Plays "Levelup.wav".
    void onBecameVisible() override;

  private:
    double winCoins_ = 0;
    bool closing_ = false;
};
