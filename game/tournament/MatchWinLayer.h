#pragma once
// MatchWinLayer: the tournament's result dialog that slides over the slot screen when a match
// ends: the match's score, the best today (this match counted) and the rank, which follows once
// the service has booked the result (when a name is known). Its OK button starts the upload of
// the match, or first asks for the player's name when none is known yet.

#include <functional>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"

namespace engine {
class Label;
}
class GameLayer;

class MatchWinLayer : public engine::LayerColor {
  public:
    /// The dialog for the slot layer's finished match (autoreleased), or nullptr.
    static MatchWinLayer* makeWithLayer(GameLayer* layer, double win);
    bool initWithLayer(GameLayer* layer, double win);
    const char* typeName() const override { return "MatchWinLayer"; }

    /// The slot layer (not retained).
    virtual GameLayer* getGameLayer() const;
    virtual void setGameLayer(GameLayer* layer);
    virtual double getWinCoins() const { return winCoins_; }
    virtual void setWinCoins(double coins) { winCoins_ = coins; }

    /// Uploads (a name is known) or opens the name dialog, then removes the dialog.
    void ok(engine::Ref* sender);
    /// Plays "Levelup.wav" and disables the slot screen's controls.
    void onBecameVisible() override;
    /// The first time: asks for the standing that counts this match.
    void onEnter() override;
    /// Modal: claims the touches its controls leave.
    bool onTouchBegan(engine::Touch*) override { return true; }

    // Parts of the prize screen.
    /// The frame "YouWinBottom.png" at the centre and the OK button at (514, 80).
    static void addResultFrame(engine::Node* dialog, engine::MenuHandler okHandler,
                               const char* frameName = "YouWinBottom.png");
    /// A number in "Arial": a black copy at centre + (2, −2) under a yellow copy at centre.
    static void addShadowedNumber(engine::Node* dialog, const std::string& text, float fontSize,
                                  engine::Point centre);

  private:
    engine::Label* addStandingLabel(const char* name, const std::string& text, engine::Point at);

    engine::WeakPtr<GameLayer> gameLayer_;
    engine::Label* best_ = nullptr;
    engine::Label* rank_ = nullptr;
    bool askedStanding_ = false;
    double winCoins_ = 0;
    bool answered_ = false;
};
