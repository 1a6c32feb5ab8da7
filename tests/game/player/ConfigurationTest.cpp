/*
 * Checks how the player's configuration is read from and written to the key-value store, and how
 * the locale checks read the environment. Tests about lasting values start several simulated
 * processes on one temporary directory, while tests about which keys are written install a
 * recording store. Both ways begin a new process, so the shared configuration has to be fetched
 * again after each start. The wall clock is pinned before a test and released after it, because
 * the first load stamps a time.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Clock.h"
#include "engine/io/KeyValueStore.h"
#include "game/player/VantorConfig.h"
#include "tests/support/host/TestProcess.h"

using engine::userDefaults;

namespace {

// A memory store that remembers every write and flush, in order.
class RecordingStore : public engine::KeyValueStore {
  public:
    // Reads go straight to the inner store and leave no entry, so an empty record means that
    // nothing was written, not that nothing was read.
    bool getBool(const std::string& k, bool f) const override { return inner_->getBool(k, f); }
    int getInt(const std::string& k, int f) const override { return inner_->getInt(k, f); }
    int64_t getInt64(const std::string& k, int64_t f) const override {
        return inner_->getInt64(k, f);
    }
    double getDouble(const std::string& k, double f) const override {
        return inner_->getDouble(k, f);
    }
    std::string getString(const std::string& k, const std::string& f) const override {
        return inner_->getString(k, f);
    }
    bool contains(const std::string& k) const override { return inner_->contains(k); }
    // Setters record the key without its value, so a test that cares about the value has to read
    // it back from the store.
    void setBool(const std::string& k, bool v) override {
        note(k);
        inner_->setBool(k, v);
    }
    void setInt(const std::string& k, int v) override {
        note(k);
        inner_->setInt(k, v);
    }
    void setInt64(const std::string& k, int64_t v) override {
        note(k);
        inner_->setInt64(k, v);
    }
    void setDouble(const std::string& k, double v) override {
        note(k);
        inner_->setDouble(k, v);
    }
    void setString(const std::string& k, const std::string& v) override {
        note(k);
        inner_->setString(k, v);
    }
    // The prefix keeps a removal apart from a write: removing "spins" records "remove spins".
    void remove(const std::string& k) override {
        note("remove " + k);
        inner_->remove(k);
    }
    // The flush goes into the same list as the keys, so comparing the whole list also checks that
    // it comes after the writes it commits.
    bool flush() override {
        writes->push_back("flush");
        return inner_->flush();
    }

    // Shared, because the store itself is given away to the engine; a test keeps its own reference
    // and can read the record without owning the store.
    std::shared_ptr<std::vector<std::string>> writes = std::make_shared<std::vector<std::string>>();

  private:
    void note(const std::string& key) { writes->push_back(key); }
    std::unique_ptr<engine::KeyValueStore> inner_ = engine::makeMemoryStore();
};

// Gives each test a pinned clock and a data directory of its own. GoogleTest builds a new fixture
// object for each test, so values saved under dir_ do not carry over.
class Configuration : public ::testing::Test {
  protected:
    void SetUp() override { setClock(kLaunchTime); }
    // The process ends while the pinned clock still applies; only then is the clock function
    // removed, so that its fixed time does not leak into other tests.
    void TearDown() override {
        testhost::endProcess();
        engine::setWallClock(nullptr);
    }
    // The time is captured by value, so the clock stands still until the next call here; nothing
    // advances it between two processes.
    static void setClock(double seconds) {
        engine::setWallClock([seconds] { return seconds; });
    }
    // A fresh process on a store that records its writes; returns the record.
    std::shared_ptr<std::vector<std::string>> startRecordingProcess(
        const std::function<void(engine::KeyValueStore&)>& earlierInstallation = {}) {
        // Ends before the store is replaced below, so the previous process finishes on the store
        // it was using.
        testhost::endProcess();
        auto store = std::make_unique<RecordingStore>();
        // An empty std::function tests false, so the default argument leaves the store unseeded
        // and the load counts as a first launch.
        if (earlierInstallation) earlierInstallation(*store);
        // The record is taken before the store is moved away. Seeding went through the same
        // recording setters, so its keys are cleared here; otherwise a seeded "launchedBefore"
        // would look like a write by the load.
        auto writes = store->writes;
        writes->clear();
        engine::setUserDefaults(std::move(store));
        testhost::reloadGame();  // the launch's objects, the configuration loaded on this store
        return writes;
    }

    // The fraction shows that the bonus time is truncated to whole seconds: rounding would store
    // 1700000001 instead of 1700000000.
    static constexpr double kLaunchTime = 1700000000.75;
    testhost::TempDataDir dir_;
};

}  // namespace

// The first process stores the launch mark but goes on reporting a first launch from memory, so
// its later code can still tell. Only the load in the second process reads the mark as true.
TEST_F(Configuration, FirstLaunchIsMarkedForTheNextProcessOnly) {
    testhost::startProcess(dir_.path());
    VantorConfig* first = VantorConfig::sharedConfig();
    EXPECT_FALSE(first->getLaunchedBefore()) << "the first process still sees a first launch";
    EXPECT_EQ(first->getLastBonusTime(), 1700000000);
    EXPECT_TRUE(userDefaults().getBool("launchedBefore"));
    EXPECT_EQ(userDefaults().getInt64("lastBonusTime"), 1700000000);
    EXPECT_EQ(VantorConfig::sharedConfig(), first) << "one instance per process";

    // Five hours are 18000 seconds, so a bonus time stamped again would read 1700018000.
    setClock(kLaunchTime + 5 * 3600);
    testhost::startProcess(dir_.path());
    VantorConfig* second = VantorConfig::sharedConfig();
    EXPECT_TRUE(second->getLaunchedBefore());
    EXPECT_EQ(second->getLastBonusTime(), 1700000000)
        << "the bonus time is stored once, at the first launch";
    EXPECT_EQ(userDefaults().getInt64("lastBonusTime"), 1700000000);
}

// The whole sequence is compared, so a load that stored one more default, or flushed between the
// keys, would fail here.
TEST_F(Configuration, FirstLoadWritesOnlyTheLaunchMarkTheGrantMarkAndBonusTime) {
    auto writes = startRecordingProcess();
    VantorConfig::sharedConfig();
    // The starting grant is marked owed in the same commit as the launch.
    EXPECT_EQ(*writes,
              (std::vector<std::string>{"launchedBefore", "startGrant", "lastBonusTime", "flush"}));

    // The seeded mark turns this load into a later launch. The returned pointer replaces the first
    // record, so the check below sees this process alone.
    writes = startRecordingProcess(
        [](engine::KeyValueStore& store) { store.setBool("launchedBefore", true); });
    VantorConfig::sharedConfig();
    EXPECT_TRUE(writes->empty()) << "a later launch only reads";
}

// The two setters change only the object in memory, and saveState leaves both values out. The
// store therefore still holds true for each of them while the object holds false.
TEST_F(Configuration, SaveStateWritesItsKeysInOrderButNeverTheLaunchMarkOrDialogAds) {
    auto writes = startRecordingProcess([](engine::KeyValueStore& store) {
        store.setBool("launchedBefore", true);
        store.setBool("showDialogAds", true);
    });
    VantorConfig* config = VantorConfig::sharedConfig();
    EXPECT_TRUE(config->getShowDialogAds())
        << "a value stored by an earlier installation is still read";
    config->setShowDialogAds(false);
    config->setLaunchedBefore(false);
    config->saveState();

    // Vectors compare element by element, so a key added to saveState, dropped or moved must be
    // changed here as well. One flush at the end covers all twelve keys.
    const std::vector<std::string> expected = {"musicOff",
                                               "effectOff",
                                               "notificationOff",
                                               "lastLaunchDate",
                                               "dailyGiftCounter",
                                               "launchCount",
                                               "showAdsOnActive",
                                               "isPaidUser",
                                               "lastBonusTime",
                                               "username",
                                               "musicVolume",
                                               "effectVolume",
                                               "flush"};
    EXPECT_EQ(*writes, expected);
    EXPECT_TRUE(userDefaults().getBool("showDialogAds"));
    EXPECT_TRUE(userDefaults().getBool("launchedBefore"));
}

TEST_F(Configuration, SavedSettingsComeBackInTheNextProcess) {
    testhost::startProcess(dir_.path());
    VantorConfig* config = VantorConfig::sharedConfig();
    config->setMusicOff(true);
    config->setEffectOff(true);
    config->setNotificationOff(true);
    // 2 to the power of 40 does not fit in 32 bits, so the date would come back changed if it were
    // stored as an int.
    config->setLastLaunchDate(int64_t{1} << 40);
    // A negative counter has to keep its sign; the load does not raise it to zero.
    config->setDailyGiftCounter(-3);
    config->setlaunchCount(7);
    config->setShowAdsOnActive(true);
    config->setisPaidUser(true);
    config->setUserName(engine::String::create("Ada"));
    config->setLastBonusTime(1800000000);
    config->setUseIPadAsset(true);
    config->setMusicVolume(35);
    // Zero is a valid volume and must come back as 0, not be taken for a missing value.
    config->setEffectVolume(0);
    config->saveState();

    testhost::startProcess(dir_.path());
    // The old pointer belongs to the process that has ended, so the configuration is fetched anew
    // before anything is read.
    config = VantorConfig::sharedConfig();
    EXPECT_TRUE(config->getMusicOff());
    EXPECT_TRUE(config->getEffectOff());
    EXPECT_TRUE(config->getNotificationOff());
    EXPECT_EQ(config->getLastLaunchDate(), int64_t{1} << 40);
    EXPECT_EQ(config->getDailyGiftCounter(), -3);
    EXPECT_EQ(config->getlaunchCount(), 7);
    EXPECT_TRUE(config->getShowAdsOnActive());
    EXPECT_TRUE(config->getisPaidUser());
    ASSERT_NE(config->getUserName(), nullptr);
    EXPECT_EQ(config->getUserName()->text(), "Ada");
    EXPECT_EQ(config->getLastBonusTime(), 1800000000);
    EXPECT_FALSE(config->getUseIPadAsset()) << "never stored; every load clears it";
    EXPECT_EQ(config->getMusicVolume(), 35);
    EXPECT_EQ(config->getEffectVolume(), 0);
}

// A volume out of range is handled in two ways. The setters clamp to the nearest end of 0 to 100,
// so 140 becomes 100 and -5 becomes 0. The load does not clamp: a stored 250 or -7 gives way to
// the default.
TEST_F(Configuration, VolumesStartAtTheirDefaultsAndADamagedOneFallsBackToIt) {
    testhost::startProcess(dir_.path());
    VantorConfig* config = VantorConfig::sharedConfig();
    EXPECT_EQ(config->getMusicVolume(), VantorConfig::kDefaultMusicVolume);
    EXPECT_EQ(config->getEffectVolume(), VantorConfig::kDefaultEffectVolume);
    config->setMusicVolume(140);
    config->setEffectVolume(-5);
    EXPECT_EQ(config->getMusicVolume(), 100) << "the nearest end";
    EXPECT_EQ(config->getEffectVolume(), 0);

    // Written straight to the store, since the setters would clamp the values first. The flush
    // commits them before the next process loads.
    userDefaults().setInt("musicVolume", 250);
    userDefaults().setInt("effectVolume", -7);
    userDefaults().flush();
    testhost::startProcess(dir_.path());
    config = VantorConfig::sharedConfig();
    EXPECT_EQ(config->getMusicVolume(), VantorConfig::kDefaultMusicVolume);
    EXPECT_EQ(config->getEffectVolume(), VantorConfig::kDefaultEffectVolume);
}

TEST_F(Configuration, EmptyNameIsStoredAndReadsBackPresent) {
    testhost::startProcess(dir_.path());
    VantorConfig* config = VantorConfig::sharedConfig();
    ASSERT_NE(config->getUserName(), nullptr) << "a missing name loads as empty text";
    EXPECT_EQ(config->getUserName()->text(), "");
    config->saveState();
    // Asks for the key itself, because reading the text could not tell a stored empty name from a
    // missing one.
    EXPECT_TRUE(userDefaults().contains("username"));

    testhost::startProcess(dir_.path());
    ASSERT_NE(VantorConfig::sharedConfig()->getUserName(), nullptr);
    EXPECT_EQ(VantorConfig::sharedConfig()->getUserName()->text(), "");
}

TEST_F(Configuration, SetterKeepsTheNameAliveAndSettingItAgainIsHarmless) {
    VantorConfig config;
    engine::String* name = engine::String::create("Grace");
    config.setUserName(name);
    config.setUserName(name);
    // Draining gives up the pool's reference from create. Without a retain in the setter the name
    // would be destroyed here, and a retain left over from the repeated call would make the count
    // 2 instead of 1.
    engine::AutoreleasePool::current().drain();
    ASSERT_EQ(config.getUserName(), name);
    EXPECT_EQ(name->referenceCount(), 1u);
    EXPECT_EQ(name->text(), "Grace");
}

// Unlike the settings that wait for saveState, these calls each write their key and flush at once.
// Reads of missing keys give 0 or false and store nothing.
TEST_F(Configuration, AchievementsAndIntegerKeysAreStoredAtOnce) {
    auto writes = startRecordingProcess(
        [](engine::KeyValueStore& store) { store.setBool("launchedBefore", true); });
    VantorConfig* config = VantorConfig::sharedConfig();
    EXPECT_EQ(config->getAchievementPercent("bigwin"), 0.0);
    EXPECT_FALSE(config->isAchievementEarned("bigwin"));
    // Earned means the full 100 percent: 99.5 is stored but does not count.
    config->saveAchievementpercentComplete("bigwin", 99.5);
    EXPECT_FALSE(config->isAchievementEarned("bigwin"));
    config->saveAchievementpercentComplete("bigwin", 100);
    EXPECT_TRUE(config->isAchievementEarned("bigwin"));
    // Achievements are stored under the prefix "AC_", while integer keys such as "spins" are used
    // as given.
    EXPECT_EQ(userDefaults().getDouble("AC_bigwin"), 100.0);

    EXPECT_EQ(config->integerForKey("spins"), 0);
    config->setIntegerforKey(41, "spins");
    EXPECT_EQ(config->integerForKey("spins"), 41);
    EXPECT_EQ(*writes, (std::vector<std::string>{"AC_bigwin", "flush", "AC_bigwin", "flush",
                                                 "spins", "flush"}));
}

TEST_F(Configuration, LocaleFollowsTheLanguageVariables) {
    struct Case {
        const char* lcAll;
        const char* lang;
        bool english;
        bool chinese;
    };
    // An empty LC_ALL counts as unset, so LANG decides; in the third row zh_TW wins over en_GB.
    // The language code must stand alone or end at the underscore: "en" is English, "english" is
    // not.
    const Case cases[] = {
        {"", "en_US.UTF-8", true, false}, {"", "zh_CN.UTF-8", false, true},
        {"zh_TW", "en_GB", false, true},  {"", "C", false, false},
        {"", "english", false, false},    {"", "en", true, false},
    };
    const char* savedAll = std::getenv("LC_ALL");
    const char* savedMessages = std::getenv("LC_MESSAGES");
    const char* savedLang = std::getenv("LANG");
    // The texts are copied because setenv and unsetenv may invalidate what getenv returned. The
    // old pointers serve later only to tell whether a variable was set.
    const std::string all = savedAll ? savedAll : "", messages = savedMessages ? savedMessages : "",
                      lang = savedLang ? savedLang : "";
    // LC_MESSAGES ranks between LC_ALL and LANG, so a value from the machine running the tests
    // could hide LANG in most rows.
    unsetenv("LC_MESSAGES");
    for (const Case& c : cases) {
        setenv("LC_ALL", c.lcAll, 1);
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(VantorConfig::isEnglishLocale(), c.english) << c.lcAll << " / " << c.lang;
        EXPECT_EQ(VantorConfig::isChineseLocale(), c.chinese) << c.lcAll << " / " << c.lang;
    }
    // A variable that was unset is removed again, not left as an empty string, which getenv would
    // report as present.
    auto restore = [](const char* name, bool had, const std::string& value) {
        had ? setenv(name, value.c_str(), 1) : unsetenv(name);
    };
    restore("LC_ALL", savedAll != nullptr, all);
    restore("LC_MESSAGES", savedMessages != nullptr, messages);
    restore("LANG", savedLang != nullptr, lang);
}
