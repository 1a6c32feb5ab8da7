#pragma once
// Pixels for a GPU backend where there is no SDL (a device): images decoded by stb_image, texts
// rendered by StbFonts (stb_truetype, laid out as the desktop lays them out), PNGs encoded by
// stb_image_write. The stb headers are the only dependency; their implementations are compiled
// into this library with internal linkage.

#include <memory>

#include "engine/core/PixelSource.h"

namespace engine {

class StbFonts;

class StbPixelSource : public PixelSource {
  public:
    StbPixelSource();
    ~StbPixelSource() override;
    StbPixelSource(const StbPixelSource&) = delete;
    StbPixelSource& operator=(const StbPixelSource&) = delete;

    std::optional<Image> decodeImage(const std::string& fullPath) override;
    std::optional<Image> renderText(const std::string& text, const TextStyle& style,
                                    Size* pixelSize) override;
    Size measureText(const std::string& text, const TextStyle& style) override;
    bool writePng(const Image& image, const std::string& path) override;

  private:
    std::unique_ptr<StbFonts> fonts_;
};

}  // namespace engine
