#pragma once
// Where a backend that draws on a GPU gets the pixels it uploads, and how it writes them out:
// image files decoded, texts rendered and measured, PNGs encoded. The desktop's comes from SDL
// (SDL_image, SDL_ttf); a device without SDL brings its own. Every call comes from the main
// thread.

#include <optional>
#include <string>

#include "engine/core/Image.h"
#include "engine/core/Render.h"

namespace engine {

class PixelSource {
  public:
    virtual ~PixelSource() = default;

    /// The pixels of an image file (a full path); nothing for a missing or damaged file (the
    /// texture cache logs it).
    virtual std::optional<Image> decodeImage(const std::string& fullPath) = 0;
    /// White text on transparent pixels, coloured later through vertex colours: with a box, an
    /// image of the box's size with the text wrapped to its width and aligned in it; without,
    /// the text's own size (one line per '\n'). pixelSize is always set, to the size the label
    /// lays out with; nothing when there is nothing to draw (empty text, no font).
    virtual std::optional<Image> renderText(const std::string& text, const TextStyle& style,
                                            Size* pixelSize) = 0;
    /// The size renderText would give.
    virtual Size measureText(const std::string& text, const TextStyle& style) = 0;
    /// Writes pixels as a PNG file; false, with one log line, when it cannot (a full disk too).
    virtual bool writePng(const Image& image, const std::string& path) = 0;
};

}  // namespace engine
