#include "game/app/WayBack.h"

#include <algorithm>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/scene/KeyNavigation.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "game/lobby/HomeLayer.h"
#include "game/lobby/LeaveGameDialog.h"
#include "game/player/Game.h"
#include "game/slot/GameLayer.h"
#include "game/slot/Reelvane.h"
#include "game/slotscreen/GameLayerUIViewController.h"
#include "game/ui/ScreenParts.h"

namespace {

// The open machine's home button when a touch could press it now, else nullptr.
engine::MenuItem* machineHomeButton(const std::vector<engine::Node*>& reachable) {
    Game* game = Game::existingGame();
    Reelvane* slot = game ? game->getCurSlot() : nullptr;
    GameLayer* layer = slot ? slot->getLayer() : nullptr;
    auto* controls =
        layer ? dynamic_cast<GameLayerUIViewController*>(layer->getUIController()) : nullptr;
    engine::MenuItem* home = controls ? ScreenParts::itemOf(controls->getHomeMenu()) : nullptr;
    if (!home || std::find(reachable.begin(), reachable.end(), home) == reachable.end())
        return nullptr;
    return home;
}

// The lobby the player sees (not one fading in, nor one under a pushed screen), else nullptr.
HomeLayer* shownLobby() {
    Game* game = Game::existingGame();
    auto* lobby = game ? dynamic_cast<HomeLayer*>(game->getCurHomeLayer()) : nullptr;
    if (!lobby || lobby->getParent() != engine::Director::shared().getRunningScene())
        return nullptr;
    return lobby;
}

}  // namespace

bool goBack(engine::KeyNavigation& keys) {
    if (keys.press(engine::NavKey::Cancel)) return true;
    engine::Node* dialog = nullptr;
    const std::vector<engine::Node*> reachable = engine::KeyNavigation::reachableItems(&dialog);
    // A dialog with no way to cancel it waits for its own answer.
    if (dialog) return false;
    if (engine::MenuItem* home = machineHomeButton(reachable)) {
        const engine::RefPtr<engine::MenuItem> held(home);
        home->selected();
        home->unselected();
        home->activate();
        return true;
    }
    if (HomeLayer* lobby = shownLobby()) return LeaveGameDialog::openOver(lobby) != nullptr;
    return false;
}
