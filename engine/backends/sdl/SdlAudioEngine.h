#pragma once
// The audio engine on SDL_mixer: background music (MP3 or WAV, looped or once, pause, resume,
// stop) and sound effects on mixing channels (play returns a sound id; pause, resume and stop
// all; preload and unload). File names resolve against the asset root. A sound file that is
// missing or damaged is logged once, noted as a missing asset, and plays nothing. Without an
// audio device the engine still answers every call and plays nothing.
// SDL_mixer plays in real time, even on the dummy driver: tests of game code record audio calls
// instead of playing them.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/backends/sdl/MixLimiter.h"

struct Mix_Chunk;
struct _Mix_Music;  // SDL_mixer's own name for Mix_Music

namespace engine {

class SdlAudioEngine : public AudioEngine {
  public:
    static constexpr int kDefaultChannels = 16;
    /// What every source is scaled by before the sum; the limiter's make-up gain undoes it.
    static constexpr float kMixHeadroom = 0.5f;
    /// The largest sample magnitude out of the mix (-1 dBFS).
    static constexpr float kMixCeiling = 0.891f;

    /// Opens the audio device with that many effect channels; when it cannot open, the engine
    /// is silent (logged once).
    explicit SdlAudioEngine(int channels = kDefaultChannels);
    ~SdlAudioEngine() override;
    SdlAudioEngine(const SdlAudioEngine&) = delete;
    SdlAudioEngine& operator=(const SdlAudioEngine&) = delete;

    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;

    unsigned playEffect(const std::string& path, bool loop = false) override;
    void stopEffect(unsigned soundId) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    void setMusicVolume(float volume) override;
    void setEffectsVolume(float volume) override;

    /// Whether the device is open (false: everything is silent).
    bool isOpen() const { return open_; }
    /// Whether the effect with that id is still sounding (or paused) on its channel.
    bool isEffectPlaying(unsigned soundId) const;
    bool isEffectPaused(unsigned soundId) const;
    /// The music file playing or paused now ("" when none).
    const std::string& currentMusic() const { return musicPath_; }
    std::size_t loadedEffectCount() const { return chunks_.size(); }
    /// Whether the mix runs through the limiter (the device opened with float samples).
    bool isLimited() const { return limiter_ != nullptr; }

  private:
    Mix_Chunk* chunkFor(const std::string& path);
    _Mix_Music* musicFor(const std::string& path);
    // The channel the sound still owns, or -1.
    int channelOf(unsigned soundId) const;
    void reportMissing(const std::string& name, const char* reason);
    // Puts the limiter on the mix when the device mixes float samples.
    void startLimiter();

    bool open_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;   // full path → loaded effect
    std::map<std::string, _Mix_Music*> musics_;  // full path → loaded music
    std::vector<unsigned> channelOwner_;         // channel → the sound id last started on it
    std::string musicPath_;
    unsigned lastId_ = 0;
    std::set<std::string> reported_;
    std::unique_ptr<MixLimiter> limiter_;  // used on the audio thread only, once installed
};

}  // namespace engine
