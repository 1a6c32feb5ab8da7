#pragma once
// SettingLayer: the settings dialog of the lobby (and, with a turbo row, of the machine), with
// the background-music and sound-effect switches and a volume slider (0 … 100 %) under each. A
// change takes effect at once and is saved; closing gives the lobby its menus back.

#include <functional>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"

class HomeLayer;
namespace engine {
class Sprite;
}

class SettingLayer : public engine::LayerColor {
  public:
    static constexpr int kMusicSwitchTag = 801;
    static constexpr int kEffectSwitchTag = 802;
    static constexpr int kMusicVolumeTag = 803;
    static constexpr int kEffectVolumeTag = 804;

    static SettingLayer* create();
    bool init() override;
    const char* typeName() const override { return "SettingLayer"; }

    /// The lobby that opened it (not retained).
    virtual HomeLayer* getHomeLayer() const;
    virtual void setHomeLayer(HomeLayer* layer);

    /// Both switches: stores the new state, starts or stops the lobby's music, saves.
    void switchValueChanged(engine::Ref* sender);
    /// Both sliders, while they move: the new volume is heard at once (and shown in percent).
    void volumeChanged(engine::Ref* sender);
    /// Both sliders, when let go: the volume is saved; the effects' plays a click at its level.
    void volumeReleased(engine::Ref* sender);
    /// The close button: removes the dialog.
    void closeView(engine::Ref* sender = nullptr);

    /// Keeps the lobby's menus disabled while the dialog is shown (also when uncovered again).
    void onEnter() override;
    /// Gives the lobby its menus back.
    void onExit() override;
    /// One more switch row under the two (the machine's turbo, say): caption, state, and what a
    /// change does. Rows stack downward; a third fits the frame, which grows for a fourth and
    /// moves up with its content to stay centred.
    void addSwitchRow(const std::string& caption, bool on, std::function<void(bool)> changed);
    /// The music switching the music on starts: the lobby's unless the screen that opened the
    /// dialog has its own (the machine's).
    void setScreenMusic(std::string file) { screenMusic_ = std::move(file); }

    /// Modal: claims the touches its controls leave.
    bool onTouchBegan(engine::Touch*) override { return true; }

  private:
    engine::Sprite* frame_ = nullptr;
    bool addVolumeRow(int tag, float y, int percent);
    // Moves every part of the dialog up (its colour layer stays where it is).
    void raiseContent(float by);
    // The percentage beside a volume slider.
    engine::Label* volumeLabel(const engine::Node* slider) const;

    engine::WeakPtr<HomeLayer> homeLayer_;
    int extraRows_ = 0;
    std::string screenMusic_ = "GameHallMusic.mp3";
};
