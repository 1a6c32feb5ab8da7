#pragma once
// The screens of other subsystems that the slot screen opens: the shop (coin or booster page) and
// the lobby. Kept in one place so the slot screen names each of them once.

namespace engine {
class Scene;
}

/// Pushes the shop over the running scene on a page: 0 coin packs, 1 booster packs.
void openShop(int viewType);
/// A new scene holding a new lobby (autoreleased).
engine::Scene* makeLobbyScene();
