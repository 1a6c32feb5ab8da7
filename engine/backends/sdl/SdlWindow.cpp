/*
 * Wraps one SDL window: open starts SDL's video part, creates the window and hands it to an object
 * that destroys it again. The other methods pass straight to SDL on that one handle. Full screen
 * is a toggle that remembers the windowed place in windowed_ when entering and puts it back when
 * leaving.
 */
#include "engine/backends/sdl/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/backends/sdl/SdlImageFile.h"
#include "engine/backends/sdl/SdlSystem.h"
#include "engine/base/Log.h"

namespace engine {

int windowDrawThreads(Size pixels) {
    constexpr double kPixelsPerThread = 960.0 * 640.0;
    // A frame of 1280 x 720 gives 921600 / 614400 = 1.5, so two threads.
    const double threads =
        std::ceil(static_cast<double>(pixels.width) * pixels.height / kPixelsPerThread);
    // An empty frame gives 0 and is raised to 1; clamping before the cast keeps a huge size within
    // int.
    return static_cast<int>(std::clamp(threads, 1.0, 64.0));
}

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, int width, int height,
                                           bool opengl, bool hidden) {
    if (!startSdl(SdlPart::Video)) return nullptr;
    SDL_Window* window = SDL_CreateWindow(
        title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (opengl ? SDL_WINDOW_OPENGL : 0) |
            (hidden ? SDL_WINDOW_HIDDEN : 0));
    if (window == nullptr) {
        log("sdl: cannot open a window: %s", SDL_GetError());
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window, 240, 160);
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<SdlWindow>(new SdlWindow(window));
}

SdlWindow::~SdlWindow() {
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

void SdlWindow::show() { SDL_ShowWindow(window_); }

bool SdlWindow::isFullScreen() const {
    // The desktop flag contains the plain full-screen bit, so either kind of full screen counts.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlWindow::toggleFullScreen() {
    const bool leaving = isFullScreen();
    if (!leaving) {
        // Where the window was, to put it back there: some systems leave full screen at the
        // desktop's size or in a corner.
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    }
    if (SDL_SetWindowFullscreen(window_, leaving ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        log("sdl: cannot change to full screen: %s", SDL_GetError());
        return;
    }
    // The size is still zero when full screen was not entered through this method, and then there
    // is no place to restore.
    if (leaving && windowed_.w > 0 && windowed_.h > 0) {
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
}

Point SdlWindow::windowPosition() const {
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    return Point(static_cast<float>(x), static_cast<float>(y));
}

Size SdlWindow::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return Size(static_cast<float>(w), static_cast<float>(h));
}

void SdlWindow::setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

bool SdlWindow::setIcon(const std::string& pngPath) {
    SDL_Surface* icon = loadPngSurface(pngPath);
    if (!icon) return false;
    SDL_SetWindowIcon(window_, icon);
    // SDL keeps its own copy of the icon, so the surface is freed here.
    SDL_FreeSurface(icon);
    return true;
}

}  // namespace engine
