#pragma once
// Shared by the SDL backend tests: an offscreen backend installed in the director over the
// real assets, images made on the fly, and comparison with golden images under a per-channel
// tolerance. LB_UPDATE_GOLDEN=1 writes the golden images anew (look at them before keeping them).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/backends/sdl/SdlRenderBackend.h"

namespace sdltest {

/// A folder under the build tree for this test program's files (made on first use).
std::string outputDir();

/// Writes an image of width × height made by paint(x, y) to the output folder; returns its path.
std::string writeTestImage(const std::string& name, int width, int height,
                           engine::Color4B (*paint)(int x, int y, int width, int height));
/// A 64 × 64 image of four opaque quadrants (red top left, green top right, blue bottom left,
/// white bottom right) with a 4-pixel black frame: shows rotation, flips and tints at a glance.
std::string quadrantImage();

/// Compares an image with tests/engine/backends/sdl/golden/<name>.png: every channel of every pixel
/// within tolerance, except at most maxOutliers pixels (edges that rasterise a little
/// differently). The actual image and a difference image go to the output folder.
testing::AssertionResult matchesGolden(const engine::Image& actual, const std::string& name,
                                       int tolerance = 6, int maxOutliers = 0);

/// Per-channel difference of two images: the largest difference and how many pixels exceed
/// tolerance.
struct Difference {
    int largest = 0;
    int pixelsOver = 0;
    bool sizesDiffer = false;
};
Difference compare(const engine::Image& a, const engine::Image& b, int tolerance);

/// The offscreen backend, installed in the director with a 960 × 640 frame and design space
/// (show-all) and the asset root at the source tree's assets. The director is purged when the
/// fixture ends.
class OffscreenStage : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    /// A frame of width × height pixels showing a design space of designWidth × designHeight
    /// (show-all); by default the design is the frame.
    void useFrame(int width, int height, float designWidth = 0, float designHeight = 0);
    /// Draws the running scene now and returns the frame.
    engine::Image frame();

    std::shared_ptr<engine::SdlRenderBackend> backend;
};

}  // namespace sdltest
