#pragma once
// GameLayerUIViewController: everything the player touches or reads around the reels of one
// machine: the spin, home, pay table, lines, bet, max bet, booster and buy buttons, the read-outs
// of lines, bet, total bet, last win, coins, level and experience, the tournament clock, the
// payline indicators, the experience stars of a spin press and the notice banner under the top
// bar. It is a reference-counted object, not a node: its menus, labels and sprites are children of
// the slot layer, which owns it. The code is split by concern:
//   GameLayerUIViewController.cpp  layout, buttons, read-outs, stars
//   NoticeBanner.cpp               the notice banner
//   PaylineIndicatorView.cpp       the payline number icons and payline sprites

#include "engine/base/RefPtr.h"
#include "engine/base/Values.h"
#include "game/slot/SlotController.h"
#include "game/ui/Click.h"
#include "game/ui/DesignSize.h"

namespace engine {
class Label;
class Menu;
class Node;
class ProgressTimer;
class Sprite;
}  // namespace engine

class GameLayer;
class Reelvane;

class GameLayerUIViewController : public SlotController {
  public:
    static constexpr float kDesignWidth = design::kWidth;
    static constexpr float kDesignHeight = design::kHeight;
    /// The slot screen's own music, looped under the reels and wins.
    static constexpr const char* kMusic = "SlotMusic.mp3";
    static constexpr int kControlsZOrder = 2;
    static constexpr int kPaylineZOrder = 1;
    static constexpr int kBannerZOrder = 1;
    /// Every this many spin presses the host shows an advertisement.
    static constexpr int kPressesPerAdvert = 20;
    /// A line icon's item tag is its line id plus this.
    static constexpr int kLineIconTagBase = 1000;
    /// The banner's children.
    static constexpr int kBannerIconTag = 1;
    static constexpr int kBannerCountTag = 2;

    /// The controls of a slot layer after initWithLayer (autoreleased).
    static GameLayerUIViewController* makeWithLayer(GameLayer* layer);

    GameLayerUIViewController() = default;
    ~GameLayerUIViewController() override;
    /// Stores the layer and builds the screen on it from its model and the player's profile.
    bool initWithLayer(GameLayer* layer);

    // --- properties ------------------------------------------------------------------------
    virtual GameLayer* getGameLayer() const;
    virtual void setGameLayer(GameLayer* layer);
    /// Line id → the one-item menu of that line's number icon.
    virtual engine::Dictionary* getLineIconButtonDict() const { return lineIconButtonDict_.get(); }
    virtual void setLineIconButtonDict(engine::Dictionary* dict) { lineIconButtonDict_ = dict; }
    /// Line id → the sprite that draws that payline over the reels.
    virtual engine::Dictionary* getLineSpriteDict() const { return lineSpriteDict_.get(); }
    virtual void setLineSpriteDict(engine::Dictionary* dict) { lineSpriteDict_ = dict; }
    /// The current notice banner (may be off the layer, or none).
    virtual engine::Sprite* getNoticeView() const;
    virtual void setNoticeView(engine::Sprite* banner);
    Click* getClick() const override;
    virtual void setClick(Click* click);

    // --- button handlers (sender: the pressed item, or nullptr) ----------------------------
    void spinButton(engine::Ref* sender);
    void homeButton(engine::Ref* sender);
    /// What the home button does: leaves `model` (may be none) and the machine for a new lobby.
    /// The leaderboard's home button takes the same way out of whatever controls are open.
    static void leaveForLobby(Reelvane* model);
    void payTableButton(engine::Ref* sender);
    void linesButton(engine::Ref* sender);
    void betButton(engine::Ref* sender);
    void maxBetButton(engine::Ref* sender);
    void boosterButton(engine::Ref* sender);
    /// Opens the shop on its coin page. The model calls it with no item when a paid spin cannot
    /// be paid: then a notice (CoinsNotice) comes first and opens the shop after it.
    void buyButton(engine::Ref* sender) override;
    /// The buy button's sound and the shop on its coin page.
    void openCoinShop();
    /// Steps the bet through the list, as the bet button does, until it is `bet`.
    void stepBetTo(int bet);
    /// Chooses the line count by a line's number icon.
    void lineIconButton(engine::Ref* sender);

    // --- buttons and read-outs -------------------------------------------------------------
    /// Pay table, lines, bet, max bet, booster, spin, home and buy, then every line icon.
    void spinOnSetBottomButtons(bool enabled) override;
    void changeBoosterBtnState(bool enabled) override;
    /// Enables or disables the first item of menu.
    void changeMenuBtnState(engine::Menu* menu, bool enabled);
    void updateUserCoinLabel() override;
    void updateWinCoinLabel(int coins) override;
    /// The coins label shows a given number of coins (a win still counting up on its banner).
    void showCoinCount(double coins);
    void setLevel(int level, float levelExp, float levelTotalExp) override;
    void viewEnterForeground() override;
    void startScreenMusic() override;
    /// The experience stars that fly from the spin button to the experience bar.
    void expAnimation();
    void expAnimationDoneCallback(engine::Node* star);
    void matchModePauseCountDown();
    void matchModeResumeCountDown();

    // --- payline indicators (PaylineIndicatorView.cpp) -------------------------------------
    /// The number icons and payline sprites from "GlobalGameData.plist".
    void createLinesView();
    void setAllLineHidden() override;
    void setLineHidden(bool hidden, int lineId) override;

    // --- notice banner (NoticeBanner.cpp) --------------------------------------------------
    bool isDialogAlreadyShow() override;
    void showDialogMoveInWith(ShowDialogType type, int count) override;
    void showDialogWith(ShowDialogType type, int count) override;
    void showDialogMoveOut() override;
    /// The banner's count shows the player's balance of its booster kind.
    void refreshShowDialog();
    /// The kind of the banner last moved in.
    ShowDialogType getDialogType() const { return dialogType_; }
    /// True from showDialogMoveInWith until showDialogMoveOut.
    bool isDialogShown() const { return dialogShown_; }

    int getSpinPressCount() const { return spinPressCount_; }
    /// The bottom menus, for the callers that change one alone.
    engine::Menu* getBoosterMenu() const { return boosterMenu_; }
    engine::Menu* getSpinMenu() const { return spinMenu_; }
    engine::Menu* getHomeMenu() const { return homeMenu_; }

  private:
    Reelvane* reelvane() const;
    engine::Menu* addImageButton(const char* name, const char* normal, const char* gray,
                                 void (GameLayerUIViewController::*handler)(engine::Ref*),
                                 engine::Point position, engine::Point itemAnchor);
    engine::Menu* createTextBtn(const char* normal, const char* selected, const char* disabled,
                                const char* word,
                                void (GameLayerUIViewController::*handler)(engine::Ref*));
    engine::Menu* addTextButton(const char* name, const char* normal, const char* gray,
                                const char* word,
                                void (GameLayerUIViewController::*handler)(engine::Ref*),
                                engine::Point topLeft);
    engine::Sprite* addImage(const char* name, const char* file, engine::Point topLeft);
    engine::Label* addLabel(const char* name, const char* initialText, float fontSize,
                            engine::Size box, engine::Point topLeft);
    void buildLayout();
    void buildClock();
    void refreshBetLabels();
    void showFirstLines(int count);
    int lineSpriteCount() const;
    void setLabelNumber(engine::Label* label, long long value);

    engine::WeakPtr<GameLayer> gameLayer_;
    engine::RefPtr<engine::Dictionary> lineIconButtonDict_;
    engine::RefPtr<engine::Dictionary> lineSpriteDict_;
    engine::RefPtr<engine::Sprite> noticeView_;
    engine::RefPtr<Click> click_;

    // Children of the game layer; the scene graph owns them.
    engine::Menu* spinMenu_ = nullptr;
    engine::Menu* homeMenu_ = nullptr;
    engine::Menu* buyMenu_ = nullptr;
    engine::Menu* payTableMenu_ = nullptr;
    engine::Menu* linesMenu_ = nullptr;
    engine::Menu* betMenu_ = nullptr;
    engine::Menu* maxBetMenu_ = nullptr;
    engine::Menu* boosterMenu_ = nullptr;
    engine::Label* coinsLabel_ = nullptr;
    engine::Label* levelLabel_ = nullptr;
    engine::Label* expLabel_ = nullptr;
    engine::Label* linesLabel_ = nullptr;
    engine::Label* betLabel_ = nullptr;
    engine::Label* totalBetLabel_ = nullptr;
    engine::Label* winLabel_ = nullptr;
    engine::ProgressTimer* expBar_ = nullptr;

    ShowDialogType dialogType_ = DialogBooster2x;
    bool dialogShown_ = false;
    bool bannerLifted_ = false;  ///< the banner rests as the free spins' counter
    int spinPressCount_ = 0;
};
