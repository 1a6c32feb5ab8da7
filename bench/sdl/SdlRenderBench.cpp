// Frames per second of the software renderer drawing the busy 960 × 640 screen (BusyScene.h) on
// one and on four threads, and the cost of one frame step of the same screen without drawing.
// The counters "fps" are frames per second of wall time.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/sdl/BusyScene.h"
#include "bench/sdl/OffscreenBench.h"
#include "engine/backends/sdl/SdlRenderBackend.h"
#include "engine/director/Director.h"

namespace {

using namespace engine;

class BusyScreen {
  public:
    explicit BusyScreen(int drawThreads) {
        backend_ = startOffscreenDirector(drawThreads);
        Director& director = Director::shared();
        director.runWithScene(benchscene::busyScene());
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
BENCHMARK(BM_BusyScreenStepWithoutDrawing)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->ArgName("threads")
    ->Arg(1);

}  // namespace
