#pragma once
// An OpenGL ES 2 context on an SDL window (made with SDL_WINDOW_OPENGL) and the GLES2 backend
// drawing into it with SDL's pixel source; every frame ends with a buffer swap. Depends on SDL2,
// engine_sdl and the GLES2 backend.

#include <memory>
#include <string>

#include "engine/backends/gles2/Gles2RenderBackend.h"

struct SDL_Window;

namespace engine {

class Gles2Window {
  public:
    /// nullptr (logged) when the window gets no GLES2 context, e.g. no driver.
    static std::unique_ptr<Gles2Window> create(SDL_Window* window, bool vsync);
    ~Gles2Window();
    Gles2Window(const Gles2Window&) = delete;
    Gles2Window& operator=(const Gles2Window&) = delete;

    const std::shared_ptr<Gles2RenderBackend>& backend() const { return backend_; }
    /// The context's renderer as the driver names it (GL_RENDERER), e.g. "llvmpipe (LLVM 15.0.6,
    /// 256 bits)".
    std::string rendererName() const;
    /// Whether a renderer of that name draws on the processor (Mesa's llvmpipe, softpipe and
    /// swrast), where SDL's software renderer costs far less.
    static bool drawsInSoftware(const std::string& rendererName);
    /// Reads the window's drawable size again (after a resize).
    void updateSize();

  private:
    Gles2Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::shared_ptr<Gles2RenderBackend> backend_;
};

}  // namespace engine
