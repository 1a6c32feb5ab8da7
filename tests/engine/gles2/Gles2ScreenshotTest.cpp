// The GLES2 backend drawing on Mesa in a context without a surface (EGL, surfaceless platform),
// compared with the SDL backend's golden images under the same tolerance: the same sprites,
// tints, fades, additive blending, clips, labels and render targets. Rotated quads are the one
// place the two differ beyond it: the software triangle filler takes the nearest texel, GL
// filters, so the one-pixel lines along a rotated image's edges and texel boundaries are
// outliers (a wrong tint, fade or orientation changes thousands of pixels more).

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <gtest/gtest.h>

#include "engine/backends/gles2/Gles2RenderBackend.h"
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Scene.h"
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
        EGLConfig config;
        EGLint configs = 0;
        if (!eglChooseConfig(display_, attributes, &config, 1, &configs) || configs == 0) {
            const EGLint any[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
            if (!eglChooseConfig(display_, any, &config, 1, &configs) || configs == 0) return;
        }
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
        EGLContext context = eglCreateContext(display_, config, EGL_NO_CONTEXT, version);
        if (context == EGL_NO_CONTEXT) return;
        ready_ = eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE;
    }
    EGLDisplay display_ = EGL_NO_DISPLAY;
    bool ready_ = false;
};

class Gles2ScreenshotTest : public testing::Test {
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
        backend = Gles2RenderBackend::createOffscreen(width, height);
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

TEST_F(Gles2ScreenshotTest, RotatedTintedHalfTransparentSprite) {
    sdltest::addRotatedTintedSprites(show(256, 256, {40, 48, 72, 255}));
    EXPECT_TRUE(sdltest::matchesGolden(frame(), "sprite-rotated-tinted-faded", kTolerance, 2600));
}

TEST_F(Gles2ScreenshotTest, UnrotatedSpritesTintedFadedAddedScaledAndClipped) {
    sdltest::addUnrotatedSprites(show(320, 192, {40, 48, 72, 255}));
    // As for the SDL backend: scaled and clipped quads may land a texel over.
    EXPECT_TRUE(sdltest::matchesGolden(frame(), "sprites-unrotated", kTolerance, 200));
}

TEST_F(Gles2ScreenshotTest, RenderTextureShowsWhatWasDrawnIntoIt) {
    ASSERT_TRUE(sdltest::addRenderTextureScene(show(200, 200, {90, 90, 90, 255})));
    EXPECT_TRUE(sdltest::matchesGolden(frame(), "render-texture", kTolerance, 800));
}

}  // namespace
