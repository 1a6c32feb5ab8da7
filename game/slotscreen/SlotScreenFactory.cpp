// The product's slot screen: the real controls and win animations for every slot layer.

#include "game/slot/GameLayer.h"
#include "game/slot/SlotController.h"
#include "game/slotscreen/AnimationBigWin.h"
#include "game/slotscreen/GameLayerUIViewController.h"
#include "game/slotscreen/WinCoinsAnimation.h"

namespace {

// Binds the abstract controller, coin shower and big-win types to the concrete classes of this
// screen, so code that holds a SlotScreenFactory needs none of their headers.
class SlotScreen : public SlotScreenFactory {
  public:
    SlotController* makeController(GameLayer* layer) override {
        return GameLayerUIViewController::makeWithLayer(layer);
    }
    CoinShowerAnimation* makeCoinShowerAnimation(GameLayer* layer) override {
        return WinCoinsAnimation::animationOnLayer(layer);
    }
    BigWinAnimation* makeBigWinAnimation(GameLayer* layer) override {
        return AnimationBigWin::animationOnLayer(layer);
    }
};

}  // namespace

SlotScreenFactory& defaultSlotScreenFactory() {
    // Built on the first call and kept until the program ends; it has no state, so callers can
    // share it.
    static SlotScreen factory;
    return factory;
}
