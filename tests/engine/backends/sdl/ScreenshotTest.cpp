// Screenshots of engine nodes drawn offscreen through the renderer the window uses, compared with
// small golden images under tests/engine/backends/sdl/golden (LB_UPDATE_GOLDEN=1 writes them anew).

#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/director/Transition.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/backends/sdl/ScreenshotScenes.h"
#include "tests/engine/backends/sdl/SdlTestSupport.h"

using namespace engine;

namespace {

constexpr int kTolerance = 6;

Color4B gradient(int x, int y, int width, int height) {
    return {static_cast<std::uint8_t>(255 * x / (width - 1)), 200,
            static_cast<std::uint8_t>(255 - 255 * y / (height - 1)), 255};
}

class ScreenshotTest : public sdltest::OffscreenStage {
  protected:
    Scene* show(Color4B background) { return sdltest::showScene(background); }
};

TEST_F(ScreenshotTest, RotatedTintedHalfTransparentSprite) {
    useFrame(256, 256);
    sdltest::addRotatedTintedSprites(show({40, 48, 72, 255}));
    EXPECT_TRUE(sdltest::matchesGolden(frame(), "sprite-rotated-tinted-faded", kTolerance, 40));
}

TEST_F(ScreenshotTest, OpacityAndTintCascadeToChildren) {
    useFrame(128, 128);
    Scene* scene = show({255, 255, 255, 255});
    Node* group = Node::create();
    group->setOpacity(128);
    group->setColor({255, 0, 0});
    scene->addChild(group);
    Sprite* child = Sprite::create(sdltest::quadrantImage());
    child->setPosition(64, 64);
    group->addChild(child);
    const Image image = frame();
    // The white quadrant, tinted red by its parent at half opacity over white: (255, 128, 128).
    const Color4B white = image.pixel(80, 80);
    EXPECT_NEAR(white.r, 255, 2);
    EXPECT_NEAR(white.g, 128, 3);
    EXPECT_NEAR(white.b, 128, 3);
}

TEST_F(ScreenshotTest, LabelInEachAlignment) {
    useFrame(330, 210);
    Scene* scene = show({24, 24, 24, 255});
    const HAlign hs[] = {HAlign::Left, HAlign::Center, HAlign::Right};
    const VAlign vs[] = {VAlign::Top, VAlign::Center, VAlign::Bottom};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const float x = 10 + column * 106.0f, y = 210 - 10 - 60 - row * 66.0f;
            LayerColor* box = LayerColor::create({60, 70, 110, 255}, 100, 60);
            box->setPosition(x, y);
            scene->addChild(box);
            Label* label = Label::create("Ag 7", "Arial", 18, Size(100, 60), hs[column], vs[row]);
            label->setPosition(x + 50, y + 30);
            label->setColor({255, 230, 120});
            scene->addChild(label);
        }
    }
    EXPECT_TRUE(sdltest::matchesGolden(frame(), "label-alignments", kTolerance, 20));
}

TEST_F(ScreenshotTest, PartlyFilledProgressBars) {
    useFrame(240, 160);
    Scene* scene = show({30, 30, 30, 255});
    const std::string bar = sdltest::writeTestImage("bar.png", 200, 24, gradient);

    ProgressTimer* horizontal = ProgressTimer::create(Sprite::create(bar));
    horizontal->setType(ProgressType::Bar);
    horizontal->setMidpoint({0, 0.5f});
    horizontal->setBarChangeRate({1, 0});
    horizontal->setPercentage(40);
    horizontal->setPosition(120, 130);
    scene->addChild(horizontal);

    ProgressTimer* vertical = ProgressTimer::create(Sprite::create(bar));
    vertical->setType(ProgressType::Bar);
    vertical->setMidpoint({0.5f, 0});
    vertical->setBarChangeRate({0, 1});
    vertical->setPercentage(75);
    vertical->setPosition(120, 95);
    scene->addChild(vertical);

    ProgressTimer* radial = ProgressTimer::create(Sprite::create(sdltest::quadrantImage()));
    radial->setType(ProgressType::Radial);
    radial->setPercentage(30);
    radial->setPosition(120, 42);
    scene->addChild(radial);
    EXPECT_TRUE(sdltest::matchesGolden(frame(), "progress-bars", kTolerance, 20));
}

TEST_F(ScreenshotTest, RenderTextureShowsWhatWasDrawnIntoIt) {
    useFrame(200, 200);
    ASSERT_TRUE(sdltest::addRenderTextureScene(show({90, 90, 90, 255})));
    EXPECT_TRUE(sdltest::matchesGolden(frame(), "render-texture", kTolerance, 30));
}

TEST_F(ScreenshotTest, LetterboxedFrameAt1280By720) {
    useFrame(1280, 720, 960, 640);
    Scene* scene = show({20, 110, 120, 255});
    for (const Point corner : {Point(0, 0), Point(1, 0), Point(0, 1), Point(1, 1)}) {
        Sprite* marker = Sprite::create(sdltest::quadrantImage());
        marker->setAnchorPoint(corner);
        marker->setPosition(corner.x * 960, corner.y * 640);
        scene->addChild(marker);
    }
    Label* label = Label::create("960 x 640", "Arial", 64);
    label->setPosition(480, 320);
    scene->addChild(label);
    EXPECT_TRUE(sdltest::matchesGolden(frame(), "letterbox-1280x720", kTolerance, 30));
}

// Unrotated sprites, glyphs and colour layers take the renderer's rectangle path: they must come
// out as the triangle path draws them, tints, fades, additive blending, scaling, sub-rectangles,
// fractional positions and clipping included.
TEST_F(ScreenshotTest, UnrotatedSpritesTintedFadedAddedScaledAndClipped) {
    useFrame(320, 192);
    sdltest::addUnrotatedSprites(show({40, 48, 72, 255}));
    // The golden image is the triangle path's. Tints, fades and blending match within the
    // tolerance; where the triangle filler samples a scaled or clipped quad it lands a row or a
    // column of texels one texel over (the rectangle copy maps texels exactly), so up to three
    // such lines are outliers.
    EXPECT_TRUE(sdltest::matchesGolden(frame(), "sprites-unrotated", kTolerance, 200));
}

TEST_F(ScreenshotTest, TileFadeTransitionHalfWay) {
    useFrame(240, 160);
    show({200, 40, 40, 255});
    Director& director = Director::shared();
    Scene* next = Scene::create();
    next->addChild(LayerColor::create({40, 40, 200, 255}));
    director.replaceScene(TransitionFadeTR::create(1.0f, next));
    backend->setFrameDrawingSuspended(true);
    for (int i = 0; i < 31; ++i) director.step(1.0f / 60);
    backend->setFrameDrawingSuspended(false);
    ASSERT_TRUE(director.isTransitionRunning());
    EXPECT_TRUE(sdltest::matchesGolden(frame(), "transition-fade-tr-half", kTolerance, 20));
}

}  // namespace
