/*
 * Forwards each request to the shared image functions or to its own SdlFonts, starting SDL's core
 * part on construction. Surfaces become images here, so callers never free one.
 */
#include "engine/backends/sdl/SdlPixelSource.h"

#include <SDL.h>

#include "engine/backends/sdl/SdlFonts.h"
#include "engine/backends/sdl/SdlRenderBackend.h"
#include "engine/backends/sdl/SdlSystem.h"

namespace engine {

SdlPixelSource::SdlPixelSource() : fonts_(std::make_unique<SdlFonts>()) { startSdl(SdlPart::Core); }

SdlPixelSource::~SdlPixelSource() = default;

std::optional<Image> SdlPixelSource::decodeImage(const std::string& fullPath) {
    return loadImageFile(fullPath);
}

std::optional<Image> SdlPixelSource::renderText(const std::string& text, const TextStyle& style,
                                                Size* pixelSize) {
    Size size;
    SDL_Surface* surface = fonts_->render(text, style, &size);
    // Written even when no surface came back, because an empty text still has a height.
    if (pixelSize != nullptr) *pixelSize = size;
    return imageTakingSurface(surface);
}

Size SdlPixelSource::measureText(const std::string& text, const TextStyle& style) {
    return fonts_->measure(text, style);
}

bool SdlPixelSource::writePng(const Image& image, const std::string& path) {
    return saveImagePng(image, path);
}

}  // namespace engine
