// The offscreen frame drawn in bands on several threads gives the pixels of the same frame drawn
// on one, bit for bit: the busy benchmark screen, the golden screenshot scenes, a frame mixing
// what only SDL draws (multicoloured and paired right triangles, a scaled copy, a render target)
// with blitted triangles, fills and composites, bands lower than a sprite and frame heights the
// band count does not divide. A window drawing into its window surface shows the same pixels.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>

#include "bench/sdl/BusyScene.h"
#include "engine/backends/sdl/BandedFrame.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/director/Director.h"
#include "engine/io/FileUtils.h"
#include "tests/engine/backends/sdl/ScreenshotScenes.h"
#include "tests/engine/backends/sdl/SdlTestSupport.h"

using namespace engine;

namespace {

// Six vertices of a quad centred at (x, y) in design points, turned by degrees, as drawQuad
// orders them; mirrored swaps its texture's left and right.
void addQuad(std::vector<Vertex>& out, float x, float y, float w, float h, float degrees,
             Color4B colour, bool mirrored = false) {
    const float c = std::cos(degrees * 3.14159265f / 180),
                s = std::sin(degrees * 3.14159265f / 180);
    const auto corner = [&](float dx, float dy, float u, float v) {
        Vertex vertex;
        vertex.x = x + dx * c - dy * s;
        vertex.y = y + dx * s + dy * c;
        vertex.u = mirrored ? 1 - u : u;
        vertex.v = v;
        vertex.r = colour.r;
        vertex.g = colour.g;
        vertex.b = colour.b;
        vertex.a = colour.a;
        return vertex;
    };
    const Vertex bl = corner(-w / 2, -h / 2, 0, 1), br = corner(w / 2, -h / 2, 1, 1);
    const Vertex tl = corner(-w / 2, h / 2, 0, 0), tr = corner(w / 2, h / 2, 1, 0);
    out.insert(out.end(), {bl, br, tl, tl, br, tr});
}

// A frame of width × height where blitted drawing and what only SDL draws take turns.
void drawMixedFrame(SdlRenderBackend& backend, int width, int height) {
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    const TextureHandle image = backend.loadTexture(sdltest::quadrantImage(), nullptr);
    const TextureHandle target = backend.createRenderTarget(64, 64);
    ASSERT_NE(image, kNoTexture);
    ASSERT_NE(target, kNoTexture);
    FrameSetup setup;
    setup.designSize = Size(w, h);
    setup.viewportPixels = Rect(0, 0, w, h);
    setup.framePixels = Size(w, h);
    setup.clearColor = {40, 48, 72, 255};
    backend.beginFrame(setup);
    std::vector<Vertex> v;
    const auto draw = [&](TextureHandle texture, BlendFunc blend) {
        backend.drawTriangles(texture, v.data(), static_cast<int>(v.size()), blend);
        v.clear();
    };
    addQuad(v, w / 2, h / 2, w * 0.9f, h * 0.8f, 12, {255, 255, 255, 200});  // over every band
    draw(image, kBlendNormal);
    // Multicoloured: SDL's filler.
    Vertex a, b, c;
    a.x = 10, a.y = 10, a.r = 255, a.g = 0, a.b = 0, a.a = 180;
    b.x = w - 10, b.y = h / 3, b.r = 0, b.g = 255, b.b = 0, b.a = 180;
    c.x = w / 3, c.y = h - 10, c.r = 0, c.g = 0, c.b = 255, c.a = 180;
    v = {a, b, c};
    draw(kNoTexture, kBlendNormal);
    addQuad(v, w / 3, h / 2, 90, 150, -33, {255, 160, 80, 255});
    addQuad(v, 2 * w / 3, h / 2, 70, 70, 71, {120, 200, 255, 160});
    draw(image, kBlendAdditive);
    // A mirrored upright quad: two right triangles sharing an edge, SDL's filler.
    addQuad(v, w / 2, h / 3, 64, 64, 0, {255, 255, 255, 230}, true);
    draw(image, kBlendNormal);
    // Scaled upright: SDL's rectangle copy. Texel for pixel: pixman.
    addQuad(v, w / 4, h / 4, 96, 96, 0, {255, 255, 255, 255});
    draw(image, kBlendNormal);
    addQuad(v, 3 * w / 4, h / 4, 64, 64, 0, {255, 200, 120, 200});
    draw(image, kBlendNormal);
    // A render target drawn into in the middle of the frame, then shown turned.
    backend.beginTarget(target, true, {0, 0, 80, 255});
    addQuad(v, 32, 32, 40, 40, 45, {255, 255, 255, 255});
    draw(image, kBlendNormal);
    backend.endTarget();
    addQuad(v, w / 2, 2 * h / 3, 64, 64, 20, {255, 255, 255, 255});
    draw(target, kBlendNormal);
    // Translucent solid fills and a last turned sprite.
    addQuad(v, w / 2, h / 2, w, h / 5, 0, {0, 0, 0, 90});
    addQuad(v, w / 2, h / 6, w / 2, 20, 0, {255, 255, 0, 60});
    draw(kNoTexture, kBlendNormal);
    draw(kNoTexture, kBlendAdditive);
    addQuad(v, w / 2, h / 2, 40, h * 1.2f, 5, {255, 255, 255, 140});
    draw(image, kBlendNormal);
    backend.endFrame();
}

struct Case {
    const char* name;
    int width, height;
    std::function<void(SdlRenderBackend&, int width, int height)> draw;
};

void showBusyScreen(SdlRenderBackend&, int, int) {
    Director& director = Director::shared();
    director.runWithScene(benchscene::busyScene());
    for (int i = 0; i < 12; ++i) director.step(1.0f / 60);
    director.drawScene();
}

template <void (*Add)(Scene*)>
void showScene(SdlRenderBackend&, int, int) {
    Add(sdltest::showScene({40, 48, 72, 255}));
    Director::shared().drawScene();
}

void showRenderTexture(SdlRenderBackend&, int, int) {
    ASSERT_TRUE(sdltest::addRenderTextureScene(sdltest::showScene({90, 90, 90, 255})));
    Director::shared().drawScene();
}

void addRotated(Scene* scene) { sdltest::addRotatedTintedSprites(scene); }
void addUnrotated(Scene* scene) { sdltest::addUnrotatedSprites(scene); }

// Draws the case with the backend given (nullptr: an offscreen one on that many threads).
Image drawOn(const Case& c, int threads, std::shared_ptr<SdlRenderBackend> backend = nullptr) {
    (void)sdltest::outputDir();
    FileUtils::shared().setAssetRoot(std::string(LB_SOURCE_DIR) + "/assets");
    if (!backend) backend = SdlRenderBackend::createOffscreen(c.width, c.height, threads);
    EXPECT_TRUE(backend);
    if (!backend) return {};
    EXPECT_EQ(backend->drawThreads(), threads);
    Director& director = Director::shared();
    director.setRenderBackend(backend);
    director.setFrameSize(static_cast<float>(c.width), static_cast<float>(c.height));
    director.setDesignResolution(static_cast<float>(c.width), static_cast<float>(c.height),
                                 ResolutionPolicy::ShowAll);
    c.draw(*backend, c.width, c.height);
    std::optional<Image> image = backend->readFrame();
    EXPECT_TRUE(image);
    director.purge();
    director.setRenderBackend(nullptr);
    return image ? *image : Image{};
}

const Case kCases[] = {
    {"busy screen", 960, 640, showBusyScreen},
    {"sprite-rotated-tinted-faded (bands lower than the sprite)", 256, 256, showScene<addRotated>},
    {"sprites-unrotated (192 rows)", 320, 192, showScene<addUnrotated>},
    {"render-texture (200 rows)", 200, 200, showRenderTexture},
    {"SDL's drawing between the blitter's", 300, 331, drawMixedFrame},
    {"SDL's drawing, one band only", 300, 100, drawMixedFrame},
};

void expectSamePixels(const Image& expected, const Image& actual, const std::string& what) {
    const sdltest::Difference difference = sdltest::compare(expected, actual, 0);
    EXPECT_FALSE(difference.sizesDiffer) << what;
    EXPECT_EQ(difference.pixelsOver, 0) << what << ": up to " << difference.largest;
}

TEST(BandedFrameTest, AnyThreadCountGivesTheOneThreadPixels) {
    for (const Case& c : kCases) {
        const Image one = drawOn(c, 1);
        ASSERT_FALSE(one.rgba.empty()) << c.name;
        for (const int threads : {2, 3, 4, 7})
            expectSamePixels(one, drawOn(c, threads), c.name + (", " + std::to_string(threads)));
    }
}

// One window (SDL's dummy video driver) resized to each case: every frame drawn into the window's
// surface on the fast paths, the offscreen frame's pixels whatever the size.
TEST(BandedFrameTest, AWindowShowsTheOffscreenFramesPixels) {
    (void)sdltest::outputDir();  // selects the dummy drivers
    std::unique_ptr<SdlWindow> window = SdlWindow::open("window frames", 960, 640);
    ASSERT_TRUE(window);
    SDL_SetWindowMinimumSize(window->handle(), 1, 1);  // the cases' smaller frames
    for (const int threads : {1, 3}) {
        auto backend = SdlRenderBackend::createForWindow(window->handle(), threads);
        ASSERT_TRUE(backend);
        EXPECT_TRUE(backend->drawsOnFastPaths());
        EXPECT_FALSE(backend->isOffscreen());
        for (const Case& c : kCases) {
            SDL_SetWindowSize(window->handle(), c.width, c.height);
            SDL_PumpEvents();
            EXPECT_EQ(backend->outputSize(),
                      Size(static_cast<float>(c.width), static_cast<float>(c.height)));
            expectSamePixels(drawOn(c, 1), drawOn(c, threads, backend),
                             c.name + (", window on " + std::to_string(threads)));
        }
    }
    // A window limited to fewer threads than it has (as the desktop limits a small one).
    auto backend = SdlRenderBackend::createForWindow(window->handle(), 3);
    ASSERT_TRUE(backend);
    backend->limitDrawThreads(2);
    EXPECT_EQ(backend->drawThreadsInUse(), 2);
    const Case& busy = kCases[0];
    SDL_SetWindowSize(window->handle(), busy.width, busy.height);
    SDL_PumpEvents();
    expectSamePixels(drawOn(busy, 1), drawOn(busy, 3, backend),
                     std::string(busy.name) + ", window on 2 of 3");
}

TEST(BandedFrameTest, BandsAreAtLeast64RowsAndAtMostTwoPerThread) {
    const BandedFrame frames(4);
    EXPECT_EQ(frames.threads(), 4);
    EXPECT_EQ(frames.bands(640), 8);
    EXPECT_EQ(frames.bands(1080), 8);
    EXPECT_EQ(frames.bands(200), 3);
    EXPECT_EQ(frames.bands(127), 1);
    EXPECT_EQ(frames.bands(10), 1);
    EXPECT_EQ(BandedFrame(1).bands(640), 1);
    EXPECT_GE(BandedFrame(0).threads(), 1);
    EXPECT_LE(BandedFrame(0).threads(), 4);
}

TEST(BandedFrameTest, AFrameLimitedToFewerThreadsHasTheirBands) {
    BandedFrame frames(4);
    for (const auto& [limit, inUse, bands] :
         {std::tuple{2, 2, 4}, {1, 1, 1}, {9, 4, 8}, {0, 1, 1}}) {
        frames.limitThreads(limit);
        EXPECT_EQ(frames.threadsInUse(), inUse) << limit;
        EXPECT_EQ(frames.bands(640), bands) << limit;
        EXPECT_EQ(frames.threads(), 4);
    }
}

}  // namespace
