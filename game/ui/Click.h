#pragma once
// Click: the once-a-second countdown clock of the slot screen's tournament, the lobby's 3-hour
// bonus and the leaderboard. It writes the time left into a label ("%02d:%02d", or
// "%02d:%02d:%02d" from an hour up) and runs its call-back on the tick after it has shown 0.
// It is a reference-counted object, not a node: the scheduler ticks it every 1.0 s while it runs.

#include <string>

#include "engine/base/RefPtr.h"
#include "game/ui/CountdownClock.h"

namespace engine {
class CallFunc;
class Label;
class LabelAtlas;
}  // namespace engine

/// Which label shows the time.
enum ClickStyle : int {
    ClickStyleNormal = 0,  ///< the text label
    ClickStyleGolden = 1,  ///< the digit-atlas label
};

class Click : public CountdownClock {
  public:
    /// A paused clock showing nothing yet (autoreleased). Either label may be nullptr.
    static Click* makeWithStyle(ClickStyle style, engine::Label* normalLabel,
                                engine::LabelAtlas* goldenLabel);
    /// Stores the style and labels, sets 0 seconds left and schedules the paused tick.
    bool initWithStyle(ClickStyle style, engine::Label* normalLabel,
                       engine::LabelAtlas* goldenLabel);
    ~Click() override;

    /// Seconds left <- seconds truncated to whole seconds; the clock runs and shows the time.
    void startCountDown(float seconds) override;
    /// Writes the time left into the label of the current style (an absent label is skipped).
    void refreshLabel();
    void setPause(bool paused) override;
    /// Pauses without running the call-back.
    void endCountDown() override;
    /// One tick: counts down and shows the time, or, once 0 has been shown, pauses and runs the
    /// call-back.
    virtual void update(float dt);
    /// Shows the label of the style (0 normal, 1 golden), hides the other, refreshes the text.
    void setStyle(int style) override;

    virtual engine::Label* getNormalLabel() const { return normalLabel_.get(); }
    virtual void setNormalLabel(engine::Label* label);
    virtual engine::LabelAtlas* getGoldenLabel() const { return goldenLabel_.get(); }
    virtual void setGoldenLabel(engine::LabelAtlas* label);
    virtual engine::CallFunc* getCallback() const { return callback_.get(); }
    void setCallback(engine::CallFunc* callback) override;

    int getRemainingSeconds() const { return remainingSeconds_; }
    ClickStyle getStyle() const { return style_; }
    bool isPaused() const;

    /// The text the clock shows for s seconds left.
    static std::string formatTime(int seconds);

    Click() = default;

  private:
    engine::RefPtr<engine::Label> normalLabel_;
    engine::RefPtr<engine::LabelAtlas> goldenLabel_;
    engine::RefPtr<engine::CallFunc> callback_;
    int remainingSeconds_ = 0;
    ClickStyle style_ = ClickStyleNormal;
};
