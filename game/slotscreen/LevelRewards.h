#pragma once
// LevelRewards: the coins a level reached pays, from "LevelUpReward" of the global data file
// ("GlobalGameData.plist"): an array of {"FromLevel", "Coins"} entries, each paying its coins for
// every level from its own up to the next entry's. The highest level already paid for is kept
// with the player's settings, so a reward is paid once, even when the game ends between the
// level and its panel.

class LevelRewards {
  public:
    /// The coins for reaching every level of from ... to (0 when from > to or without a table).
    static double coinsFor(int from, int to);
    /// The highest level paid for; a player who has none yet starts at currentLevel (levels
    /// reached before rewards existed pay nothing).
    static int rewardedLevel(int currentLevel);
    static void setRewardedLevel(int level);
};
