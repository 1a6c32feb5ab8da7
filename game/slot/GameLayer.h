#pragma once
// GameLayer: the layer of the slot scene, where the player plays one machine. It owns the machine
// model and the screen controls, draws the top and bottom frame, and is the parent of every node
// the model, the reels and the controls create.

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "game/slot/Reelvane.h"
#include "game/slot/SlotController.h"
#include "game/ui/DesignSize.h"

namespace engine {
class Scene;
}

class GameLayer : public engine::Layer {
  public:
    static constexpr float kDesignWidth = design::kWidth;
    static constexpr float kDesignHeight = design::kHeight;

    /// A new scene holding a new slot layer for the machine, autoreleased; nullptr when the
    /// machine cannot be opened (its data failed its checks), so the caller stays where it is.
    static engine::Scene* scene(int slotId, int betIndex, GameMode mode);
    /// A slot layer after init, autoreleased; nullptr when init fails.
    static GameLayer* create(int slotId, int betIndex, GameMode mode);

    GameLayer() = default;
    ~GameLayer() override;
    const char* typeName() const override { return "GameLayer"; }

    virtual int getSlotId() const { return slotId_; }
    virtual void setSlotId(int slotId) { slotId_ = slotId; }
    virtual GameMode getGameMode() const { return gameMode_; }
    virtual void setGameMode(GameMode mode) { gameMode_ = mode; }
    virtual Reelvane* getReelvane() const { return reelvane_.get(); }
    virtual void setReelvane(Reelvane* reelvane) { reelvane_ = reelvane; }
    virtual int getBetIndex() const { return betIndex_; }
    virtual void setBetIndex(int betIndex) { betIndex_ = betIndex; }
    virtual SlotController* getUIController() const { return uiController_.get(); }
    virtual void setUIController(SlotController* controller) { uiController_ = controller; }
    /// A leaderboard reference that stays empty.
    virtual engine::Ref* getMatchWinViewVC() const { return matchWinViewVC_.get(); }
    virtual void setMatchWinViewVC(engine::Ref* view) { matchWinViewVC_ = view; }
    /// Frame, model and controls; in tournament play the match is set up last.
    virtual bool init(int slotId, int betIndex, GameMode mode);

    /// Refreshes the coins, level and experience read-outs (after a store purchase or refund).
    void refreshUserStatusLabel();
    /// Starts the upload of the finished match's score (the tournament's overlay).
    void uploadMatchModeScore();

    /// Shown, or uncovered by a popped screen: every bottom control is enabled and the read-outs
    /// are refreshed.
    void onBecameVisible() override;

  private:
    using engine::Layer::init;

    int slotId_ = 0;
    GameMode gameMode_ = GameModeNormal;
    engine::RefPtr<Reelvane> reelvane_;
    int betIndex_ = 0;
    engine::RefPtr<SlotController> uiController_;
    engine::RefPtr<engine::Ref> matchWinViewVC_;
};
