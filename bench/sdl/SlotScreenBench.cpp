// The slot screen of machine 18 during a big win (the banner, its shine and 133 flying coins over
// the reels and controls): frames per second of the software renderer and of the GLES2 backend
// (Mesa's software GL here, each frame waited for), and the cost of one frame step of it without
// drawing. The big win starts again whenever it has played out.

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <string>

#include "bench/sdl/OffscreenBench.h"
#include "bench/sdl/SlotScreen.h"
#include "engine/backends/gles2/Gles2RenderBackend.h"
#include "engine/backends/sdl/SdlPixelSource.h"
#include "engine/backends/sdl/SdlRenderBackend.h"
#include "engine/director/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Scene.h"
#include "game/app/Composition.h"
#include "game/resources/ResourcesManager.h"
#include "game/slot/GameLayer.h"
#include "game/slotscreen/AnimationBigWin.h"
#include "tests/engine/backends/gles2/EglTestContext.h"

namespace {

using namespace engine;

void run(benchmark::State& state, bool draw, int width = 960, int height = 640) {
    SlotScreen screen(nullptr, width, height);
    if (!screen.ready()) {
        state.SkipWithError("the slot screen of machine 18 could not be built");
        return;
    }
    screen.backend().setFrameDrawingSuspended(!draw);
    for (int i = 0; i < 60; ++i) screen.step();  // the big win under way
    runFrames(state, screen.backend(), [&] { screen.step(); });
}

void BM_SlotScreenBigWinSoftwareRenderer(benchmark::State& state) { run(state, true); }
// The same design drawn into a 1920 x 1080 frame (a full-screen window): every copy scaled.
void BM_SlotScreenBigWinSoftwareRenderer1080p(benchmark::State& state) {
    run(state, true, 1920, 1080);
}

void BM_SlotScreenBigWinGles2(benchmark::State& state) {
    std::shared_ptr<Gles2RenderBackend> gles2;
    if (EglContext::shared().ready())
        gles2 = Gles2RenderBackend::createOffscreen(960, 640, std::make_unique<SdlPixelSource>());
    if (!gles2) {
        state.SkipWithError("no GLES2 context here");
        return;
    }
    {
        SlotScreen screen(gles2);
        if (!screen.ready()) {
            state.SkipWithError("the slot screen of machine 18 could not be built");
            return;
        }
        for (int i = 0; i < 60; ++i) screen.step();
        for (auto _ : state) {
            Director::shared().redrawNextFrame();
            screen.step();
            glFinish();
        }
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    }
}
void BM_SlotScreenBigWinStepWithoutDrawing(benchmark::State& state) { run(state, false); }

BENCHMARK(BM_SlotScreenBigWinSoftwareRenderer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SlotScreenBigWinSoftwareRenderer1080p)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SlotScreenBigWinGles2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SlotScreenBigWinStepWithoutDrawing)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
