#pragma once
// PlayAids: what players of the genre expect on top of the slot screen's controls. It is a
// touch layer in front of the controls that takes only the touches it needs:
//   - a tap on the spin button presses it as the button itself would; a long press (0.6 s) opens
//     the autoplay panel; while autoplay runs, a tap on the spin button stops it after the
//     current spin;
//   - a tap on the reels while they spin stops them at once on their already-chosen stops, and so
//     does a tap on the spin button, which waits while they spin;
//   - a tap on the reels or the spin button while a win is celebrated (coin shower, big-win
//     banner counting its amount) skips it to its end; only a later press spins, and a spin
//     clears whatever of the last celebration is left. The coins were booked when the spin was
//     evaluated and are not booked again; the WIN meter and the coin counter count with the
//     banner's amount;
//   - the spin button's face says STOP while a press stops the reels, and shows the spins left
//     while autoplay runs and the free spins left while they are played;
//   - the turbo switch beside the spin button: reels stop together after a short spin, lines
//     blink once; the outcome does not change;
//   - the moments of a spin, each a panel (MomentPanel) with its number and sound: the free
//     spins' intro and the bonus game's announcement (shown before the machine moves on to the
//     feature, and answered by it when it does: the machine keeps its own timeline), the free
//     spins' summary (the WIN meter then shows the round's total) and a level reached with its
//     reward (LevelRewards), both waiting for the player's tap; the bonus game's pay shows on
//     the last-win read-out after the return.
// Autoplay presses the spin button the way a player does (Autoplay.h decides when).

#include <functional>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "game/slotscreen/Autoplay.h"
#include "game/slotscreen/PlayChoices.h"
#include "game/slotscreen/WinTierBanner.h"
#include "game/ui/MomentPanel.h"

namespace engine {
class Label;
class Menu;
class MenuItem;
class Sprite;
}  // namespace engine

class AnimationBigWin;
class GameLayer;
class GameLayerUIViewController;
class Reelvane;
class SpinResult;
class WinCoinsAnimation;

class PlayAids : public engine::Layer {
  public:
    static constexpr float kLongPress = 0.6f;
    /// Seconds the reels turn in turbo before they stop together.
    static constexpr float kTurboSpin = 0.3f;
    static constexpr int kZOrder = 2;
    /// The reels' area; taps there stop or skip.
    static constexpr engine::Rect kReelArea{{90, 140}, {768, 420}};
    static constexpr engine::Point kTurboButtonCentre{926, 128};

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
    /// A win is being celebrated: a coin shower, or a big-win banner not yet skipped.
    bool isCelebrating() const;
    /// The moment's panel shown now, or nullptr.
    MomentPanel* momentPanel() const;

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
    AnimationBigWin* bigWin() const;
    WinCoinsAnimation* coinShower() const;
    /// Everything of the last celebration leaves the screen (a spin starts).
    void clearCelebrations();
    /// Shows a moment's panel with its sound (in autoplay and tournament play it answers itself).
    void showPanel(MomentPanel::Content content, const char* sound, std::function<void()> onAnswer);
    /// Seconds from a feature's result until the machine moves on to the feature.
    float featureStartsAfter(const SpinResult& result) const;
    void scheduleFeatureMoment(const SpinResult& result);
    void showFreeSpinsSummary();
    /// Nothing is being played or shown: a level's panel may come.
    bool isQuiet() const;
    void observeLevel();
    /// The WIN meter and the coin counter while a big win counts, a free-spin round runs or a
    /// reward waits to be collected.
    void refreshMeters();
    void addSpinFace();
    void refreshSpinFace();

    engine::WeakPtr<GameLayer> layer_;
    PlayChoices choices_;
    Autoplay autoplay_;
    Press press_ = Press::None;
    bool longPressFired_ = false;
    float turboSpinTime_ = 0;
    engine::Label* counter_ = nullptr;
    engine::Menu* turboMenu_ = nullptr;
    engine::Sprite* stopFace_ = nullptr;
    engine::Sprite* autoplayFace_ = nullptr;
    engine::Sprite* freeSpinsFace_ = nullptr;
    engine::Label* freeSpinsCount_ = nullptr;
    // What the moments have seen.
    const void* momentResult_ = nullptr;
    bool inFreeSpins_ = false;
    double freeSpinsWin_ = 0;
    bool bonusPending_ = false;
    double coinsAtBonus_ = -1;
    int levelRewarded_ = 0;
    double uncollected_ = 0;
    bool showRoundTotal_ = false;
    bool metersOverridden_ = false;
    bool rulesChecked_ = false;
};
