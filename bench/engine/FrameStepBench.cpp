// The cost of one frame step of a busy scene, headless: 1,000 sprites each running a repeated
// Sequence(MoveBy, ScaleTo). The goal is under 150 µs per step.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/actions/Actions.h"
#include "engine/backends/headless/Headless.h"
#include "engine/director/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// Builds a grid of endlessly animated sprites in the shared Director over the headless engine,
// then times one fixed-length step per iteration.
void FrameStepOf1000AnimatedSprites(benchmark::State& state) {
    Director& director = Director::shared();
    director.purge();
    FileUtils::shared().setAssetRoot(std::string(LB_SOURCE_DIR) + "/tests/engine/scene/fixtures");
    HeadlessEngine headless = installHeadless(960, 640);
    Scene* scene = Scene::create();
    director.runWithScene(scene);
    const int sprites = static_cast<int>(state.range(0));
    for (int i = 0; i < sprites; ++i) {
        Sprite* sprite = Sprite::create("box.png");
        // Rows hold 40 sprites 24 apart: sprite 999 gets column 39, row 24, so (936, 576), within
        // 960 x 640.
        const int row = i / 40;
        sprite->setPosition(static_cast<float>(i % 40) * 24, static_cast<float>(row) * 24);
        // Seven durations, 0.5 to 1.1, keep the sprites from all switching from move to scale in
        // the same step.
        const float d = 0.5f + static_cast<float>(i % 7) * 0.1f;
        sprite->runAction(RepeatForever::create(Sequence::create(
            MoveBy::create(d, {10, 5}), ScaleTo::create(d, i % 2 == 0 ? 1.5f : 0.5f))));
        scene->addChild(sprite);
    }
    // One step outside the timed loop keeps first-step work out of the measurement.
    director.step(kHeadlessStep);
    for (auto _ : state) director.step(kHeadlessStep);
    state.counters["vertices"] = static_cast<double>(director.lastFrameVertexCount());
    // The Director outlives this function, so the scene and backend are dropped before the local
    // headless engine goes.
    director.purge();
    director.setRenderBackend(nullptr);
}

BENCHMARK(FrameStepOf1000AnimatedSprites)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
