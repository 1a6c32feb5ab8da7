#pragma once
// BoosterUseLayer: the booster dialog. It shows how many boosters of each kind (×2, ×3, ×5, ×10)
// the player holds, switches one kind on or off for the machine, and opens the shop's booster
// page. Pushed as a scene over the slot scene; the close button pops it. While it exists it is the
// game's current booster dialog, whose counts the store's purchase events refresh.

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "game/player/Game.h"

namespace engine {
class Label;
class Menu;
class MenuItemToggle;
class Scene;
}  // namespace engine

class GameLayer;

class BoosterUseLayer : public engine::Layer, public PlayerStatusView {
  public:
    static constexpr int kKinds = 4;
    /// The toggle menus of the ×2, ×3, ×5 and ×10 kinds are tagged kFirstToggleTag + 0 ... 3.
    static constexpr int kFirstToggleTag = 1001;
    /// A toggle's faces.
    static constexpr int kUseFace = 0;
    static constexpr int kCancelFace = 1;

    /// A new scene holding a new dialog for the slot layer (autoreleased), or nullptr.
    static engine::Scene* scene(GameLayer* layer);
    /// The dialog alone (autoreleased), or nullptr when set-up fails.
    static BoosterUseLayer* create(GameLayer* layer);

    BoosterUseLayer() = default;
    ~BoosterUseLayer() override;
    /// Keeps the slot layer, registers as the game's booster dialog, builds the dialog and shows
    /// the balances.
    bool initWithGameLayer(GameLayer* layer);
    /// Builds the dialog.
    bool init() override;
    const char* typeName() const override { return "BoosterUseLayer"; }

    virtual GameLayer* getGameLayer() const;
    virtual void setGameLayer(GameLayer* layer);

    /// The handler of the four toggles.
    void useButton(engine::Ref* sender);
    void closeView(engine::Ref* sender);
    void addBooster(engine::Ref* sender);
    /// The four counts show the player's balances.
    void refreshLabels();
    void refreshPlayerStatus() override { refreshLabels(); }

    /// Uncovered again (back from the shop): the counts show the balances of now.
    void onBecameVisible() override;

    /// The toggle of a kind (0 ×2 ... 3 ×10), or nullptr.
    engine::MenuItemToggle* toggle(int kind) const;
    engine::Label* countLabel(int kind) const;

  private:
    void showMachineState();

    engine::RefPtr<GameLayer> gameLayer_;
    engine::Label* countLabels_[kKinds] = {};
    engine::Menu* toggleMenus_[kKinds] = {};
};
