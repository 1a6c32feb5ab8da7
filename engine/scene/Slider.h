#pragma once
// ControlSlider: a value from 0 to 1 chosen along a track, from three images: the track, the
// filled share (shown from the left up to the value) and the thumb. A touch on it puts the thumb
// under the finger, a drag moves it; the value-changed handler runs at every change, the released
// handler once when the finger lifts. Its touch area is at least kMinTouchHeight tall, centred
// on the track, however thin the track's image is. By keyboard, Left and Right on the focused
// slider step its value by kKeyStep, each step a whole gesture (both handlers run).

#include <functional>

#include "engine/scene/KeyNavigation.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Sprite.h"

namespace engine {

class ControlSlider : public Layer, public KeyControl {
  public:
    /// The touch area's least height, in design points.
    static constexpr float kMinTouchHeight = 44;
    /// How far one key press moves the value.
    static constexpr float kKeyStep = 0.1f;

    /// Images as sprites (the track's size is the slider's size); nullptr when one is missing.
    static ControlSlider* create(Sprite* track, Sprite* fill, Sprite* thumb);
    using Layer::init;
    bool init(Sprite* track, Sprite* fill, Sprite* thumb);
    const char* typeName() const override { return "ControlSlider"; }

    /// Sets the value (clamped to 0 … 1); no handler runs.
    void setValue(float value);
    float getValue() const { return value_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    /// Runs whenever the player moves the value; sender is the slider.
    void setValueChangedHandler(std::function<void(Ref* sender)> handler) {
        changed_ = std::move(handler);
    }
    /// Runs when the player lifts the finger after touching the slider.
    void setReleasedHandler(std::function<void(Ref* sender)> handler) {
        released_ = std::move(handler);
    }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    bool takesKeys() const override { return enabled_; }
    bool stepByKey(int direction) override;

  private:
    void changeTo(float value);
    void letGo();
    // The thumb's centre runs from inset_ to width − inset_.
    float valueAt(Touch* touch) const;
    void follow(Touch* touch);
    void layout();

    float value_ = 0;
    float inset_ = 0;
    bool enabled_ = true;
    std::function<void(Ref*)> changed_;
    std::function<void(Ref*)> released_;
    RefPtr<Sprite> track_, thumb_;
    RefPtr<ProgressTimer> fill_;
};

}  // namespace engine
