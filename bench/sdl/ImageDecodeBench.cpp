// Decoding the game's largest image (the symbols' sheet of machine 18, 1986 x 918 RGBA) into an
// Image on either backend: SDL_image, as the desktop's GPU window gets its pixels, and stb_image,
// as the device does. Run one filter alone under /usr/bin/time -v for the peak memory decoding
// takes: the decoded pixels are held once, in the Image.

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "engine/backends/sdl/SdlPixelSource.h"
#include "engine/backends/stb/StbImage.h"

namespace {

const std::string kSheet =
    std::string(LB_SOURCE_DIR) + "/assets/Slot18_iPhoneRetina3.5/Game17-hd.png";

template <class Decode>
void decodeEach(benchmark::State& state, Decode decode) {
    for (auto _ : state) {
        std::optional<engine::Image> image = decode();
        if (!image) {
            state.SkipWithError("the sheet cannot be decoded");
            return;
        }
        benchmark::DoNotOptimize(image->rgba.data());
    }
    state.counters["pixels"] = static_cast<double>(decode()->rgba.size()) / 4;
}

void BM_DecodeSheetSdl(benchmark::State& state) {
    engine::SdlPixelSource sdl;
    decodeEach(state, [&] { return sdl.decodeImage(kSheet); });
}

void BM_DecodeSheetStb(benchmark::State& state) {
    decodeEach(state, [] { return engine::decodeImageFile(kSheet); });
}

BENCHMARK(BM_DecodeSheetSdl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeSheetStb)->Unit(benchmark::kMillisecond);

}  // namespace
