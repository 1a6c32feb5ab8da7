#include "game/slotscreen/ScreenLinks.h"

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "game/lobby/HomeLayer.h"
#include "game/shop/PurchaseLayer.h"

void openShop(int viewType) {
    if (engine::Scene* shop = PurchaseLayer::scene(viewType))
        engine::Director::shared().pushScene(shop);
}

engine::Scene* makeLobbyScene() { return HomeLayer::scene(); }
