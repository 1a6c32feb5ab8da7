#pragma once
// What the SDL benchmarks share: an offscreen director over the game's assets, and a frame loop
// that reports frames per second, triangles and rectangles drawn per frame, the layers of
// overdraw (pixels covered ÷ the frame's pixels), the machine's limit for that many layers
// (pixman blending one translucent full-screen layer, measured in the same run, times the layers)
// and the ratio of the frame's time to that limit.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/backends/sdl/SdlRenderBackend.h"
#include "engine/director/Director.h"
#include "engine/io/FileUtils.h"

/// Points the director at backend over the shipped assets: its frame (the backend's output size)
/// shows the 960 x 640 design.
inline void startDirector(const std::shared_ptr<engine::SdlRenderBackend>& backend) {
    engine::FileUtils::shared().setAssetRoot(std::string(LB_SOURCE_DIR) + "/assets");
    engine::Director& director = engine::Director::shared();
    director.setRenderBackend(backend);
    if (!backend) return;
    const engine::Size output = backend->outputSize();
    director.setFrameSize(output.width, output.height);
    director.setDesignResolution(960, 640, engine::ResolutionPolicy::ShowAll);
}

/// startDirector with an offscreen software renderer drawing on drawThreads threads (0: the
/// renderer's default), a frame of width x height pixels.
inline std::shared_ptr<engine::SdlRenderBackend> startOffscreenDirector(int drawThreads = 0,
                                                                        int width = 960,
                                                                        int height = 640) {
    auto backend = engine::SdlRenderBackend::createOffscreen(width, height, drawThreads);
    startDirector(backend);
    return backend;
}

/// Seconds pixman takes to blend one translucent 960 x 640 layer over another (the best of a
/// few tries): memory speed with SIMD, the floor for a software frame.
inline double fullScreenBlendSeconds() {
    constexpr int w = 960, h = 640;
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(w) * h, 0xff203040u);
    std::vector<std::uint32_t> layer(frame.size());
    for (std::size_t i = 0; i < layer.size(); ++i) {
        const std::uint32_t a = 40 + i % 200;  // premultiplied grey at varying alpha
        layer[i] = a << 24 | (a / 2) << 16 | (a / 2) << 8 | (a / 2);
    }
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, frame.data(), w * 4);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, layer.data(), w * 4);
    double best = 1e9;
    for (int i = 0; i < 20; ++i) {
        const auto start = std::chrono::steady_clock::now();
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, w, h);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
    return best;
}

template <class StepFrame>
void runFrames(benchmark::State& state, const engine::SdlRenderBackend& backend, StepFrame step) {
    const double blend = fullScreenBlendSeconds();
    const std::uint64_t triangles = backend.trianglesDrawn(), rects = backend.rectsDrawn();
    const double pixels = backend.pixelsCovered();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        engine::Director::shared().redrawNextFrame();  // drawn even where nothing moved
        step();
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const auto frames = static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["triangles/frame"] =
        static_cast<double>(backend.trianglesDrawn() - triangles) / frames;
    state.counters["rects/frame"] = static_cast<double>(backend.rectsDrawn() - rects) / frames;
    const engine::Size output = backend.outputSize();
    const double layers = (backend.pixelsCovered() - pixels) / frames /
                          (static_cast<double>(output.width) * output.height);
    state.counters["layers"] = layers;
    if (layers > 0) {
        state.counters["limit_ms"] = layers * blend * 1e3;
        state.counters["frame/limit"] = took.count() / frames / (layers * blend);
    }
}
