#pragma once
// Image files on stb_image and stb_image_write: PNGs decoded to RGBA8 with straight alpha (no
// other format), PNGs encoded in memory. Decoding trusts nothing: what checkPng refuses (checked
// before any pixel memory is taken) or a damaged image gives nothing.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Image.h"
#include "engine/core/PngCheck.h"

namespace engine {

/// The pixels of an encoded image; nothing when they cannot be decoded.
std::optional<Image> decodeImageBytes(std::string_view bytes);
/// The pixels of an image file (a full path); nothing for a missing or damaged file.
std::optional<Image> decodeImageFile(const std::string& fullPath);
/// The PNG file bytes of an image; nothing for an empty image or when encoding fails.
std::optional<std::string> encodePng(const Image& image);

}  // namespace engine
