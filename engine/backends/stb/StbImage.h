#pragma once
// Image files on stb_image and stb_image_write: PNGs decoded to RGBA8 with straight alpha (no
// other format), PNGs encoded in memory. Decoding trusts nothing: a file too large, an image over
// kMaxImageSide on a side, chunks running past the file's end or too little pixel data for the
// image (all checked before any pixel memory is taken) or a damaged image gives nothing.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Image.h"

namespace engine {

/// Image files larger than this are not read.
inline constexpr std::size_t kMaxImageFileBytes = 64u << 20;
/// Images wider or taller than this are refused.
inline constexpr int kMaxImageSide = 8192;

/// The pixels of an encoded image; nothing when they cannot be decoded.
std::optional<Image> decodeImageBytes(std::string_view bytes);
/// The pixels of an image file (a full path); nothing for a missing or damaged file.
std::optional<Image> decodeImageFile(const std::string& fullPath);
/// The PNG file bytes of an image; nothing for an empty image or when encoding fails.
std::optional<std::string> encodePng(const Image& image);

}  // namespace engine
