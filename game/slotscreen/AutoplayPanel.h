#pragma once
// AutoplayPanel: the small dialog a long press on the spin button opens over the slot screen.
// The player chooses 10, 25, 50 or 100 spins or "until stopped", whether to stop on any feature
// (free spins, bonus game), and whether to stop when a single win is at least 10, 25, 50 or 100
// times the total bet; START begins autoplay with those choices, the close button leaves without.
// It takes every touch while it is shown.

#include <functional>

#include "engine/scene/Layer.h"
#include "game/slotscreen/PlayChoices.h"

namespace engine {
class Label;
class MenuItemSprite;
}  // namespace engine

class AutoplayPanel : public engine::LayerColor {
  public:
    static constexpr int kZOrder = 20;
    using Started = std::function<void(const PlayChoices&)>;

    /// A panel showing `choices`; onStart runs with the chosen ones when START is pressed, then
    /// the panel leaves its parent. Autoreleased.
    static AutoplayPanel* create(const PlayChoices& choices, Started onStart);
    bool init(const PlayChoices& choices, Started onStart);
    const char* typeName() const override { return "AutoplayPanel"; }

    bool onTouchBegan(engine::Touch*) override { return true; }

    const PlayChoices& getChoices() const { return choices_; }
    void chooseSpins(int spins);
    void toggleStopOnFeature();
    void chooseWinMultiple(int multiple);
    void start();
    void close();

  private:
    void addChoice(const char* name, const char* caption, engine::Point centre,
                   std::function<void()> onPress);
    void refresh();

    PlayChoices choices_;
    Started onStart_;
};
