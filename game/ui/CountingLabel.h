#pragma once
// CountingLabel: a label whose number counts up from 0 to a target over a given time, written
// by a formatter of the caller's choosing (the game's grouped numbers). It counts on its own
// per-frame update, so it counts only while it is in the running scene.

#include <functional>
#include <string>

#include "engine/scene/Label.h"

class CountingLabel : public engine::Label {
  public:
    using Format = std::function<std::string(double)>;

    /// A label of font size counting to target over seconds (0: shows target at once), centred
    /// in box (an empty box sizes to the text). Autoreleased.
    static CountingLabel* create(double target, float seconds, Format format, float fontSize,
                                 engine::Size box = {});
    bool init(double target, float seconds, Format format, float fontSize, engine::Size box);
    const char* typeName() const override { return "CountingLabel"; }
    void onEnter() override;
    void update(float dt) override;

    /// Shows the target at once.
    void finish();
    bool isCounting() const { return elapsed_ < seconds_; }
    /// The number shown now.
    double shown() const { return shown_; }
    double target() const { return target_; }

  private:
    void show(double value);

    Format format_;
    double target_ = 0;
    double shown_ = -1;
    float seconds_ = 0;
    float elapsed_ = 0;
    float fontSize_ = 0;
};
