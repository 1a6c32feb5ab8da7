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

class UserTest : public ::testing::Test {
  protected:
    UserTest() : host(testhost::installRecordingHost()) {
        Game::resetForTests();
        VantorConfig::resetForTests();
        engine::setUserDefaults(engine::makeMemoryStore());
    }
    ~UserTest() override {
        Game::resetForTests();
        testhost::endProcess();
        setHostBackend(nullptr);
    }

    std::shared_ptr<testhost::RecordingHost> host;
};

TEST_F(UserTest, LevelThresholds) {
    User user;
    struct Case {
        int level;
        double begins;
    };
    const Case cases[] = {{1, 0},     {2, 7000},  {3, 18000},
                          {4, 33000}, {5, 52000}, {10000, 100.0 * 9999 * 200030}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(user.requireTotalExpToLevel(c.level), c.begins) << c.level;
    EXPECT_DOUBLE_EQ(user.requireExpFrom(2, 4), 26000);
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
    EXPECT_DOUBLE_EQ(user.curLevelTotalExp(), 15000);
}

TEST_F(UserTest, AHugeExperienceStopsAtTheLastSupportedLevel) {
    User user;
    user.setUserLevel(1);
    user.addExp(1e300);
    EXPECT_EQ(user.getUserLevel(), User::kMaxLevel);
}

TEST_F(UserTest, CoinsAndBoostersLiveInTheHostStore) {
    User user;
    host->setBalance(HostItem::kCoins, 100);
    host->setBalance(HostItem::kBooster3x, 4);
    user.payCoins(12.9);
    EXPECT_EQ(host->balance(HostItem::kCoins), 88);
    host->clearCalls();
    user.winCoins(0.5);
    EXPECT_EQ(host->count("addCurrencyAmount"), 0u) << "half a coin adds nothing";
    user.winCoins(7.99);
    user.earnCoins(5);
    EXPECT_DOUBLE_EQ(user.getUserCoins(), 100);
    user.consumeBooster3x(1);
    EXPECT_EQ(user.getBooster3x(), 3);
    EXPECT_EQ(user.getBooster2x(), 0);
    host->setBalance(HostItem::kCoins, 200);
    EXPECT_DOUBLE_EQ(user.getUserCoins(), 200) << "nothing is cached";
}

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
    EXPECT_FALSE(engine::userDefaults().contains("User_UserExp")) << "written by the next save";
}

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

TEST_F(UserTest, TheProfileComesBackInTheNextProcess) {
    testhost::TempDataDir data;
    testhost::startProcess(data.path());
    Game::resetForTests();
    User* user = Game::sharedGame()->getUser();
    user->setUserExp(1500);
    user->setUserLevel(1);
    user->addExp(20000.1234567);
    Game::sharedGame()->save();

    testhost::startProcess(data.path());
    Game::resetForTests();
    User* next = Game::sharedGame()->getUser();
    EXPECT_NEAR(next->getUserExp(), 21500.123457, 1e-9) << "saved to six decimals";
    EXPECT_EQ(next->getUserLevel(), 3);
    EXPECT_EQ(next->getUnLockLevel(), 1);
    EXPECT_EQ(next->getIsBuyNewbiePack(), 0);
    EXPECT_EQ(host->balance(HostItem::kCoins), 3000) << "the gift came once";
    testhost::endProcess();
}

TEST_F(UserTest, AnUnreadableSavedValueReadsAsZeroWithALogLine) {
    host->setBalance(HostItem::kCoins, 10);
    const std::string& key = GameSettings::current().saveKey;
    engine::userDefaults().setString("User_UserExp", encrypt_double(-12.5, key));
    engine::userDefaults().setString("User_UserLevel", "!!not base64!!");
    teststage::LogCapture logs;
    User* user = Game::sharedGame()->getUser();
    EXPECT_DOUBLE_EQ(user->getUserExp(), -12.5);
    EXPECT_EQ(user->getUserLevel(), 0);
    EXPECT_EQ(logs.count("\"User_UserLevel\""), 1u);
    EXPECT_EQ(logs.lines().size(), 1u);
    user->addExp(1);
    EXPECT_EQ(user->getUserLevel(), 0) << "the experience is still below 0";
}

}  // namespace
