/*
 * Turns frame times into progress: an interval adds up dt and passes update the share of its
 * duration gone by, an instant passes 1. Starting either again resets it, so one object can be run
 * repeatedly.
 */
#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
    halted_ = false;
}

void Action::stop() { target_ = nullptr; }

bool ActionInterval::initWithDuration(float duration) {
    duration_ = std::max(0.0f, duration);
    elapsed_ = 0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    // Asking isDone first gives a zero duration progress 1 instead of dividing 0 by 0.
    update(isDone() ? 1.0f : std::clamp(elapsed_ / duration_, 0.0f, 1.0f));
}

bool ActionInterval::isDone() const { return elapsed_ + kTimeEpsilon >= duration_; }

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float dt) {
    done_ = true;
    update(1);
}

}  // namespace engine
