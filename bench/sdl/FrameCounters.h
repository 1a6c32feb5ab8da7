#pragma once
// Runs a benchmark's frame loop and reports frames per second and triangles drawn per frame.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/backends/sdl/SdlRenderBackend.h"

template <class StepFrame>
void runFrames(benchmark::State& state, const engine::SdlRenderBackend& backend, StepFrame step) {
    const std::uint64_t before = backend.trianglesDrawn();
    for (auto _ : state) step();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles/frame"] = static_cast<double>(backend.trianglesDrawn() - before) /
                                        static_cast<double>(state.iterations());
}
