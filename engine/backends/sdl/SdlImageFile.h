#pragma once
// PNG files for SDL_image, checked first: the file is read whole, refused (one log line) when
// checkPng refuses it, and only then decoded from memory, so no damaged or hostile file makes
// libpng take memory for an image that is not there.

#include <string>

struct SDL_Surface;

namespace engine {

/// The decoded surface of a PNG file (a full path); nullptr for a missing, refused or damaged
/// file. The caller frees the surface.
SDL_Surface* loadPngSurface(const std::string& path);

}  // namespace engine
