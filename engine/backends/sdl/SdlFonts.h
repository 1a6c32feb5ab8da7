#pragma once
// Text for the SDL backend, on SDL_ttf: font names mapped to the bundled font files, fonts opened
// once per file and size, and text rendered white (labels colour it through vertex colours),
// wrapped and aligned inside a label's box. Font names map to files as FontFiles says. A glyph the
// font lacks draws as the font's missing-glyph box; bad UTF-8 draws as replacement characters.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "engine/core/Render.h"

struct SDL_Surface;

namespace engine {

class SdlFonts {
  public:
    SdlFonts();
    ~SdlFonts();
    SdlFonts(const SdlFonts&) = delete;
    SdlFonts& operator=(const SdlFonts&) = delete;

    /// White text on transparent pixels: with a box, a surface of the box's size with the text
    /// wrapped to its width and aligned in it; without, the text's own size (one line per '\n').
    /// A text with a character its font lacks is drawn in a fallback face (chooseFace).
    /// The caller owns the surface. nullptr when there is nothing to draw (empty text, no font);
    /// pixelSize is always set.
    SDL_Surface* render(const std::string& text, const TextStyle& style, Size* pixelSize);
    /// The size render would give.
    Size measure(const std::string& text, const TextStyle& style);

  private:
    struct Font;
    Font* open(const std::string& fontName, float fontSize);
    /// The face that draws text: own when it has every character, else a fallback face; the
    /// characters the face lacks are taken out of text (chooseFace).
    Font* faceFor(std::string& text, Font* own, float fontSize);
    SDL_Surface* renderNew(const std::string& text, const TextStyle& style, Size* pixelSize);

    std::map<std::pair<std::string, int>, std::unique_ptr<Font>> fonts_;  // (full path, size)
    std::set<std::string> reported_;  // names and files already logged
    // The last measured text, kept for the render that usually follows.
    std::string cachedKey_;
    SDL_Surface* cachedSurface_ = nullptr;
    Size cachedSize_;
};

}  // namespace engine
