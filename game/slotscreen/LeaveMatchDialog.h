#pragma once
// LeaveMatchDialog: the home button during a running tournament match asks first. HOME leaves as
// the home button always did (the match ends unsent); CANCEL stays in the match.

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

class GameLayer;
class GameLayerUIViewController;

class LeaveMatchDialog : public engine::LayerColor {
  public:
    static constexpr int kZOrder = 20;
    /// A dialog for controls (autoreleased).
    static LeaveMatchDialog* create(GameLayerUIViewController* controls);
    bool init(GameLayerUIViewController* controls);
    const char* typeName() const override { return "LeaveMatchDialog"; }
    bool onTouchBegan(engine::Touch*) override { return true; }

    void leave();
    void stay();

  private:
    engine::WeakPtr<GameLayer> layer_;
};
