#pragma once
// Actions: things a node does over time. Action is the base; FiniteTimeAction has a duration;
// ActionInterval spreads update(t), t from 0 to 1, over its duration; ActionInstant acts once.
// Durations are exact to the frame: an action of d seconds stepped at 1/60 s finishes on frame
// round(d · 60), not a frame later, whatever the rounding of the accumulated time.

#include "engine/base/Ref.h"
#include "engine/core/Scheduler.h"  // kTimeEpsilon

namespace engine {

class Node;

class Action : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    /// Called by the action manager when the action starts on target.
    virtual void startWithTarget(Node* target);
    /// Called when the action ends or is taken off its target before the end.
    virtual void stop();
    /// One frame of dt seconds.
    virtual void step(float dt) = 0;
    /// Progress t from 0 to 1 (for instant actions: 1).
    virtual void update(float t) {}
    virtual bool isDone() const = 0;
    /// Taken off its target before the end (no stop call): composites stop running children
    /// in the frame it happens.
    virtual void halt() { halted_ = true; }
    bool isHalted() const { return halted_; }

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  protected:
    Action() = default;
    Node* target_ = nullptr;  // alive: the action manager retains targets while actions run
    Node* originalTarget_ = nullptr;
    bool halted_ = false;

  private:
    friend class ActionManager;
    int tag_ = kInvalidTag;
    unsigned long long firstStep_ = 0;  // step serial from which the manager steps it
    bool managed_ = false;              // held by the action manager
};

class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }

  protected:
    float duration_ = 0;
};

class ActionInterval : public FiniteTimeAction {
  public:
    bool initWithDuration(float duration);
    void startWithTarget(Node* target) override;
    /// Adds dt to the elapsed time and calls update with the progress (1 once done).
    void step(float dt) override;
    bool isDone() const override;
    float getElapsed() const { return elapsed_; }

  protected:
    float elapsed_ = 0;
};

class ActionInstant : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    /// Acts (update(1)) the first time it is stepped.
    void step(float dt) override;
    bool isDone() const override { return done_; }

  protected:
    bool done_ = false;
};

}  // namespace engine
