#pragma once
// One font file on stb_truetype, measured at whole pixel sizes the way FreeType measures a hinted
// TrueType font (the desktop's text goes through FreeType, so labels lay out alike): metrics
// rounded up from the fixed-point scale, advances rounded to whole pixels, kerning from the
// font's tables. stb_truetype trusts the font it reads, so every table it reads is checked first
// (FontCheck.h) and a font that fails is refused.

#include <memory>
#include <string>

#include "engine/core/Image.h"

namespace engine {

/// A glyph's ink at one size: where it sits from the pen position on the baseline (left, and top
/// upwards) and its size in pixels.
struct GlyphBox {
    int left = 0, top = 0, width = 0, rows = 0;
};

/// A font's vertical metrics at one size, in pixels.
struct FontMetrics {
    int ascent = 0;    ///< baseline below the top of a line
    int height = 0;    ///< ascent to descent
    int lineSkip = 0;  ///< from one line to the next (ascent to descent plus the line gap)
};

class StbFont {
  public:
    /// The font in a font file's bytes; nullptr when they are not a sound font stb_truetype can
    /// read, with what is wrong in *fault when given.
    static std::unique_ptr<StbFont> fromBytes(std::string bytes, std::string* fault = nullptr);
    ~StbFont();
    StbFont(const StbFont&) = delete;
    StbFont& operator=(const StbFont&) = delete;

    FontMetrics metrics(int pixels) const;
    /// The glyph of a character; 0 (the font's missing-glyph box) when it has none.
    int glyphFor(char32_t c) const;
    /// The pen's advance after a glyph, in 1/64 pixels (whole pixels, as hinting gives them).
    int advance(int glyph, int pixels) const;
    /// The kerning between two glyphs, in 1/64 pixels.
    int kerning(int left, int right, int pixels) const;
    /// The ink's box as hinting gives it, for measuring: its top and bottom on whole pixels at
    /// the sizes the font asks to be hinted at.
    GlyphBox box(int glyph, int pixels) const;
    /// Draws a glyph's coverage as the alpha of white pixels with the pen at x on the baseline at
    /// y, cut at the image's edges; where glyphs overlap the greater coverage stays.
    void draw(int glyph, int pixels, int x, int baseline, Image& target) const;

  private:
    struct Face;
    explicit StbFont(std::unique_ptr<Face> face);
    static void readGridFitting(Face& face);
    std::unique_ptr<Face> face_;
};

}  // namespace engine
