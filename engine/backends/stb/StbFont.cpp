/*
 * Turns a font file's bytes into glyph measures and coverage through stb_truetype. The bytes must
 * pass a check of their table directory before the library parses them; the parsed state then sits
 * in one heap object that later calls only read. Line metrics, advances and kerning go through
 * integer fixed-point arithmetic in 1/64 pixels, while glyph boxes and drawing use the library's
 * float scale. The measured box may therefore differ from the bitmap that is drawn.
 */
#include "engine/backends/stb/StbFont.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

// The implementation lives here, private to this file, so the headers alone build it anywhere.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace engine {

namespace {

std::uint32_t readU32(const std::string& bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[at + i]); };
    return static_cast<std::uint32_t>(byte(0)) << 24 | static_cast<std::uint32_t>(byte(1)) << 16 |
           static_cast<std::uint32_t>(byte(2)) << 8 | byte(3);
}

// Font files store numbers with the high byte first. The caller must have checked that both bytes
// are inside the string.
std::uint16_t readU16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) << 8 |
                                      static_cast<std::uint8_t>(bytes[at + 1]));
}

// A single font (TrueType or CFF outlines, not a collection) whose table directory lies inside
// the file: stb_truetype reads tables at the offsets the directory gives without checking them.
bool hasSoundTableDirectory(const std::string& bytes) {
    if (bytes.size() < 12) return false;
    const std::uint32_t version = readU32(bytes, 0);
    if (version != 0x00010000u && version != 0x74727565u /* true */ &&
        version != 0x4F54544Fu /* OTTO */)
        return false;
    const std::size_t tables = readU16(bytes, 4);
    // The records follow a 12-byte header, 16 bytes each, so this bound covers every read in the
    // loop below.
    if (tables == 0 || bytes.size() < 12 + tables * 16) return false;
    for (std::size_t i = 0; i < tables; ++i) {
        // Held in 64 bits so the sum cannot wrap: 0xFFFFFFF0 + 0x20 would come to 0x10 in 32 bits
        // and pass the check.
        const std::uint64_t offset = readU32(bytes, 12 + i * 16 + 8);
        const std::uint64_t length = readU32(bytes, 12 + i * 16 + 12);
        if (offset + length > bytes.size()) return false;
    }
    return true;
}

// FreeType's fixed-point steps, so that sizes round as they do there: the 16.16 scale from font
// units to 1/64 pixels, a rounded product with it, and rounding to whole pixels.
std::int64_t scaleFor(int pixels, int unitsPerEm) {
    // Adding half the divisor rounds to nearest. 16 pixels at 2048 units per em give 32768, half
    // of 1/64 pixel per unit. unitsPerEm must not be zero.
    return (static_cast<std::int64_t>(pixels) * 64 * 65536 + unitsPerEm / 2) / unitsPerEm;
}

// Rounds the magnitude and then restores the sign, so halves move away from zero on both sides:
// with scale 32768, 3 gives 2 and -3 gives -2.
int mulFix(int value, std::int64_t scale) {
    const std::int64_t magnitude =
        (std::abs(static_cast<std::int64_t>(value)) * scale + 0x8000) >> 16;
    return static_cast<int>(value < 0 ? -magnitude : magnitude);
}

int ceilPixels(int value26) { return (value26 + 63) >> 6; }  // the shift rounds down

// Clearing the low six bits leaves a multiple of 64: 95 becomes 64 and 96 becomes 128.
int roundToPixel26(int value26) { return (value26 + 32) & -64; }

}  // namespace

// info keeps a pointer into bytes, so the string must not change or move once the font is
// initialised. Living behind a unique_ptr keeps its address fixed.
struct StbFont::Face {
    std::string bytes;
    stbtt_fontinfo info{};
    int unitsPerEm = 2048;
    int ascender = 0, descender = 0, lineGap = 0;
    // The font's grid-fitting ranges (gasp): up to which size (ppem) hinting is on or off.
    std::vector<std::pair<int, bool>> gridFitUpTo;

    // The first range whose limit reaches the size decides, so the table's order matters. A size
    // beyond the last range, or a font without ranges, counts as fitted.
    bool gridFits(int pixels) const {
        for (const auto& [upTo, fits] : gridFitUpTo)
            if (pixels <= upTo) return fits;
        return true;
    }
};

StbFont::StbFont(std::unique_ptr<Face> face) : face_(std::move(face)) {}

// Defined here because the unique_ptr needs the complete Face to delete it.
StbFont::~StbFont() = default;

std::unique_ptr<StbFont> StbFont::fromBytes(std::string bytes) {
    if (!hasSoundTableDirectory(bytes)) return nullptr;
    auto face = std::make_unique<Face>();
    // Moved into place before the data pointer is taken, since moving a string can invalidate
    // pointers into it.
    face->bytes = std::move(bytes);
    const auto* data = reinterpret_cast<const unsigned char*>(face->bytes.data());
    if (stbtt_InitFont(&face->info, data, 0) == 0 || face->info.head <= 0) return nullptr;
    // The units per em are the two bytes at offset 18 of the head table, so 20 bytes of it must be
    // present.
    if (static_cast<std::size_t>(face->info.head) + 20 > face->bytes.size()) return nullptr;
    face->unitsPerEm = readU16(face->bytes, static_cast<std::size_t>(face->info.head) + 18);
    // Also keeps zero out of the division in scaleFor.
    if (face->unitsPerEm < 16) return nullptr;
    stbtt_GetFontVMetrics(&face->info, &face->ascender, &face->descender, &face->lineGap);
    readGridFitting(*face);
    return std::unique_ptr<StbFont>(new StbFont(std::move(face)));
}

void StbFont::readGridFitting(Face& face) {
    const std::string& bytes = face.bytes;
    const std::size_t table =
        stbtt__find_table(reinterpret_cast<stbtt_uint8*>(face.bytes.data()), 0, "gasp");
    // Offset 0 means the font has no such table; the range list then stays empty and gridFits
    // answers true.
    if (table == 0 || table + 4 > bytes.size()) return;
    const std::size_t ranges = readU16(bytes, table + 2);
    if (table + 4 + ranges * 4 > bytes.size()) return;
    for (std::size_t i = 0; i < ranges; ++i) {
        const int upTo = readU16(bytes, table + 4 + i * 4);
        const bool fits = (readU16(bytes, table + 6 + i * 4) & 0x1) != 0;  // GASP_GRIDFIT
        face.gridFitUpTo.emplace_back(upTo, fits);
    }
}

FontMetrics StbFont::metrics(int pixels) const {
    const std::int64_t scale = scaleFor(pixels, face_->unitsPerEm);
    const Face& f = *face_;
    FontMetrics m;
    m.ascent = ceilPixels(mulFix(f.ascender, scale));
    // The descender is normally negative, so subtracting it adds the depth. The sum is scaled once
    // and rounded up once: 1900 and -500 at 16 pixels and 2048 units give 1200/64, hence 19.
    m.height = ceilPixels(mulFix(f.ascender - f.descender, scale));
    m.lineSkip = ceilPixels(mulFix(f.ascender - f.descender + f.lineGap, scale));
    return m;
}

int StbFont::glyphFor(char32_t c) const {
    return stbtt_FindGlyphIndex(&face_->info, static_cast<int>(c));
}

int StbFont::advance(int glyph, int pixels) const {
    int advanceWidth = 0, leftBearing = 0;
    stbtt_GetGlyphHMetrics(&face_->info, glyph, &advanceWidth, &leftBearing);
    // An advance of 1100 units at 16 pixels and 2048 units per em scales to 550, which rounds to
    // 576, or 9 pixels.
    return roundToPixel26(mulFix(advanceWidth, scaleFor(pixels, face_->unitsPerEm)));
}

int StbFont::kerning(int left, int right, int pixels) const {
    const int units = stbtt_GetGlyphKernAdvance(&face_->info, left, right);
    // Unlike the advance, this keeps its fraction of a pixel.
    return units == 0 ? 0 : mulFix(units, scaleFor(pixels, face_->unitsPerEm));
}

namespace {

// The box of a glyph's bitmap: every pixel its outline touches.
GlyphBox bitmapBox(const stbtt_fontinfo& info, int glyph, float scale) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    // The library's y grows downwards from the baseline and GlyphBox's top grows upwards, hence
    // the sign change: y0 = -12 and y1 = 3 give top 12 and 15 rows.
    return GlyphBox{x0, -y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

GlyphBox StbFont::box(int glyph, int pixels) const {
    const float scale = stbtt_ScaleForMappingEmToPixels(&face_->info, static_cast<float>(pixels));
    GlyphBox b = bitmapBox(face_->info, glyph, scale);
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    // A glyph without ink, such as a space, keeps its empty box instead of gaining a row below.
    if (b.rows > 0 && face_->gridFits(pixels) &&
        stbtt_GetGlyphBox(&face_->info, glyph, &xMin, &yMin, &xMax, &yMax) != 0) {
        // Hinting moves horizontal edges onto pixel boundaries (the baseline, the x-height, the
        // tops of capitals, the descenders), so the ink ends on the nearest one.
        b.top = static_cast<int>(std::lround(static_cast<float>(yMax) * scale));
        const int bottom = static_cast<int>(std::lround(static_cast<float>(yMin) * scale));
        // A thin stroke whose two edges round to the same line still takes one row.
        b.rows = std::max(1, b.top - bottom);
    }
    return b;
}

void StbFont::draw(int glyph, int pixels, int pen, int baseline, Image& target) const {
    const float scale = stbtt_ScaleForMappingEmToPixels(&face_->info, static_cast<float>(pixels));
    // Uses the unadjusted box, because the library rasterises into exactly that one; the rows from
    // box() could cut the glyph.
    const GlyphBox b = bitmapBox(face_->info, glyph, scale);
    if (b.width == 0 || b.rows == 0) return;
    const int x = pen + b.left, y = baseline - b.top;
    if (x >= target.width || y >= target.height || x + b.width <= 0 || y + b.rows <= 0) return;
    std::vector<unsigned char> coverage(static_cast<std::size_t>(b.width) * b.rows);
    stbtt_MakeGlyphBitmap(&face_->info, coverage.data(), b.width, b.rows, b.width, scale, scale,
                          glyph);
    // Columns and rows are limited to those landing in the image: a 10-pixel bitmap at x = -3 in a
    // 5-pixel image copies columns 3 to 7.
    const int fromX = std::max(0, -x), toX = std::min(b.width, target.width - x);
    const int fromY = std::max(0, -y), toY = std::min(b.rows, target.height - y);
    for (int row = fromY; row < toY; ++row) {
        const unsigned char* source = coverage.data() + static_cast<std::size_t>(row) * b.width;
        std::uint8_t* out =
            target.rgba.data() + (static_cast<std::size_t>(y + row) * target.width + x) * 4;
        for (int column = fromX; column < toX; ++column) {
            // Only alpha is written, so the caller must have filled the colour channels
            // beforehand.
            std::uint8_t& alpha = out[column * 4 + 3];
            alpha = std::max(alpha, source[column]);
        }
    }
}

}  // namespace engine
