// One translucent layer turned by 10 degrees and covering the whole 960 × 640 frame, drawn as
// two triangles by the triangle blitter's span loops: the scalar one and the widest this
// processor runs (eight pixels at a time with AVX2), in the normal and the additive blend, faded.
// The counter "pixels" is pixels drawn per second; BM_LayerPixmanOverTintedFaded is a faded layer
// upright, through pixman. And a translucent full-screen fill (a dialog's dimming) by SDL's
// blended rectangle fill and by blitFill, whose pixels are the same.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/backends/sdl/GeometryClip.h"
#include "engine/backends/sdl/TriangleBlitter.h"

namespace {

using namespace engine;

constexpr int kWidth = 960, kHeight = 640, kTexels = 256;

std::vector<ClipVertex> turnedLayer() {
    const float rad = 10 * 3.14159265f / 180, cs = std::cos(rad), sn = std::sin(rad);
    const float hw = kWidth * 0.75f, hh = kHeight * 0.8f;  // past the frame's corners when turned
    const auto at = [&](float x, float y, float u, float v) {
        ClipVertex p;
        p.x = kWidth / 2.0f + x * cs - y * sn;
        p.y = kHeight / 2.0f + x * sn + y * cs;
        p.u = u;
        p.v = v;
        p.a = 200;
        return p;
    };
    const ClipVertex bl = at(-hw, hh, 0, 1), br = at(hw, hh, 1, 1), tl = at(-hw, -hh, 0, 0),
                     tr = at(hw, -hh, 1, 0);
    const std::vector<ClipVertex> quad = {bl, br, tl, tl, br, tr};
    std::vector<ClipVertex> clipped;
    clipTriangles(quad.data(), 6, Rect(0, 0, kWidth, kHeight), clipped);
    return clipped;
}

void blit(benchmark::State& state, BlitSpans spans, BlitBlend blend) {
    if (spans == BlitSpans::Widest && !wideBlitSpans()) {
        state.SkipWithError("no wide span loop on this processor");
        return;
    }
    SDL_Surface* frame =
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(frame, nullptr, 0xff203040u);
    std::vector<std::uint32_t> texels(kTexels * kTexels);
    for (std::size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<std::uint32_t>(40 + i * 7 % 216) << 24 | 0xc08040u;
    const BlitTexture texture{texels.data(), kTexels, kTexels};
    const std::vector<ClipVertex> triangles = turnedLayer();
    for (auto _ : state) {
        for (std::size_t i = 0; i + 2 < triangles.size(); i += 3)
            blitTriangle(texture, &triangles[i], blend, frame, spans);
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = benchmark::Counter(
        static_cast<double>(kWidth) * kHeight * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
    SDL_FreeSurface(frame);
}

void BM_TurnedLayerScalar(benchmark::State& state) {
    blit(state, BlitSpans::Scalar, BlitBlend::Normal);
}
void BM_TurnedLayerWide(benchmark::State& state) {
    blit(state, BlitSpans::Widest, BlitBlend::Normal);
}
void BM_TurnedLayerScalarAdditive(benchmark::State& state) {
    blit(state, BlitSpans::Scalar, BlitBlend::Additive);
}
void BM_TurnedLayerWideAdditive(benchmark::State& state) {
    blit(state, BlitSpans::Widest, BlitBlend::Additive);
}

void fill(benchmark::State& state, bool bySdl) {
    SDL_Surface* frame =
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(frame, nullptr, 0xff203040u);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frame);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 90);
    for (auto _ : state) {
        if (bySdl) {
            SDL_RenderFillRect(renderer, nullptr);
            SDL_RenderFlush(renderer);
        } else {
            blitFill(0x5a000000u, 0, 0, kWidth, kHeight, BlitBlend::Normal, frame);
        }
        benchmark::ClobberMemory();
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(frame);
}

void BM_FillSdl(benchmark::State& state) { fill(state, true); }
void BM_FillBlit(benchmark::State& state) { fill(state, false); }

BENCHMARK(BM_FillSdl)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FillBlit)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TurnedLayerScalar)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TurnedLayerWide)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TurnedLayerScalarAdditive)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TurnedLayerWideAdditive)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
