/*
 * Walks a PNG's chunks without decoding them, to decide whether a decoder may have the file.
 * checkPng reads the size from the header, works out the least pixel data that size needs, then
 * adds up the IDAT lengths until IEND. Failures go through refuse, which stores the reason if
 * wanted and returns nothing.
 */
#include "engine/core/PngCheck.h"

namespace engine {

namespace {

std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

std::optional<PngSize> refuse(std::string* why, const char* reason) {
    if (why != nullptr) *why = reason;
    return std::nullopt;
}

}  // namespace

std::optional<PngSize> checkPng(std::string_view bytes, std::string* why) {
    static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
    constexpr std::uint64_t kMaxDeflateRatio = 1032;
    if (bytes.size() > kMaxImageFileBytes) return refuse(why, "the file is too large");
    // Eight signature bytes and a 25-byte IHDR chunk (length, type, 13 data bytes, CRC) must be
    // present, which makes the fixed offsets below readable.
    if (bytes.size() < 8 + 25 || bytes.substr(0, 8) != std::string_view(kSignature, 8))
        return refuse(why, "not a PNG file");
    if (bytes.substr(12, 4) != "IHDR" || bigEndian32(bytes, 8) != 13)
        return refuse(why, "no PNG header");
    const std::uint64_t width = bigEndian32(bytes, 16), height = bigEndian32(bytes, 20);
    if (width == 0 || height == 0 || width > static_cast<std::uint64_t>(kMaxImageSide) ||
        height > static_cast<std::uint64_t>(kMaxImageSide))
        return refuse(why, "its width or height is out of range");
    if (width * height > static_cast<std::uint64_t>(kMaxImagePixels))
        return refuse(why, "it has too many pixels");
    const auto depth = static_cast<std::uint8_t>(bytes[24]);
    const auto colourType = static_cast<std::uint8_t>(bytes[25]);
    const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    // Rounded up to whole bytes: 10 pixels of one channel at depth 1 take (10 + 7) / 8 = 2.
    const std::uint64_t rowBytes = (width * channels * depth + 7) / 8;
    const std::uint64_t pixelBytes = height * rowBytes;  // the least the pixel data inflates to
    std::uint64_t packed = 0;
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        const std::uint64_t length = bigEndian32(bytes, at);
        // length is 64 bits wide, so a claimed 4294967295 cannot wrap the sum.
        if (at + 12 + length > bytes.size()) return refuse(why, "a chunk runs past the file's end");
        const std::string_view kind = bytes.substr(at + 4, 4);
        if (kind == "IDAT") packed += length;
        if (kind == "IEND") {
            // 1000 x 1000 RGBA at depth 8 needs 4000000 bytes, so fewer than 3876 packed bytes are
            // refused.
            if (packed * kMaxDeflateRatio < pixelBytes)
                return refuse(why, "too little pixel data for its size");
            return PngSize{static_cast<int>(width), static_cast<int>(height)};
        }
        at += 12 + length;
    }
    return refuse(why, "no end chunk");
}

}  // namespace engine
