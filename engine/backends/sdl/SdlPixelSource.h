#pragma once
// Pixels for a GPU backend on the desktop: images decoded by SDL_image, texts rendered by SdlFonts
// (SDL_ttf), PNGs written through SDL_image, so a GPU window shows the software renderer's texts.

#include <memory>

#include "engine/core/PixelSource.h"

namespace engine {

class SdlFonts;

class SdlPixelSource : public PixelSource {
  public:
    SdlPixelSource();
    ~SdlPixelSource() override;
    SdlPixelSource(const SdlPixelSource&) = delete;
    SdlPixelSource& operator=(const SdlPixelSource&) = delete;

    std::optional<Image> decodeImage(const std::string& fullPath) override;
    std::optional<Image> renderText(const std::string& text, const TextStyle& style,
                                    Size* pixelSize) override;
    Size measureText(const std::string& text, const TextStyle& style) override;
    bool writePng(const Image& image, const std::string& path) override;

  private:
    std::unique_ptr<SdlFonts> fonts_;
};

}  // namespace engine
