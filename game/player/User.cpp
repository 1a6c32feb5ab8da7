/*
 * Keeps the player's progress in memory and passes coin and booster changes straight to the host's
 * inventory. loadUserInfo fills the progress fields from the key-value store, or calls
 * setupDefaultUserInfo for a new player; addExp then moves experience and level together. Progress
 * changes reach the store only through saveUserInfo, while inventory changes need no save here.
 * Saved texts are encoded and decoded with the key from the current game settings, so those
 * settings must be in place before loading or saving.
 */
#include "game/player/User.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/io/KeyValueStore.h"
#include "game/context/GameSettings.h"
#include "game/host/HostItems.h"
#include "game/host/HostStore.h"
#include "game/player/SavedValueEncoding.h"
#include "game/player/VantorConfig.h"

namespace {

// These names locate existing saves; after a rename, the old value would be taken as missing.
constexpr char kExpKey[] = "User_UserExp";
constexpr char kLevelKey[] = "User_UserLevel";
constexpr char kUnlockLevelKey[] = "User_UnlockLevel";
constexpr char kNewbiePackKey[] = "User_IsBuyNewbiePack";

/// trunc(amount) as a store amount; 0 for amounts that are not a whole positive coin.
int64_t wholeCoins(double amount) {
    if (!std::isfinite(amount) || amount < 1) return 0;
    if (amount >= 9.0e18) return INT64_C(9000000000000000000);
    return static_cast<int64_t>(amount);
}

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

}  // namespace

double User::getUserCoins() const {
    return static_cast<double>(HostInventory::getCurrencyBalance(HostItem::kCoins));
}

void User::payCoins(double amount) {
    int64_t coins = wholeCoins(amount);
    if (coins > 0) HostInventory::removeCurrencyAmount(HostItem::kCoins, coins);
}

void User::winCoins(double amount) {
    int64_t coins = wholeCoins(amount);
    if (coins > 0) HostInventory::addCurrencyAmount(HostItem::kCoins, coins);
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

// Writes the four progress values and then flushes once. The other counters of the profile are not
// stored here.
void User::saveUserInfo() {
    const std::string& key = saveKey();
    engine::KeyValueStore& store = engine::userDefaults();
    store.setString(kExpKey, encrypt_double(getUserExp(), key));
    store.setString(kLevelKey, encrypt_int(getUserLevel(), key));
    store.setString(kUnlockLevelKey, encrypt_int(getUnLockLevel(), key));
    store.setString(kNewbiePackKey, encrypt_int(getIsBuyNewbiePack(), key));
    if (!store.flush()) engine::log("profile: the saved values could not be written");
}

void User::loadUserInfo() {
    // getLaunchedBefore stays false throughout the first process, even though the mark is already
    // in the store. The coin test keeps a player who already has a balance from receiving the
    // starting amounts on top.
    if (!VantorConfig::sharedConfig()->getLaunchedBefore() &&
        HostInventory::getCurrencyBalance(HostItem::kCoins) == 0) {
        setupDefaultUserInfo();
        return;
    }
    const std::string& key = saveKey();
    std::string exp = readSaved(kExpKey);
    std::string level = readSaved(kLevelKey);
    std::string unlockLevel = readSaved(kUnlockLevelKey);
    std::string newbiePack = readSaved(kNewbiePackKey);
    // Defaults apply only to missing texts; an unreadable level becomes 0, not 1. A missing
    // newbie-pack flag reads as 1, unlike the 0 that setupDefaultUserInfo sets.
    setUserExp(exp.empty() ? 0 : decrypt_double(exp, key));
    setUserLevel(level.empty() ? 1 : decrypt_int(level, key));
    setUnLockLevel(unlockLevel.empty() ? 1 : decrypt_int(unlockLevel, key));
    setIsBuyNewbiePack(newbiePack.empty() ? 1 : decrypt_int(newbiePack, key));
}

void User::setupDefaultUserInfo() {
    // These calls add to the balances and don't set them, so running this twice would give 6,000
    // coins and 10 of each booster. The fields below change in memory only, until saveUserInfo
    // runs.
    HostInventory::addCurrencyAmount(HostItem::kCoins, static_cast<int64_t>(kStartCoins));
    HostInventory::addCurrencyAmount(HostItem::kBooster2x, kStartBoosters);
    HostInventory::addCurrencyAmount(HostItem::kBooster3x, kStartBoosters);
    HostInventory::addCurrencyAmount(HostItem::kBooster5x, kStartBoosters);
    HostInventory::addCurrencyAmount(HostItem::kBooster10x, kStartBoosters);
    setUserExp(0);
    setIsBuyNewbiePack(0);
    setUserLevel(1);
    setUnLockLevel(1);
}
