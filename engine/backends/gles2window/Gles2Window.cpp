/*
 * Opens a GLES2 context on a caller's SDL window and ties a render backend to it, with the buffer
 * swap handed over as the backend's presenter. create() needs a window made with the OpenGL flag
 * and gives null on failure; after a resize, updateSize() passes the new drawable size on.
 */
#include "engine/backends/gles2window/Gles2Window.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/backends/sdl/SdlPixelSource.h"
#include "engine/base/Log.h"

namespace engine {

std::unique_ptr<Gles2Window> Gles2Window::create(SDL_Window* window, bool vsync) {
    if (window == nullptr || (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) == 0) return nullptr;
    // SDL applies these attributes to contexts created afterwards, so they must be set before
    // SDL_GL_CreateContext.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        log("gles2: no context for the window: %s", SDL_GetError());
        return nullptr;
    }
    // From here the result owns the context, so the null return below still deletes it through the
    // destructor.
    std::unique_ptr<Gles2Window> result(new Gles2Window);
    result->window_ = window;
    result->context_ = context;
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(vsync ? 1 : 0);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    result->backend_ =
        Gles2RenderBackend::createForCurrentContext(w, h, std::make_unique<SdlPixelSource>());
    if (!result->backend_) return nullptr;
    // The presenter keeps the raw window pointer, so the window must outlive every frame the
    // backend presents.
    result->backend_->setPresenter([window] { SDL_GL_SwapWindow(window); });
    return result;
}

Gles2Window::~Gles2Window() {
    backend_.reset();  // its textures go while the context is still there
    if (context_ != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
}

std::string Gles2Window::rendererName() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name != nullptr ? name : "unknown";
}

bool Gles2Window::drawsInSoftware(const std::string& rendererName) {
    std::string lower = rendererName;
    // std::tolower is undefined for negative char values, hence the unsigned char parameter.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* software : {"llvmpipe", "softpipe", "swrast"})
        if (lower.find(software) != std::string::npos) return true;
    return false;
}

void Gles2Window::updateSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (backend_) backend_->setOutputSize(w, h);
}

}  // namespace engine
