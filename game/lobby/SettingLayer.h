#pragma once
// SettingLayer: the settings dialog of the lobby, with the background-music and sound-effect
// switches. A change takes effect at once and is saved; closing gives the lobby its menus back.

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

class HomeLayer;

class SettingLayer : public engine::LayerColor {
  public:
    static constexpr int kMusicSwitchTag = 801;
    static constexpr int kEffectSwitchTag = 802;

    static SettingLayer* create();
    bool init() override;
    const char* typeName() const override { return "SettingLayer"; }

    /// The lobby that opened it (not retained).
    virtual HomeLayer* getHomeLayer() const;
    virtual void setHomeLayer(HomeLayer* layer);

    /// Both switches: stores the new state, starts or stops the lobby's music, saves.
    void switchValueChanged(engine::Ref* sender);
    /// The close button: removes the dialog.
    void closeView(engine::Ref* sender = nullptr);

    /// Keeps the lobby's menus disabled while the dialog is shown (also when uncovered again).
    void onEnter() override;
    /// Gives the lobby its menus back.
    void onExit() override;
    /// Modal: claims the touches its controls leave.
    bool onTouchBegan(engine::Touch*) override { return true; }

  private:
    engine::WeakPtr<HomeLayer> homeLayer_;
};
