#pragma once
// Text for the SDL backend, on SDL_ttf: font names mapped to the bundled font files, fonts opened
// once per file and size, and text rendered white (labels colour it through vertex colours),
// wrapped and aligned inside a label's box. The font named "Arial" maps to the bundled,
// metric-compatible Liberation Sans. A glyph the font lacks draws as the font's missing-glyph
// box; bad UTF-8 draws as replacement characters.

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
    /// The bundled fonts, relative to the asset root.
    static constexpr char kRegularFont[] = "fonts/LiberationSans-Regular.ttf";
    static constexpr char kBoldFont[] = "fonts/LiberationSans-Bold.ttf";
    /// Longer texts are cut to this many bytes (logged): nothing on a screen needs more.
    static constexpr std::size_t kMaxTextBytes = 16 * 1024;
    /// Rendered text never exceeds this many pixels on a side.
    static constexpr int kMaxTextPixels = 4096;

    SdlFonts();
    ~SdlFonts();
    SdlFonts(const SdlFonts&) = delete;
    SdlFonts& operator=(const SdlFonts&) = delete;

    /// The font file (relative to the asset root, or as given) a font name maps to: "Arial" and
    /// its plain variants to the regular face, bold variants to the bold one, a name ending in
    /// ".ttf" or ".otf" to that file; any other name falls back to the regular face.
    static std::string fontFileFor(const std::string& fontName);

    /// White text on transparent pixels: with a box, a surface of the box's size with the text
    /// wrapped to its width and aligned in it; without, the text's own size (one line per '\n').
    /// The caller owns the surface. nullptr when there is nothing to draw (empty text, no font);
    /// pixelSize is always set.
    SDL_Surface* render(const std::string& text, const TextStyle& style, Size* pixelSize);
    /// The size render would give.
    Size measure(const std::string& text, const TextStyle& style);

  private:
    struct Font;
    Font* open(const std::string& fontName, float fontSize);
    SDL_Surface* renderNew(const std::string& text, const TextStyle& style, Size* pixelSize);

    std::map<std::pair<std::string, int>, std::unique_ptr<Font>> fonts_;  // (full path, size)
    std::set<std::string> reported_;  // names and files already logged
    // The last measured text, kept for the render that usually follows.
    std::string cachedKey_;
    SDL_Surface* cachedSurface_ = nullptr;
    Size cachedSize_;
};

}  // namespace engine
