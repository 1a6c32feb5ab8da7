#pragma once
// Actions made of actions: Sequence (one after another), Spawn (together), Repeat (n times) and
// RepeatForever. Their children are retained. Boundaries between children are exact to the frame.

#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Array;

/// Runs its actions one after another; its duration is the sum of theirs.
class Sequence : public ActionInterval {
  public:
    /// Sequence::create(a, b, c): any number of actions (nullptr entries are skipped).
    template <class... Rest>
    static Sequence* create(FiniteTimeAction* first, Rest*... rest) {
        return createWithActions({first, static_cast<FiniteTimeAction*>(rest)...});
    }
    static Sequence* createWithActions(const std::vector<FiniteTimeAction*>& actions);
    /// From an Array of FiniteTimeAction objects.
    static Sequence* createWithArray(const Array* actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void halt() override;

  private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<float> starts_;  // start time of each action
    std::size_t current_ = 0;    // the first action not finished yet
    bool currentStarted_ = false;
};

/// Runs its actions at the same time; its duration is the longest of theirs.
class Spawn : public ActionInterval {
  public:
    template <class... Rest>
    static Spawn* create(FiniteTimeAction* first, Rest*... rest) {
        return createWithActions({first, static_cast<FiniteTimeAction*>(rest)...});
    }
    static Spawn* createWithActions(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* createWithArray(const Array* actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void halt() override;

  private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> finished_;
};

/// Runs an action `times` times in a row.
class Repeat : public ActionInterval {
  public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void halt() override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }

  private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 1;
    unsigned completed_ = 0;
    bool innerRunning_ = false;
};

/// Runs an interval action again and again until stopped; time left over at the end of one
/// round carries into the next, so rounds do not drift.
class RepeatForever : public Action {
  public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void halt() override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

  private:
    RefPtr<ActionInterval> inner_;
};

}  // namespace engine
