#pragma once
// Where each glyph of a text goes, laid out as the desktop's SDL_ttf lays out wrapped text, so a
// label breaks into the same lines on every backend:
// - without a wrap width, lines break only at '\n'; with one, a line takes the characters whose
//   extent fits the width and breaks after its last space, tab or newline among them ('\r' and
//   '\n' always break), inside a word only when the line has no such break (at least one
//   character a line);
// - a line keeps the spaces it breaks after, and is aligned by its extent within the text's width
//   (the longest line without a wrap width, the wrap width with one; a single left-aligned line
//   is only as wide as it is);
// - the text is one line skip a line high (at least its glyphs' height for the first), and a
//   line's glyphs sit one ascent below its top.

#include <string>
#include <vector>

#include "engine/backends/stb/StbFont.h"
#include "engine/core/Render.h"

namespace engine {

/// A glyph placed in the text's image: its pen position on its baseline.
struct PlacedGlyph {
    int glyph = 0;
    int x = 0, baseline = 0;
};

struct TextLayout {
    int width = 0, height = 0;  ///< 0 wide when nothing in the text has a width
    int lines = 0;
    std::vector<PlacedGlyph> glyphs;
};

/// The layout of text in font at a pixel size; wrapWidth 0 for none.
TextLayout layOutText(const StbFont& font, int pixels, const std::u32string& text, int wrapWidth,
                      HAlign align);

}  // namespace engine
