#pragma once
// How the screens reach each other: the lobby, the shop, the leaderboard, the tournament's dialogs,
// the machine and its bonus game never include one another; they ask the navigation, which the
// composition root in game/app installs at launch. Until one is installed every step is skipped
// with one log line naming it.

#include <memory>

namespace engine {
class Node;
class Scene;
}  // namespace engine

class Reelvane;

/// The lobby as the screens opened over it see it (HomeLayer implements it).
class LobbyMenus {
  public:
    /// Enables or disables every menu of the lobby (off while a dialog covers it).
    virtual void changeAllMenuState(bool enabled) = 0;

  protected:
    ~LobbyMenus() = default;
};

class Navigation {
  public:
    virtual ~Navigation() = default;

    /// A new scene holding a new lobby (autoreleased), or nullptr.
    virtual engine::Scene* makeLobbyScene() = 0;
    /// Pushes the shop over the running scene on a page: 0 coin packs, 1 booster packs.
    virtual void openShop(int page) = 0;
    /// The shop's free coins: the host's offer wall.
    virtual void openFreeCoins() = 0;
    /// The overlay that fetches the leaderboard and then shows it over the lobby (autoreleased),
    /// or nullptr.
    virtual engine::Node* makeLeaderboardOverlay(LobbyMenus* lobby) = 0;
    /// The dialog that asks the player's name before a match is uploaded (autoreleased).
    virtual engine::Node* makeAskUserNameDialog() = 0;
    /// Uploads the finished match through the open machine.
    virtual void uploadMatchFromCurrentSlot() = 0;
    /// Leaves the open machine for a new lobby the way the slot screen's home button does.
    virtual void leaveMachineForLobby() = 0;
    /// A new scene holding the bonus game of a machine (autoreleased), or nullptr.
    virtual engine::Scene* makeBonusGameScene(int picks, int bet, Reelvane* slot) = 0;
};

/// The installed navigation (one that skips every step until the composition root installs one).
Navigation& navigation();
void setNavigation(std::shared_ptr<Navigation> navigation);
