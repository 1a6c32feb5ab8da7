// The desktop build of the library, for the Java test host: no pixels (the headless backend);
// log lines go where the test host's probe sends them.

#include "engine/backends/headless/HeadlessRenderBackend.h"
#include "hosts/android/jni/Platform.h"

namespace platform {

std::shared_ptr<engine::RenderBackend> createRenderBackend(int, int) {
    return std::make_shared<engine::HeadlessRenderBackend>();
}

void showUnchangedFrame(engine::RenderBackend&) {}

void keepRenderBackendContent(engine::RenderBackend&) {}

void resetRenderBackend(engine::RenderBackend&, int, int) {}

void resizeRenderBackend(engine::RenderBackend&, int, int) {}

void installLog() {}

}  // namespace platform
