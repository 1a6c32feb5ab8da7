/*
 * Forwards both screen requests to the navigation object, which does the work.
 */
#include "game/slotscreen/ScreenLinks.h"

#include "game/ui/Navigation.h"

void openShop(int viewType) { navigation().openShop(viewType); }

engine::Scene* makeLobbyScene() { return navigation().makeLobbyScene(); }
