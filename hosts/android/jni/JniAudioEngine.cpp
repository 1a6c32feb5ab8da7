/*
 * Plays the engine's music and effects by calling static Java methods, looked up in methods_ by
 * their AudioMethod index. Each call gets a JNIEnv for its method, gives up quietly if there is
 * none, makes the call and then clears any Java exception. Sounds are named by file: the name is
 * resolved to a full path first, and a missing file ends the call before Java is reached. Failures
 * therefore show up as silence, false or the id 0, not as errors to the caller.
 */
#include "hosts/android/jni/JniAudioEngine.h"

#include "engine/base/Log.h"
#include "engine/core/Assets.h"
#include "engine/io/FileUtils.h"
#include "hosts/android/jni/JniErrors.h"
#include "hosts/android/jni/JniStrings.h"

using jninames::AudioMethod;

JniAudioEngine::JniAudioEngine(JavaVM* vm, JNIEnv* env)
    : methods_(vm, env, jninames::kHostAudioMethods, AudioMethod::kCount, "audio") {}

// Gives the full path of an existing file, or an empty string, which pathArgument turns into a
// null jstring.
std::string JniAudioEngine::fullPath(const std::string& name) {
    engine::FileUtils& files = engine::FileUtils::shared();
    std::string path = files.fullPathForFilename(name);
    if (files.isFileExist(path)) return path;
    // insert reports true only for a new name, so a missing sound played again and again is logged
    // and noted once.
    if (reported_.insert(name).second) {
        engine::log("audio: cannot load sound \"%s\": no such file", name.c_str());
        engine::noteMissingAsset(name);
    }
    return {};
}

void JniAudioEngine::call(int method) {
    JNIEnv* env = methods_.envFor(method);
    if (env == nullptr) return;
    env->CallStaticVoidMethod(methods_.owner(method), methods_.id(method));
    // JNI allows hardly any calls while an exception is pending, so leaving one here would break
    // the next call on this thread.
    clearPendingException(env, methods_.name(method));
}

// Returns a new local reference; the callers hold it in a LocalRef, so it does not pile up in
// long-running native code.
jstring JniAudioEngine::pathArgument(JNIEnv* env, const std::string& name) {
    const std::string path = fullPath(name);
    return path.empty() ? nullptr : jnistrings::toJava(env, path);
}

void JniAudioEngine::callWithPath(int method, const std::string& name) {
    JNIEnv* env = methods_.envFor(method);
    if (env == nullptr) return;
    LocalRef path(env, pathArgument(env, name));
    if (path.get() == nullptr) return;
    env->CallStaticVoidMethod(methods_.owner(method), methods_.id(method), path.get());
    clearPendingException(env, methods_.name(method));
}

void JniAudioEngine::preloadBackgroundMusic(const std::string& path) {
    callWithPath(AudioMethod::kPreloadMusic, path);
}

// Follows callWithPath step by step, but has the loop flag to pass as well.
void JniAudioEngine::playBackgroundMusic(const std::string& name, bool loop) {
    const int method = AudioMethod::kPlayMusic;
    JNIEnv* env = methods_.envFor(method);
    if (env == nullptr) return;
    LocalRef path(env, pathArgument(env, name));
    if (path.get() == nullptr) return;
    env->CallStaticVoidMethod(methods_.owner(method), methods_.id(method), path.get(),
                              loop ? JNI_TRUE : JNI_FALSE);
    clearPendingException(env, methods_.name(method));
}

void JniAudioEngine::stopBackgroundMusic() { call(AudioMethod::kStopMusic); }
void JniAudioEngine::pauseBackgroundMusic() { call(AudioMethod::kPauseMusic); }
void JniAudioEngine::resumeBackgroundMusic() { call(AudioMethod::kResumeMusic); }

bool JniAudioEngine::isBackgroundMusicPlaying() const {
    const int method = AudioMethod::kIsMusicPlaying;
    JNIEnv* env = methods_.envFor(method);
    if (env == nullptr) return false;
    const jboolean playing =
        env->CallStaticBooleanMethod(methods_.owner(method), methods_.id(method));
    // After an exception the returned value means nothing, so this is tested before playing is
    // used.
    if (clearPendingException(env, methods_.name(method))) return false;
    return playing == JNI_TRUE;
}

unsigned JniAudioEngine::playEffect(const std::string& name, bool loop) {
    const int method = AudioMethod::kPlayEffect;
    JNIEnv* env = methods_.envFor(method);
    if (env == nullptr) return 0;
    LocalRef path(env, pathArgument(env, name));
    if (path.get() == nullptr) return 0;
    const jint id = env->CallStaticIntMethod(methods_.owner(method), methods_.id(method),
                                             path.get(), loop ? JNI_TRUE : JNI_FALSE);
    // 0 stands for "no sound". A negative id has to be caught before the cast, which would turn -1
    // into 4294967295.
    if (clearPendingException(env, methods_.name(method)) || id < 0) return 0;
    return static_cast<unsigned>(id);
}

void JniAudioEngine::stopEffect(unsigned soundId) {
    const int method = AudioMethod::kStopEffect;
    JNIEnv* env = methods_.envFor(method);
    // 0 is what playEffect returns when nothing was started, so there is nothing to stop.
    if (env == nullptr || soundId == 0) return;
    env->CallStaticVoidMethod(methods_.owner(method), methods_.id(method),
                              static_cast<jint>(soundId));
    clearPendingException(env, methods_.name(method));
}

void JniAudioEngine::pauseAllEffects() { call(AudioMethod::kPauseAllEffects); }
void JniAudioEngine::resumeAllEffects() { call(AudioMethod::kResumeAllEffects); }
void JniAudioEngine::stopAllEffects() { call(AudioMethod::kStopAllEffects); }

void JniAudioEngine::preloadEffect(const std::string& path) {
    callWithPath(AudioMethod::kPreloadEffect, path);
}

// The name goes through the same lookup as in preloadEffect, so Java gets the same path for both
// as long as the file is found.
void JniAudioEngine::unloadEffect(const std::string& path) {
    callWithPath(AudioMethod::kUnloadEffect, path);
}

void JniAudioEngine::callWithVolume(int method, float volume) {
    JNIEnv* env = methods_.envFor(method);
    if (env == nullptr) return;
    // As the method declares it, a float (a variadic call would promote it to a double).
    jvalue argument;
    argument.f = volume;
    env->CallStaticVoidMethodA(methods_.owner(method), methods_.id(method), &argument);
    clearPendingException(env, methods_.name(method));
}

void JniAudioEngine::setMusicVolume(float volume) {
    AudioEngine::setMusicVolume(volume);
    // Sends the value read back from the base class, not the argument, so Java and musicVolume()
    // agree whatever the base class makes of it.
    callWithVolume(AudioMethod::kSetMusicVolume, musicVolume());
}

void JniAudioEngine::setEffectsVolume(float volume) {
    AudioEngine::setEffectsVolume(volume);
    // Read back for the same reason as the music volume.
    callWithVolume(AudioMethod::kSetEffectsVolume, effectsVolume());
}
