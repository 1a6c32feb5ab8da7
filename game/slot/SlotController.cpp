#include "game/slot/SlotController.h"

#include "game/context/GameContext.h"

namespace {

struct FactorySlot {
    SlotScreenFactory* factory = nullptr;
};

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

SlotScreenFactory& SlotScreenFactory::current() {
    SlotScreenFactory* set = gameContext().get<FactorySlot>().factory;
    return set ? *set : defaultSlotScreenFactory();
}

void SlotScreenFactory::setCurrent(SlotScreenFactory* factory) {
    gameContext().get<FactorySlot>().factory = factory;
}
