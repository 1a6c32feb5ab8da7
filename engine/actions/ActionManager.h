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
#include "engine/scene/SceneHost.h"

namespace engine {

class ActionManager final : public NodeActions {
  public:
    ActionManager();
    ~ActionManager() override;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused) override;
    void removeAction(Action* action) override;
    void removeActionByTag(int tag, Node* target) override;
    void removeAllActionsFromTarget(Node* target) override;
    void removeAllActions();

    Action* getActionByTag(int tag, Node* target) const override;
    std::size_t numberOfRunningActionsInTarget(Node* target) const override;
    std::size_t numberOfRunningActions() const;

    void pauseTarget(Node* target) override;
    void resumeTarget(Node* target) override;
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
