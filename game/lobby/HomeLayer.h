#pragma once
// HomeLayer: the lobby, the first screen after launch and the screen the slot screen's home
// button returns to. It shows the player's coins, level and experience; eight buttons open
// machine 18, seven in normal play (one per bet level) and one in tournament play; and it pays
// the 3-hour bonus of 300 coins with its countdown. Further buttons open the shop, the offer
// wall, the settings dialog and the leaderboard.

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "game/player/Game.h"
#include "game/ui/MomentPanel.h"
#include "game/ui/Navigation.h"

namespace engine {
class Label;
class Menu;
class Node;
class ProgressTimer;
class Scene;
class Sprite;
}  // namespace engine
class Click;

class HomeLayer : public engine::Layer, public PlayerStatusView, public LobbyMenus {
  public:
    /// The machine every lobby button opens.
    static constexpr int kSlotId = 18;
    static constexpr int kTournamentTag = 901;
    static constexpr int kFirstBetTag = 902;  ///< 902 ... 908: bet index 0 ... 6
    static constexpr int kTournamentBetIndex = 4;
    static constexpr int kHourBonusCoins = 300;
    /// The bonus is ready this many seconds after the last one (one second short of 3 hours).
    static constexpr long long kBonusReadySeconds = 10799;
    static constexpr long long kBonusPeriodSeconds = 10800;

    /// A new scene holding a new lobby (autoreleased).
    static engine::Scene* scene();
    /// Pays what a process stopped while paying the 3-hour bonus left owed (at most the bonus)
    /// and drops its record; the launch calls it before the first scene.
    static void settlePendingBonus();
    static HomeLayer* create();
    bool init() override;
    ~HomeLayer() override;
    const char* typeName() const override { return "HomeLayer"; }

    void playSlot(engine::Ref* sender);
    void buyButton(engine::Ref* sender);
    void freeCoinsBtnClicked(engine::Ref* sender);
    void settingButton(engine::Ref* sender);
    void rankingListButton(engine::Ref* sender);
    void collectBonusButton(engine::Ref* sender);
    void collectGift(engine::Ref* sender);
    void sendGift(engine::Ref* sender);
    void facebookButton(engine::Ref* sender);

    /// The countdown while the bonus is not ready, the collect button once it is.
    void updateHourBonusState(engine::Ref* sender = nullptr);
    /// Pays the bonus and floats the "+300" label up.
    void addCoinAnimation();
    /// The "+300" label is gone: the bonus time is stored and the countdown starts again.
    void addCoinAnimationFinished(engine::Node* label);
    /// The first launch's welcome with the starting grant, once per installation.
    void showWelcomeOnFirstLaunch();

    /// Coins, level, experience and the bar from the player's profile.
    void refreshStatusLabels();
    /// The bar at levelExp of levelWidth, the level, and the player's total experience.
    void setLevel(int level, float levelExp, float levelWidth);
    /// refreshStatusLabels, for the game object after a store purchase or refund.
    void refreshPlayerStatus() override { refreshStatusLabels(); }
    /// Enables or disables every menu that is a direct child of the lobby.
    void changeAllMenuState(bool enabled) override;

    void onEnter() override;
    void onExit() override;

    // Read-outs, for the game's own checks and tests.
    engine::Label* getCoinLabel() const { return coinLabel_; }
    engine::Label* getLevelLabel() const { return levelLabel_; }
    engine::Label* getExpLabel() const { return expLabel_; }
    engine::ProgressTimer* getExpBar() const { return expBar_; }
    engine::Label* getCountdownLabel() const { return countdownLabel_; }
    engine::Sprite* getCountdownBorder() const { return countdownBorder_; }
    engine::Menu* getCollectBonusMenu() const { return collectBonusMenu_; }
    engine::Sprite* getCollectBonusWord() const { return collectBonusWord_; }
    Click* getClock() const { return clock_.get(); }

  private:
    void showMoment(MomentPanel::Content content, std::function<void()> onAnswer);
    void addBackground();
    void addStatusBar();
    void addMachineButtons();
    void addBonusCorner();
    engine::Menu* addButton(const char* file, const char* selectedFile,
                            void (HomeLayer::*handler)(engine::Ref*), engine::Point topLeft,
                            int zOrder = 2);
    void addSprite(const char* file, engine::Point topLeft, int zOrder = 2);
    void storeBonusTime();

    engine::Label* coinLabel_ = nullptr;
    engine::Label* levelLabel_ = nullptr;
    engine::Label* expLabel_ = nullptr;
    engine::ProgressTimer* expBar_ = nullptr;
    engine::Label* countdownLabel_ = nullptr;
    engine::Sprite* countdownBorder_ = nullptr;
    engine::Menu* collectBonusMenu_ = nullptr;
    engine::Sprite* collectBonusWord_ = nullptr;
    engine::RefPtr<Click> clock_;
    bool collecting_ = false;
    bool leaving_ = false;
};
