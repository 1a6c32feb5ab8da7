// Idle frames: a screen where nothing changes presents no frame, and whatever changes it (a tap,
// an action, a new texture, an exposed window) is drawn in the very next step; a reset engine
// starts with no frame to compare with. Steps a host calls quiet, in which nothing runs either,
// do not even visit the scene, and say how long they will stay so.

#include <gtest/gtest.h>

#include <limits>
#include <utility>

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/director/EngineContext.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/backends/sdl/SdlTestSupport.h"

using namespace engine;

namespace {

Color4B grey(int, int, int, int) { return {128, 128, 128, 255}; }
Color4B gold(int, int, int, int) { return {250, 200, 40, 255}; }

class IdleFrameTest : public sdltest::OffscreenStage {
  protected:
    void SetUp() override {
        OffscreenStage::SetUp();
        useFrame(240, 160);
        showButton();
    }
    void showButton() {
        scene = Scene::create();
        scene->addChild(LayerColor::create({20, 30, 60, 255}));
        button = MenuItemImage::create(sdltest::writeTestImage("up.png", 60, 40, grey),
                                       sdltest::writeTestImage("down.png", 60, 40, gold));
        button->setPosition(0, 0);  // the menu stands at the centre
        scene->addChild(Menu::create(button));
        Director::shared().runWithScene(scene);
    }
    // Steps a frame and says whether it was presented.
    bool stepPresents() {
        const std::uint64_t before = backend->framesPresented();
        Director::shared().step(1.0f / 60);
        return backend->framesPresented() > before;
    }
    Color4B buttonPixel() {
        const std::optional<Image> image = backend->readFrame();
        return image ? image->pixel(120, 80) : Color4B{};
    }

    Scene* scene = nullptr;
    MenuItemImage* button = nullptr;
};

TEST_F(IdleFrameTest, AnIdleScreenPresentsNothingAndATapDrawsAtOnce) {
    EXPECT_TRUE(stepPresents());  // the first frame
    for (int i = 0; i < 30; ++i) ASSERT_FALSE(stepPresents()) << "idle frame " << i;

    Director::shared().getTouchDispatcher().touchBegan(1, {120, 80});
    EXPECT_TRUE(stepPresents());
    EXPECT_EQ(buttonPixel(), (Color4B{250, 200, 40, 255}));  // pressed
    EXPECT_FALSE(stepPresents());
    Director::shared().getTouchDispatcher().touchEnded(1, {120, 80});
    EXPECT_TRUE(stepPresents());
    EXPECT_EQ(buttonPixel(), (Color4B{128, 128, 128, 255}));
}

TEST_F(IdleFrameTest, ActionsNewTexturesAndExposureDrawAgain) {
    stepPresents();
    button->runAction(MoveBy::create(0.1f, {10, 0}));
    int presented = 0;
    for (int i = 0; i < 6; ++i) presented += stepPresents();
    EXPECT_EQ(presented, 6);                     // every frame of the move
    for (int i = 0; i < 3; ++i) stepPresents();  // the move's last frame, then still
    EXPECT_FALSE(stepPresents());

    Sprite* added = Sprite::create(sdltest::quadrantImage());  // a texture made between steps
    added->setVisible(false);
    scene->addChild(added);
    EXPECT_TRUE(stepPresents());
    EXPECT_FALSE(stepPresents());

    Director::shared().redrawNextFrame();  // the window was exposed
    EXPECT_TRUE(stepPresents());
    EXPECT_FALSE(stepPresents());
    backend->setFrameDrawingSuspended(true);  // a catch-up step draws nothing...
    button->setPosition(40, 40);
    stepPresents();
    backend->setFrameDrawingSuspended(false);
    button->setPosition(0, 0);  // ...so the frame it skipped is no reference
    EXPECT_TRUE(stepPresents());
}

TEST_F(IdleFrameTest, QuietStepsVisitNothingUntilSomethingRuns) {
    Director& director = Director::shared();
    const auto quietStep = [&] {
        const std::uint64_t presented = backend->framesPresented();
        const unsigned long long recorded = director.getFramesRecorded();
        director.step(1.0f / 60, /*hostQuiet=*/true);
        return std::make_pair(director.getFramesRecorded() > recorded,
                              backend->framesPresented() > presented);
    };
    using Outcome = std::pair<bool, bool>;  // visited, presented
    const Outcome still{false, false}, drawn{true, true};
    EXPECT_EQ(quietStep(), drawn);  // the first frame
    for (int i = 0; i < 10; ++i) ASSERT_EQ(quietStep(), still) << "quiet step " << i;
    EXPECT_EQ(director.quietSecondsAhead(), std::numeric_limits<double>::infinity());

    // A timer: quiet until the step that runs it, which draws what it changed.
    director.getScheduler().schedule([this](float) { button->setPosition(20, 0); }, scene, 0, 0,
                                     0.1f, false, "move");
    EXPECT_EQ(quietStep(), still);
    EXPECT_NEAR(director.quietSecondsAhead(), 0.1 - 1.0 / 60, 1e-3);
    int steps = 2;
    while (quietStep() == still && steps < 60) ++steps;
    EXPECT_EQ(steps, 6);  // 0.1 s
    EXPECT_EQ(director.quietSecondsAhead(), 0);

    // An action runs every step.
    button->runAction(MoveBy::create(0.05f, {10, 0}));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(quietStep(), drawn) << "moving " << i;
    // Its last step draws where it ends; then all is still.
    while (director.getActionManager().numberOfRunningActions() > 0) quietStep();
    EXPECT_EQ(quietStep(), still);

    // A tap reaches the game from outside: its step is not quiet, and draws at once.
    director.getTouchDispatcher().touchBegan(1, {140, 80});
    EXPECT_TRUE(stepPresents());
    EXPECT_EQ(buttonPixel(), (Color4B{250, 200, 40, 255}));
    EXPECT_EQ(quietStep(), still);

    // A texture made between steps, and an exposed window, are looked at again.
    Sprite* added = Sprite::create(sdltest::quadrantImage());
    added->setVisible(false);
    scene->addChild(added);
    EXPECT_EQ(quietStep(), drawn);
    director.redrawNextFrame();
    EXPECT_EQ(quietStep(), drawn);
    EXPECT_EQ(quietStep(), still);
}

TEST_F(IdleFrameTest, AnEngineResetForgetsTheFramesItPresented) {
    EXPECT_TRUE(stepPresents());
    EXPECT_FALSE(stepPresents());

    engineContext().reset();  // the director loses its backend and its recorded frames
    EXPECT_EQ(Director::shared().getFramesPresented(), 0u);
    FileUtils::shared().setAssetRoot(std::string(LB_SOURCE_DIR) + "/assets");
    backend.reset();
    useFrame(240, 160);  // a new backend, whose texture handles start again from the first
    showButton();
    EXPECT_TRUE(stepPresents()) << "the same picture on a new backend is drawn";
    EXPECT_EQ(buttonPixel(), (Color4B{128, 128, 128, 255}));
    EXPECT_FALSE(stepPresents());
}

}  // namespace
