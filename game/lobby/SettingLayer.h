#pragma once
// SettingLayer: the settings dialog of the lobby, with the background-music and sound-effect
// switches. A change takes effect at once and is saved; closing gives the lobby its menus back.

#include <functional>
#include <string>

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
    /// One more switch row under the two (the machine's turbo, say): caption, state, and what a
    /// change does. Rows stack downward; a third fits the frame.
    void addSwitchRow(const std::string& caption, bool on, std::function<void(bool)> changed);
    /// Opened in a machine: switching the music on starts no lobby music there.
    void setInMachine(bool inMachine) { inMachine_ = inMachine; }

    /// Modal: claims the touches its controls leave.
    bool onTouchBegan(engine::Touch*) override { return true; }

  private:
    engine::WeakPtr<HomeLayer> homeLayer_;
    int extraRows_ = 0;
    bool inMachine_ = false;
};
