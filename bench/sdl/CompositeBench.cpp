// One full-screen 960 × 640 layer of translucent pixels blended over the frame, four ways: SDL's
// rectangle copy plain and with colour and alpha modulation (what a tinted or faded sprite
// needs), and pixman's compositor plain and through a solid mask (the same modulation). The
// plain pixman blend is the machine's limit the frame benchmarks compare themselves with
// (see "layers" in their counters).

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kWidth = 960, kHeight = 640;

// Straight-alpha ARGB pixels, a gradient of alpha so no blitter can take an opaque shortcut.
std::vector<std::uint32_t> translucentPixels() {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t a = 40 + (x + y) % 200;
            pixels[static_cast<std::size_t>(y) * kWidth + x] = a << 24 | 0xc08040u;
        }
    return pixels;
}

void sdlCopy(benchmark::State& state, bool modulated) {
    SDL_Surface* frame =
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frame);
    std::vector<std::uint32_t> pixels = translucentPixels();
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kWidth, kHeight, 32,
                                                            kWidth * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, image);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    if (modulated) {
        SDL_SetTextureColorMod(texture, 255, 200, 120);
        SDL_SetTextureAlphaMod(texture, 200);
    }
    for (auto _ : state) {
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderFlush(renderer);
    }
    SDL_DestroyTexture(texture);
    SDL_FreeSurface(image);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(frame);
}

// pixman composites premultiplied pixels.
std::vector<std::uint32_t> premultiplied(std::vector<std::uint32_t> pixels) {
    for (std::uint32_t& p : pixels) {
        const std::uint32_t a = p >> 24;
        const auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        p = a << 24 | mul(p >> 16 & 255) << 16 | mul(p >> 8 & 255) << 8 | mul(p & 255);
    }
    return pixels;
}

void pixmanOver(benchmark::State& state, bool modulated) {
    std::vector<std::uint32_t> framePixels(static_cast<std::size_t>(kWidth) * kHeight, 0xff203040u);
    std::vector<std::uint32_t> pixels = premultiplied(translucentPixels());
    pixman_image_t* frame =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, framePixels.data(), kWidth * 4);
    pixman_image_t* image =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, pixels.data(), kWidth * 4);
    // The tint (255, 200, 120) at alpha 200, premultiplied, per channel.
    const pixman_color_t tint{200 * 257, static_cast<std::uint16_t>(200 * 200 / 255 * 257),
                              static_cast<std::uint16_t>(120 * 200 / 255 * 257), 200 * 257};
    pixman_image_t* mask = modulated ? pixman_image_create_solid_fill(&tint) : nullptr;
    if (mask != nullptr) pixman_image_set_component_alpha(mask, 1);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, image, mask, frame, 0, 0, 0, 0, 0, 0, kWidth,
                                 kHeight);
        benchmark::DoNotOptimize(framePixels.data());
    }
    if (mask != nullptr) pixman_image_unref(mask);
    pixman_image_unref(image);
    pixman_image_unref(frame);
}

void BM_LayerSdlCopy(benchmark::State& state) { sdlCopy(state, false); }
void BM_LayerSdlCopyTintedFaded(benchmark::State& state) { sdlCopy(state, true); }
void BM_LayerPixmanOver(benchmark::State& state) { pixmanOver(state, false); }
void BM_LayerPixmanOverTintedFaded(benchmark::State& state) { pixmanOver(state, true); }

BENCHMARK(BM_LayerSdlCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LayerSdlCopyTintedFaded)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LayerPixmanOver)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LayerPixmanOverTintedFaded)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
