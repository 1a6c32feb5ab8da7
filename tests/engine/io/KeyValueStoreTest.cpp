// The behaviour every key-value store shares, run against the memory store and the SQLite one.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/backends/sqlite/SqliteKeyValueStore.h"
#include "engine/io/KeyValueStore.h"
#include "tests/engine/io/IoTestSupport.h"

using namespace engine;

namespace {

// The name becomes the last part of each generated test name, so it has to be unique among the
// kinds and made of letters, digits or underscores, as GoogleTest demands.
struct StoreKind {
    const char* name;
    // Takes the folder a store may put its file in. The memory kind ignores it.
    std::function<std::unique_ptr<KeyValueStore>(const std::string& folder)> open;
};

// GoogleTest builds a new fixture for each test and each kind, so dir_ starts fresh and a value
// stored by one test can't satisfy another. The store is a local of the test body, so it is
// destroyed before the folder it may have a file in.
class KeyValueStoreTest : public ::testing::TestWithParam<StoreKind> {
  protected:
    std::unique_ptr<KeyValueStore> open() { return GetParam().open(dir_.path()); }
    iotest::TempDir dir_;
};

TEST_P(KeyValueStoreTest, EveryTypeRoundTrips) {
    auto store = open();
    store->setBool("musicOff", true);
    store->setBool("effectOff", false);
    store->setInt("launchCount", 7);
    store->setInt("min", std::numeric_limits<int>::min());
    // 2^40 is 1099511627776, far past the 32-bit range, so a store that narrowed it to int would
    // fail here.
    store->setInt64("lastBonusTime", int64_t{1} << 40);
    store->setInt64("min64", std::numeric_limits<int64_t>::min());
    store->setDouble("AC_first", 37.5);
    // The smallest positive double. Storing it as rounded text or as a float would turn it into 0.
    store->setDouble("tiny", 5e-324);
    store->setDouble("inf", -INFINITY);
    store->setString("username", "Ann \xc3\xa9");
    // The length is given because a plain literal would end at the zero byte. The four bytes are
    // a, zero, b and 0xff, and the last is not valid UTF-8 either.
    store->setString("binary", std::string("a\0b\xff", 4));
    store->setString("", "empty key");
    store->setString("empty", "");
    // The reads below use the same open store, so they show that values stay readable after a
    // flush, not that they survive reopening.
    EXPECT_TRUE(store->flush());

    EXPECT_TRUE(store->getBool("musicOff"));
    // The fallback is the opposite of the stored value, so a lost key would read as true and fail.
    EXPECT_FALSE(store->getBool("effectOff", true));
    EXPECT_EQ(store->getInt("launchCount"), 7);
    EXPECT_EQ(store->getInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(store->getInt64("lastBonusTime"), int64_t{1} << 40);
    EXPECT_EQ(store->getInt64("min64"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(store->getDouble("AC_first"), 37.5);
    EXPECT_EQ(store->getDouble("tiny"), 5e-324);
    EXPECT_EQ(store->getDouble("inf"), -INFINITY);
    EXPECT_EQ(store->getString("username"), "Ann \xc3\xa9");
    EXPECT_EQ(store->getString("binary"), std::string("a\0b\xff", 4));
    EXPECT_EQ(store->getString(""), "empty key");
    // An empty string is a value, not an absence: contains() must be true and the fallback below
    // must not be used.
    EXPECT_TRUE(store->contains("empty"));
    EXPECT_EQ(store->getString("empty", "fallback"), "");
}

// Each getter without a fallback gives its type's zero value: false, 0, 0.0 or empty text.
TEST_P(KeyValueStoreTest, AbsentKeysReadAsTheFallback) {
    auto store = open();
    EXPECT_FALSE(store->contains("launchedBefore"));
    EXPECT_FALSE(store->getBool("launchedBefore"));
    EXPECT_TRUE(store->getBool("launchedBefore", true));
    EXPECT_EQ(store->getInt("launchCount"), 0);
    EXPECT_EQ(store->getInt("launchCount", -3), -3);
    EXPECT_EQ(store->getInt64("lastBonusTime"), 0);
    EXPECT_EQ(store->getDouble("AC_x"), 0.0);
    EXPECT_EQ(store->getString("username"), "");
    EXPECT_EQ(store->getString("username", "guest"), "guest");
}

TEST_P(KeyValueStoreTest, RemovedKeysAreAbsent) {
    auto store = open();
    store->setInt("a", 1);
    // Flushing first means the removal has to undo a value already handed to the backend, not only
    // a pending write.
    store->flush();
    store->remove("a");
    // Removing an unknown key must do nothing, and must not make the next flush report failure.
    store->remove("never-there");
    EXPECT_FALSE(store->contains("a"));
    EXPECT_EQ(store->getInt("a", 9), 9);
    EXPECT_TRUE(store->flush());
    // Asked again after the flush, as writing the removal out must not bring the key back.
    EXPECT_FALSE(store->contains("a"));
}

TEST_P(KeyValueStoreTest, ReadersConvertBetweenTypes) {
    auto store = open();
    store->setInt64("big", int64_t{1} << 40);
    store->setDouble("real", -2.75);
    // Number readers take the leading digits and drop the rest, so "42abc" gives 42 and 42.0.
    store->setString("text", "42abc");
    store->setString("yes", "YES");
    store->setBool("flag", true);
    store->setDouble("nan", std::nan(""));
    EXPECT_EQ(store->getInt("big"), std::numeric_limits<int>::max());  // saturates
    EXPECT_EQ(store->getInt("real"), -2);                              // toward zero
    EXPECT_EQ(store->getInt64("text"), 42);
    EXPECT_EQ(store->getDouble("text"), 42.0);
    EXPECT_TRUE(store->getBool("yes"));
    EXPECT_TRUE(store->getBool("text"));
    EXPECT_EQ(store->getInt("flag"), 1);
    EXPECT_EQ(store->getString("flag"), "true");
    EXPECT_EQ(store->getString("big"), "1099511627776");
    // The key exists, so the fallback 5 is not used. NaN has no integer value and reads as 0.
    EXPECT_EQ(store->getInt("nan", 5), 0);
    EXPECT_TRUE(std::isnan(store->getDouble("nan")));
}

TEST_P(KeyValueStoreTest, LaterWritesReplaceTheTypeToo) {
    auto store = open();
    store->setString("v", "text");
    store->setInt("v", 3);
    // Both writes come before this flush, so the later one must win however the store orders its
    // pending changes.
    ASSERT_TRUE(store->flush());
    // "3" is the integer converted to text. Getting "text" would mean that the older string
    // outlived the new value.
    EXPECT_EQ(store->getString("v"), "3");
    EXPECT_EQ(store->getInt("v"), 3);
}

std::unique_ptr<KeyValueStore> openSqliteIn(const std::string& folder) {
    return openSqliteStore(folder + "/defaults.db");
}

// Runs each TEST_P above once per kind, under names such as
// Stores/KeyValueStoreTest.RemovedKeysAreAbsent/Sqlite. Another backend joins by adding a
// StoreKind here.
INSTANTIATE_TEST_SUITE_P(
    Stores, KeyValueStoreTest,
    ::testing::Values(StoreKind{"Memory", [](const std::string&) { return makeMemoryStore(); }},
                      StoreKind{"Sqlite", openSqliteIn}),
    [](const ::testing::TestParamInfo<StoreKind>& info) { return std::string(info.param.name); });

// The default store is shared by the whole process, so this test replaces state that other code in
// the same binary would see.
TEST(UserDefaults, IsAMemoryStoreUntilOneIsInstalled) {
    userDefaults().setInt("probe", 4);
    EXPECT_EQ(userDefaults().getInt("probe"), 4);
    auto installed = makeMemoryStore();
    // The address is taken before the move, which leaves installed null. It serves only for the
    // comparison below.
    KeyValueStore* raw = installed.get();
    setUserDefaults(std::move(installed));
    EXPECT_EQ(&userDefaults(), raw);
    // Installing a store does not copy the values of the one it replaces.
    EXPECT_FALSE(userDefaults().contains("probe"));
    // Null is a valid argument: userDefaults() must still return a working store afterwards.
    setUserDefaults(nullptr);
    userDefaults().setInt("after", 2);
    EXPECT_EQ(userDefaults().getInt("after"), 2);
}

}  // namespace
