/*
 * Gives the offscreen rendering tests their images, comparisons and stage. Test images, actual
 * frames and diff images go to an output folder in the build tree, while golden images are read
 * from the source tree and written there only when LB_UPDATE_GOLDEN is 1. The stage ties one
 * offscreen backend to the shared director for the length of a test: set up, size the frame, let
 * the test build its scene, draw and read back, then take everything down.
 */
#include "tests/engine/backends/sdl/SdlTestSupport.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Assets.h"
#include "engine/director/Director.h"
#include "engine/io/FileUtils.h"

namespace sdltest {

namespace {

// Tests never need a display or a sound card.
const bool kQuietDrivers = [] {
    // The last argument makes setenv replace a value already in the environment. SDL reads these
    // variables when it starts its video and audio subsystems, so they have to be set before that.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return true;
}();

std::string goldenPath(const std::string& name) {
    return std::string(LB_SOURCE_DIR) + "/tests/engine/backends/sdl/golden/" + name + ".png";
}

// At 64 × 64 the black frame covers texels 0 to 3 and 60 to 63 and the halves meet at 32, so the
// red quadrant is texels 4 to 31 both ways: the 28 × 28 part at (4, 4) that tests cut out.
engine::Color4B quadrant(int x, int y, int width, int height) {
    constexpr int kFrame = 4;
    if (x < kFrame || y < kFrame || x >= width - kFrame || y >= height - kFrame)
        return {0, 0, 0, 255};
    const bool right = x >= width / 2, bottom = y >= height / 2;
    if (!right && !bottom) return {255, 0, 0, 255};
    if (right && !bottom) return {0, 255, 0, 255};
    if (!right && bottom) return {0, 0, 255, 255};
    return {255, 255, 255, 255};
}

}  // namespace

// Each program that shares this support writes into a folder of its own.
#ifndef LB_TEST_OUTPUT
#define LB_TEST_OUTPUT "sdl-output"
#endif

std::string outputDir() {
    // The static makes the folder on the first call only; later calls just return the path.
    static const std::string dir = [] {
        (void)kQuietDrivers;
        std::string path = std::string(LB_BINARY_DIR) + "/tests/engine/" LB_TEST_OUTPUT;
        engine::FileUtils::makeDirectories(path);
        return path;
    }();
    return dir;
}

// Paints row by row from the top and returns the path of the PNG. A name used again in the same
// program refers to the same file.
std::string writeTestImage(const std::string& name, int width, int height,
                           engine::Color4B (*paint)(int x, int y, int width, int height)) {
    engine::Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const engine::Color4B c = paint(x, y, width, height);
            const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
            image.rgba[i] = c.r;
            image.rgba[i + 1] = c.g;
            image.rgba[i + 2] = c.b;
            image.rgba[i + 3] = c.a;
        }
    }
    std::string path = outputDir() + "/" + name;
    engine::saveImagePng(image, path);
    return path;
}

std::string quadrantImage() {
    static const std::string path = writeTestImage("quadrants.png", 64, 64, quadrant);
    return path;
}

// A pixel counts once, by its worst channel: with a tolerance of 6, channel differences of 7, 9, 0
// and 0 add one to pixelsOver and raise largest to at least 9, while a difference of exactly 6
// passes. Unequal sizes return early, since the loop indexes both images by the first one's
// length.
Difference compare(const engine::Image& a, const engine::Image& b, int tolerance) {
    Difference d;
    if (a.width != b.width || a.height != b.height) {
        d.sizesDiffer = true;
        return d;
    }
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
        int worst = 0;
        for (std::size_t c = 0; c < 4; ++c)
            worst = std::max(worst, std::abs(a.rgba[i + c] - b.rgba[i + c]));
        d.largest = std::max(d.largest, worst);
        if (worst > tolerance) ++d.pixelsOver;
    }
    return d;
}

testing::AssertionResult matchesGolden(const engine::Image& actual, const std::string& name,
                                       int tolerance, int maxOutliers) {
    const std::string actualPath = outputDir() + "/" + name + ".png";
    // Saved before any check, so the frame can be looked at even when there is no golden image
    // yet.
    engine::saveImagePng(actual, actualPath);
    const char* update = std::getenv("LB_UPDATE_GOLDEN");
    // Writing a golden image succeeds without comparing anything, so such a run proves nothing
    // about the picture.
    if (update != nullptr && std::string(update) == "1") {
        engine::saveImagePng(actual, goldenPath(name));
        return testing::AssertionSuccess() << "golden " << name << " written";
    }
    std::optional<engine::Image> golden = engine::loadImageFile(goldenPath(name));
    if (!golden) return testing::AssertionFailure() << "no golden image " << goldenPath(name);
    const Difference d = compare(actual, *golden, tolerance);
    if (d.sizesDiffer) {
        return testing::AssertionFailure()
               << name << ": " << actual.width << "x" << actual.height << " against a golden of "
               << golden->width << "x" << golden->height;
    }
    if (d.pixelsOver <= maxOutliers) return testing::AssertionSuccess();

    // The diff image is red where a pixel is over the tolerance and black elsewhere, opaque
    // throughout.
    engine::Image diff = actual;
    for (std::size_t i = 0; i < diff.rgba.size(); i += 4) {
        int worst = 0;
        for (std::size_t c = 0; c < 4; ++c)
            worst = std::max(worst, std::abs(actual.rgba[i + c] - golden->rgba[i + c]));
        const std::uint8_t v = worst > tolerance ? 255 : 0;
        diff.rgba[i] = v;
        diff.rgba[i + 1] = 0;
        diff.rgba[i + 2] = 0;
        diff.rgba[i + 3] = 255;
    }
    engine::saveImagePng(diff, outputDir() + "/" + name + "-diff.png");
    return testing::AssertionFailure()
           << name << ": " << d.pixelsOver << " pixels differ by more than " << tolerance
           << " (largest difference " << d.largest << "); see " << actualPath;
}

void OffscreenStage::SetUp() {
    (void)outputDir();
    engine::FileUtils::shared().setAssetRoot(std::string(LB_SOURCE_DIR) + "/assets");
    engine::clearMissingAssets();
    useFrame(960, 640);
}

// The first call makes the backend and hands it to the director; later ones resize that same
// backend, so a test can pick its own size after SetUp. A design size of zero or less means the
// frame's own size. ASSERT_TRUE leaves only this function, not the calling test.
void OffscreenStage::useFrame(int width, int height, float designWidth, float designHeight) {
    engine::Director& director = engine::Director::shared();
    if (!backend) {
        backend = engine::SdlRenderBackend::createOffscreen(width, height);
        ASSERT_TRUE(backend);
        director.setRenderBackend(backend);
    } else {
        ASSERT_TRUE(backend->resizeOffscreen(width, height));
    }
    director.setFrameSize(static_cast<float>(width), static_cast<float>(height));
    director.setDesignResolution(designWidth > 0 ? designWidth : static_cast<float>(width),
                                 designHeight > 0 ? designHeight : static_cast<float>(height),
                                 engine::ResolutionPolicy::ShowAll);
}

engine::Image OffscreenStage::frame() {
    engine::Director::shared().drawScene();
    std::optional<engine::Image> image = backend->readFrame();
    // ASSERT_TRUE can't be used in a function that returns a value, so a failed read is recorded
    // and an empty image returned.
    EXPECT_TRUE(image);
    return image ? *image : engine::Image{};
}

void OffscreenStage::TearDown() {
    engine::Director& director = engine::Director::shared();
    // The director is purged while its backend is still set, then detached from it, and only then
    // does the stage let go of its own hold.
    director.purge();
    director.setRenderBackend(nullptr);
    backend.reset();
}

}  // namespace sdltest
