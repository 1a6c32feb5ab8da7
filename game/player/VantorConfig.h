#pragma once
// The application's settings and timestamps (launched before, the music and effect switches and
// volumes, the player's name, the time of the last lobby bonus, and flags that only travel from
// launch to launch), held by one process-wide object on the key-value store. Setters change memory
// only; saveState writes them.

#include <cstdint>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/base/Values.h"

class VantorConfig : public engine::Ref {
  public:
    /// The key-value store key of the starting grant while it is not yet whole: "pending" from
    /// the first launch's mark until the profile decides on it, then the balances the grant adds
    /// to; removed with the grant's profile (User::loadUserInfo).
    static constexpr char kStartGrantKey[] = "startGrant";
    static constexpr char kStartGrantPending[] = "pending";

    /// The music's and the effects' volume in percent (0 … 100) as a fresh installation has them.
    static constexpr int kDefaultMusicVolume = 70;
    static constexpr int kDefaultEffectVolume = 100;

    /// The instance the composition root built.
    static VantorConfig* sharedConfig();
    /// A new configuration with its state loaded (the first load of an installation marks it as
    /// launched).
    static engine::RefPtr<VantorConfig> load();
    /// Makes config the instance (the composition root, at launch).
    static void install(engine::RefPtr<VantorConfig> config);

    virtual bool getLaunchedBefore() const { return launchedBefore_; }
    virtual void setLaunchedBefore(bool value) { launchedBefore_ = value; }
    virtual bool getMusicOff() const { return musicOff_; }
    virtual void setMusicOff(bool value) { musicOff_ = value; }
    virtual bool getEffectOff() const { return effectOff_; }
    virtual void setEffectOff(bool value) { effectOff_ = value; }
    virtual bool getNotificationOff() const { return notificationOff_; }
    virtual void setNotificationOff(bool value) { notificationOff_ = value; }
    virtual bool getUseIPadAsset() const { return useIPadAsset_; }
    virtual void setUseIPadAsset(bool value) { useIPadAsset_ = value; }
    virtual int64_t getLastLaunchDate() const { return lastLaunchDate_; }
    virtual void setLastLaunchDate(int64_t value) { lastLaunchDate_ = value; }
    virtual int getDailyGiftCounter() const { return dailyGiftCounter_; }
    virtual void setDailyGiftCounter(int value) { dailyGiftCounter_ = value; }
    virtual int getlaunchCount() const { return launchCount_; }
    virtual void setlaunchCount(int value) { launchCount_ = value; }
    virtual bool getShowAdsOnActive() const { return showAdsOnActive_; }
    virtual void setShowAdsOnActive(bool value) { showAdsOnActive_ = value; }
    virtual bool getShowDialogAds() const { return showDialogAds_; }
    virtual void setShowDialogAds(bool value) { showDialogAds_ = value; }
    virtual bool getisPaidUser() const { return isPaidUser_; }
    virtual void setisPaidUser(bool value) { isPaidUser_ = value; }
    virtual engine::String* getUserName() const { return userName_.get(); }
    /// Keeps the name cleaned as the score service takes it (PlayerName::clean).
    virtual void setUserName(engine::String* name);
    virtual int64_t getLastBonusTime() const { return lastBonusTime_; }
    virtual void setLastBonusTime(int64_t seconds) { lastBonusTime_ = seconds; }
    /// The volumes' sliders, in percent; a value outside 0 … 100 is taken as the nearest end.
    /// They scale what plays while the music and effects are switched on.
    int getMusicVolume() const { return musicVolume_; }
    void setMusicVolume(int percent);
    int getEffectVolume() const { return effectVolume_; }
    void setEffectVolume(int percent);

    /// Reads every setting from the key-value store. The first load of an installation also
    /// stores "launchedBefore" = true and the launch time as "lastBonusTime", while
    /// getLaunchedBefore() stays false for the rest of this process.
    void loadState();
    /// Writes the settings that change (not "launchedBefore", not "showDialogAds"), the volumes
    /// last, and flushes.
    void saveState();

    /// Achievement progress, a percentage under "AC_" + identifier (100 or more: earned).
    bool isAchievementEarned(const std::string& identifier) const;
    double getAchievementPercent(const std::string& identifier) const;
    void saveAchievementpercentComplete(const std::string& identifier, double percent);

    /// An int under any key (stored and flushed at once; absent reads as 0).
    void setIntegerforKey(int value, const std::string& key);
    int integerForKey(const std::string& key) const;

    /// Whether the platform's current language is English, respectively Chinese.
    static bool isEnglishLocale();
    static bool isChineseLocale();

    /// A configuration with every field at its absent value (the game's is load()'s).
    VantorConfig() = default;

  private:
    bool launchedBefore_ = false;
    bool musicOff_ = false;
    bool effectOff_ = false;
    bool notificationOff_ = false;
    bool useIPadAsset_ = false;
    int64_t lastLaunchDate_ = 0;
    int dailyGiftCounter_ = 0;
    int launchCount_ = 0;
    bool showAdsOnActive_ = false;
    bool showDialogAds_ = false;
    bool isPaidUser_ = false;
    engine::RefPtr<engine::String> userName_;
    int64_t lastBonusTime_ = 0;
    int musicVolume_ = kDefaultMusicVolume;
    int effectVolume_ = kDefaultEffectVolume;
};
