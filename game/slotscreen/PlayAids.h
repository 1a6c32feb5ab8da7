#pragma once
// PlayAids: what players of the genre expect on top of the slot screen's controls. It is a
// touch layer in front of the controls that takes only the touches it needs:
//   - a tap on the spin button presses it as the button itself would; a long press (0.6 s) opens
//     the autoplay panel; while autoplay runs, a tap on the spin button stops it after the
//     current spin;
//   - a tap on the reels while they spin stops them at once on their already-chosen stops, and so
//     does a tap on the spin button, which waits while they spin;
//   - a tap on the reels while a win is celebrated (coin shower, big-win banner) skips to its end,
//     and so does a tap on the spin button while it waits for one; the coins were booked when the
//     spin was evaluated and are not booked again;
//   - the turbo switch beside the spin button: reels stop together after a short spin, lines
//     blink once; the outcome does not change;
//   - the moments of a spin (WinTierBanner.h): win tiers with a counting amount, the free spins'
//     intro and summary, the bonus game's announcement, the bonus game's pay on the last-win
//     read-out after the return, and a level reached.
// Autoplay presses the spin button the way a player does (Autoplay.h decides when).

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "game/slotscreen/Autoplay.h"
#include "game/slotscreen/PlayChoices.h"
#include "game/slotscreen/WinTierBanner.h"

namespace engine {
class Label;
class Menu;
class MenuItem;
}  // namespace engine

class GameLayer;
class GameLayerUIViewController;
class Reelvane;

class PlayAids : public engine::Layer {
  public:
    static constexpr float kLongPress = 0.6f;
    /// Seconds the reels turn in turbo before they stop together.
    static constexpr float kTurboSpin = 0.3f;
    static constexpr int kZOrder = 2;
    /// The reels' area; taps there stop or skip.
    static constexpr engine::Rect kReelArea{{90, 140}, {768, 420}};
    static constexpr engine::Point kTurboButtonCentre{932, 126};

    /// The aids for a slot layer whose controls are built, added to the layer (autoreleased).
    static PlayAids* attach(GameLayer* layer);
    bool init(GameLayer* layer);
    ~PlayAids() override;
    const char* typeName() const override { return "PlayAids"; }

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // --- autoplay --------------------------------------------------------------------------
    void openAutoplayPanel();
    void startAutoplay(const PlayChoices& choices);
    void stopAutoplay(AutoplayStop reason);
    const Autoplay& getAutoplay() const { return autoplay_; }
    /// Stops autoplay on every machine screen alive (the application goes to the background).
    static void stopEveryAutoplay(AutoplayStop reason);

    // --- turbo, stop and skip ---------------------------------------------------------------
    bool isTurbo() const { return choices_.turbo; }
    void setTurbo(bool turbo);
    void turboButton(engine::Ref* sender);
    /// The machine's settings: the lobby's music and effect switches and turbo.
    void openSettings(engine::Ref* sender = nullptr);
    /// Stops spinning reels, else skips a win being celebrated; false when there was neither.
    bool stopOrSkip();
    /// A win is being shown: coin shower, big-win banner or a counting amount.
    bool isCelebrating() const;

    const PlayChoices& getChoices() const { return choices_; }

  private:
    enum class Press { None, Spin, Taken };
    Reelvane* model() const;
    engine::MenuItem* spinItem() const;
    /// A player's tap on the spin button would press it now: the button is enabled and shown,
    /// and the machine lets its controls be used (no free spins owed, no feature being played
    /// out, no match over). Autoplay and the long-press area press nothing else.
    bool playerCouldPress(engine::MenuItem* item) const;
    engine::Rect spinArea() const;
    MachineView view() const;
    void longPressed();
    void refreshCounter();
    void refreshTurboButton();
    void observeMoments();
    /// The tournament's rules, pushed over the machine on the first entry into a match.
    void showRulesOnFirstEntry();
    void showMoment(const std::string& name, const std::string& title, engine::Point titleAt,
                    double amount, float hold, const char* sound);
    std::vector<MomentBanner*> banners() const;

    engine::WeakPtr<GameLayer> layer_;
    PlayChoices choices_;
    Autoplay autoplay_;
    Press press_ = Press::None;
    bool longPressFired_ = false;
    float turboSpinTime_ = 0;
    engine::Label* counter_ = nullptr;
    engine::Menu* turboMenu_ = nullptr;
    // What the moments have seen.
    const void* momentResult_ = nullptr;
    bool inFreeSpins_ = false;
    double freeSpinsWin_ = 0;
    bool bonusPending_ = false;
    double coinsAtBonus_ = -1;
    int level_ = 0;
    bool rulesChecked_ = false;
};
