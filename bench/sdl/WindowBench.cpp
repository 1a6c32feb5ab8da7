// The software window as the player meets it: the slot screen in a big win drawn into a window's
// surface and presented, 60 frames a second, at 960 x 640 and 1920 x 1080, beside the bare
// present loop, a window whose renderer (SDL's defaults; OpenGL on X11, which is Mesa's llvmpipe
// on a machine without GPU drivers) only clears and presents at the same pace: the limit the
// window is measured against. The window is on X11 where $DISPLAY is set, else on an Xvfb the
// benchmark starts for itself, else on SDL's dummy video driver (whose present copies nothing);
// the label names the driver and the renderer. Each reports the CPU of the whole process (every
// thread: the band threads, llvmpipe's) per frame (`cpu_ms`) and as a share of one core
// (`core_%`), and how long a frame took from its start to its present (`busy_ms`). Every frame
// is drawn whole, as in a big win.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "bench/sdl/SlotScreen.h"
#include "engine/backends/sdl/SdlRenderBackend.h"
#include "engine/backends/sdl/SdlSystem.h"
#include "engine/backends/sdl/SdlWindow.h"
#include "engine/director/Director.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr auto kFrame = std::chrono::microseconds(16667);

// An Xvfb of this process's own, stopped when the process ends.
class VirtualDisplay {
  public:
    // Starts one where no display is set and Xvfb is installed; DISPLAY then names it.
    static void ensure() { static VirtualDisplay display; }

  private:
    VirtualDisplay() {
        if (std::getenv("DISPLAY") != nullptr) return;
        int ends[2];
        if (pipe(ends) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ends[0]);
            const std::string fd = std::to_string(ends[1]);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ends[1]);
        // Xvfb writes the number of the display it took once it is ready for clients.
        std::string number;
        pollfd ready{ends[0], POLLIN, 0};
        char c = 0;
        while (pid_ > 0 && poll(&ready, 1, 10000) == 1 && read(ends[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(ends[0]);
        if (!number.empty()) setenv("DISPLAY", (":" + number).c_str(), 1);
    }
    ~VirtualDisplay() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }

    pid_t pid_ = -1;
};

// The video driver: X11 where a display is (or could be started), else SDL's dummy driver.
void startVideo() {
    VirtualDisplay::ensure();
    if (std::getenv("DISPLAY") == nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    startSdl(SdlPart::Video);
}

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void drainEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
    }
}

// Runs frame() 60 times a second while the benchmark runs; reports the counters above.
template <class Frame>
void runPaced(benchmark::State& state, Frame frame) {
    const double cpuStart = processCpuSeconds();
    Clock::duration busy{};
    Clock::time_point due = Clock::now();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        drainEvents();
        frame();
        busy += Clock::now() - start;
        due += kFrame;
        std::this_thread::sleep_until(due);
        if (Clock::now() > due + kFrame) due = Clock::now();  // fell behind: no catching up
    }
    const auto frames = static_cast<double>(state.iterations());
    const double cpu = (processCpuSeconds() - cpuStart) / frames;
    state.counters["cpu_ms"] = cpu * 1e3;
    state.counters["core_%"] = cpu * 60 * 100;
    state.counters["busy_ms"] = std::chrono::duration<double, std::milli>(busy).count() / frames;
}

void BM_WindowSlotScreenBigWin(benchmark::State& state) {
    startVideo();
    const auto width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    std::unique_ptr<SdlWindow> window = SdlWindow::open("window benchmark", width, height);
    auto backend = window ? SdlRenderBackend::createForWindow(window->handle()) : nullptr;
    if (!backend || !backend->drawsOnFastPaths()) {
        state.SkipWithError("no window drawn on the software renderer's fast paths here");
        return;
    }
    backend->limitDrawThreads(windowDrawThreads(backend->outputSize()));
    {
        SlotScreen screen(backend);
        if (!screen.ready()) {
            state.SkipWithError("the slot screen of machine 18 could not be built");
            return;
        }
        for (int i = 0; i < 60; ++i) screen.step();  // the big win under way
        runPaced(state, [&] {
            Director::shared().redrawNextFrame();
            screen.step();
        });
        state.SetLabel(std::string(SDL_GetCurrentVideoDriver()) + ", software into the surface, " +
                       std::to_string(backend->drawThreadsInUse()) + " draw threads");
    }
}

void BM_WindowBarePresent(benchmark::State& state) {
    startVideo();
    SDL_Window* window =
        SDL_CreateWindow("bare present", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (renderer == nullptr) {
        state.SkipWithError(SDL_GetError());
        if (window != nullptr) SDL_DestroyWindow(window);
        return;
    }
    runPaced(state, [&] {
        SDL_SetRenderDrawColor(renderer, 30, 40, 50, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    });
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    state.SetLabel(std::string(SDL_GetCurrentVideoDriver()) + ", " + info.name);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
}

// Each runs 3 s: 180 frames, the CPU of the process's other threads included.
BENCHMARK(BM_WindowSlotScreenBigWin)
    ->Args({960, 640})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);
BENCHMARK(BM_WindowBarePresent)
    ->Args({960, 640})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

}  // namespace
