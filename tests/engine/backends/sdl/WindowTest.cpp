// The desktop window on SDL's dummy video driver: full screen and back.

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/backends/sdl/SdlWindow.h"
#include "tests/engine/backends/sdl/SdlTestSupport.h"

using namespace engine;

namespace {

// Resizes and moves a window, switches it to full screen and back, and checks that the earlier
// size and place return.
TEST(SdlWindowTest, FullScreenTwiceReturnsToTheWindowedSizeAndPlace) {
    (void)sdltest::outputDir();  // selects the dummy drivers
    std::unique_ptr<SdlWindow> window = SdlWindow::open("window test", 960, 640);
    ASSERT_TRUE(window);
    SDL_SetWindowSize(window->handle(), 800, 500);
    SDL_SetWindowPosition(window->handle(), 120, 90);
    // Both values are read back from the window before the switch, so the last checks compare what
    // it reports before and after.
    const Size size = window->windowSize();
    const Point place = window->windowPosition();
    EXPECT_EQ(size, Size(800, 500));

    window->toggleFullScreen();
    EXPECT_TRUE(window->isFullScreen());
    window->toggleFullScreen();
    EXPECT_FALSE(window->isFullScreen());
    EXPECT_EQ(window->windowSize(), size);
    EXPECT_EQ(window->windowPosition(), place);
}

}  // namespace
