#pragma once
// The slot screen as the machine model sees it: the controls (`SlotController`, implemented by
// GameLayerUIViewController), the tournament clock they hold (`CountdownClock`, implemented by
// Click), the two win animations the model keeps (`CoinShowerAnimation` for WinCoinsAnimation,
// `BigWinAnimation` for AnimationBigWin) and the factory that makes them for a slot layer.
//
// The model (Reelvane, GameLayer) calls the screen only through these operations, so the screen
// can be replaced by a recording fake in tests. Depends on engine/base and engine/scene only.
//
// Who makes the screen: GameLayer asks `SlotScreenFactory::current()`. That is the factory set
// with `setCurrent` (tests), or else the default, `defaultSlotScreenFactory()`, which the slot
// screen defines in game/slotscreen/ (it returns the real controls and animations) and the
// composition root wires at launch.

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "game/ui/CountdownClock.h"

namespace engine {
class CallFunc;
}

class GameLayer;

/// The kinds of the notice banner; the values are fixed.
enum ShowDialogType : int {
    DialogBooster2x = 0,
    DialogBooster3x = 1,
    DialogBooster5x = 2,
    DialogBooster10x = 3,
    DialogDreamTime = 4,
    DialogFreeSpin = 5,
};

/// The controls around the reels, as the model calls them.
class SlotController : public engine::Ref {
  public:
    /// Enables or disables every bottom control and every line icon.
    virtual void spinOnSetBottomButtons(bool enabled) = 0;
    /// Enables or disables the booster button alone.
    virtual void changeBoosterBtnState(bool enabled) = 0;
    /// Hides every payline sprite.
    virtual void setAllLineHidden() = 0;
    /// Hides or shows the sprite of one payline (line id 1 ... 20).
    virtual void setLineHidden(bool hidden, int lineId) = 0;
    /// Coins read-out <- the player's coins, truncated ("%lld").
    virtual void updateUserCoinLabel() = 0;
    /// Last-win read-out <- coins ("%d").
    virtual void updateWinCoinLabel(int coins) = 0;
    /// Level label and experience bar: the level, the experience inside it and the level's width.
    virtual void setLevel(int level, float levelExp, float levelTotalExp) = 0;
    /// Refreshes the coins (rounded), level and experience read-outs.
    virtual void viewEnterForeground() = 0;
    /// The slot screen was shown, or uncovered again: its music plays (or goes on playing).
    virtual void startScreenMusic() {}
    /// The buy button's handler; the model calls it with nullptr when a paid spin cannot be paid,
    /// which opens the shop on its coin page.
    virtual void buyButton(engine::Ref* sender) = 0;
    /// True while a notice banner is moved in; otherwise removes a parked banner and gives false.
    virtual bool isDialogAlreadyShow() = 0;
    /// Switches the shown banner to a kind and count in place (count -1 shows no number).
    virtual void showDialogWith(ShowDialogType type, int count) = 0;
    /// Slides a new banner of a kind and count in under the top bar.
    virtual void showDialogMoveInWith(ShowDialogType type, int count) = 0;
    /// Slides the banner back under the top bar; nothing without a banner.
    virtual void showDialogMoveOut() = 0;
    /// The tournament clock, or nullptr when there is none.
    virtual CountdownClock* getClick() const = 0;

    /// Controls that do nothing, for a model whose layer has none (or is gone).
    static SlotController& none();
};

/// The flying coins of an ordinary win (WinCoinsAnimation implements it).
class CoinShowerAnimation : public engine::Node {
  public:
    /// Starts a run with this many coins.
    virtual void startAnimation(int coinCount) = 0;
    /// Stops a run at once (coins already flying finish their flight).
    virtual void winCoinsAnimationEnd() = 0;
    virtual void setEndLineY(float y) = 0;
    virtual void setStartPoint(const engine::Point& point) = 0;
    virtual void setRallyPoint(const engine::Point& point) = 0;
};

/// The big-win banner with its ring of coins (AnimationBigWin implements it). It is never added
/// to the scene; it places its sprites on the slot layer.
class BigWinAnimation : public engine::Node {
  public:
    virtual void animationStart() = 0;
};

/// Makes the slot screen's parts for a slot layer. Each returns an autoreleased object or nullptr.
class SlotScreenFactory {
  public:
    virtual ~SlotScreenFactory() = default;

    /// The controls of the layer (GameLayerUIViewController::makeWithLayer). The layer's model is
    /// already set when this is called.
    virtual SlotController* makeController(GameLayer* layer) = 0;
    /// WinCoinsAnimation::animationOnLayer.
    virtual CoinShowerAnimation* makeCoinShowerAnimation(GameLayer* layer) = 0;
    /// AnimationBigWin::animationOnLayer.
    virtual BigWinAnimation* makeBigWinAnimation(GameLayer* layer) = 0;

    /// The factory set with setCurrent, else the default one, else one that makes nothing (a
    /// machine then cannot be opened).
    static SlotScreenFactory& current();
    /// Replaces the factory (tests); nullptr restores the default. Not owned.
    static void setCurrent(SlotScreenFactory* factory);
    /// The default factory; the composition root sets defaultSlotScreenFactory() at launch. Not
    /// owned.
    static void setDefault(SlotScreenFactory* factory);
};

/// The product's slot screen; defined by game/slotscreen/.
SlotScreenFactory& defaultSlotScreenFactory();
