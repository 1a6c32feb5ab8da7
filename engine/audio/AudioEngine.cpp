/*
 * Holds the process-wide audio engine in a function-local static, created silent on first use.
 * Installing null puts a fresh silent engine there, so audioEngine() still has an object to refer
 * to.
 */
#include "engine/audio/AudioEngine.h"

namespace engine {

namespace {
std::shared_ptr<AudioEngine>& installed() { return installedAudioEngine(); }
}  // namespace

std::shared_ptr<AudioEngine>& installedAudioEngine() {
    static std::shared_ptr<AudioEngine> engine = std::make_shared<SilentAudioEngine>();
    return engine;
}

float AudioEngine::clampVolume(float volume) {
    if (!(volume > 0)) return 0;  // NaN too
    return volume < 1 ? volume : 1;
}

AudioEngine& audioEngine() { return *installed(); }

void setAudioEngine(std::shared_ptr<AudioEngine> engine) {
    installed() = engine ? std::move(engine) : std::make_shared<SilentAudioEngine>();
}

}  // namespace engine
