// The GLES2 backend drawing on Mesa in a context without a surface (EGL, surfaceless platform),
// compared with the SDL backend's golden images under the same tolerance: the same sprites,
// tints, fades, additive blending, clips, labels and render targets, with the pixels coming from
// SDL's pixel source (the desktop's) and from stb's (a device's). Rotated quads are the one
// place the two differ beyond it: the software triangle filler takes the nearest texel, GL
// filters, so the one-pixel lines along a rotated image's edges and texel boundaries are
// outliers (a wrong tint, fade or orientation changes thousands of pixels more). A frame that
// differs from the last one in some batches is redrawn only there, and shows the same pixels as
// the same frame drawn whole.

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/backends/gles2/Gles2RenderBackend.h"
#include "engine/backends/sdl/SdlPixelSource.h"
#include "engine/backends/sdl/SdlRenderBackend.h"
#include "engine/backends/stb/StbPixelSource.h"
#include "engine/director/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextureCache.h"
#include "tests/engine/backends/gles2/EglTestContext.h"
#include "tests/engine/backends/sdl/ScreenshotScenes.h"
#include "tests/engine/backends/sdl/SdlTestSupport.h"

using namespace engine;

namespace {

constexpr int kTolerance = 6;

// Where the backend's pixels come from: SDL's on the desktop, stb's on a device.
enum class Pixels { Sdl, Stb };

std::unique_ptr<PixelSource> pixelSourceFor(Pixels pixels) {
    if (pixels == Pixels::Stb) return std::make_unique<StbPixelSource>();
    return std::make_unique<SdlPixelSource>();
}

class Gles2ScreenshotTest : public testing::TestWithParam<Pixels> {
  protected:
    void SetUp() override {
        if (!EglContext::shared().ready()) GTEST_SKIP() << "no EGL context with GLES2 here";
        FileUtils::shared().setAssetRoot(std::string(LB_SOURCE_DIR) + "/assets");
    }
    void TearDown() override {
        Director::shared().purge();
        Director::shared().setRenderBackend(nullptr);
    }
    Scene* show(int width, int height, Color4B background) {
        backend = Gles2RenderBackend::createOffscreen(width, height, pixelSourceFor(GetParam()));
        EXPECT_TRUE(backend);
        Director& director = Director::shared();
        director.setRenderBackend(backend);
        director.setFrameSize(static_cast<float>(width), static_cast<float>(height));
        director.setDesignResolution(static_cast<float>(width), static_cast<float>(height),
                                     ResolutionPolicy::ShowAll);
        return sdltest::showScene(background);
    }
    Image frame() {
        Director::shared().drawScene();
        std::optional<Image> image = backend->readFrame();
        return image ? *image : Image{};
    }
    std::shared_ptr<Gles2RenderBackend> backend;
};

TEST_P(Gles2ScreenshotTest, RotatedTintedHalfTransparentSprite) {
    sdltest::addRotatedTintedSprites(show(256, 256, {40, 48, 72, 255}));
    EXPECT_TRUE(sdltest::matchesGolden(frame(), "sprite-rotated-tinted-faded", kTolerance, 2600));
}

TEST_P(Gles2ScreenshotTest, UnrotatedSpritesTintedFadedAddedScaledAndClipped) {
    sdltest::addUnrotatedSprites(show(320, 192, {40, 48, 72, 255}));
    Image image = frame();
    if (GetParam() == Pixels::Stb) {
        // stb's glyphs are not hinted, so the label's edges differ from SDL_ttf's beyond the
        // tolerance: its strip (the veil it sits on) must show the label's yellow ink, and then
        // takes the golden's pixels so that everything else is held to the same budget.
        const std::optional<Image> golden = loadImageFile(
            std::string(LB_SOURCE_DIR) + "/tests/engine/backends/sdl/golden/sprites-unrotated.png");
        ASSERT_TRUE(golden && golden->width == image.width && golden->height == image.height);
        int yellow = 0;
        for (int y = 164; y < 188; ++y) {
            for (int x = 10; x < 130; ++x) {
                const Color4B c = image.pixel(x, y);
                yellow += c.r > 200 && c.g > 180 && c.b < 140 ? 1 : 0;
                const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 4;
                std::copy_n(golden->rgba.begin() + static_cast<long>(i), 4,
                            image.rgba.begin() + static_cast<long>(i));
            }
        }
        EXPECT_GT(yellow, 100) << "the label's ink";
    }
    // As for the SDL backend: scaled and clipped quads may land a texel over.
    EXPECT_TRUE(sdltest::matchesGolden(image, "sprites-unrotated", kTolerance, 200));
}

TEST_P(Gles2ScreenshotTest, RenderTextureShowsWhatWasDrawnIntoIt) {
    ASSERT_TRUE(sdltest::addRenderTextureScene(show(200, 200, {90, 90, 90, 255})));
    EXPECT_TRUE(sdltest::matchesGolden(frame(), "render-texture", kTolerance, 800));
}

// A device loses the drawing context while the app is away: after the host makes a new one, the
// same scene (images, a label, a render texture drawn once, long ago) shows the same pixels.
// The old context's texture names are reused by the new one, so a backend that deleted a name
// it remembered would take a new texture down with it.
TEST_P(Gles2ScreenshotTest, ALostContextIsRecoveredWithEveryTextureAndRenderTarget) {
    Scene* scene = show(320, 200, {90, 90, 90, 255});
    sdltest::addUnrotatedSprites(scene);
    ASSERT_TRUE(sdltest::addRenderTextureScene(scene));
    const Image before = frame();
    ASSERT_GT(before.width, 0);

    backend->keepTargetPixels();  // the app goes to the background
    ASSERT_TRUE(EglContext::shared().replace());
    backend->recoverLostContext();
    TextureCache::shared().reloadAllTextures();
    const Image after = frame();
    ASSERT_EQ(after.width, before.width);
    EXPECT_TRUE(after.rgba == before.rgba) << "the frame differs after the context was lost";
}

INSTANTIATE_TEST_SUITE_P(PixelSources, Gles2ScreenshotTest,
                         testing::Values(Pixels::Sdl, Pixels::Stb),
                         [](const testing::TestParamInfo<Pixels>& info) {
                             return info.param == Pixels::Sdl ? "Sdl" : "Stb";
                         });

// The nodes a partial frame's changes touch, over the unrotated sprites' scene.
struct PartialScene {
    Label* clock = nullptr;
    Sprite* mover = nullptr;
    Sprite* clipped = nullptr;
    RenderTexture* canvas = nullptr;
    Scene* scene = nullptr;
};

class Gles2PartialFrameTest : public Gles2ScreenshotTest {
  protected:
    void TearDown() override {
        Gles2ScreenshotTest::TearDown();
        backend.reset();
        EglContext::shared().useSurface(0, 0);
    }
    // A frame of width × height pixels showing the scene's 320 × 192 design space, offscreen
    // or in a window (a pbuffer standing in for one).
    PartialScene build(int width, int height, bool window = false) {
        backend.reset();
        if (window) {
            EXPECT_TRUE(EglContext::shared().useSurface(width, height));
            backend = Gles2RenderBackend::createForCurrentContext(
                width, height, std::make_unique<SdlPixelSource>());
            EXPECT_TRUE(backend);
            backend->setPresenter([] {});
            backend->setKeepLastFrame(true);  // what the window shows, read before the swap
        } else {
            backend = Gles2RenderBackend::createOffscreen(width, height,
                                                          std::make_unique<SdlPixelSource>());
            EXPECT_TRUE(backend);
        }
        Director& director = Director::shared();
        director.setRenderBackend(backend);
        director.setFrameSize(static_cast<float>(width), static_cast<float>(height));
        director.setDesignResolution(320, 192, ResolutionPolicy::ShowAll);
        PartialScene nodes;
        nodes.scene = sdltest::showScene({40, 48, 72, 255});
        sdltest::addUnrotatedSprites(nodes.scene);
        nodes.canvas = RenderTexture::create(48, 24);
        nodes.canvas->setPosition(40.5f, 100.3f);
        nodes.canvas->clear(0, 0.5f, 1, 0.7f);
        nodes.scene->addChild(nodes.canvas);
        nodes.mover = Sprite::create(sdltest::quadrantImage());
        nodes.mover->setPosition(95.3f, 120.7f);
        nodes.mover->setOpacity(170);
        nodes.scene->addChild(nodes.mover);
        sdltest::ClipBox* clip = sdltest::ClipBox::create(Rect(150, 90, 40, 30));
        nodes.scene->addChild(clip);
        nodes.clipped = Sprite::create(sdltest::quadrantImage());
        nodes.clipped->setPosition(160, 100);
        clip->addChild(nodes.clipped);
        nodes.clock = Label::create("12:00:05", "Arial", 18);
        nodes.clock->setPosition(120.4f, 140.6f);  // over the mover and the sprites' row
        nodes.scene->addChild(nodes.clock);
        return nodes;
    }
    Image stepFrame() {
        Director::shared().step(1.0f / 60);
        std::optional<Image> image = backend->readFrame();
        return image ? *image : Image{};
    }
};

TEST_F(Gles2PartialFrameTest, APartialFrameShowsWhatTheWholeFrameShows) {
    struct Case {
        const char* name;
        std::function<void(PartialScene&)> change;
        bool partial;
    };
    const Case cases[] = {
        {"a label's new text", [](PartialScene& n) { n.clock->setString("12:00:06"); }, true},
        {"a sprite moved under a label",
         [](PartialScene& n) { n.mover->setPosition(101.6f, 117.2f); }, true},
        {"a sprite faded and tinted",
         [](PartialScene& n) {
             n.mover->setOpacity(90);
             n.mover->setColor({255, 120, 60});
         },
         true},
        {"a clipped sprite moved", [](PartialScene& n) { n.clipped->setPosition(175, 112); }, true},
        {"a render texture drawn into", [](PartialScene& n) { n.canvas->clear(1, 1, 0, 1); }, true},
        {"a label's text and a sprite's place",
         [](PartialScene& n) {
             n.clock->setString("9:59:59");
             n.mover->setPosition(20, 20);
         },
         true},
        {"a sprite added",
         [](PartialScene& n) { n.scene->addChild(Sprite::create(sdltest::quadrantImage())); },
         false},
    };
    // The design space at its own size, and scaled by 1.25 into a letterboxed frame, offscreen
    // and in a window.
    struct Size {
        int width, height;
        bool window;
    };
    const Size sizes[] = {{320, 192, false}, {400, 300, false}, {400, 300, true}};
    for (const auto& [width, height, window] : sizes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << width << " x " << height
                                            << (window ? " in a window" : ""));
            PartialScene nodes = build(width, height, window);
            const Image before = stepFrame();
            const unsigned long long presented = Director::shared().getFramesPresented();
            stepFrame();
            EXPECT_EQ(Director::shared().getFramesPresented(), presented) << "an idle frame";

            c.change(nodes);
            const unsigned long long partials = backend->partialFrames();
            const Image part = stepFrame();
            EXPECT_EQ(backend->partialFrames(), partials + (c.partial ? 1 : 0));
            EXPECT_GT(sdltest::compare(before, part, 0).pixelsOver, 0) << "the change shows";

            Director::shared().redrawNextFrame();
            const Image whole = stepFrame();
            EXPECT_EQ(backend->partialFrames(), partials + (c.partial ? 1 : 0));
            const sdltest::Difference difference = sdltest::compare(part, whole, 0);
            EXPECT_FALSE(difference.sizesDiffer);
            EXPECT_EQ(difference.pixelsOver, 0) << "largest difference " << difference.largest;
            Director::shared().purge();
        }
    }
}

TEST_F(Gles2PartialFrameTest, AWindowShowsItsFrameTheWayUp) {
    build(400, 300);
    const Image offscreen = stepFrame();
    Director::shared().purge();
    build(400, 300, true);
    const Image window = stepFrame();
    const sdltest::Difference difference = sdltest::compare(offscreen, window, 0);
    EXPECT_FALSE(difference.sizesDiffer);
    EXPECT_EQ(difference.pixelsOver, 0) << "largest difference " << difference.largest;
}

TEST_F(Gles2PartialFrameTest, ATextureMadeButNotDrawnPresentsNothing) {
    PartialScene nodes = build(320, 192);
    stepFrame();
    const unsigned long long presented = Director::shared().getFramesPresented();
    Sprite* unseen = Sprite::create(sdltest::quadrantImage());
    unseen->setVisible(false);
    nodes.scene->addChild(unseen);
    Size size;
    backend->releaseTexture(backend->renderText("gone", TextStyle{}, &size));
    stepFrame();
    EXPECT_EQ(Director::shared().getFramesPresented(), presented);
}

}  // namespace
