#include "game/player/User.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string>

#include "engine/base/Log.h"
#include "engine/io/KeyValueStore.h"
#include "game/context/GameSettings.h"
#include "game/host/HostItems.h"
#include "game/host/HostStore.h"
#include "game/player/Game.h"
#include "game/player/SavedValueEncoding.h"
#include "game/player/VantorConfig.h"

namespace {

// These names locate existing saves; after a rename, the old value would be taken as missing.
constexpr char kExpKey[] = "User_UserExp";
constexpr char kLevelKey[] = "User_UserLevel";
constexpr char kUnlockLevelKey[] = "User_UnlockLevel";
constexpr char kNewbiePackKey[] = "User_IsBuyNewbiePack";

constexpr int64_t kMaxWholeCoins = static_cast<int64_t>(User::kMaxCoins);

// The host counts in 64 bits; clamping keeps a huge balance from wrapping into a wrong or negative
// int.
int boosterBalance(const char* item) {
    int64_t balance = HostInventory::getCurrencyBalance(item);
    if (balance > INT32_MAX) return INT32_MAX;
    if (balance < INT32_MIN) return INT32_MIN;
    return static_cast<int>(balance);
}

void consume(const char* item, int n) {
    // Zero and negative counts never reach the host.
    if (n > 0) HostInventory::removeCurrencyAmount(item, n);
}

const std::string& saveKey() { return GameSettings::current().saveKey; }

// The starting grant, item by item, in the order it is added.
struct GrantItem {
    const char* item;
    int64_t amount;
};
constexpr GrantItem kStartGrant[] = {
    {HostItem::kCoins, static_cast<int64_t>(User::kStartCoins)},
    {HostItem::kBooster2x, User::kStartBoosters},
    {HostItem::kBooster3x, User::kStartBoosters},
    {HostItem::kBooster5x, User::kStartBoosters},
    {HostItem::kBooster10x, User::kStartBoosters},
};
constexpr size_t kGrantItems = std::size(kStartGrant);

/// The balances before the grant as stored ("c b2 b3 b5 b10"); false for anything else.
bool readGrantBase(const std::string& text, int64_t (&base)[kGrantItems]) {
    const char* at = text.c_str();
    for (int64_t& value : base) {
        char* end = nullptr;
        long long read = std::strtoll(at, &end, 10);
        if (end == at || read < 0 || read > kMaxWholeCoins) return false;
        value = read;
        at = end;
    }
    return *at == '\0';
}

/// An item's balance brought into 0 ... kMaxWholeCoins, for arithmetic that must not overflow.
int64_t heldInRange(const char* item) {
    return std::clamp<int64_t>(HostInventory::getCurrencyBalance(item), 0, kMaxWholeCoins);
}

std::string grantBaseText(const int64_t (&base)[kGrantItems]) {
    std::string text;
    for (int64_t value : base) text += (text.empty() ? "" : " ") + std::to_string(value);
    return text;
}

/// True when a saved text decodes to a number (the decoders read anything else as 0).
bool decodesToNumber(const std::string& stored) {
    std::string text = vantor_decrypt(stored, saveKey());
    const char* start = text.c_str();
    char* end = nullptr;
    std::strtod(start, &end);
    // strtod leaves end at start when it finds no number. Only the beginning matters, so "12abc"
    // passes.
    return end != start;
}

/// The saved text of a key, or empty; a text that does not decode is logged once here.
std::string readSaved(const char* key) {
    std::string stored = engine::userDefaults().getString(key);
    if (!stored.empty() && !decodesToNumber(stored)) {
        engine::log("profile: the saved value \"%s\" is unreadable and reads as 0", key);
    }
    return stored;
}

/// A loaded value brought into [low, high] (not-a-number to low), with a log line when it was not.
double clampedOnLoad(const char* key, double value, double low, double high) {
    const double sound = std::isnan(value) ? low : std::clamp(value, low, high);
    if (sound != value || std::isnan(value)) {
        engine::log("profile: the saved value \"%s\" of %g is out of range and reads as %g", key,
                    value, sound);
    }
    return sound;
}

}  // namespace

int64_t User::wholeCoins(double amount) {
    if (std::isnan(amount) || amount < 1) return 0;
    if (amount >= kMaxCoins) return kMaxWholeCoins;
    return static_cast<int64_t>(amount);
}

int User::wholeCoinsForLabel(double amount) {
    return static_cast<int>(std::min<int64_t>(wholeCoins(amount), INT32_MAX));
}

double User::getUserCoins() const {
    // A balance beyond the game's range (set by hand, or by the host) reads as the range's end.
    return static_cast<double>(heldInRange(HostItem::kCoins));
}

void User::payCoins(double amount) {
    int64_t coins = wholeCoins(amount);
    if (coins > 0) HostInventory::removeCurrencyAmount(HostItem::kCoins, coins);
}

void User::winCoins(double amount) {
    int64_t coins = wholeCoins(amount);
    if (coins <= 0) return;
    const int64_t held = heldInRange(HostItem::kCoins);
    if (coins > kMaxWholeCoins - held) {
        engine::log("profile: a prize of %lld coins is cut to %lld, the most a player holds",
                    static_cast<long long>(coins), static_cast<long long>(kMaxWholeCoins - held));
        coins = kMaxWholeCoins - held;
    }
    if (coins > 0) HostInventory::addCurrencyAmount(HostItem::kCoins, coins);
}

void User::clampBalances() {
    for (const char* item : HostItem::kAll) {
        const int64_t balance = HostInventory::getCurrencyBalance(item);
        const int64_t most = item == std::string(HostItem::kCoins) ? kMaxWholeCoins : INT32_MAX;
        if (balance >= 0 && balance <= most) continue;
        if (balance < 0) {
            // -balance does not fit for INT64_MIN: all but one, then the last one.
            HostInventory::addCurrencyAmount(item, -(balance + 1));
            HostInventory::addCurrencyAmount(item, 1);
        } else {
            HostInventory::removeCurrencyAmount(item, balance - most);
        }
        engine::log("profile: the balance of %s was %lld and is now %lld", item,
                    static_cast<long long>(balance),
                    static_cast<long long>(HostInventory::getCurrencyBalance(item)));
    }
}

void User::earnCoins(double amount) { winCoins(amount); }

int User::getBooster2x() const { return boosterBalance(HostItem::kBooster2x); }
int User::getBooster3x() const { return boosterBalance(HostItem::kBooster3x); }
int User::getBooster5x() const { return boosterBalance(HostItem::kBooster5x); }
int User::getBooster10x() const { return boosterBalance(HostItem::kBooster10x); }
void User::consumeBooster2x(int n) { consume(HostItem::kBooster2x, n); }
void User::consumeBooster3x(int n) { consume(HostItem::kBooster3x, n); }
void User::consumeBooster5x(int n) { consume(HostItem::kBooster5x, n); }
void User::consumeBooster10x(int n) { consume(HostItem::kBooster10x, n); }

// The threshold grows with the square of the level: level 2 begins at 100 * 1 * 70 = 7,000 and
// level 3 at 100 * 2 * 90 = 18,000.
double User::requireTotalExpToLevel(int n) const {
    if (n <= 1) return 0;
    // (n - 1)(20(n - 1) + 50) fits 32 bits up to level 10,001, the same value in 64 bits, which
    // keeps levels beyond the supported range from overflowing.
    int64_t k = n - 1;
    return 100.0 * static_cast<double>(k * (20 * k + 50));
}

double User::requireExpFrom(int from, int to) const {
    return requireTotalExpToLevel(to) - requireTotalExpToLevel(from);
}

// At level 2 with 10,000 experience this is 3,000. It goes below zero if the level was set ahead
// of the experience.
double User::curLevelExp() const { return getUserExp() - requireTotalExpToLevel(getUserLevel()); }

double User::curLevelTotalExp() const {
    int level = getUserLevel();
    // Level 2 spans 18,000 - 7,000 = 11,000. Level 0 has a width of 0, so code that divides by the
    // width must handle that.
    double upper = level == 0 ? 0 : requireTotalExpToLevel(level + 1);
    return upper - requireTotalExpToLevel(level);
}

void User::addExp(double amount) {
    setUserExp(getUserExp() + amount);
    // Each pass raises one level while the experience is strictly above the next threshold;
    // the cap keeps a damaged or huge experience from looping for ever.
    for (;;) {
        int level = getUserLevel();
        if (level >= kMaxLevel) break;
        // From level 1, 18,001 experience passes 7,000 and then 18,000 and ends at level 3, while
        // exactly 7,000 stays at level 1. Level 0 needs only experience above 0.
        double threshold = level >= 1 ? requireTotalExpToLevel(level + 1) : 0;
        // Written as a negation so that not-a-number, which compares false, also ends the loop.
        if (!(getUserExp() > threshold)) break;
        setUserLevel(level + 1);
    }
}

void User::saveUserInfo() {
    const std::string& key = saveKey();
    engine::KeyValueStore& store = engine::userDefaults();
    store.setString(kExpKey, encrypt_double(getUserExp(), key));
    store.setString(kLevelKey, encrypt_int(getUserLevel(), key));
    store.setString(kUnlockLevelKey, encrypt_int(getUnLockLevel(), key));
    store.setString(kNewbiePackKey, encrypt_int(getIsBuyNewbiePack(), key));
    if (!store.flush()) Game::storeNotWritten("the saved values");
}

void User::loadUserInfo(const VantorConfig& config) {
    const bool firstLaunch = !config.getLaunchedBefore();
    engine::KeyValueStore& store = engine::userDefaults();
    const std::string grant = store.getString(VantorConfig::kStartGrantKey);
    // A first launch decides on the starting grant here; a launch stopped before it was whole
    // (the key still there) completes it.
    if (firstLaunch || !grant.empty()) {
        int64_t base[kGrantItems];
        if (readGrantBase(grant, base) ||
            HostInventory::getCurrencyBalance(HostItem::kCoins) == 0) {
            setupDefaultUserInfo();
            return;
        }
        store.remove(VantorConfig::kStartGrantKey);
        if (!store.flush()) Game::storeNotWritten("the saved values");
    }
    const std::string& key = saveKey();
    std::string exp = readSaved(kExpKey);
    std::string level = readSaved(kLevelKey);
    std::string unlockLevel = readSaved(kUnlockLevelKey);
    std::string newbiePack = readSaved(kNewbiePackKey);
    setUserExp(clampedOnLoad(kExpKey, exp.empty() ? 0 : decrypt_double(exp, key), 0, kMaxExp));
    setUserLevel(static_cast<int>(
        clampedOnLoad(kLevelKey, level.empty() ? 1 : decrypt_int(level, key), 1, kMaxLevel)));
    setUnLockLevel(static_cast<int>(clampedOnLoad(
        kUnlockLevelKey, unlockLevel.empty() ? 1 : decrypt_int(unlockLevel, key), 1, kMaxLevel)));
    setIsBuyNewbiePack(static_cast<int>(clampedOnLoad(
        kNewbiePackKey, newbiePack.empty() ? 1 : decrypt_int(newbiePack, key), 0, 1)));
    makeLevelAndExpAgree();
    clampBalances();
}

int User::levelForExp(double exp) const {
    int level = 1;
    while (level < kMaxLevel && exp > requireTotalExpToLevel(level + 1)) ++level;
    return level;
}

void User::makeLevelAndExpAgree() {
    // Each may be all that survived of the other (a damaged or hand-made value): the player keeps
    // the higher, the level the experience has reached or the experience the level begins at.
    const int savedLevel = getUserLevel();
    const double savedExp = getUserExp();
    const int level = std::max(savedLevel, levelForExp(savedExp));
    const double exp = std::max(savedExp, requireTotalExpToLevel(level));
    if (level == savedLevel && exp == savedExp) return;
    setUserLevel(level);
    setUserExp(exp);
    engine::log(
        "profile: the saved level %d and experience %.0f disagree; loaded as level %d with %.0f "
        "experience",
        savedLevel, savedExp, level, exp);
}

void User::addToTotalWinCoins(int64_t coins) {
    if (coins <= 0) return;
    int64_t total = 0;
    if (__builtin_add_overflow(getTotalWinCoins(), coins, &total))
        total = std::numeric_limits<int64_t>::max();
    setTotalWinCoins(total);
}

void User::setupDefaultUserInfo() {
    // The grant spans two stores that cannot commit together, so it is made whole or absent
    // after a stop at any point: the balances it adds to are committed first, each item is then
    // brought to its balance plus its part (an item already added is not added again), and the
    // record goes in one commit with the new profile.
    engine::KeyValueStore& store = engine::userDefaults();
    int64_t base[kGrantItems];
    if (!readGrantBase(store.getString(VantorConfig::kStartGrantKey), base)) {
        for (size_t i = 0; i < kGrantItems; ++i) base[i] = heldInRange(kStartGrant[i].item);
        store.setString(VantorConfig::kStartGrantKey, grantBaseText(base));
        if (!store.flush()) Game::storeNotWritten("the saved values");
    }
    // A store that failed an add (it threw, or lost the call) leaves the record, so the next
    // start adds what is still owed.
    bool whole = true;
    for (size_t i = 0; i < kGrantItems; ++i) {
        // Both terms are in range before the sum: the base by its reading, the balance here.
        const int64_t held = heldInRange(kStartGrant[i].item);
        const int64_t owed = base[i] + kStartGrant[i].amount - held;
        if (owed > 0) HostInventory::addCurrencyAmount(kStartGrant[i].item, owed);
        if (heldInRange(kStartGrant[i].item) <
            std::min(base[i] + kStartGrant[i].amount, kMaxWholeCoins))
            whole = false;
    }
    setUserExp(0);
    setIsBuyNewbiePack(0);
    setUserLevel(1);
    setUnLockLevel(1);
    if (whole)
        store.remove(VantorConfig::kStartGrantKey);
    else
        engine::log(
            "profile: the store did not take the whole starting grant; the rest is added "
            "at the next start");
    saveUserInfo();
}
