/*
 * Sizes a new scene to the host's design size, so sceneHost() must be usable before create().
 */
#include "engine/scene/Scene.h"

#include "engine/scene/SceneHost.h"

namespace engine {

Scene* Scene::create() { return createAutoreleased<Scene>(); }

bool Scene::init() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(sceneHost().getWinSize());
    return true;
}

}  // namespace engine
