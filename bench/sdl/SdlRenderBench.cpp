// Frames per second of the software renderer drawing a busy 960 × 640 screen (a full-screen
// background, 200 turning and fading sprites from an atlas, 40 labels whose numbers change every
// frame, translucent layers), and the cost of one frame step of the same screen without drawing.
// The counters "fps" are frames per second of wall time.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/sdl/OffscreenBench.h"
#include "engine/actions/Actions.h"
#include "engine/backends/sdl/SdlRenderBackend.h"
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

using namespace engine;

constexpr int kSprites = 200;
constexpr int kLabels = 40;

class CountingLabels : public Node {
  public:
    static CountingLabels* create() { return createAutoreleased<CountingLabels>(); }
    bool init() override {
        Node::init();
        for (int i = 0; i < kLabels; ++i) {
            Label* label =
                Label::create("0", "Arial", 24, Size(160, 32), HAlign::Center, VAlign::Center);
            const int row = i / 5;
            label->setPosition(90 + (i % 5) * 190, 80 + row * 64);
            label->setColor({255, 220, 80});
            addChild(label);
        }
        scheduleUpdate();
        return true;
    }
    // Like a win counter rolling up: every label shows a new number every frame.
    void update(float) override {
        ++count_;
        int i = 0;
        for (const RefPtr<Node>& child : getChildren())
            static_cast<Label*>(child.get())->setString(std::to_string(count_ * 37 + i++));
    }

  private:
    long count_ = 0;
};

Scene* busyScene() {
    Scene* scene = Scene::create();
    scene->addChild(Sprite::create("HomeBackground@2x.png"));
    scene->getChildren().back()->setPosition(480, 320);
    SpriteFrameCache::shared().addSpriteFramesWithFile("BonusGame_1-hd.plist");
    const char* frames[] = {"BonusGameScore10.png", "BonusGameScore100.png", "BonusGameScore15.png",
                            "BonusGameScore100Red.png"};
    for (int i = 0; i < kSprites; ++i) {
        Sprite* sprite = Sprite::createWithSpriteFrameName(frames[i % 4]);
        sprite->setPosition(static_cast<float>((i * 97) % 960), static_cast<float>((i * 61) % 640));
        sprite->setScale(0.5f + (i % 3) * 0.25f);
        sprite->runAction(RepeatForever::create(RotateBy::create(2, 360)));
        sprite->runAction(RepeatForever::create(
            Sequence::create(FadeTo::create(0.5f, 80), FadeTo::create(0.5f, 255))));
        if (i % 5 == 0) sprite->setBlendFunc(kBlendAdditive);
        scene->addChild(sprite);
    }
    scene->addChild(LayerColor::create({0, 0, 0, 90}, 960, 120));
    scene->addChild(CountingLabels::create());
    return scene;
}

class BusyScreen {
  public:
    explicit BusyScreen(int drawThreads) {
        backend_ = startOffscreenDirector(drawThreads);
        Director& director = Director::shared();
        director.runWithScene(busyScene());
        for (int i = 0; i < 10; ++i) director.step(1.0f / 60);  // textures and labels made
    }
    ~BusyScreen() {
        Director::shared().purge();
        Director::shared().setRenderBackend(nullptr);
    }
    SdlRenderBackend& backend() { return *backend_; }

  private:
    std::shared_ptr<SdlRenderBackend> backend_;
};

void run(benchmark::State& state, bool draw) {
    BusyScreen screen(static_cast<int>(state.range(0)));
    state.counters["threads"] = screen.backend().drawThreads();
    screen.backend().setFrameDrawingSuspended(!draw);
    runFrames(state, screen.backend(), [] { Director::shared().step(1.0f / 60); });
}

void BM_BusyScreenSoftwareRenderer(benchmark::State& state) { run(state, true); }
void BM_BusyScreenStepWithoutDrawing(benchmark::State& state) { run(state, false); }

// The argument: the threads the frame is drawn on.
BENCHMARK(BM_BusyScreenSoftwareRenderer)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(4);
BENCHMARK(BM_BusyScreenStepWithoutDrawing)->Unit(benchmark::kMicrosecond)->UseRealTime()->Arg(1);

}  // namespace
