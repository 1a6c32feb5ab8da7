// The mix's limiter on one of SDL_mixer's buffers (2048 stereo frames, 46 ms at 44.1 kHz) of a
// loud sum, so the gain works all the time: its share of the audio thread.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/backends/sdl/MixLimiter.h"

namespace {

void BM_MixLimiterBuffer(benchmark::State& state) {
    constexpr std::size_t kFrames = 2048;
    engine::MixLimiter::Options options;
    options.makeUpGain = 2;
    engine::MixLimiter limiter(options);
    std::vector<float> source(2 * kFrames);
    for (std::size_t i = 0; i < kFrames; ++i) {
        const float v = 0.9f * std::sin(0.03f * static_cast<float>(i)) +
                        0.5f * std::sin(0.11f * static_cast<float>(i));
        source[2 * i] = source[2 * i + 1] = v;
    }
    std::vector<float> buffer;
    for (auto _ : state) {
        buffer = source;
        limiter.process(buffer.data(), kFrames);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kFrames));
}
BENCHMARK(BM_MixLimiterBuffer);

}  // namespace
