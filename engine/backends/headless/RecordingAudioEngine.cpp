/*
 * Appends each audio command to one list of calls, in order, and plays nothing. Commands without a
 * volume go through record(), while the volume setters push their entry directly. Next to the list
 * it tracks the current track, whether it plays and the last sound id; pathsOf() and count()
 * search the list afterwards.
 */
#include "engine/backends/headless/RecordingAudioEngine.h"

#include <algorithm>

namespace engine {

void RecordingAudioEngine::record(const char* op, const std::string& path, bool loop) {
    calls_.push_back({op, path, loop});
}

void RecordingAudioEngine::preloadBackgroundMusic(const std::string& path) {
    record("preloadBackgroundMusic", path);
}

void RecordingAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    record("playBackgroundMusic", path, loop);
    music_ = path;
    musicPlaying_ = true;
}

void RecordingAudioEngine::stopBackgroundMusic() {
    record("stopBackgroundMusic");
    musicPlaying_ = false;
}

void RecordingAudioEngine::pauseBackgroundMusic() {
    record("pauseBackgroundMusic");
    musicPlaying_ = false;
}

void RecordingAudioEngine::resumeBackgroundMusic() {
    record("resumeBackgroundMusic");
    // Resuming before any track was played leaves the state at not playing, as music_ is still
    // empty.
    musicPlaying_ = !music_.empty();
}

unsigned RecordingAudioEngine::playEffect(const std::string& path, bool loop) {
    record("playEffect", path, loop);
    // Ids start at 1 and rise with each call, even for the same path.
    return ++lastId_;
}

void RecordingAudioEngine::stopEffect(unsigned soundId) {
    // The id is stored as text in the path field: stopping sound 3 is found with
    // count("stopEffect", "3").
    record("stopEffect", std::to_string(soundId));
}
void RecordingAudioEngine::pauseAllEffects() { record("pauseAllEffects"); }
void RecordingAudioEngine::resumeAllEffects() { record("resumeAllEffects"); }
void RecordingAudioEngine::stopAllEffects() { record("stopAllEffects"); }
void RecordingAudioEngine::preloadEffect(const std::string& path) { record("preloadEffect", path); }
void RecordingAudioEngine::unloadEffect(const std::string& path) { record("unloadEffect", path); }

void RecordingAudioEngine::setMusicVolume(float volume) {
    AudioEngine::setMusicVolume(volume);
    // The call keeps the volume as asked for, while the base class stores it clamped: 1.5 is
    // recorded as 1.5, but musicVolume() returns 1.
    calls_.push_back({"setMusicVolume", {}, false, volume});
}

void RecordingAudioEngine::setEffectsVolume(float volume) {
    AudioEngine::setEffectsVolume(volume);
    calls_.push_back({"setEffectsVolume", {}, false, volume});
}

std::vector<std::string> RecordingAudioEngine::pathsOf(const std::string& op) const {
    std::vector<std::string> paths;
    for (const auto& call : calls_) {
        // Repeated paths are kept, and calls without a path add an empty string.
        if (call.op == op) paths.push_back(call.path);
    }
    return paths;
}

std::size_t RecordingAudioEngine::count(const std::string& op, const std::string& path) const {
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(),
                      [&](const AudioCall& call) { return call.op == op && call.path == path; }));
}

}  // namespace engine
