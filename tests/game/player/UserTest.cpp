// The player profile: level thresholds and experience, coins and boosters in the host's store,
// the first launch, and saving and loading across processes.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/io/KeyValueStore.h"
#include "game/context/GameSettings.h"
#include "game/host/HostItems.h"
#include "game/player/Game.h"
#include "game/player/SavedValueEncoding.h"
#include "game/player/User.h"
#include "game/player/VantorConfig.h"
#include "tests/support/host/RecordingHost.h"
#include "tests/support/host/TestProcess.h"
#include "tests/support/stage/TestStage.h"

namespace {

// Each test gets a recording host and no game object left over from an earlier test. The first
// sharedGame() call then loads the profile, so a test seeds its balances and saved values before
// that call.
class UserTest : public ::testing::Test {
  protected:
    UserTest() : host(testhost::installRecordingHost()) { testhost::forgetGame(); }

  public:
    ~UserTest() override {
        // The process ends while the recording host is still installed; only then is the backend
        // taken out.
        testhost::endProcess();
        setHostBackend(nullptr);
    }

  protected:
    std::shared_ptr<testhost::RecordingHost> host;
};

TEST_F(UserTest, LevelThresholds) {
    User user;
    struct Case {
        int level;
        double begins;
    };
    // Level n takes 4000n + 3000 experience, so level L begins at 1000 * (L - 1) * (2L + 3). For
    // level 4 that is 1000 * 3 * 11 = 33000, which is 7000 + 11000 + 15000. The row for level
    // 10000 is the same product with its factors grouped differently.
    const Case cases[] = {{1, 0},     {2, 7000},  {3, 18000},
                          {4, 33000}, {5, 52000}, {10000, 100.0 * 9999 * 200030}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(user.requireTotalExpToLevel(c.level), c.begins) << c.level;
    // The distance between two thresholds: 33000 - 7000.
    EXPECT_DOUBLE_EQ(user.requireExpFrom(2, 4), 26000);
    // The closed formula would give -3000 for level 0, so the result has to be held at 0.
    EXPECT_DOUBLE_EQ(user.requireTotalExpToLevel(0), 0);
    for (int level = 1; level <= 5; ++level) {
        user.setUserLevel(level);
        EXPECT_DOUBLE_EQ(user.curLevelTotalExp(), 4000.0 * level + 3000) << level;
    }
}

TEST_F(UserTest, AddExpRaisesTheLevelOnlyPastAThreshold) {
    struct Case {
        const char* what;
        double exp;
        int level;
        double add;
        int levelAfter;
        double levelExp;
    };
    // The last column is the experience minus the threshold of the level reached: 20000 - 18000 =
    // 2000 in level 3. A threshold has to be passed, not just met, so 7000 is still level 1 and
    // 7001 is level 2 with 1. In the last row the level stays at 4 though the experience falls to
    // -100, which leaves -100 - 33000 inside the level.
    const Case cases[] = {
        {"exactly the threshold", 0, 1, 7000, 1, 7000},
        {"one past it", 7000, 1, 1, 2, 1},
        {"several levels at once", 0, 1, 20000, 3, 2000},
        {"nothing", 500, 1, 0, 1, 500},
        {"a damaged level 0", 100, 0, 1, 1, 101},
        {"a damaged level 0 with much experience", 52001, 0, 0.5, 5, 0.5 + 1},
        {"never down", 0, 4, -100, 4, -100 - 33000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        User user;
        user.setUserExp(c.exp);
        user.setUserLevel(c.level);
        user.addExp(c.add);
        EXPECT_EQ(user.getUserLevel(), c.levelAfter);
        EXPECT_DOUBLE_EQ(user.curLevelExp(), c.levelExp);
    }
    User user;
    user.setUserLevel(1);
    user.addExp(20000);
    // The level's size follows the new level: 4000 * 3 + 3000 for level 3.
    EXPECT_DOUBLE_EQ(user.curLevelTotalExp(), 15000);
}

// Adding 1e300 goes past every threshold there is, so only the cap at kMaxLevel can end the climb.
TEST_F(UserTest, AHugeExperienceStopsAtTheLastSupportedLevel) {
    User user;
    user.setUserLevel(1);
    user.addExp(1e300);
    EXPECT_EQ(user.getUserLevel(), User::kMaxLevel);
}

// Fractions are cut off, not rounded, on the way in and out: paying 12.9 takes 12 and leaves 88,
// then 7.99 adds 7 and 5 adds 5, which makes 100 again.
TEST_F(UserTest, CoinsAndBoostersLiveInTheHostStore) {
    User user;
    host->setBalance(HostItem::kCoins, 100);
    host->setBalance(HostItem::kBooster3x, 4);
    user.payCoins(12.9);
    EXPECT_EQ(host->balance(HostItem::kCoins), 88);
    // Forgets the calls made so far, so the count below sees only what winCoins(0.5) does.
    host->clearCalls();
    user.winCoins(0.5);
    EXPECT_EQ(host->count("addCurrencyAmount"), 0u) << "half a coin adds nothing";
    user.winCoins(7.99);
    user.earnCoins(5);
    EXPECT_DOUBLE_EQ(user.getUserCoins(), 100);
    user.consumeBooster3x(1);
    EXPECT_EQ(user.getBooster3x(), 3);
    EXPECT_EQ(user.getBooster2x(), 0);
    // The balance is changed behind the User's back, so a copy kept in the object would show here
    // as 100.
    host->setBalance(HostItem::kCoins, 200);
    EXPECT_DOUBLE_EQ(user.getUserCoins(), 200) << "nothing is cached";
}

// Making the game object is enough to trigger the grant; nothing here asks for it.
TEST_F(UserTest, TheFirstLaunchWithAnEmptyStoreGetsTheStarterProfile) {
    User* user = Game::sharedGame()->getUser();
    EXPECT_EQ(host->balance(HostItem::kCoins), 3000);
    for (const char* booster : {HostItem::kBooster2x, HostItem::kBooster3x, HostItem::kBooster5x,
                                HostItem::kBooster10x}) {
        EXPECT_EQ(host->balance(booster), 5) << booster;
    }
    EXPECT_EQ(user->getUserLevel(), 1);
    EXPECT_EQ(user->getUnLockLevel(), 1);
    EXPECT_DOUBLE_EQ(user->getUserExp(), 0);
    EXPECT_EQ(user->getIsBuyNewbiePack(), 0);
    // Saved with the grant, so that a grant once whole is never made again.
    EXPECT_TRUE(engine::userDefaults().contains("User_UserExp"));
    EXPECT_FALSE(engine::userDefaults().contains("startGrant"));
}

// A balance of 250 before the first launch means there is no grant at all, boosters included. The
// level and experience start as usual, but the newbie pack flag comes out as 1, where the gifted
// profile has 0.
TEST_F(UserTest, TheFirstLaunchWithCoinsAlreadyHeldGetsNoGift) {
    host->setBalance(HostItem::kCoins, 250);
    User* user = Game::sharedGame()->getUser();
    EXPECT_EQ(host->balance(HostItem::kCoins), 250);
    EXPECT_EQ(host->balance(HostItem::kBooster5x), 0);
    EXPECT_EQ(host->count("addCurrencyAmount"), 0u);
    EXPECT_EQ(user->getUserLevel(), 1);
    EXPECT_DOUBLE_EQ(user->getUserExp(), 0);
    EXPECT_EQ(user->getIsBuyNewbiePack(), 1);
}

// startProcess switches to the saved values in data, while the fixture's recording host stays in
// place across both processes and carries the coins over. A second gift would raise its 3000.
TEST_F(UserTest, TheProfileComesBackInTheNextProcess) {
    testhost::TempDataDir data;
    testhost::startProcess(data.path());
    User* user = Game::sharedGame()->getUser();
    user->setUserExp(1500);
    user->setUserLevel(1);
    // 1500 + 20000.1234567 is 21500.1234567, past 18000 and short of 33000, so level 3. Six
    // decimals round it to 21500.123457, and the 1e-9 tolerance below is tight enough to tell the
    // two apart.
    user->addExp(20000.1234567);
    Game::sharedGame()->save();

    testhost::startProcess(data.path());
    User* next = Game::sharedGame()->getUser();
    EXPECT_NEAR(next->getUserExp(), 21500.123457, 1e-9) << "saved to six decimals";
    EXPECT_EQ(next->getUserLevel(), 3);
    EXPECT_EQ(next->getUnLockLevel(), 1);
    EXPECT_EQ(next->getIsBuyNewbiePack(), 0);
    EXPECT_EQ(host->balance(HostItem::kCoins), 3000) << "the gift came once";
    // Ends the process before data goes out of scope; the fixture's own endProcess comes only
    // after that.
    testhost::endProcess();
}

TEST_F(UserTest, AnUnreadableSavedValueReadsAsZeroWithALogLineAndIsThenBroughtIntoRange) {
    host->setBalance(HostItem::kCoins, 10);
    const std::string& key = GameSettings::current().saveKey;
    // Encrypted with the current save key, so this value is readable and merely out of range,
    // unlike the level below, which cannot be decoded at all.
    engine::userDefaults().setString("User_UserExp", encrypt_double(-12.5, key));
    engine::userDefaults().setString("User_UserLevel", "!!not base64!!");
    // Set up before the load, which happens in sharedGame(). Three lines are expected: one for the
    // unreadable level, one for the 0 it is read as, and one for the experience of -12.5.
    teststage::LogCapture logs;
    User* user = Game::sharedGame()->getUser();
    EXPECT_DOUBLE_EQ(user->getUserExp(), 0);
    EXPECT_EQ(user->getUserLevel(), 1);
    EXPECT_EQ(logs.count("\"User_UserLevel\" is unreadable"), 1u);
    EXPECT_EQ(logs.count("out of range"), 2u) << "the level 0 and the experience below 0";
    EXPECT_EQ(logs.lines().size(), 3u);
}

// Each row saves a profile and balances, loads them as a new launch would, and compares the
// result. It then adds experience to check that a corrected profile can be played on.
TEST_F(UserTest, ExtremeSavedValuesAreBroughtIntoTheirRangeOnLoad) {
    struct Case {
        const char* what;
        int level;
        double exp;
        int64_t coins, booster2x;
        int wantLevel;
        double wantExp;
        int64_t wantCoins, wantBooster2x;
    };
    // The limit is a double in User while balances are int64, so it is converted once for the
    // comparisons.
    constexpr int64_t kMaxCoins = static_cast<int64_t>(User::kMaxCoins);
    // Where the top level begins: a level brought into range brings its experience along.
    const double top = User().requireTotalExpToLevel(User::kMaxLevel);
    // Range and agreement both apply. At level 3 an experience of -1e300 ends at 18000, where that
    // level begins, and not at 0. An experience of 1e300 is cut to kMaxExp and pulls the level up
    // to kMaxLevel with it.
    const Case cases[] = {
        {"the highest level", INT32_MAX, 0, 10, 0, User::kMaxLevel, top, 10, 0},
        {"the lowest level", INT32_MIN, 0, 10, 0, 1, 0, 10, 0},
        {"a level whose threshold overflows 32 bits", 680000001, 5, 10, 0, User::kMaxLevel, top, 10,
         0},
        {"negative experience", 3, -1e300, 10, 0, 3, 18000, 10, 0},
        {"huge experience", 3, 1e300, 10, 0, User::kMaxLevel, User::kMaxExp, 10, 0},
        {"negative coins and boosters", 2, 7000, -50, -3, 2, 7000, 0, 0},
        {"coins at the int64 ceiling", 2, 7000, INT64_MAX, 4, 2, 7000, kMaxCoins, 4},
        {"coins at the int64 floor", 2, 7000, INT64_MIN, INT64_MIN, 2, 7000, 0, 0},
    };
    const std::string& key = GameSettings::current().saveKey;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Marks this as a later launch, so the starter grant does not mix with the balances under
        // test; the rows that want 0 coins depend on that.
        engine::userDefaults().setBool("launchedBefore", true);
        engine::userDefaults().setString("User_UserLevel", encrypt_int(c.level, key));
        engine::userDefaults().setString("User_UserExp", encrypt_double(c.exp, key));
        host->setBalance(HostItem::kCoins, c.coins);
        host->setBalance(HostItem::kBooster2x, c.booster2x);
        testhost::reloadGame();  // a launch that finds these
        teststage::LogCapture logs;
        User* user = Game::sharedGame()->getUser();
        EXPECT_EQ(user->getUserLevel(), c.wantLevel);
        EXPECT_DOUBLE_EQ(user->getUserExp(), c.wantExp);
        EXPECT_EQ(host->balance(HostItem::kCoins), c.wantCoins);
        EXPECT_EQ(host->balance(HostItem::kBooster2x), c.wantBooster2x);
        EXPECT_GE(logs.lines().size(), 1u) << "each value brought into range is logged";
        // What a spin then does with the profile stays defined and quick.
        user->addExp(1000);
        // Even from the top level with full experience, another 1000 must neither lift the level
        // past kMaxLevel nor make the level bar's numbers infinite.
        EXPECT_GE(user->getUserLevel(), c.wantLevel);
        EXPECT_LE(user->getUserLevel(), User::kMaxLevel);
        EXPECT_TRUE(std::isfinite(user->curLevelTotalExp()));
        EXPECT_TRUE(std::isfinite(user->curLevelExp()));
        EXPECT_LE(user->getUserCoins(), User::kMaxCoins);
        EXPECT_GE(user->getUserCoins(), 0);
    }
}

// Raising INT64_MIN to 0 takes 2^63, one more than an int64 can hold, so no single add can do it.
// The log line must name the balance reached in the end.
TEST_F(UserTest, ABalanceBroughtIntoRangeIsLoggedWithTheBalanceItNowHolds) {
    engine::userDefaults().setBool("launchedBefore", true);
    host->setBalance(HostItem::kCoins, INT64_MIN);
    testhost::reloadGame();
    teststage::LogCapture logs;
    Game::sharedGame()->getUser();
    EXPECT_EQ(host->balance(HostItem::kCoins), 0);
    EXPECT_TRUE(
        logs.contains("the balance of currency_coins was -9223372036854775808 and is now 0"));
}

// Whichever of the two is further along wins. Level 5 with 0 experience is lifted to 52000, and
// level 1 with 20000 experience becomes level 3.
TEST_F(UserTest, ASavedLevelAndExperienceThatDisagreeAreMadeToAgreeWithOneLine) {
    struct Case {
        const char* what;
        int level;
        double exp;
        int wantLevel;
        double wantExp;
        const char* line;  // nullptr: they agree, nothing is logged
    };
    // The last two rows sit on either side of one threshold: 18000 still belongs to level 2 and
    // fills its bar exactly (11000 of 11000), and 18001 is one point into level 3. Neither may be
    // touched or logged.
    const Case cases[] = {
        {"a level without its experience", 5, 0, 5, 52000,
         "profile: the saved level 5 and experience 0 disagree; loaded as level 5 with 52000 "
         "experience"},
        {"experience past the level", 1, 20000, 3, 20000,
         "profile: the saved level 1 and experience 20000 disagree; loaded as level 3 with 20000 "
         "experience"},
        {"a level's first point", 3, 18001, 3, 18001, nullptr},
        {"a level's last point", 2, 18000, 2, 18000, nullptr},
    };
    const std::string& key = GameSettings::current().saveKey;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host->setBalance(HostItem::kCoins, 10);
        engine::userDefaults().setBool("launchedBefore", true);
        engine::userDefaults().setString("User_UserLevel", encrypt_int(c.level, key));
        engine::userDefaults().setString("User_UserExp", encrypt_double(c.exp, key));
        testhost::reloadGame();
        // Capturing starts after the reload and before sharedGame(), so it holds the lines of this
        // one load and they can be counted exactly.
        teststage::LogCapture logs;
        User* user = Game::sharedGame()->getUser();
        EXPECT_EQ(user->getUserLevel(), c.wantLevel);
        EXPECT_DOUBLE_EQ(user->getUserExp(), c.wantExp);
        EXPECT_GE(user->curLevelExp(), 0) << "the level bar never goes below empty";
        EXPECT_LE(user->curLevelExp(), user->curLevelTotalExp());
        if (c.line) {
            ASSERT_EQ(logs.lines().size(), 1u);
            EXPECT_EQ(logs.lines()[0], c.line);
        } else {
            EXPECT_TRUE(logs.lines().empty());
        }
    }
}

// The amounts are picked to expose floating point: a float cannot hold 100000003, and a double
// cannot hold 2^53 + 1. Near the top, INT64_MAX - 1 plus 5 has to stop at the maximum, since
// signed overflow is undefined.
TEST_F(UserTest, TheLifetimeWinTotalIsExactToTheCoin) {
    User user;
    user.setTotalWinCoins(100000000);
    user.addToTotalWinCoins(3);
    EXPECT_EQ(user.getTotalWinCoins(), 100000003);
    user.setTotalWinCoins(int64_t{1} << 53);
    user.addToTotalWinCoins(1);
    EXPECT_EQ(user.getTotalWinCoins(), (int64_t{1} << 53) + 1);
    user.setTotalWinCoins(INT64_MAX - 1);
    user.addToTotalWinCoins(5);
    EXPECT_EQ(user.getTotalWinCoins(), INT64_MAX) << "it stops at its maximum";
    user.addToTotalWinCoins(-5);
    EXPECT_EQ(user.getTotalWinCoins(), INT64_MAX) << "a win is never negative";
}

TEST_F(UserTest, PrizesStopAtTheMostCoinsAPlayerHolds) {
    host->setBalance(HostItem::kCoins, 10);
    User* user = Game::sharedGame()->getUser();
    teststage::LogCapture logs;
    // Three prizes of 4e18 would come to 1.2e19, more than an int64 holds. Each one is cut and
    // logged, the first included, so the limit is already reached by a single prize.
    for (int i = 0; i < 3; ++i) user->winCoins(4e18);
    EXPECT_EQ(host->balance(HostItem::kCoins), static_cast<int64_t>(User::kMaxCoins));
    EXPECT_EQ(logs.count("is cut to"), 3u);
    EXPECT_DOUBLE_EQ(user->getUserCoins(), User::kMaxCoins);
    user->earnCoins(1e300);
    // Neither 1e300 nor NaN can be converted to an int64 with a defined result, so both have to be
    // dealt with before the conversion; the balance stays at the limit.
    user->winCoins(std::nan(""));
    EXPECT_EQ(host->balance(HostItem::kCoins), static_cast<int64_t>(User::kMaxCoins));
    // The label value is an int: 1e12 is held at INT32_MAX and a negative amount at 0.
    EXPECT_EQ(User::wholeCoinsForLabel(1e12), INT32_MAX);
    EXPECT_EQ(User::wholeCoinsForLabel(-5), 0);
}

}  // namespace
