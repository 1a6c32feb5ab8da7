/*
 * Loads sprite sheets and property-list data, builds the file names of a machine's sounds and
 * hands playback to the audio engine. A slot's data is read on first request and cached, and
 * nameSoundsOfSlot takes the sound prefix from it. Loading and unloading sounds both set the names
 * first and then walk them, so the names are shared state that follows the slot last loaded or
 * unloaded. The music and effect switches are read on each call that starts a sound.
 */
#include "game/resources/ResourcesManager.h"

#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/io/Plist.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/context/GameContext.h"
#include "game/player/GameUtility.h"
#include "game/player/VantorConfig.h"

namespace {

constexpr char kTournamentDataFile[] = "MatchModeData.plist";
constexpr char kTournamentDataKey[] = "MatchMode";
constexpr char kSlotDataKey[] = "LEVEL";
constexpr char kFilePrefixKey[] = "FilePrefix";
constexpr const char* kGlobalSheets[] = {"BonusGame_0-hd.plist", "BonusGame_1-hd.plist"};

// Ties the shared manager to the game context, which looks the slot up by this type.
struct ResourcesSlot {
    engine::RefPtr<ResourcesManager> manager;
};

engine::RefPtr<ResourcesManager>& instance() { return gameContext().get<ResourcesSlot>().manager; }

// The dictionary under key in the root of a data file, or nullptr (logged).
engine::Dictionary* entryOfDataFile(const std::string& file, const char* key) {
    engine::Dictionary* root = engine::readPlistDictionary(file);
    if (!root) return nullptr;  // the reader has logged why
    engine::Dictionary* entry = root->get<engine::Dictionary>(key);
    if (!entry) engine::log("resources: %s has no dictionary \"%s\"", file.c_str(), key);
    return entry;
}

engine::String* soundName(const std::string& prefix, const char* suffix) {
    return engine::String::create(prefix + suffix);
}

}  // namespace

// config must not be null, as the playing methods use it unchecked. The manager keeps this very
// object, so a configuration installed later does not reach it. Both caches are made here because
// the lookups use them without a check.
ResourcesManager::ResourcesManager(engine::RefPtr<VantorConfig> config)
    : config_(std::move(config)),
      slotData_(engine::makeRef<engine::Dictionary>()),
      globalData_(engine::makeRef<engine::Dictionary>()) {}

// Defined here because the header only forward-declares VantorConfig, while releasing config_ can
// need the full type.
ResourcesManager::~ResourcesManager() = default;

void ResourcesManager::install(engine::RefPtr<ResourcesManager> manager) {
    instance() = std::move(manager);
}

ResourcesManager* ResourcesManager::sharedResourcesManager() {
    if (!instance()) {
        engine::programmingError(
            "resources: the resources manager was asked for before the composition root built "
            "it (composition::buildProcess, or a test's process fixture); one is made now");
        // sharedConfig loads and installs a configuration itself when there is none, so this works
        // even when neither object has been installed.
        install(engine::makeRef<ResourcesManager>(
            engine::RefPtr<VantorConfig>(VantorConfig::sharedConfig())));
    }
    return instance().get();
}

void ResourcesManager::loadGlobalResources() {
    for (const char* sheet : kGlobalSheets)
        engine::SpriteFrameCache::shared().addSpriteFramesWithFile(sheet);
}

void ResourcesManager::loadSpriteFramesCacheWithSlotID(int slotId) {
    // Sheet numbers run one behind slot ids, but the folder takes the id unchanged: slot 1 uses
    // "Game0-hd.plist" in the folder of slot 1. The tournament's id 0 would give
    // "Game-1-hd.plist", so it does not belong here.
    const std::string sheet = "Game" + std::to_string(slotId - 1) + "-hd.plist";
    engine::SpriteFrameCache::shared().addSpriteFramesWithFile(
        GameUtility::slotFilePath(sheet.c_str(), slotId));
}

engine::Dictionary* ResourcesManager::getSlotMetaData(int slotId) {
    if (auto* cached = slotData_->get<engine::Dictionary>(slotId)) return cached;
    // Negative ids never enter the cache, so looking there first does no harm; this check keeps
    // them from forming a name such as "Slot-1Data.plist".
    if (slotId < 0) return nullptr;
    engine::Dictionary* data = loadSlotMetaData(slotId);
    if (data) slotData_->setObject(data, slotId);
    return data;
}

engine::Dictionary* ResourcesManager::loadSlotMetaData(int slotId) {
    // The tournament file is opened by its plain name, whereas a machine's file goes through
    // slotFilePath to reach its folder.
    if (slotId == 0) return entryOfDataFile(kTournamentDataFile, kTournamentDataKey);
    const std::string file = "Slot" + std::to_string(slotId) + "Data.plist";
    return entryOfDataFile(GameUtility::slotFilePath(file.c_str(), slotId), kSlotDataKey);
}

// Missing data does not stop the naming: the prefix stays empty and the names become "Spin.wav",
// "SpinEnd.wav" and so on. Once the data is cached, a later call for the same slot finds the same
// prefix without reading the file again.
void ResourcesManager::nameSoundsOfSlot(int slotId) {
    engine::Dictionary* data = getSlotMetaData(slotId);
    if (!data)
        engine::log("resources: machine %d has no data; its sounds are named without a prefix",
                    slotId);
    const std::string prefix = data ? data->textForKey(kFilePrefixKey) : std::string();
    setSpinSound(soundName(prefix, "Spin.wav"));
    setSpinEndSound(soundName(prefix, "SpinEnd.wav"));
    setBonusSound(soundName(prefix, "Bonus.wav"));
    setWildSound(soundName(prefix, "Wild.wav"));
    setScatterSound(soundName(prefix, "Scatter.wav"));
}

void ResourcesManager::loadSoundResourcesWithSlotID(int slotId) {
    // Has to come before the loop, which calls getCString on the five names without a null check.
    nameSoundsOfSlot(slotId);
    engine::AudioEngine& audio = engine::audioEngine();
    // The spin sound is an effect too: it plays over the machine's music.
    for (engine::String* effect :
         {getSpinSound(), getSpinEndSound(), getBonusSound(), getWildSound(), getScatterSound()}) {
        audio.preloadEffect(GameUtility::slotFilePath(effect->getCString(), slotId));
    }
}

void ResourcesManager::unloadSoundResourcesWithSlotID(int slotId) {
    // Names the sounds again because another slot may have been loaded in between. Afterwards the
    // getters give the unloaded slot's names, so when changing machines, unload the old one before
    // loading the new one.
    nameSoundsOfSlot(slotId);
    engine::AudioEngine& audio = engine::audioEngine();
    for (engine::String* effect :
         {getSpinEndSound(), getBonusSound(), getWildSound(), getScatterSound()}) {
        audio.unloadEffect(GameUtility::slotFilePath(effect->getCString(), slotId));
    }
}

engine::Dictionary* ResourcesManager::readGlobalPlist(const char* path) {
    if (!path) return nullptr;
    // The path text is the cache key, so two spellings of one file are read and kept separately.
    if (auto* cached = globalData_->get<engine::Dictionary>(path)) return cached;
    engine::Dictionary* root = engine::readPlistDictionary(path);
    if (root) globalData_->setObject(root, path);
    return root;
}

unsigned ResourcesManager::playEffect(const char* name) {
    // The switch is checked before the name, so with effects off a missing name is not logged
    // either.
    if (config_->getEffectOff()) return kNoSound;
    if (!name) {
        engine::log("resources: an effect without a name was not played");
        return kNoSound;
    }
    return engine::audioEngine().playEffect(name, false);
}

void ResourcesManager::continueBackgroundMusic(const char* name) {
    // The null check has to come first, since comparing a std::string with a null pointer is
    // undefined. The comparison is by text, and music that has stopped is started again even under
    // the same name.
    if (name && name == lastMusic_ && engine::audioEngine().isBackgroundMusicPlaying()) return;
    playBackgroundMusic(name, true);
}

void ResourcesManager::applySoundVolumes() {
    constexpr float kPercent = 100;
    // Turns percent into a fraction: 70 becomes 0.7. A volume changed in the configuration is not
    // heard until this method runs again.
    engine::audioEngine().setMusicVolume(static_cast<float>(config_->getMusicVolume()) / kPercent);
    engine::audioEngine().setEffectsVolume(static_cast<float>(config_->getEffectVolume()) /
                                           kPercent);
}

void ResourcesManager::playBackgroundMusic(const char* name, bool loop) {
    // Returning here leaves lastMusic_ unchanged and does not stop music that is already playing.
    if (config_->getMusicOff()) return;
    if (!name) {
        engine::log("resources: music without a name was not played");
        return;
    }
    engine::audioEngine().playBackgroundMusic(name, loop);
    // Keeps its own copy of the text, so the caller's buffer need not outlive the call;
    // continueBackgroundMusic compares against it.
    lastMusic_ = name;
}
