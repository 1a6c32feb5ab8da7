#pragma once
// The action manager runs the actions of every node. It retains each target while the target has
// actions, so a node can never be freed under its own running action. Actions added while the
// director is stepping a frame start stepping in the next frame; actions added between frames
// are stepped in the next frame. Removal during the walk is deferred (marked, then compacted), so
// an action that stops itself or its node's actions from a callback is safe.

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"

namespace engine {

class Action;
class Node;

class ActionManager {
  public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    /// Starts action on target; a paused target keeps the action without stepping it.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();

    Action* getActionByTag(int tag, Node* target) const;
    std::size_t numberOfRunningActionsInTarget(Node* target) const;
    std::size_t numberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;

    /// Steps every running action by dt; finished actions are stopped and removed.
    void update(float dt);

    /// Frame bracketing used by the director: actions added between beginStep and endStep wait
    /// for the next step.
    void beginStep();
    void endStep();

  private:
    struct Entry;
    Entry* find(Node* target) const;
    void compact();

    std::vector<std::unique_ptr<Entry>> entries_;  // in order of first action
    std::unordered_map<Node*, Entry*> byTarget_;
    bool walking_ = false;
    bool dirty_ = false;
    bool compacting_ = false;
    bool inStep_ = false;
    unsigned long long serial_ = 0;
};

}  // namespace engine
