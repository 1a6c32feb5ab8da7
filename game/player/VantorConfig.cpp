/*
 * Moves the player's settings between the key-value store and the fields of one shared object.
 * load builds an object and fills it through loadState; install puts it into the game context,
 * from where sharedConfig serves it. After that the getters read memory, and changed fields reach
 * the store when saveState copies them back and flushes. Achievement progress and the free integer
 * keys bypass the fields and go straight to the store.
 */
#include "game/player/VantorConfig.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/core/Clock.h"
#include "engine/io/KeyValueStore.h"
#include "game/context/GameContext.h"
#include "game/player/Game.h"
#include "game/player/PlayerName.h"

namespace {

// loadState and saveState have to agree on these texts; changing one makes the value saved under
// the old text read as absent.
constexpr char kLaunchedBefore[] = "launchedBefore";
constexpr char kMusicOff[] = "musicOff";
constexpr char kEffectOff[] = "effectOff";
constexpr char kNotificationOff[] = "notificationOff";
constexpr char kLastLaunchDate[] = "lastLaunchDate";
constexpr char kDailyGiftCounter[] = "dailyGiftCounter";
constexpr char kLaunchCount[] = "launchCount";
constexpr char kShowAdsOnActive[] = "showAdsOnActive";
constexpr char kShowDialogAds[] = "showDialogAds";
constexpr char kIsPaidUser[] = "isPaidUser";
constexpr char kUserName[] = "username";
constexpr char kLastBonusTime[] = "lastBonusTime";
constexpr char kMusicVolume[] = "musicVolume";
constexpr char kEffectVolume[] = "effectVolume";
constexpr char kAchievementPrefix[] = "AC_";
constexpr int kFullVolume = 100;

// A stored volume, or the default when it is missing or no percentage (a damaged store).
int storedVolume(const engine::KeyValueStore& store, const char* key, int fallback) {
    // 0 and 100 pass, while a stored 101 or -1 gives the fallback, not the nearest end as in the
    // setters.
    const int value = store.getInt(key, fallback);
    return value >= 0 && value <= kFullVolume ? value : fallback;
}

// The game context finds this slot by its type; the reference in it keeps the shared configuration
// alive until install replaces it.
struct ConfigSlot {
    engine::RefPtr<VantorConfig> config;
};

engine::RefPtr<VantorConfig>& instance() { return gameContext().get<ConfigSlot>().config; }

// The platform's language as the locale variables name it ("en_US.UTF-8" → "en_US.UTF-8").
std::string_view currentLanguage() {
    // LC_ALL comes first because it overrides the other two, and LANG is the last resort. An empty
    // variable counts as unset: LC_ALL="" with LANG="zh_CN.UTF-8" gives "zh_CN.UTF-8".
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The view points into the environment's own text, so it has to be used before that
        // variable changes.
        if (value && *value) return value;
    }
    return {};
}

// Compares the whole language code, not just a prefix: "en", "en_US" and "en-GB" match "en", but
// "enm" does not. With no language set the shortened view is empty and matches neither code used
// below.
bool languageIs(std::string_view code) {
    std::string_view language = currentLanguage();
    return language.substr(0, code.size()) == code &&
           (language.size() == code.size() || language[code.size()] == '_' ||
            language[code.size()] == '-' || language[code.size()] == '.');
}

}  // namespace

// The result is not yet the shared instance; the caller passes it to install for that.
engine::RefPtr<VantorConfig> VantorConfig::load() {
    engine::RefPtr<VantorConfig> config = engine::makeRef<VantorConfig>();
    config->loadState();
    return config;
}

void VantorConfig::install(engine::RefPtr<VantorConfig> config) { instance() = std::move(config); }

VantorConfig* VantorConfig::sharedConfig() {
    if (!instance()) {
        engine::programmingError(
            "settings: the configuration was asked for before the composition root built it "
            "(composition::buildProcess, or a test's process fixture); it is loaded now");
        install(load());
    }
    // The pointer is borrowed: a later install drops the slot's reference to this object.
    return instance().get();
}

void VantorConfig::loadState() {
    engine::KeyValueStore& store = engine::userDefaults();
    // An absent key has to read as false here, since that is how a first launch is recognised
    // below.
    launchedBefore_ = store.getBool(kLaunchedBefore);
    musicOff_ = store.getBool(kMusicOff);
    effectOff_ = store.getBool(kEffectOff);
    notificationOff_ = store.getBool(kNotificationOff);
    lastLaunchDate_ = store.getInt64(kLastLaunchDate);
    dailyGiftCounter_ = store.getInt(kDailyGiftCounter);
    launchCount_ = store.getInt(kLaunchCount);
    showAdsOnActive_ = store.getBool(kShowAdsOnActive);
    showDialogAds_ = store.getBool(kShowDialogAds);
    isPaidUser_ = store.getBool(kIsPaidUser);
    const std::string savedName = store.getString(kUserName);
    // Goes through the setter so that the name is cleaned on the way in. The store keeps the old
    // text until the next saveState.
    setUserName(engine::String::create(savedName));
    if (userName_->text() != savedName)
        engine::log(
            "settings: the saved player name held characters the score service refuses; "
            "it was cleaned");
    lastBonusTime_ = store.getInt64(kLastBonusTime);
    musicVolume_ = storedVolume(store, kMusicVolume, kDefaultMusicVolume);
    effectVolume_ = storedVolume(store, kEffectVolume, kDefaultEffectVolume);

    // The first launch of an installation marks it launched for the next process only: the
    // profile (loaded later in this process) still sees a first launch and sets up its defaults.
    if (!launchedBefore_) {
        store.setBool(kLaunchedBefore, true);
        // Committed with the launch mark: the profile settles the starting grant as it
        // loads, also in a later process when this one is stopped before it has.
        store.setString(kStartGrantKey, kStartGrantPending);
        // Without this the field would keep what was read from the store before any bonus time had
        // been saved. The cast drops the fraction of a second.
        lastBonusTime_ = static_cast<int64_t>(engine::wallClockSeconds());
        store.setInt64(kLastBonusTime, lastBonusTime_);
        if (!store.flush()) Game::storeNotWritten("the settings");
    }
    // This flag has no key in the store, so a value set before loadState is lost.
    useIPadAsset_ = false;
}

void VantorConfig::setUserName(engine::String* name) {
    if (!name) {
        userName_ = nullptr;
        return;
    }
    std::string cleaned = PlayerName::clean(name->text());
    // The caller's object is kept when cleaning changes nothing; otherwise a new one takes its
    // place, so getUserName may return a different object from the one passed in.
    userName_ = cleaned == name->text() ? name : engine::String::create(cleaned);
}

void VantorConfig::saveState() {
    engine::KeyValueStore& store = engine::userDefaults();
    // The fields overwrite whatever was stored under these keys since loadState, for instance
    // through setIntegerforKey.
    store.setBool(kMusicOff, musicOff_);
    store.setBool(kEffectOff, effectOff_);
    store.setBool(kNotificationOff, notificationOff_);
    store.setInt64(kLastLaunchDate, lastLaunchDate_);
    store.setInt(kDailyGiftCounter, dailyGiftCounter_);
    store.setInt(kLaunchCount, launchCount_);
    store.setBool(kShowAdsOnActive, showAdsOnActive_);
    store.setBool(kIsPaidUser, isPaidUser_);
    store.setInt64(kLastBonusTime, lastBonusTime_);
    // A null name leaves the stored one as it was instead of erasing it.
    if (userName_) store.setString(kUserName, userName_->text());
    store.setInt(kMusicVolume, musicVolume_);
    store.setInt(kEffectVolume, effectVolume_);
    if (!store.flush()) Game::storeNotWritten("the settings");
}

void VantorConfig::setMusicVolume(int percent) {
    // 130 becomes 100 and -5 becomes 0, so saveState writes a volume that storedVolume accepts on
    // the next load.
    musicVolume_ = std::clamp(percent, 0, kFullVolume);
}

void VantorConfig::setEffectVolume(int percent) {
    effectVolume_ = std::clamp(percent, 0, kFullVolume);
}

bool VantorConfig::isAchievementEarned(const std::string& identifier) const {
    return getAchievementPercent(identifier) >= 100.0;
}

double VantorConfig::getAchievementPercent(const std::string& identifier) const {
    return engine::userDefaults().getDouble(kAchievementPrefix + identifier);
}

void VantorConfig::saveAchievementpercentComplete(const std::string& identifier, double percent) {
    engine::KeyValueStore& store = engine::userDefaults();
    // Replaces the stored percentage even when it was higher, so a caller that wants progress
    // never to fall has to compare first.
    store.setDouble(kAchievementPrefix + identifier, percent);
    store.flush();
}

void VantorConfig::setIntegerforKey(int value, const std::string& key) {
    engine::KeyValueStore& store = engine::userDefaults();
    // The key is used as given, without a prefix; one that equals a settings key shares that
    // setting's entry.
    store.setInt(key, value);
    store.flush();
}

int VantorConfig::integerForKey(const std::string& key) const {
    return engine::userDefaults().getInt(key);
}

bool VantorConfig::isEnglishLocale() { return languageIs("en"); }

bool VantorConfig::isChineseLocale() { return languageIs("zh"); }
