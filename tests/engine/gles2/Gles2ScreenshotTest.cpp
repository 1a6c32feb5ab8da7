// The GLES2 backend drawing on Mesa in a context without a surface (EGL, surfaceless platform),
// compared with the SDL backend's golden images under the same tolerance: the same sprites,
// tints, fades, additive blending, clips, labels and render targets, with the pixels coming from
// SDL's pixel source (the desktop's) and from stb's (a device's). Rotated quads are the one
// place the two differ beyond it: the software triangle filler takes the nearest texel, GL
// filters, so the one-pixel lines along a rotated image's edges and texel boundaries are
// outliers (a wrong tint, fade or orientation changes thousands of pixels more).

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/backends/gles2/Gles2RenderBackend.h"
#include "engine/backends/sdl/SdlPixelSource.h"
#include "engine/backends/sdl/SdlRenderBackend.h"
#include "engine/backends/stb/StbPixelSource.h"
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextureCache.h"
#include "tests/engine/sdl/ScreenshotScenes.h"
#include "tests/engine/sdl/SdlTestSupport.h"

using namespace engine;

namespace {

constexpr int kTolerance = 6;

// One EGL display and GLES2 context for the program, current on the main thread.
class EglContext {
  public:
    static EglContext& shared() {
        static EglContext context;
        return context;
    }
    bool ready() const { return ready_; }
    /// Loses the context as a device does (every object in it goes) and makes a new one current.
    bool replace() {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
        const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, version);
        ready_ = context_ != EGL_NO_CONTEXT &&
                 eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
        return ready_;
    }

  private:
    EglContext() {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        display_ = getPlatformDisplay ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA,
                                                           EGL_DEFAULT_DISPLAY, nullptr)
                                      : EGL_NO_DISPLAY;
        if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr)) return;
        const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT, EGL_NONE};
        EGLint configs = 0;
        if (!eglChooseConfig(display_, attributes, &config_, 1, &configs) || configs == 0) {
            const EGLint any[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
            if (!eglChooseConfig(display_, any, &config_, 1, &configs) || configs == 0) return;
        }
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, version);
        if (context_ == EGL_NO_CONTEXT) return;
        ready_ = eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
    }
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLConfig config_ = nullptr;
    EGLContext context_ = EGL_NO_CONTEXT;
    bool ready_ = false;
};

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
            std::string(LB_SOURCE_DIR) + "/tests/engine/sdl/golden/sprites-unrotated.png");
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

}  // namespace
