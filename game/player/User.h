#pragma once
// User: the player's profile. Experience and level (with the unlock level and the newbie-pack flag)
// are saved in the key-value store in the saved-value encoding; coins and boosters are balances
// of the host's store, read and changed there on every call, so purchases reach them directly.

#include <cstdint>

#include "engine/base/RefPtr.h"

class VantorConfig;

class User : public engine::Ref {
  public:
    static constexpr double kStartCoins = 3000;
    static constexpr int kStartBoosters = 5;
    /// Levels above this are outside the supported range of the threshold formula.
    static constexpr int kMaxLevel = 10000;
    /// The most coins a player holds: prizes that would pass it are cut to it.
    static constexpr double kMaxCoins = 1e15;
    /// The most experience a saved profile holds (far beyond the top level's threshold).
    static constexpr double kMaxExp = 1e15;

    /// trunc(amount) as whole coins from 0 to kMaxCoins (not-a-number gives 0).
    static int64_t wholeCoins(double amount);
    /// The same as an int for a read-out, at most INT32_MAX.
    static int wholeCoinsForLabel(double amount);

    User() = default;

    // --- coins and boosters (the host's store) ---------------------------------------------
    double getUserCoins() const;
    /// Removes trunc(amount) coins; the balance is not checked here.
    void payCoins(double amount);
    /// Adds trunc(amount) coins.
    void winCoins(double amount);
    /// The same as winCoins (a tournament prize).
    void earnCoins(double amount);
    int getBooster2x() const;
    int getBooster3x() const;
    int getBooster5x() const;
    int getBooster10x() const;
    void consumeBooster2x(int n);
    void consumeBooster3x(int n);
    void consumeBooster5x(int n);
    void consumeBooster10x(int n);

    // --- experience and level --------------------------------------------------------------
    /// Adds experience and raises the level as far as it goes (never down).
    void addExp(double amount);
    /// T(n): the total experience at which level n begins (0 for n <= 1).
    double requireTotalExpToLevel(int n) const;
    /// T(to) - T(from).
    double requireExpFrom(int from, int to) const;
    /// Progress inside the current level.
    double curLevelExp() const;
    /// Width of the current level.
    double curLevelTotalExp() const;

    /// The level a total experience reaches from level 1 (at most kMaxLevel).
    int levelForExp(double exp) const;

    /// Adds a spin's whole-coin win to the lifetime total, exactly (saturating at its maximum).
    void addToTotalWinCoins(int64_t coins);

    // --- persistence -----------------------------------------------------------------------
    void saveUserInfo();
    /// Loads the saved profile; config tells whether this is the installation's first launch.
    void loadUserInfo(const VantorConfig& config);
    /// Brings the host's balances into their sound range (coins 0 to kMaxCoins, boosters not
    /// negative), one log line for each changed.
    void clampBalances();
    /// Brings a loaded level and experience into agreement (the higher of the two wins), with
    /// one log line when they disagreed.
    void makeLevelAndExpAgree();
    /// The first-launch profile: 3000 coins and 5 boosters of each kind added to the host's store,
    /// level 1, no experience.
    void setupDefaultUserInfo();

    // --- fields ----------------------------------------------------------------------------
    virtual double getUserExp() const { return userExp_; }
    virtual void setUserExp(double exp) { userExp_ = exp; }
    virtual int getUserLevel() const { return userLevel_; }
    virtual void setUserLevel(int level) { userLevel_ = level; }
    virtual int getUnLockLevel() const { return unLockLevel_; }
    virtual void setUnLockLevel(int level) { unLockLevel_ = level; }
    virtual int getIsBuyNewbiePack() const { return isBuyNewbiePack_; }
    virtual void setIsBuyNewbiePack(int flag) { isBuyNewbiePack_ = flag; }
    virtual double getMatchModeWinCoins() const { return matchModeWinCoins_; }
    virtual void setMatchModeWinCoins(double coins) { matchModeWinCoins_ = coins; }
    virtual double getMatchModeBetCoins() const { return matchModeBetCoins_; }
    virtual void setMatchModeBetCoins(double coins) { matchModeBetCoins_ = coins; }
    virtual double getTotalMatchModeWin() const { return totalMatchModeWin_; }
    virtual void setTotalMatchModeWin(double coins) { totalMatchModeWin_ = coins; }
    virtual double getTotalMatchModeBet() const { return totalMatchModeBet_; }
    virtual void setTotalMatchModeBet(double coins) { totalMatchModeBet_ = coins; }
    virtual int getTotalCollectBonusCount() const { return totalCollectBonusCount_; }
    virtual void setTotalCollectBonusCount(int count) { totalCollectBonusCount_ = count; }
    virtual double getTotalCollectBonusCoins() const { return totalCollectBonusCoins_; }
    virtual void setTotalCollectBonusCoins(double coins) { totalCollectBonusCoins_ = coins; }
    virtual double getTotalBuyCoins() const { return totalBuyCoins_; }
    virtual void setTotalBuyCoins(double coins) { totalBuyCoins_ = coins; }
    virtual double getFreeCoinsFromTapjoy() const { return freeCoinsFromTapjoy_; }
    virtual void setFreeCoinsFromTapjoy(double coins) { freeCoinsFromTapjoy_ = coins; }
    virtual double getInitCoins() const { return initCoins_; }
    virtual void setInitCoins(double coins) { initCoins_ = coins; }
    virtual int64_t getTotalWinCoins() const { return totalWinCoins_; }
    virtual void setTotalWinCoins(int64_t coins) { totalWinCoins_ = coins; }
    virtual double getFacebookGift() const { return facebookGift_; }
    virtual void setFacebookGift(double coins) { facebookGift_ = coins; }

  private:
    double userExp_ = 0;
    int userLevel_ = 0;
    int unLockLevel_ = 0;
    int isBuyNewbiePack_ = 0;
    double matchModeWinCoins_ = 0;
    double matchModeBetCoins_ = 0;
    double totalMatchModeWin_ = 0;
    double totalMatchModeBet_ = 0;
    int totalCollectBonusCount_ = 0;
    double totalCollectBonusCoins_ = 0;
    double totalBuyCoins_ = 0;
    double freeCoinsFromTapjoy_ = 0;
    double initCoins_ = 0;
    int64_t totalWinCoins_ = 0;
    double facebookGift_ = 0;
};
