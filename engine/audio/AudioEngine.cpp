#include "engine/audio/AudioEngine.h"

#include "engine/core/EngineContext.h"

namespace engine {

namespace {
std::shared_ptr<AudioEngine>& installed() { return engineContext().audio; }
}  // namespace

float AudioEngine::clampVolume(float volume) {
    if (!(volume > 0)) return 0;  // NaN too
    return volume < 1 ? volume : 1;
}

AudioEngine& audioEngine() { return *installed(); }

void setAudioEngine(std::shared_ptr<AudioEngine> engine) {
    installed() = engine ? std::move(engine) : std::make_shared<SilentAudioEngine>();
}

}  // namespace engine
