#pragma once
// Text on stb_truetype, laid out as SdlFonts lays it out on SDL_ttf (TextLayout): font names
// mapped to the bundled files as FontFiles says, each file opened once, text rendered white with
// coverage as alpha, wrapped and aligned inside a label's box. A glyph the font lacks draws as
// the font's glyph 0; bad UTF-8 draws as replacement characters; a text ends at its first NUL.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Image.h"
#include "engine/core/Render.h"

namespace engine {

class StbFont;
struct TextLayout;

class StbFonts {
  public:
    StbFonts();
    ~StbFonts();
    StbFonts(const StbFonts&) = delete;
    StbFonts& operator=(const StbFonts&) = delete;

    /// White text on transparent pixels: with a box, an image of the box's size with the text
    /// wrapped to its width and aligned in it; without, the text's own size (one line per '\n').
    /// Nothing when there is nothing to draw (empty text, no font); pixelSize is always set.
    std::optional<Image> render(const std::string& text, const TextStyle& style, Size* pixelSize);
    /// The size render would give.
    Size measure(const std::string& text, const TextStyle& style);

  private:
    struct Placement;
    Placement place(const std::string& text, const TextStyle& style);
    const StbFont* open(const std::string& fontName);

    std::map<std::string, std::unique_ptr<StbFont>> fonts_;  // by full path; null: cannot open
    std::set<std::string> reported_;                         // names and files already logged
};

}  // namespace engine
