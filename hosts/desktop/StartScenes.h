#pragma once
// What the desktop host asks of the game to start where the command line says: the game's own
// first scene (the lobby), the slot scene of the lobby's machine at a bet index, and the slot
// screen's spin button (the Space key presses it). An entry the game cannot serve is empty.

#include <functional>

namespace engine {
class MenuItem;
class Node;
class Scene;
}  // namespace engine

struct StartScenes {
    /// The machine the lobby opens.
    static constexpr int kLobbyMachine = 18;

    std::function<engine::Scene*()> lobby;
    std::function<engine::Scene*(int betIndex, bool tournament)> machine;
    /// The spin button on screen now, or nullptr.
    std::function<engine::MenuItem*()> spinButton;
};

/// The entries wired to the game as it is built.
StartScenes gameStartScenes();
/// The menu item under root whose normal image is the slot screen's spin button image, or nullptr.
engine::MenuItem* findSpinButton(engine::Node* root);
