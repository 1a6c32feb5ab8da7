#include "engine/backends/sdl/SdlWindow.h"

#include <SDL.h>

#include "engine/backends/sdl/SdlSystem.h"
#include "engine/base/Log.h"

namespace engine {

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, int width, int height,
                                           bool opengl) {
    if (!startSdl(SdlPart::Video)) return nullptr;
    SDL_Window* window = SDL_CreateWindow(
        title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (opengl ? SDL_WINDOW_OPENGL : 0));
    if (window == nullptr) {
        log("sdl: cannot open a window: %s", SDL_GetError());
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, 240, 160);
    return std::unique_ptr<SdlWindow>(new SdlWindow(window));
}

SdlWindow::~SdlWindow() {
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

bool SdlWindow::isFullScreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlWindow::toggleFullScreen() {
    const Uint32 mode = isFullScreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (SDL_SetWindowFullscreen(window_, mode) != 0)
        log("sdl: cannot change to full screen: %s", SDL_GetError());
}

Size SdlWindow::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return Size(static_cast<float>(w), static_cast<float>(h));
}

void SdlWindow::setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

}  // namespace engine
