/*
 * Connects the desktop host's start entries to the game's own scene factories, and finds the spin
 * button by searching the scene graph for its image.
 */
#include "hosts/desktop/StartScenes.h"

#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameApp.h"
#include "game/slot/GameLayer.h"

namespace {
// The spin button's image on the slot screen.
constexpr char kSpinButtonImage[] = "SpinButton@2x.png";
}  // namespace

// Depth first, a node before its children, so the first match in that order wins. An item without
// a normal image, or whose image is not a Sprite, is passed over and its children are still
// searched.
engine::MenuItem* findSpinButton(engine::Node* root) {
    if (root == nullptr) return nullptr;
    if (auto* item = dynamic_cast<engine::MenuItemSprite*>(root)) {
        auto* image = dynamic_cast<engine::Sprite*>(item->getNormalImage());
        if (image != nullptr && image->textureName() == kSpinButtonImage) return item;
    }
    for (const auto& child : root->getChildren())
        if (engine::MenuItem* found = findSpinButton(child.get())) return found;
    return nullptr;
}

StartScenes gameStartScenes() {
    StartScenes scenes;
    scenes.lobby = GameApp::hooks().firstScene;
    scenes.machine = [](int betIndex, bool tournament) {
        return GameLayer::scene(StartScenes::kLobbyMachine, betIndex,
                                tournament ? GameModeMatch : GameModeNormal);
    };
    // Searches again at each call, as the running scene changes; with no scene the null root gives
    // nullptr.
    scenes.spinButton = [] { return findSpinButton(engine::Director::shared().getRunningScene()); };
    return scenes;
}
