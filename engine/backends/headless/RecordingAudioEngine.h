#pragma once
// An audio engine that plays nothing and records every call (operation and path, or volume), for
// headless runs and tests. Music state is tracked so isBackgroundMusicPlaying answers truthfully;
// the volumes are kept as the engine interface keeps them.

#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace engine {

struct AudioCall {
    std::string op;    ///< "playEffect", "playBackgroundMusic", "stopBackgroundMusic", ...
    std::string path;  ///< the file, or "" for calls without one
    bool loop = false;
    float volume = 0;  ///< setMusicVolume and setEffectsVolume: the volume asked for
    bool operator==(const AudioCall& other) const {
        return op == other.op && path == other.path && loop == other.loop && volume == other.volume;
    }
};

class RecordingAudioEngine : public AudioEngine {
  public:
    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return musicPlaying_; }

    unsigned playEffect(const std::string& path, bool loop = false) override;
    void stopEffect(unsigned soundId) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    void setMusicVolume(float volume) override;
    void setEffectsVolume(float volume) override;

    const std::vector<AudioCall>& calls() const { return calls_; }
    /// The paths of every call of one operation, in order.
    std::vector<std::string> pathsOf(const std::string& op) const;
    std::size_t count(const std::string& op, const std::string& path) const;
    const std::string& currentMusic() const { return music_; }
    void clear() { calls_.clear(); }

  private:
    void record(const char* op, const std::string& path = {}, bool loop = false);
    std::vector<AudioCall> calls_;
    std::string music_;
    bool musicPlaying_ = false;
    unsigned lastId_ = 0;
};

}  // namespace engine
