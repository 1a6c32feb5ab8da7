#pragma once
// The desktop window: resizable, with a drawable surface that may be larger than its window
// coordinates on high-density screens, and full screen on the desktop's resolution on request.

#include <memory>
#include <string>

#include "engine/base/Geometry.h"

struct SDL_Window;

namespace engine {

/// The threads a software renderer draws a window's frame of that many pixels on: one for each
/// 960 x 640 pixels, rounded up. One thread draws such a frame in about 2 ms, far within a 60th
/// of a second, on a fifth less CPU than four threads cutting it into bands and handing them
/// round; a full-screen frame of 1920 x 1080 pixels takes four to keep 60 frames a second.
int windowDrawThreads(Size pixels);

class SdlWindow {
  public:
    /// Opens a window of width × height window units (ready for an OpenGL context when asked;
    /// hidden until show() when asked); nullptr (logged) when there is no display.
    static std::unique_ptr<SdlWindow> open(const std::string& title, int width, int height,
                                           bool opengl = false, bool hidden = false);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* handle() const { return window_; }
    void show();
    /// Switches between a window and full screen (F11); back in a window it has the size and
    /// position it had before.
    void toggleFullScreen();
    bool isFullScreen() const;
    /// The size in window coordinates (what mouse positions are in).
    Size windowSize() const;
    /// The window's top-left corner on the desktop, in window coordinates.
    Point windowPosition() const;
    void setTitle(const std::string& title);
    /// Sets the window's icon from a PNG file; false (logged) when the file cannot be read.
    bool setIcon(const std::string& pngPath);

  private:
    explicit SdlWindow(SDL_Window* window) : window_(window) {}
    SDL_Window* window_;
    struct {
        int x = 0, y = 0, w = 0, h = 0;
    } windowed_;  // the window's place before full screen
};

}  // namespace engine
