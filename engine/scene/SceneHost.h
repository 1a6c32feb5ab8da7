#pragma once
// What the scene graph asks of the one that runs it (the director): the design size, the render
// backend, the timers, the actions of its nodes and the scene on screen. The interfaces live here,
// below the director and the actions that implement them, so the scene graph depends on neither.

#include <cstddef>
#include <memory>

#include "engine/base/Geometry.h"
#include "engine/core/Render.h"
#include "engine/core/Scheduler.h"

namespace engine {

class Action;
class Node;
class Scene;

/// A node's actions: the action manager, seen from the nodes it drives.
class NodeActions {
  public:
    virtual ~NodeActions() = default;
    /// Starts action on target; a paused target keeps the action without stepping it.
    virtual void addAction(Action* action, Node* target, bool paused) = 0;
    virtual void removeAction(Action* action) = 0;
    virtual void removeActionByTag(int tag, Node* target) = 0;
    virtual void removeAllActionsFromTarget(Node* target) = 0;
    virtual Action* getActionByTag(int tag, Node* target) const = 0;
    virtual std::size_t numberOfRunningActionsInTarget(Node* target) const = 0;
    virtual void pauseTarget(Node* target) = 0;
    virtual void resumeTarget(Node* target) = 0;
};

class SceneHost {
  public:
    virtual ~SceneHost() = default;
    /// The design size.
    virtual Size getWinSize() const = 0;
    /// The installed render backend, or null (headless without one, or before a host sets it).
    virtual RenderBackend* getRenderBackend() const = 0;
    virtual std::shared_ptr<RenderBackend> renderBackendShared() const = 0;
    virtual Scheduler& getScheduler() = 0;
    virtual NodeActions& getNodeActions() = 0;
    /// The scene on screen (a transition while one runs), or nullptr.
    virtual Scene* getRunningScene() const = 0;
};

/// The process's scene host: the director.
SceneHost& sceneHost();

}  // namespace engine
