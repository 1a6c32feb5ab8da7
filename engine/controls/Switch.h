#pragma once
// ControlSwitch: an on/off switch of four images (mask, on, off, thumb) and two captions. A tap
// flips it (a drag across it too), then the value-changed handler runs. By keyboard, Confirm on
// the focused switch flips it as a tap does.

#include <functional>

#include "engine/base/WeakCallback.h"
#include "engine/scene/KeyNavigation.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

namespace engine {

class ControlSwitch : public Layer, public KeyControl {
  public:
    /// Images as sprites (the mask's size is the switch's size); captions may be nullptr.
    static ControlSwitch* create(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb,
                                 Label* onLabel = nullptr, Label* offLabel = nullptr);
    using Layer::init;
    bool init(Sprite* mask, Sprite* on, Sprite* off, Sprite* thumb, Label* onLabel,
              Label* offLabel);
    const char* typeName() const override { return "ControlSwitch"; }

    /// Sets the state; the handler does not run. animated slides the thumb over 0.2 s.
    void setOn(bool on, bool animated = false);
    bool isOn() const { return on_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    /// Runs after the player changes the state; sender is the switch.
    void setValueChangedHandler(std::function<void(Ref* sender)> handler) {
        handler_ = std::move(handler);
    }
    /// A member function of target as handler, held weakly (engine/base/WeakCallback.h).
    template <class T>
    void addTargetWithValueChanged(T* target, void (T::*method)(Ref*),
                                   TargetHold hold = TargetHold::Weak) {
        handler_ = weakCallback(target, method, hold);
    }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    bool takesKeys() const override { return enabled_; }
    bool pressByKey() override;

  private:
    void layout(bool animated);
    void flipTo(bool next);
    bool on_ = true;
    bool enabled_ = true;
    bool moved_ = false;
    Point touchStart_;
    std::function<void(Ref*)> handler_;
    RefPtr<Sprite> mask_, onImage_, offImage_, thumb_;
    RefPtr<Label> onLabel_, offLabel_;
};

}  // namespace engine
