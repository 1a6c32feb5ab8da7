#pragma once
// MomentPanel: a moment of play worth stopping for (free spins won or ended, the bonus game, a
// level reached, the lobby's bonus, the welcome) shown as a panel over a shaded screen: a title,
// its number (counting up when it is an amount), one line, and a button. The first tap anywhere
// while the number counts shows it whole; the next (or the button) answers the panel, which then
// runs its callback once and leaves. A panel may also answer itself after a while (autoplay and
// the tournament's clock wait for nobody). The caller plays the moment's sound and books its
// coins; the panel only shows them. Return presses it as a tap would, Escape answers it.

#include <functional>
#include <string>

#include "engine/scene/KeyNavigation.h"
#include "engine/scene/Layer.h"
#include "game/ui/CountingLabel.h"

class MomentPanel : public engine::LayerColor, public engine::KeyAnswering {
  public:
    static constexpr int kZOrder = 15;
    static constexpr float kCountSeconds = 1.5f;
    static constexpr double kNoNumber = -1;
    static constexpr engine::Point kCentre{480, 330};

    struct Content {
        std::string name;   ///< the node's name ("freeSpinsIntro", "levelUp", ...)
        std::string title;  ///< "FREE SPINS", "LEVEL UP!", ...
        double number = kNoNumber;
        bool counts = false;  ///< the number counts up from 0 (an amount of coins)
        std::string prefix;   ///< written before the number ("+", "LEVEL ")
        std::string caption;  ///< the line under the number
        std::string button = "MomentCollect@2x.png";
        CountingLabel::Format format;
        float answerAfter = 0;  ///< seconds until it answers itself; 0 waits for the player
        bool reducedMotion = false;
        /// A greeting rather than a question: its button is only a picture, and a touch anywhere
        /// answers it and goes on to what lies below.
        bool passThrough = false;
    };

    /// A panel for content whose answer runs onAnswer (autoreleased).
    static MomentPanel* create(const Content& content, std::function<void()> onAnswer);
    bool init(const Content& content, std::function<void()> onAnswer);
    const char* typeName() const override { return "MomentPanel"; }
    bool onTouchBegan(engine::Touch*) override;
    void onTouchEnded(engine::Touch*) override { press(); }

    /// Return presses the panel as a tap does; Escape answers it at once.
    bool answerKey(bool confirm) override;
    /// A tap: shows the whole number while it counts, else answers.
    void press();
    /// Runs the callback once and leaves.
    void answer();
    bool isCounting() const { return number_ && number_->isCounting(); }
    /// The number shown now (kNoNumber without one).
    double shownNumber() const { return number_ ? number_->shown() : kNoNumber; }

  private:
    CountingLabel* number_ = nullptr;
    std::function<void()> onAnswer_;
    bool answered_ = false;
    bool passThrough_ = false;
};
