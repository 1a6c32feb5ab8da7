/*
 * Plays music and effects through SDL_mixer, keeping each loaded file in a map under its full path
 * until it is unloaded or the engine goes. The constructor opens the device, sizes the channel
 * table and puts the limiter on the mix; if opening fails, open_ stays false and the methods skip
 * the mixer. A sound id is tied to a channel through channelOwner_, which the queries and
 * stopEffect search. The limiter runs on SDL's audio thread, so it must be unhooked before it is
 * destroyed.
 */
#include "engine/backends/sdl/SdlAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "engine/backends/sdl/SdlSystem.h"
#include "engine/base/Log.h"
#include "engine/core/Assets.h"
#include "engine/io/FileUtils.h"

namespace engine {

namespace {
constexpr int kFrequency = 44100;
// 2048 frames at 44100 a second are about 46 ms of sound for each buffer.
constexpr int kChunkFrames = 2048;

// SDL_mixer's volume (0 … MIX_MAX_VOLUME) for an engine volume, with the mix's headroom.
int mixerVolume(float volume) {
    // MIX_MAX_VOLUME is 128, so with a headroom of 0.5 the engine volume 1.0 gives 64 and 0.5
    // gives 32.
    return static_cast<int>(
        std::lround(static_cast<float>(MIX_MAX_VOLUME) * SdlAudioEngine::kMixHeadroom * volume));
}

// SDL_mixer calls this on the audio thread with the finished mix. The length comes in bytes: for
// two float channels a frame is 8 bytes, so 16384 bytes are 2048 frames.
void limitMix(void* data, Uint8* stream, int bytes) {
    auto* limiter = static_cast<MixLimiter*>(data);
    const std::size_t frameBytes = limiter->channels() * sizeof(float);
    limiter->process(reinterpret_cast<float*>(stream),
                     static_cast<std::size_t>(bytes) / frameBytes);
}
}  // namespace

SdlAudioEngine::SdlAudioEngine(int channels) {
    if (!startSdl(SdlPart::Audio)) {
        log("audio: no audio device; sounds are silent");
        return;
    }
    Mix_Init(MIX_INIT_MP3);
    // Float samples: sums over full scale survive until the limiter brings them down.
    if (Mix_OpenAudio(kFrequency, AUDIO_F32SYS, 2, kChunkFrames) != 0) {
        log("audio: cannot open the audio device (%s); sounds are silent", Mix_GetError());
        return;
    }
    open_ = true;
    // The mixer returns how many channels it really has, and the owner table takes that size.
    // Owner 0 means no sound yet, as ids start at 1.
    const int allocated = Mix_AllocateChannels(channels > 0 ? channels : kDefaultChannels);
    channelOwner_.assign(static_cast<std::size_t>(allocated), 0);
    startLimiter();
    // Volumes held by the base class reach the mixer only now that open_ is true. The effects
    // volume must follow the channel allocation, because Mix_Volume(-1) sets the channels that
    // exist at that moment.
    setMusicVolume(musicVolume());
    setEffectsVolume(effectsVolume());
}

void SdlAudioEngine::startLimiter() {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // The device may have opened with another format than the one asked for. limitMix reads the
    // stream as floats, so it is installed only when the format really is float.
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0 || format != AUDIO_F32SYS) {
        log("audio: the device does not mix float samples; the mix is not limited");
        return;
    }
    MixLimiter::Options options;
    options.sampleRate = frequency;
    options.channels = channels;
    // Undoes the headroom: sources scaled by 0.5 are raised by 1 / 0.5 = 2.
    options.makeUpGain = 1.0f / kMixHeadroom;
    options.ceiling = kMixCeiling;
    limiter_ = std::make_unique<MixLimiter>(options);
    Mix_SetPostMix(&limitMix, limiter_.get());
}

void SdlAudioEngine::setMusicVolume(float volume) {
    AudioEngine::setMusicVolume(volume);
    if (open_) Mix_VolumeMusic(mixerVolume(musicVolume()));
}

void SdlAudioEngine::setEffectsVolume(float volume) {
    AudioEngine::setEffectsVolume(volume);
    if (open_) Mix_Volume(-1, mixerVolume(effectsVolume()));
}

SdlAudioEngine::~SdlAudioEngine() {
    if (!open_) return;
    // The callback holds a bare pointer to limiter_, so it goes first. Playback then stops before
    // the chunks and music it reads are freed, and the mixer closes last.
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    for (auto& [path, music] : musics_) Mix_FreeMusic(music);
    Mix_CloseAudio();
    Mix_Quit();
}

void SdlAudioEngine::reportMissing(const std::string& name, const char* reason) {
    // insert tells whether the name is new, so a sound asked for repeatedly is logged and noted
    // once.
    if (!reported_.insert(name).second) return;
    log("audio: cannot load sound \"%s\": %s", name.c_str(), reason);
    noteMissingAsset(name);
}

// --- music
// -----------------------------------------------------------------------------------------

_Mix_Music* SdlAudioEngine::musicFor(const std::string& name) {
    // The map is keyed by the resolved path, so two names for one file share one load. A failed
    // load is not stored and is tried again at the next call.
    const std::string path = FileUtils::shared().fullPathForFilename(name);
    if (auto it = musics_.find(path); it != musics_.end()) return it->second;
    if (!open_) {
        if (!FileUtils::shared().isFileExist(path)) reportMissing(name, "no such file");
        return nullptr;
    }
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (music == nullptr) {
        reportMissing(name, Mix_GetError());
        return nullptr;
    }
    musics_[path] = music;
    return music;
}

void SdlAudioEngine::preloadBackgroundMusic(const std::string& path) { musicFor(path); }

void SdlAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    Mix_Music* music = musicFor(path);
    if (music == nullptr) return;
    // Mix_PlayMusic counts plays: -1 forever, 1 once.
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
        log("audio: cannot play music \"%s\": %s", path.c_str(), Mix_GetError());
        return;
    }
    musicPath_ = path;
}

void SdlAudioEngine::stopBackgroundMusic() {
    if (open_) Mix_HaltMusic();
    musicPath_.clear();
}

void SdlAudioEngine::pauseBackgroundMusic() {
    if (open_) Mix_PauseMusic();
}

void SdlAudioEngine::resumeBackgroundMusic() {
    if (open_) Mix_ResumeMusic();
}

bool SdlAudioEngine::isBackgroundMusicPlaying() const {
    // Mix_PlayingMusic also counts paused music as playing, hence the second test.
    return open_ && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

// --- effects
// ------------------------------------------------------------------------------------------

Mix_Chunk* SdlAudioEngine::chunkFor(const std::string& name) {
    const std::string path = FileUtils::shared().fullPathForFilename(name);
    if (auto it = chunks_.find(path); it != chunks_.end()) return it->second;
    if (!open_) {
        if (!FileUtils::shared().isFileExist(path)) reportMissing(name, "no such file");
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr) {
        reportMissing(name, Mix_GetError());
        return nullptr;
    }
    chunks_[path] = chunk;
    return chunk;
}

unsigned SdlAudioEngine::playEffect(const std::string& path, bool loop) {
    // An id is used up even when nothing plays. It then matches no channel, so later calls with it
    // find nothing to stop.
    const unsigned id = ++lastId_;
    Mix_Chunk* chunk = chunkFor(path);
    if (chunk == nullptr) return id;
    // Here the count is of extra repeats, unlike for music: 0 plays once, -1 loops for ever.
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return id;  // every channel is busy: this one is dropped
    if (static_cast<std::size_t>(channel) < channelOwner_.size())
        channelOwner_[static_cast<std::size_t>(channel)] = id;
    return id;
}

// Owners are not cleared when a sound ends, so a match counts only while the channel still plays.
// If sound 5 ends on channel 2, the entry stays 5 but Mix_Playing(2) is 0, giving -1; once sound 9
// starts there, 5 is no longer found. A paused channel still counts as playing, which
// isEffectPaused relies on.
int SdlAudioEngine::channelOf(unsigned soundId) const {
    if (!open_ || soundId == 0) return -1;
    for (std::size_t channel = 0; channel < channelOwner_.size(); ++channel) {
        if (channelOwner_[channel] == soundId) {
            const int c = static_cast<int>(channel);
            return Mix_Playing(c) != 0 ? c : -1;
        }
    }
    return -1;
}

void SdlAudioEngine::stopEffect(unsigned soundId) {
    // A channel reused by a later sound belongs to that sound: it is left alone.
    const int channel = channelOf(soundId);
    if (channel >= 0) Mix_HaltChannel(channel);
}

bool SdlAudioEngine::isEffectPlaying(unsigned soundId) const { return channelOf(soundId) >= 0; }

bool SdlAudioEngine::isEffectPaused(unsigned soundId) const {
    const int channel = channelOf(soundId);
    return channel >= 0 && Mix_Paused(channel) != 0;
}

void SdlAudioEngine::pauseAllEffects() {
    if (open_) Mix_Pause(-1);
}

void SdlAudioEngine::resumeAllEffects() {
    if (open_) Mix_Resume(-1);
}

void SdlAudioEngine::stopAllEffects() {
    if (open_) Mix_HaltChannel(-1);
}

void SdlAudioEngine::preloadEffect(const std::string& path) { chunkFor(path); }

void SdlAudioEngine::unloadEffect(const std::string& name) {
    const std::string path = FileUtils::shared().fullPathForFilename(name);
    auto it = chunks_.find(path);
    if (it == chunks_.end()) return;
    Mix_FreeChunk(it->second);  // halts the channels playing it first
    // The freed pointer must leave the map, or chunkFor would hand it out again; now the next use
    // loads the file anew.
    chunks_.erase(it);
}

}  // namespace engine
