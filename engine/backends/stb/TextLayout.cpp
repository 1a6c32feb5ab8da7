/*
 * Turns text into placed glyphs. Glyphs caches the measurements of each distinct glyph, extentOf
 * and fittingCount walk a pen along a run to find its bounds, and breakLines cuts the text by what
 * fits. layOutText then sizes the image from the lines and places their glyphs in it. Pen
 * positions stay in 1/64 pixels and are rounded down only where whole pixels are needed, so
 * rounding does not build up along a line.
 */
#include "engine/backends/stb/TextLayout.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace engine {

namespace {

bool isDelimiter(char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// 100 (just over 1.5 pixels) gives 1, and -1 gives -1, where dividing by 64 would give 0.
int floorPixels(int value26) { return value26 >> 6; }  // the shift rounds down

// The bounds of a run of glyphs, in pixels from its pen start on the top of its line.
struct Extent {
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    int width() const { return maxX - minX; }
    int height() const { return maxY - minY; }
};

// A line: characters [start, end) of the text.
struct Line {
    std::size_t start = 0, end = 0;
};

// The text's glyphs at one size, each measured once.
class Glyphs {
  public:
    Glyphs(const StbFont& font, int pixels, const std::u32string& text)
        : font_(font), pixels_(pixels), metrics_(font.metrics(pixels)) {
        // One glyph per character, so an index into the text is also an index here; breakLines and
        // layOutText rely on it.
        glyphs_.reserve(text.size());
        for (char32_t c : text) glyphs_.push_back(font.glyphFor(c));
    }

    std::size_t size() const { return glyphs_.size(); }
    const FontMetrics& metrics() const { return metrics_; }
    int glyph(std::size_t i) const { return glyphs_[i]; }

    const GlyphBox& box(std::size_t i) { return measured(glyphs_[i]).box; }
    /// The pen's advance after glyph i of a run ending at end, kerned with the next one.
    int advance(std::size_t i, std::size_t end) {
        // Kerning belongs to a pair, so it is not cached with the glyph; the last glyph of a run
        // gets none.
        const int kerned = i + 1 < end ? font_.kerning(glyphs_[i], glyphs_[i + 1], pixels_) : 0;
        return measured(glyphs_[i]).advance + kerned;
    }

    /// Widens extent by glyph i drawn at pen x (1/64 pixels).
    void include(std::size_t i, int x, Extent& extent) {
        const GlyphBox& b = box(i);
        const int left = floorPixels(x) + b.left;
        const int top = metrics_.ascent - b.top;
        extent.minX = std::min(extent.minX, left);
        extent.maxX = std::max(extent.maxX, left + b.width);
        extent.minY = std::min(extent.minY, top);
        extent.maxY = std::max(extent.maxY, top + b.rows);
    }

  private:
    struct Measured {
        int advance = 0;
        GlyphBox box;
    };
    // The reference stays valid while more glyphs are added, since unordered_map does not move its
    // elements when it grows.
    const Measured& measured(int glyph) {
        auto it = measured_.find(glyph);
        if (it == measured_.end())
            it = measured_
                     .emplace(glyph,
                              Measured{font_.advance(glyph, pixels_), font_.box(glyph, pixels_)})
                     .first;
        return it->second;
    }

    const StbFont& font_;
    int pixels_;
    FontMetrics metrics_;
    std::vector<int> glyphs_;
    std::unordered_map<int, Measured> measured_;
};

// The extent of glyphs [start, end) as one line; it reaches at least to the pen's end and down
// to the font's height.
Extent extentOf(Glyphs& glyphs, std::size_t start, std::size_t end) {
    Extent extent;
    extent.maxY = glyphs.metrics().height;
    int x = 0;
    for (std::size_t i = start; i < end; ++i) {
        glyphs.include(i, x, extent);
        x += glyphs.advance(i, end);
    }
    extent.maxX = std::max(extent.maxX, floorPixels(x));
    return extent;
}

// How many glyphs from start fit in width, each counted by the extent up to its pen end.
int fittingCount(Glyphs& glyphs, std::size_t start, int width) {
    Extent extent;
    int x = 0, count = 0;
    for (std::size_t i = start; i < glyphs.size(); ++i) {
        glyphs.include(i, x, extent);
        x += glyphs.advance(i, glyphs.size());
        const int reach = std::max(extent.maxX, floorPixels(x)) - extent.minX;
        if (reach <= width) ++count;
        if (reach >= width) break;
    }
    return count;
}

std::vector<Line> breakLines(Glyphs& glyphs, const std::u32string& text, int wrapWidth) {
    std::vector<Line> lines;
    const std::size_t n = text.size();
    std::size_t at = 0;
    do {
        Line line{at, n};
        // 0 stands for no limit, as count is at least 1 when compared with it. Hence the floor of
        // 1 when wrapping: a first glyph wider than wrapWidth fits 0 times, which would otherwise
        // lift the limit instead of giving a line of one character.
        const int limit = wrapWidth > 0 ? std::max(1, fittingCount(glyphs, at, wrapWidth)) : 0;
        int count = 0;
        bool endedByNewline = false;
        std::optional<std::size_t> afterBreak;
        while (at < n) {
            const char32_t c = text[at++];
            ++count;
            if (wrapWidth > 0 ? isDelimiter(c) : c == '\n') {
                afterBreak = at;
                if (c == '\n' || c == '\r') {
                    line.end = at - 1;
                    endedByNewline = true;
                    break;
                }
            }
            if (count == limit) break;
        }
        // Goes back to the last break, so the characters after it open the next line: "ab cde"
        // with a limit of 4 stops at 4, returns to 3 and gives "ab " then "cde". At the text's end
        // the rest has fitted, so it stays whole.
        if (afterBreak && at < n) at = *afterBreak;
        if (!endedByNewline) line.end = at;
        lines.push_back(line);
    } while (at < n);
    return lines;
}

int alignedOffset(int width, int lineWidth, HAlign align) {
    switch (align) {
        case HAlign::Left:
            return 0;
        case HAlign::Right:
            return width - lineWidth;
        case HAlign::Center:
            break;
    }
    return width / 2 - lineWidth / 2;
}

}  // namespace

TextLayout layOutText(const StbFont& font, int pixels, const std::u32string& text, int wrapWidth,
                      HAlign align) {
    std::u32string chars;
    chars.reserve(text.size());
    for (char32_t c : text)
        if (c != U'\uFEFF' && c != U'\uFFFE') chars.push_back(c);  // byte-order marks
    Glyphs glyphs(font, pixels, chars);
    const Extent whole = extentOf(glyphs, 0, chars.size());
    TextLayout layout;
    if (chars.empty() || whole.width() == 0) return layout;

    const std::vector<Line> lines = breakLines(glyphs, chars, wrapWidth);
    const int lineSkip = glyphs.metrics().lineSkip;
    layout.lines = static_cast<int>(lines.size());
    // Only the first line can be taller than a line skip: height 22, skip 20 and 3 lines give 22 +
    // 40 = 62.
    layout.height = std::max(whole.height(), lineSkip) + lineSkip * (layout.lines - 1);
    if (wrapWidth > 0) {
        const bool alone = lines.size() == 1 && align == HAlign::Left;
        layout.width = alone ? std::min(wrapWidth, whole.width()) : wrapWidth;
    } else if (lines.size() > 1) {
        for (const Line& line : lines)
            layout.width = std::max(layout.width, extentOf(glyphs, line.start, line.end).width());
    } else {
        layout.width = whole.width();
    }

    for (std::size_t index = 0; index < lines.size(); ++index) {
        const Line& line = lines[index];
        const Extent extent = extentOf(glyphs, line.start, line.end);
        // Subtracting minX keeps ink left of the pen start inside the line's box: width 200,
        // extent 80 and minX -2, centred, start the pen at 2 + 100 - 40 = 62.
        const int left = -extent.minX + alignedOffset(layout.width, extent.width(), align);
        const int top = -extent.minY + static_cast<int>(index) * lineSkip;
        int x = 0;
        for (std::size_t i = line.start; i < line.end; ++i) {
            const GlyphBox& b = glyphs.box(i);
            // Glyphs without pixels, such as spaces, still move the pen but are not listed.
            if (b.width > 0 && b.rows > 0) {
                layout.glyphs.push_back(
                    {glyphs.glyph(i), left + floorPixels(x), top + glyphs.metrics().ascent});
            }
            x += glyphs.advance(i, line.end);
        }
    }
    return layout;
}

}  // namespace engine
