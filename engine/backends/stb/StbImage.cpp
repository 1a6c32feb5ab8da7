#include "engine/backends/stb/StbImage.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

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

std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// A PNG whose chunks all lie inside the file, up to its end chunk, with enough pixel data to
// inflate to the image its header claims (deflate packs at most 1032 bytes into one). stb_image
// takes memory for a chunk's claimed length, and for the claimed image, before it finds out that
// the data is not there: a damaged file could ask for gigabytes.
bool pngIsPlausible(std::string_view bytes) {
    static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
    constexpr std::uint64_t kMaxDeflateRatio = 1032;
    if (bytes.size() < 8 + 25 || bytes.substr(0, 8) != std::string_view(kSignature, 8))
        return false;
    if (bytes.substr(12, 4) != "IHDR" || bigEndian32(bytes, 8) != 13) return false;
    const std::uint64_t width = bigEndian32(bytes, 16), height = bigEndian32(bytes, 20);
    const auto depth = static_cast<std::uint8_t>(bytes[24]);
    const auto colourType = static_cast<std::uint8_t>(bytes[25]);
    const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    const std::uint64_t rowBytes = (width * channels * depth + 7) / 8;
    const std::uint64_t pixelBytes = height * rowBytes;  // the least the pixel data inflates to
    std::uint64_t packed = 0;
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        const std::uint64_t length = bigEndian32(bytes, at);
        if (at + 12 + length > bytes.size()) return false;
        const std::string_view kind = bytes.substr(at + 4, 4);
        if (kind == "IDAT") packed += length;
        if (kind == "IEND") return packed * kMaxDeflateRatio >= pixelBytes;
        at += 12 + length;
    }
    return false;
}

void appendTo(void* context, void* data, int size) {
    if (size > 0) static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
}

}  // namespace

std::optional<Image> decodeImageBytes(std::string_view bytes) {
    if (bytes.size() > static_cast<std::size_t>(INT_MAX) || !pngIsPlausible(bytes))
        return std::nullopt;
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
    image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    std::memcpy(image.rgba.data(), pixels.get(), image.rgba.size());
    return image;
}

std::optional<Image> decodeImageFile(const std::string& fullPath) {
    const std::optional<std::string> bytes =
        FileUtils::shared().readFile(fullPath, kMaxImageFileBytes);
    if (!bytes) return std::nullopt;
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
