// The device build's drawing: the engine's GLES2 backend in the context the host's surface made
// current, its images decoded and texts rendered by the stb pixel source (a device has no SDL).
// A surface re-created in a new context gets the same backend, its GL objects made again.

#include "engine/backends/gles2/Gles2RenderBackend.h"
#include "engine/backends/stb/StbPixelSource.h"
#include "engine/base/Log.h"
#include "hosts/android/jni/Platform.h"

namespace platform {

namespace {

engine::Gles2RenderBackend* gles2(engine::RenderBackend& backend) {
    auto* result = dynamic_cast<engine::Gles2RenderBackend*>(&backend);
    if (result == nullptr) engine::log("android: the drawing backend is not the GLES2 one");
    return result;
}

}  // namespace

std::shared_ptr<engine::RenderBackend> createRenderBackend(int width, int height) {
    return engine::Gles2RenderBackend::createForCurrentContext(
        width, height, std::make_unique<engine::StbPixelSource>());
}

void showUnchangedFrame(engine::RenderBackend& backend) {
    if (engine::Gles2RenderBackend* renderer = gles2(backend)) renderer->showKeptFrame();
}

void keepRenderBackendContent(engine::RenderBackend& backend) {
    if (engine::Gles2RenderBackend* renderer = gles2(backend)) renderer->keepTargetPixels();
}

void resetRenderBackend(engine::RenderBackend& backend, int width, int height) {
    engine::Gles2RenderBackend* renderer = gles2(backend);
    if (renderer == nullptr) return;
    renderer->setOutputSize(width, height);
    renderer->recoverLostContext();
}

void resizeRenderBackend(engine::RenderBackend& backend, int width, int height) {
    if (engine::Gles2RenderBackend* renderer = gles2(backend))
        renderer->setOutputSize(width, height);
}

}  // namespace platform
