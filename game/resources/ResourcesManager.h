#pragma once
// The one place the game loads its data files and sprite sheets, keeps the names of the current
// machine's sounds, and plays sounds subject to the player's music and effect switches.
// Slot id N names machine N and its folder "Slot<N>_iPhoneRetina3.5/"; slot id 0 names the
// tournament data ("MatchModeData.plist" at the resource root).

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/base/Values.h"

class VantorConfig;

class ResourcesManager : public engine::Ref {
  public:
    /// What playEffect returns when effects are switched off and nothing plays.
    static constexpr unsigned kNoSound = 0xFFFFFFFF;

    /// The instance the composition root built.
    static ResourcesManager* sharedResourcesManager();
    /// Makes manager the instance (the composition root, at launch).
    static void install(engine::RefPtr<ResourcesManager> manager);

    /// The frames of "BonusGame_0-hd.plist", then "BonusGame_1-hd.plist", into the sprite-frame
    /// cache. Called once at launch.
    void loadGlobalResources();
    /// The frames of machine N's sheet, "Game<N-1>-hd.plist" in its folder.
    void loadSpriteFramesCacheWithSlotID(int slotId);
    /// The machine's data dictionary ("LEVEL" of its "Slot<N>Data.plist"), the tournament data
    /// for 0 ("MatchMode" of "MatchModeData.plist"), nullptr for negative ids. Only successful
    /// loads are cached, so a failed one is tried again on the next call.
    engine::Dictionary* getSlotMetaData(int slotId);
    /// Names the machine's five sounds after its "FilePrefix" and preloads them as effects: the
    /// spin, spin end, bonus, wild and scatter sounds.
    void loadSoundResourcesWithSlotID(int slotId);
    /// Names the machine's five sounds and unloads its four effects (not the spin sound).
    void unloadSoundResourcesWithSlotID(int slotId);
    /// The root dictionary of a data file at the resource root, loaded once per path; a failed
    /// load gives nullptr and is not cached.
    engine::Dictionary* readGlobalPlist(const char* path);

    /// Plays an effect once and returns its sound id; kNoSound (nothing plays) with effects off.
    unsigned playEffect(const char* name);
    /// Plays background music (looped when loop is true); nothing happens with music off.
    void playBackgroundMusic(const char* name, bool loop);
    /// Plays that music looped unless it is the music playing now (a screen uncovered again
    /// keeps its music where it was); nothing happens with music off.
    void continueBackgroundMusic(const char* name);
    /// Gives the audio engine the player's music and effect volumes (the configuration's), which
    /// scale everything it plays from now on.
    void applySoundVolumes();

    virtual engine::String* getSpinSound() const { return spinSound_.get(); }
    virtual void setSpinSound(engine::String* name) { spinSound_ = name; }
    virtual engine::String* getBonusSound() const { return bonusSound_.get(); }
    virtual void setBonusSound(engine::String* name) { bonusSound_ = name; }
    virtual engine::String* getScatterSound() const { return scatterSound_.get(); }
    virtual void setScatterSound(engine::String* name) { scatterSound_ = name; }
    virtual engine::String* getSpinEndSound() const { return spinEndSound_.get(); }
    virtual void setSpinEndSound(engine::String* name) { spinEndSound_ = name; }
    virtual engine::String* getWildSound() const { return wildSound_.get(); }
    virtual void setWildSound(engine::String* name) { wildSound_ = name; }

    /// A manager with empty caches whose sounds follow config's music and effect switches and
    /// volumes.
    explicit ResourcesManager(engine::RefPtr<VantorConfig> config);
    ~ResourcesManager() override;

  private:
    void nameSoundsOfSlot(int slotId);
    engine::Dictionary* loadSlotMetaData(int slotId);

    engine::RefPtr<VantorConfig> config_;
    engine::RefPtr<engine::Dictionary> slotData_;    // slot id → data dictionary
    engine::RefPtr<engine::Dictionary> globalData_;  // file path → root dictionary
    engine::RefPtr<engine::String> spinSound_;
    engine::RefPtr<engine::String> bonusSound_;
    engine::RefPtr<engine::String> scatterSound_;
    engine::RefPtr<engine::String> spinEndSound_;
    engine::RefPtr<engine::String> wildSound_;
    std::string lastMusic_;  // what playBackgroundMusic last started
};
