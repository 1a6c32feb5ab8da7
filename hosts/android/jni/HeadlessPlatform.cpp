// The desktop build of the library: no pixels, recorded audio, log lines on stderr.

#include "engine/backends/headless/HeadlessRenderBackend.h"
#include "engine/backends/headless/RecordingAudioEngine.h"
#include "hosts/android/jni/Platform.h"

namespace platform {

std::shared_ptr<engine::RenderBackend> createRenderBackend() {
    return std::make_shared<engine::HeadlessRenderBackend>();
}

void resetRenderBackend(engine::RenderBackend&) {}

std::shared_ptr<engine::AudioEngine> createAudioEngine() {
    return std::make_shared<engine::RecordingAudioEngine>();
}

void installLog() {}

}  // namespace platform
