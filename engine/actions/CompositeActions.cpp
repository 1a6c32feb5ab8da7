/*
 * Composes actions by handing each child its share of the parent's time. Sequence, Spawn and
 * Repeat turn t into seconds and scale that to the child's own 0 to 1 range; a child that is due
 * gets update(1) and then stop. RepeatForever has no end, so it steps its child by dt instead. A
 * child's callback can halt the parent in mid-update, so the loops test halted_ before touching
 * children again. Stop ends children normally, whereas halt passes a removal down to those still
 * running.
 */
#include "engine/actions/CompositeActions.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Values.h"

namespace engine {

namespace {
// Array items of other types are dropped without notice. The pointers are not retained here; the
// array keeps the objects alive until retainAll takes its references.
std::vector<FiniteTimeAction*> actionsOf(const Array* array) {
    std::vector<FiniteTimeAction*> actions;
    if (array == nullptr) return actions;
    for (const auto& item : *array) {
        if (auto* action = dynamic_cast<FiniteTimeAction*>(item.get())) actions.push_back(action);
    }
    return actions;
}

// Skipping nulls here means the composites can use their children without checks.
std::vector<RefPtr<FiniteTimeAction>> retainAll(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<RefPtr<FiniteTimeAction>> held;
    for (FiniteTimeAction* action : actions) {
        if (action != nullptr) held.emplace_back(action);
    }
    return held;
}
}  // namespace

// --- Sequence ----------------------------------------------------------------------------------

Sequence* Sequence::createWithActions(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

Sequence* Sequence::createWithArray(const Array* actions) {
    return createWithActions(actionsOf(actions));
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    actions_ = retainAll(actions);
    float total = 0;
    // Durations of 1, 2 and 0.5 give starts of 0, 1 and 3 and a total of 3.5. Both lists are
    // indexed alike, so they must keep the same length.
    for (const auto& action : actions_) {
        starts_.push_back(total);
        total += action->getDuration();
    }
    return initWithDuration(total);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

// Only the child in progress is stopped: earlier ones were stopped as they finished and later ones
// never started. After a full run current_ is past the end and no child is touched.
void Sequence::stop() {
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

// The parent is halted first. The position is left unchanged because this can be called from
// within update, through a child's callback.
void Sequence::halt() {
    ActionInterval::halt();
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->halt();
}

// One call can finish several children, so a long frame skips none. With durations 1 and 2, t =
// 0.5 is time 1.5: the first child gets update(1) and stop, then the second starts and gets (1.5 -
// 1) / 2 = 0.25.
void Sequence::update(float t) {
    const bool atEnd = t >= 1;
    const float time = t * duration_;
    while (current_ < actions_.size() && !halted_) {
        FiniteTimeAction* action = actions_[current_].get();
        const float start = starts_[current_];
        const float length = action->getDuration();
        if (!currentStarted_) {
            if (!atEnd && time + kTimeEpsilon < start) break;
            action->startWithTarget(target_);
            currentStarted_ = true;
        }
        // At the end every remaining child is completed whatever the computed time, as rounding
        // could leave it just short of the last boundary.
        if (atEnd || time + kTimeEpsilon >= start + length) {
            action->update(1);
            // If the child's last update halted the sequence, halt has already reached that child,
            // so it must not be stopped as well.
            if (halted_) break;
            action->stop();
            ++current_;
            currentStarted_ = false;
            continue;
        }
        // The clamp absorbs rounding at the edges, and the length test avoids a division by zero.
        action->update(length > 0 ? std::clamp((time - start) / length, 0.0f, 1.0f) : 1.0f);
        break;
    }
}

// --- Spawn -------------------------------------------------------------------------------------

Spawn* Spawn::createWithActions(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Spawn>(actions);
}

Spawn* Spawn::createWithArray(const Array* actions) {
    return createWithActions(actionsOf(actions));
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    actions_ = retainAll(actions);
    float longest = 0;
    for (const auto& action : actions_) longest = std::max(longest, action->getDuration());
    finished_.assign(actions_.size(), false);
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Cleared on every start, so the same Spawn can be run again, for instance inside a Repeat.
    finished_.assign(actions_.size(), false);
    for (const auto& action : actions_) action->startWithTarget(target);
}

// Children that finished early were stopped then; the flags keep each from being stopped twice.
void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (!finished_[i]) actions_[i]->stop();
        finished_[i] = true;
    }
    ActionInterval::stop();
}

void Spawn::halt() {
    ActionInterval::halt();
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        if (!finished_[i]) actions_[i]->halt();
    }
}

// Children share one start, so time needs no offset. With lengths 1 and 4, t = 0.5 is time 2: the
// first child is completed if it wasn't before, and the second gets 0.5.
void Spawn::update(float t) {
    const bool atEnd = t >= 1;
    const float time = t * duration_;
    for (std::size_t i = 0; i < actions_.size() && !halted_; ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* action = actions_[i].get();
        const float length = action->getDuration();
        // A child of zero length always takes this branch, so the division below never has a zero
        // divisor.
        if (atEnd || time + kTimeEpsilon >= length) {
            action->update(1);
            if (halted_) break;
            action->stop();
            finished_[i] = true;
        } else {
            action->update(std::clamp(time / length, 0.0f, 1.0f));
        }
    }
}

// --- Repeat ------------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return createAutoreleased<Repeat>(action, times);
}

// With times at 0 the duration is 0, the child is never started and update does nothing.
bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (action == nullptr) return false;
    inner_ = action;
    times_ = times;
    return initWithDuration(action->getDuration() * static_cast<float>(times));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    innerRunning_ = false;
    if (times_ > 0) {
        inner_->startWithTarget(target);
        innerRunning_ = true;
    }
}

void Repeat::stop() {
    if (innerRunning_) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

void Repeat::halt() {
    ActionInterval::halt();
    if (innerRunning_) inner_->halt();
}

// With a child of length 2 and 3 times, t = 0.75 is time 4.5: two rounds are completed, the third
// starts at 4 and the child gets 0.25. Each round passed over in a long frame still gets its
// start, update(1) and stop. A child of zero length runs all its rounds in one call.
void Repeat::update(float t) {
    const bool atEnd = t >= 1;
    const float time = t * duration_;
    const float length = inner_->getDuration();
    while (completed_ < times_ && !halted_) {
        if (!innerRunning_) {
            inner_->startWithTarget(target_);
            innerRunning_ = true;
        }
        const float roundStart = length * static_cast<float>(completed_);
        // The child is restarted at the top of the loop only if a round is left, so none is left
        // running after the last.
        if (atEnd || time + kTimeEpsilon >= roundStart + length) {
            inner_->update(1);
            if (halted_) break;
            inner_->stop();
            innerRunning_ = false;
            ++completed_;
            continue;
        }
        inner_->update(length > 0 ? std::clamp((time - roundStart) / length, 0.0f, 1.0f) : 1.0f);
        break;
    }
}

// --- RepeatForever -----------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return createAutoreleased<RepeatForever>(action);
}

bool RepeatForever::init(ActionInterval* action) {
    if (action == nullptr) return false;
    inner_ = action;
    return true;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::halt() {
    Action::halt();
    inner_->halt();
}

void RepeatForever::step(float dt) {
    inner_->step(dt);
    // A round that ends mid-frame starts the next with the time left over. A round of no
    // duration runs once per frame.
    for (int rounds = 0; inner_->isDone() && !halted_ && rounds < 1000; ++rounds) {
        // Read before the restart, which begins a new round. With a duration of 1, an elapsed time
        // of 0.9 and dt of 0.3, over is 0.2 and goes to the next round.
        const float over = inner_->getElapsed() - inner_->getDuration();
        inner_->startWithTarget(target_);
        if (inner_->getDuration() <= 0 || over <= kTimeEpsilon) break;
        inner_->step(over);
    }
}

}  // namespace engine
