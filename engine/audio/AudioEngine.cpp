#include "engine/audio/AudioEngine.h"

namespace engine {

namespace {
std::shared_ptr<AudioEngine>& installed() {
    static std::shared_ptr<AudioEngine> engine = std::make_shared<SilentAudioEngine>();
    return engine;
}
}  // namespace

AudioEngine& audioEngine() { return *installed(); }

void setAudioEngine(std::shared_ptr<AudioEngine> engine) {
    installed() = engine ? std::move(engine) : std::make_shared<SilentAudioEngine>();
}

}  // namespace engine
