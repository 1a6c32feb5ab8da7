// Fuzzes the device's image decoder (stb_image, PNG only): any bytes either decode to an image
// within the side limit whose pixels fill it exactly, or give nothing; never a crash.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/backends/stb/StbImage.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<engine::Image> image =
        engine::decodeImageBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!image) return 0;
    fuzzCheck(image->width > 0 && image->width <= engine::kMaxImageSide, "the width is in range");
    fuzzCheck(image->height > 0 && image->height <= engine::kMaxImageSide,
              "the height is in range");
    fuzzCheck(image->rgba.size() == static_cast<std::size_t>(image->width) * image->height * 4,
              "the pixels fill the image");
    return 0;
}
