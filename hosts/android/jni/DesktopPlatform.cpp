// The desktop build of the library, for the Java test host: no pixels (the headless backend),
// recorded audio, log lines on stderr.

#include "engine/backends/headless/HeadlessRenderBackend.h"
#include "engine/backends/headless/RecordingAudioEngine.h"
#include "hosts/android/jni/Platform.h"

namespace platform {

std::shared_ptr<engine::RenderBackend> createRenderBackend(int, int) {
    return std::make_shared<engine::HeadlessRenderBackend>();
}

void keepRenderBackendContent(engine::RenderBackend&) {}

void resetRenderBackend(engine::RenderBackend&, int, int) {}

std::shared_ptr<engine::AudioEngine> createAudioEngine() {
    return std::make_shared<engine::RecordingAudioEngine>();
}

void installLog() {}

}  // namespace platform
