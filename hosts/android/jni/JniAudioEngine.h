#pragma once
// The engine's audio on the platform's sound (the glue's HostAudio): every call becomes a call of
// a static method of HostAudio (JniNames.h) on the game's thread, with the sound's full file
// path. A file that is not there is logged once (and noted as a missing asset) and not played;
// a missing class or method is logged at load and its calls are skipped; a Java exception is
// cleared and logged.

#include <jni.h>

#include <set>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "hosts/android/jni/JniStaticMethods.h"

class JniAudioEngine : public engine::AudioEngine {
  public:
    /// Looks HostAudio's methods up with env (the loading thread's).
    JniAudioEngine(JavaVM* vm, JNIEnv* env);
    JniAudioEngine(const JniAudioEngine&) = delete;
    JniAudioEngine& operator=(const JniAudioEngine&) = delete;

    /// Frees the global references (at library unload, with that thread's env).
    void release(JNIEnv* env) { methods_.release(env); }
    /// The game runs on the calling thread from now on.
    void bindToCurrentThread() { methods_.bindToCurrentThread(); }

    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    unsigned playEffect(const std::string& path, bool loop) override;
    void stopEffect(unsigned soundId) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    /// Kept (clamped to 0 ... 1) and handed to the platform's player, which scales what plays now
    /// and what plays later.
    void setMusicVolume(float volume) override;
    void setEffectsVolume(float volume) override;

  private:
    /// The sound's full path, or "" when the file is not there (logged once).
    std::string fullPath(const std::string& name);
    /// A new local reference to the sound's full path, or nullptr (no such file, no memory).
    jstring pathArgument(JNIEnv* env, const std::string& name);
    void call(int method);
    void callWithPath(int method, const std::string& name);
    void callWithVolume(int method, float volume);

    JniStaticMethods methods_;
    std::set<std::string> reported_;
};
