#include "game/slotscreen/LevelRewards.h"

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/io/KeyValueStore.h"
#include "game/resources/ResourcesManager.h"

namespace {

constexpr char kDataFile[] = "GlobalGameData.plist";
constexpr char kTableKey[] = "LevelUpReward";
constexpr char kRewardedKey[] = "levelRewardedTo";
// A table's coins a level are at most this (a damaged file pays no fortune).
constexpr double kMostCoins = 1e9;

struct Step {
    int fromLevel;
    double coins;
};

// The table's entries by level; entries that are not dictionaries, name no level above 0 or pay
// a negative or absurd amount are skipped with one log line each.
std::vector<Step> readTable() {
    std::vector<Step> steps;
    engine::Dictionary* data =
        ResourcesManager::sharedResourcesManager()->readGlobalPlist(kDataFile);
    auto* table = data ? data->get<engine::Array>(kTableKey) : nullptr;
    if (!table) {
        engine::log("level rewards: %s has no \"%s\"; levels pay nothing", kDataFile, kTableKey);
        return steps;
    }
    for (const auto& object : *table) {
        auto* entry = dynamic_cast<engine::Dictionary*>(object.get());
        const int from = entry ? entry->intForKey("FromLevel") : 0;
        const double coins = entry ? entry->doubleForKey("Coins") : -1;
        if (from < 1 || !(coins >= 0 && coins <= kMostCoins)) {
            engine::log(
                "level rewards: %s \"%s\" has an entry without a level or with coins "
                "out of range; skipped",
                kDataFile, kTableKey);
            continue;
        }
        steps.push_back({from, coins});
    }
    std::sort(steps.begin(), steps.end(),
              [](const Step& a, const Step& b) { return a.fromLevel < b.fromLevel; });
    return steps;
}

double coinsAt(const std::vector<Step>& steps, int level) {
    double coins = 0;
    for (const Step& step : steps) {
        if (step.fromLevel > level) break;
        coins = step.coins;
    }
    return coins;
}

}  // namespace

double LevelRewards::coinsFor(int from, int to) {
    if (from > to) return 0;
    const std::vector<Step> steps = readTable();
    double total = 0;
    for (int level = std::max(1, from); level <= to; ++level) total += coinsAt(steps, level);
    return total;
}

int LevelRewards::rewardedLevel(int currentLevel) {
    engine::KeyValueStore& store = engine::userDefaults();
    const int stored = store.getInt(kRewardedKey, 0);
    if (stored >= 1 && stored <= currentLevel) return stored;
    // None yet, or one above the level (a store from elsewhere): levels from here on pay.
    setRewardedLevel(currentLevel);
    return currentLevel;
}

void LevelRewards::setRewardedLevel(int level) {
    engine::KeyValueStore& store = engine::userDefaults();
    store.setInt(kRewardedKey, level);
    store.flush();
}
