#pragma once
// What differs between the library on a device and the library built on the desktop for the
// Java test host: the drawing backend behind the host's surface and where log lines go. The
// device build draws with GLES2 (Gles2Platform.cpp); the desktop build is headless. Both play
// sound and send HTTP through the host's Java classes (JniAudioEngine, JniHttpClient).

#include <memory>
#include <string>

namespace engine {
class RenderBackend;
}  // namespace engine

namespace platform {

/// The drawing backend for the surface the host has just created, width × height pixels (its
/// context is current).
std::shared_ptr<engine::RenderBackend> createRenderBackend(int width, int height);
/// After a step that drew no new frame (nothing changed): a device's view swaps after every
/// step and keeps nothing of the last frame, so the backend shows its kept frame again.
void showUnchangedFrame(engine::RenderBackend& backend);
/// The app goes to the background, after which the host may lose the drawing context: the
/// backend keeps a copy of what only it holds (the pixels drawn into render targets).
void keepRenderBackendContent(engine::RenderBackend& backend);
/// The host re-created the surface, width × height pixels, after its drawing context was lost:
/// the backend sets its drawing primitives, shaders and state up again in the new context and
/// re-creates what it made itself (rendered text, render targets) under the same handles. Image
/// files are reloaded after this, through the texture cache.
void resetRenderBackend(engine::RenderBackend& backend, int width, int height);
/// The surface has a new size, width × height pixels (split screen, a resized window), in the
/// same drawing context.
void resizeRenderBackend(engine::RenderBackend& backend, int width, int height);
/// Sends the engine's log lines where the platform keeps them.
void installLog();

}  // namespace platform
