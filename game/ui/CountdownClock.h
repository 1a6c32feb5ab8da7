#pragma once
// The tournament countdown clock as the machine model and the lobby drive it (Click implements
// it).

#include "engine/base/RefPtr.h"

namespace engine {
class CallFunc;
}

/// The tournament countdown clock as the model drives it (Click implements it).
class CountdownClock : public engine::Ref {
  public:
    /// Remaining time <- seconds truncated to whole seconds; runs the clock and shows the time.
    virtual void startCountDown(float seconds) = 0;
    /// Pauses (true) or resumes (false) the once-a-second tick.
    virtual void setPause(bool paused) = 0;
    /// Stops the clock without running its call-back.
    virtual void endCountDown() = 0;
    /// 0 shows the time in the normal label, 1 in the golden label.
    virtual void setStyle(int style) = 0;
    /// The action run when the time is up (retained; nullptr clears it).
    virtual void setCallback(engine::CallFunc* callback) = 0;
};
