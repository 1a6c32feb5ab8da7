#pragma once
// The desktop window: resizable, with a drawable surface that may be larger than its window
// coordinates on high-density screens, and full screen on the desktop's resolution on request.

#include <memory>
#include <string>

#include "engine/base/Geometry.h"

struct SDL_Window;

namespace engine {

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
