#pragma once
// The audio engine interface: background music and sound effects. The SDL backend plays them; the
// headless backend and the test stage record the calls.

#include <memory>
#include <string>

namespace engine {

class AudioEngine {
  public:
    virtual ~AudioEngine() = default;

    virtual void preloadBackgroundMusic(const std::string& path) = 0;
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;

    /// Plays an effect once (or looped) and returns its sound id.
    virtual unsigned playEffect(const std::string& path, bool loop = false) = 0;
    virtual void stopEffect(unsigned soundId) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual void preloadEffect(const std::string& path) = 0;
    virtual void unloadEffect(const std::string& path) = 0;

    /// The music's and the effects' volume, 0 (silent) to 1 (as the files are mastered); a value
    /// outside is taken as the nearest end. It scales what plays now and what plays later. A
    /// backend that cannot scale its sound keeps the value only.
    virtual void setMusicVolume(float volume) { musicVolume_ = clampVolume(volume); }
    virtual void setEffectsVolume(float volume) { effectsVolume_ = clampVolume(volume); }
    float musicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }

  protected:
    static float clampVolume(float volume);

  private:
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
};

/// The process's audio engine (a silent one until a backend installs its own).
AudioEngine& audioEngine();
void setAudioEngine(std::shared_ptr<AudioEngine> engine);
/// The installed engine itself (never null); the engine context resets it.
std::shared_ptr<AudioEngine>& installedAudioEngine();

/// An engine that does nothing; what runs before a backend is installed.
class SilentAudioEngine : public AudioEngine {
  public:
    void preloadBackgroundMusic(const std::string&) override {}
    void playBackgroundMusic(const std::string&, bool) override {}
    void stopBackgroundMusic() override {}
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    bool isBackgroundMusicPlaying() const override { return false; }
    unsigned playEffect(const std::string&, bool) override { return ++lastId_; }
    void stopEffect(unsigned) override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void stopAllEffects() override {}
    void preloadEffect(const std::string&) override {}
    void unloadEffect(const std::string&) override {}

  private:
    unsigned lastId_ = 0;
};

}  // namespace engine
