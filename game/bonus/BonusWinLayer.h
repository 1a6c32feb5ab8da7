#pragma once
// BonusWinLayer: the bonus game's result dialog. It shows the amount won and an OK button that
// pops the bonus scene, back to the machine.

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

class BonusGame;

class BonusWinLayer : public engine::LayerColor {
  public:
    /// The dialog for a game and its win (autoreleased), or nullptr.
    static BonusWinLayer* makeWithLayer(BonusGame* game, float win);

    BonusWinLayer() = default;
    ~BonusWinLayer() override;
    bool initWithLayer(BonusGame* game, float win);
    const char* typeName() const override { return "BonusWinLayer"; }

    /// The OK button: back to the machine.
    void ok(engine::Ref* sender);
    /// Plays the win fanfare when the dialog appears.
    void onEnter() override;

    virtual BonusGame* getDelegate() const;
    virtual void setDelegate(BonusGame* game);
    float getWin() const { return win_; }

  private:
    engine::RefPtr<BonusGame> delegate_;
    float win_ = 0;
};
