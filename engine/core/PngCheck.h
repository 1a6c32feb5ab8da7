#pragma once
// What an image decoder may be handed: a PNG checked before any pixel memory is taken. Decoders
// (libpng through SDL_image, stb_image) take memory for the image a header claims, and for a
// chunk's claimed length, before they find out that the data is not there, so a damaged or
// hostile file of a few kilobytes could ask for gigabytes. Every backend checks with this first.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Image files larger than this are not read.
inline constexpr std::size_t kMaxImageFileBytes = 64u << 20;
/// Images wider or taller than this are refused.
inline constexpr int kMaxImageSide = 8192;
/// Images of more pixels than this are refused: 64 MiB as RGBA (the game's largest has 1.9 M).
inline constexpr std::int64_t kMaxImagePixels = 4096 * 4096;

/// The size a PNG's header claims.
struct PngSize {
    int width = 0, height = 0;
};

/// The size of a PNG whose chunks all lie inside the file up to its end chunk, whose pixel data
/// can inflate to the image its header claims (deflate packs at most 1032 bytes into one), and
/// whose size is within kMaxImageSide and kMaxImagePixels; nothing otherwise, and *why (when
/// given) says what is wrong.
std::optional<PngSize> checkPng(std::string_view bytes, std::string* why = nullptr);

}  // namespace engine
