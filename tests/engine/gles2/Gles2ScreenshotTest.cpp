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
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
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

class ClipBox : public Node {
  public:
    static ClipBox* create(const Rect& box) {
        auto* node = new ClipBox;
        node->init();
        node->box_ = box;
        node->autorelease();
        return node;
    }
    void visit(RenderContext& context, const VisitState& parent) override {
        context.pushClip(box_);
        Node::visit(context, parent);
        context.popClip();
    }

  private:
    Rect box_;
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
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(background));
        director.runWithScene(scene);
        return scene;
    }
    Image frame() {
        Director::shared().drawScene();
        std::optional<Image> image = backend->readFrame();
        return image ? *image : Image{};
    }
    std::shared_ptr<Gles2RenderBackend> backend;
};

TEST_F(Gles2ScreenshotTest, RotatedTintedHalfTransparentSprite) {
    Scene* scene = show(256, 256, {40, 48, 72, 255});
    Sprite* behind = Sprite::create(sdltest::quadrantImage());
    behind->setPosition(64, 64);
    scene->addChild(behind);
    Sprite* sprite = Sprite::create(sdltest::quadrantImage());
    sprite->setPosition(128, 128);
    sprite->setScale(2.5f);
    sprite->setRotation(30);
    sprite->setColor({255, 200, 120});
    sprite->setOpacity(128);
    scene->addChild(sprite);
    EXPECT_TRUE(sdltest::matchesGolden(frame(), "sprite-rotated-tinted-faded", kTolerance, 2600));
}

TEST_F(Gles2ScreenshotTest, UnrotatedSpritesTintedFadedAddedScaledAndClipped) {
    Scene* scene = show(320, 192, {40, 48, 72, 255});
    const std::string image = sdltest::quadrantImage();
    struct Placement {
        Point position;
        float scale;
        Color3B tint;
        std::uint8_t opacity;
        bool additive;
    };
    const Placement placements[] = {
        {{40, 150}, 1, {255, 255, 255}, 255, false},
        {{110, 150}, 1, {255, 128, 0}, 255, false},
        {{180, 150}, 1, {255, 255, 255}, 100, false},
        {{250, 150}, 1, {120, 200, 255}, 160, false},
        {{60, 60}, 1.5f, {255, 255, 255}, 255, false},
        {{140.4f, 60.6f}, 0.5f, {255, 255, 255}, 200, false},
        {{200, 60}, 1, {255, 255, 255}, 255, false},
        {{216, 76}, 1, {200, 100, 255}, 180, true},
        {{300, 60}, 1, {255, 255, 255}, 0, false},
    };
    for (const Placement& p : placements) {
        Sprite* sprite = Sprite::create(image);
        sprite->setPosition(p.position);
        sprite->setScale(p.scale);
        sprite->setColor(p.tint);
        sprite->setOpacity(p.opacity);
        if (p.additive) sprite->setBlendFunc(kBlendAdditive);
        scene->addChild(sprite);
    }
    Sprite* corner = Sprite::create(image, Rect(4, 4, 28, 28));
    corner->setPosition(290, 110);
    scene->addChild(corner);
    ClipBox* clip = ClipBox::create(Rect(250, 10, 50, 40));
    scene->addChild(clip);
    Sprite* clipped = Sprite::create(image);
    clipped->setPosition(260, 20);
    clip->addChild(clipped);
    LayerColor* veil = LayerColor::create({255, 255, 255, 90}, 120, 24);
    veil->setPosition(10, 4);
    scene->addChild(veil);
    Label* label = Label::create("Win 1,250", "Arial", 20);
    label->setPosition(70, 16);
    label->setColor({255, 220, 90});
    scene->addChild(label);
    // As for the SDL backend: scaled and clipped quads may land a texel over.
    EXPECT_TRUE(sdltest::matchesGolden(frame(), "sprites-unrotated", kTolerance, 200));
}

TEST_F(Gles2ScreenshotTest, RenderTextureShowsWhatWasDrawnIntoIt) {
    Scene* scene = show(200, 200, {90, 90, 90, 255});
    RenderTexture* canvas = RenderTexture::create(128, 96);
    ASSERT_NE(canvas, nullptr);
    canvas->setPosition(100, 100);
    scene->addChild(canvas);
    Sprite* stamp = Sprite::create(sdltest::quadrantImage());
    stamp->setPosition(40, 48);
    stamp->setRotation(45);
    LayerColor* bar = LayerColor::create({255, 255, 0, 255}, 128, 12);
    canvas->beginWithClear(0, 0, 0.5f, 1);
    stamp->visit();
    bar->visit();
    stamp->setPosition(100, 60);
    stamp->setScale(0.5f);
    stamp->visit();
    canvas->end();
    EXPECT_TRUE(sdltest::matchesGolden(frame(), "render-texture", kTolerance, 800));
}

}  // namespace
