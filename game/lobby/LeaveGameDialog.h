#pragma once
// LeaveGameDialog: the lobby asks before the player leaves the game (the platform's way back, with
// nothing else to go back to). LEAVE saves the player's progress and asks the host to end the app
// ("quitgame"); STAY closes the question. Return answers LEAVE and Escape STAY, as the buttons do.
// While it is shown the lobby's menus are off; closing gives them back.

#include "engine/base/RefPtr.h"
#include "engine/scene/KeyNavigation.h"
#include "engine/scene/Layer.h"

class HomeLayer;

class LeaveGameDialog : public engine::LayerColor, public engine::KeyAnswering {
  public:
    /// Shows the question over lobby, unless one is shown already; nullptr when it is not shown.
    static LeaveGameDialog* openOver(HomeLayer* lobby);
    static LeaveGameDialog* create(HomeLayer* lobby);
    bool init(HomeLayer* lobby);
    const char* typeName() const override { return "LeaveGameDialog"; }
    bool onTouchBegan(engine::Touch*) override { return true; }
    bool answerKey(bool confirm) override;

    /// Saves the player's progress, closes and asks the host to end the app.
    void leave();
    /// Closes the question; the lobby goes on.
    void stay();

    /// Keeps the lobby's menus off while the question is shown (also when uncovered again).
    void onEnter() override;
    /// Gives the lobby its menus back.
    void onExit() override;

  private:
    engine::WeakPtr<HomeLayer> lobby_;
};
