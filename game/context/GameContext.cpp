#include "game/context/GameContext.h"

void GameContext::reset() {
    // By index: clearing a slot may make another one (a destructor reaching an accessor).
    for (std::size_t i = slots_.size(); i-- > 0;) {
        std::shared_ptr<void> keep = slots_[i].object;
        slots_[i].clear(keep.get());
    }
}

GameContext& gameContext() {
    static GameContext context;
    return context;
}
