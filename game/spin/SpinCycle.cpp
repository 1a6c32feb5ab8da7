#include "game/spin/SpinCycle.h"

#include "engine/base/Log.h"

namespace spin {

namespace {

const char* nameOf(SpinState state) {
    switch (state) {
        case SpinState::Idle:
            return "idle";
        case SpinState::Spinning:
            return "spinning";
        case SpinState::ShowingResult:
            return "showing the result";
        case SpinState::Left:
            return "left";
    }
    return "?";
}

}  // namespace

bool mayMove(SpinState from, SpinState to) {
    if (from == SpinState::Left) return to == SpinState::Left;
    if (to == SpinState::Left || to == SpinState::Idle) return true;
    if (to == SpinState::Spinning) return true;  // from idle, or the next free spin
    return from == SpinState::Spinning || from == SpinState::ShowingResult;
}

bool SpinCycle::moveTo(SpinState to) {
    if (!mayMove(state_, to)) {
        engine::log("programming error: the spin cycle cannot go from %s to %s", nameOf(state_),
                    nameOf(to));
        return false;
    }
    state_ = to;
    return true;
}

void SpinCycle::send(SpinEvent event, int64_t value) const {
    // A listener may add another: the ones there when the event came hear it.
    const std::vector<Listener> listeners = listeners_;
    for (const Listener& listener : listeners) listener(event, value);
}

}  // namespace spin
