#pragma once
// What the SDL benchmarks share: an offscreen director over the game's assets, and a frame loop
// that reports frames per second and triangles drawn per frame.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/backends/sdl/SdlRenderBackend.h"
#include "engine/core/Director.h"
#include "engine/io/FileUtils.h"

/// Points the director at a 960 x 640 offscreen software renderer over the shipped assets.
inline std::shared_ptr<engine::SdlRenderBackend> startOffscreenDirector() {
    engine::FileUtils::shared().setAssetRoot(std::string(LB_SOURCE_DIR) + "/assets");
    auto backend = engine::SdlRenderBackend::createOffscreen(960, 640);
    engine::Director& director = engine::Director::shared();
    director.setRenderBackend(backend);
    director.setFrameSize(960, 640);
    director.setDesignResolution(960, 640, engine::ResolutionPolicy::ShowAll);
    return backend;
}

template <class StepFrame>
void runFrames(benchmark::State& state, const engine::SdlRenderBackend& backend, StepFrame step) {
    const std::uint64_t before = backend.trianglesDrawn();
    for (auto _ : state) step();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles/frame"] = static_cast<double>(backend.trianglesDrawn() - before) /
                                        static_cast<double>(state.iterations());
}
