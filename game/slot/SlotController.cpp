/*
 * Resolves which factory builds the slot screen from two pointers kept in the game context: the
 * current one first, then the default, then a built-in factory whose products are all nullptr.
 * Code left without controls gets one shared object whose operations do nothing, so it can call
 * them without a null test.
 */
#include "game/slot/SlotController.h"

#include "game/context/GameContext.h"

namespace {

struct FactorySlot {
    SlotScreenFactory* factory = nullptr;
    SlotScreenFactory* fallback = nullptr;
};

// Before the launch has wired the slot screen: nothing is made, and the machine says so.
class NoScreenFactory : public SlotScreenFactory {
  public:
    SlotController* makeController(GameLayer*) override { return nullptr; }
    CoinShowerAnimation* makeCoinShowerAnimation(GameLayer*) override { return nullptr; }
    BigWinAnimation* makeBigWinAnimation(GameLayer*) override { return nullptr; }
};

// Keeps no state, so one object can serve all callers. The queries answer that no banner is shown
// and that there is no clock, so the result of getClick still needs a null test.
class NoController : public SlotController {
  public:
    void spinOnSetBottomButtons(bool) override {}
    void changeBoosterBtnState(bool) override {}
    void setAllLineHidden() override {}
    void setLineHidden(bool, int) override {}
    void updateUserCoinLabel() override {}
    void updateWinCoinLabel(int) override {}
    void setLevel(int, float, float) override {}
    void viewEnterForeground() override {}
    void buyButton(engine::Ref*) override {}
    bool isDialogAlreadyShow() override { return false; }
    void showDialogWith(ShowDialogType, int) override {}
    void showDialogMoveInWith(ShowDialogType, int) override {}
    void showDialogMoveOut() override {}
    CountdownClock* getClick() const override { return nullptr; }
};

}  // namespace

SlotController& SlotController::none() {
    // Never released: it lives as long as the process.
    static NoController* controller = new NoController();
    return *controller;
}

// The pointers are read anew at each call, so a changed factory serves the next request but
// replaces nothing that was already made.
SlotScreenFactory& SlotScreenFactory::current() {
    const FactorySlot& slot = gameContext().get<FactorySlot>();
    if (slot.factory) return *slot.factory;
    if (slot.fallback) return *slot.fallback;
    static NoScreenFactory none;
    return none;
}

void SlotScreenFactory::setDefault(SlotScreenFactory* factory) {
    gameContext().get<FactorySlot>().fallback = factory;
}

void SlotScreenFactory::setCurrent(SlotScreenFactory* factory) {
    gameContext().get<FactorySlot>().factory = factory;
}
