#include "engine/backends/stb/StbImage.h"

#include <climits>
#include <cstdint>
#include <memory>

#include "engine/base/Log.h"
#include "engine/core/PngCheck.h"
#include "engine/io/FileUtils.h"

// The implementations live here, private to this file, so the headers alone build them anywhere.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
// PNG alone: every image of the game is one, and the JPEG decoder of this stb_image overruns a
// table on a damaged Huffman table (found by fuzz_image; the input is in its seed corpus).
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 8192
#include <stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace engine {

static_assert(STBI_MAX_DIMENSIONS == kMaxImageSide);

namespace {

struct StbiFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

void freeDecoded(void* pixels) { stbi_image_free(pixels); }

void appendTo(void* context, void* data, int size) {
    if (size > 0) static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
}

}  // namespace

std::optional<Image> decodeImageBytes(std::string_view bytes) {
    if (bytes.size() > static_cast<std::size_t>(INT_MAX) || !checkPng(bytes)) return std::nullopt;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0) return std::nullopt;
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide)
        return std::nullopt;
    std::unique_ptr<stbi_uc, StbiFree> pixels(
        stbi_load_from_memory(data, length, &width, &height, &channels, 4));
    if (!pixels || width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide)
        return std::nullopt;
    Image image;
    image.width = width;
    image.height = height;
    // The decoder's buffer is the image's: the pixels are held once.
    stbi_uc* decoded = pixels.release();
    image.rgba = PixelBuffer::takeOver(decoded, static_cast<std::size_t>(width) * height * 4,
                                       freeDecoded, decoded);
    return image;
}

std::optional<Image> decodeImageFile(const std::string& fullPath) {
    const std::optional<std::string> bytes =
        FileUtils::shared().readFile(fullPath, kMaxImageFileBytes);
    if (!bytes) return std::nullopt;
    std::string why;
    if (!checkPng(*bytes, &why)) {
        log("image: \"%s\" refused: %s", fullPath.c_str(), why.c_str());
        return std::nullopt;
    }
    return decodeImageBytes(*bytes);
}

std::optional<std::string> encodePng(const Image& image) {
    if (image.width <= 0 || image.height <= 0 || image.width > INT_MAX / 4 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        return std::nullopt;
    std::string png;
    const int written = stbi_write_png_to_func(appendTo, &png, image.width, image.height, 4,
                                               image.rgba.data(), image.width * 4);
    if (written == 0 || png.empty()) return std::nullopt;
    return png;
}

}  // namespace engine
