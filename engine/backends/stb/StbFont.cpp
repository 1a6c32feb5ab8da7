#include "engine/backends/stb/StbFont.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/backends/stb/FontCheck.h"

// The implementation lives here, private to this file, so the headers alone build it anywhere.
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace engine {

namespace {

// Font files store numbers with the high byte first. The caller must have checked that both bytes
// are inside the string.
std::uint16_t readU16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) << 8 |
                                      static_cast<std::uint8_t>(bytes[at + 1]));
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

// How many ems a glyph's ink may span in either direction and be drawn.
constexpr int kMaxInkEms = 8;

}  // namespace

struct StbFont::Face {
    std::string bytes;
    stbtt_fontinfo info{};
    int unitsPerEm = 2048;
    int ascender = 0, descender = 0, lineGap = 0;
    // The font's grid-fitting ranges (gasp): up to which size (ppem) hinting is on or off.
    std::vector<std::pair<int, bool>> gridFitUpTo;

    // A glyph of the font, or the missing-glyph box for an index past its glyphs (a cmap may
    // name any): stb_truetype reads the metrics of any index it is given.
    int known(int glyph) const { return glyph >= 0 && glyph < info.numGlyphs ? glyph : 0; }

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

std::unique_ptr<StbFont> StbFont::fromBytes(std::string bytes, std::string* fault) {
    std::string why = fontFault(bytes);
    if (!why.empty()) {
        if (fault) *fault = std::move(why);
        return nullptr;
    }
    auto face = std::make_unique<Face>();
    face->bytes = std::move(bytes);
    const auto* data = reinterpret_cast<const unsigned char*>(face->bytes.data());
    if (stbtt_InitFont(&face->info, data, 0) == 0) {
        if (fault) *fault = "not a font stb_truetype reads";
        return nullptr;
    }
    face->unitsPerEm = readU16(face->bytes, static_cast<std::size_t>(face->info.head) + 18);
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
    return face_->known(stbtt_FindGlyphIndex(&face_->info, static_cast<int>(c)));
}

int StbFont::advance(int glyph, int pixels) const {
    int advanceWidth = 0, leftBearing = 0;
    stbtt_GetGlyphHMetrics(&face_->info, face_->known(glyph), &advanceWidth, &leftBearing);
    return roundToPixel26(mulFix(advanceWidth, scaleFor(pixels, face_->unitsPerEm)));
}

int StbFont::kerning(int left, int right, int pixels) const {
    const int units =
        stbtt_GetGlyphKernAdvance(&face_->info, face_->known(left), face_->known(right));
    return units == 0 ? 0 : mulFix(units, scaleFor(pixels, face_->unitsPerEm));
}

namespace {

// A glyph's outline as the rasterizer takes it. Its bitmap is sized from its own points, not
// from the box in the glyph's header: a font whose header box leaves points out would have the
// rasterizer meet edges outside its bitmap.
class Outline {
  public:
    Outline(const stbtt_fontinfo& info, int glyph) : info_(info) {
        count_ = stbtt_GetGlyphShape(&info, glyph, &vertices_);
    }
    ~Outline() { stbtt_FreeShape(&info_, vertices_); }
    Outline(const Outline&) = delete;
    Outline& operator=(const Outline&) = delete;

    /// The box of the bitmap: every pixel the outline's points and control points touch.
    GlyphBox bitmapBox(float scale) const {
        if (count_ <= 0) return {};
        int left = vertices_[0].x, right = left, bottom = vertices_[0].y, top = bottom;
        const auto add = [&](int x, int y) {
            left = std::min(left, x), right = std::max(right, x);
            bottom = std::min(bottom, y), top = std::max(top, y);
        };
        for (int i = 0; i < count_; ++i) {
            add(vertices_[i].x, vertices_[i].y);
            if (vertices_[i].type == STBTT_vcurve) add(vertices_[i].cx, vertices_[i].cy);
        }
        const int x0 = static_cast<int>(std::floor(static_cast<float>(left) * scale));
        const int y0 = static_cast<int>(std::floor(static_cast<float>(-top) * scale));
        const int x1 = static_cast<int>(std::ceil(static_cast<float>(right) * scale));
        const int y1 = static_cast<int>(std::ceil(static_cast<float>(-bottom) * scale));
        return GlyphBox{x0, -y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }

    /// The outline's coverage in a bitmap of box's size whose top-left pixel is box's.
    void rasterize(float scale, const GlyphBox& box, unsigned char* coverage) const {
        stbtt__bitmap bitmap{box.width, box.rows, box.width, coverage};
        stbtt_Rasterize(&bitmap, 0.35f, vertices_, count_, scale, scale, 0, 0, box.left, -box.top,
                        1, nullptr);
    }

  private:
    const stbtt_fontinfo& info_;
    stbtt_vertex* vertices_ = nullptr;
    int count_ = 0;
};

}  // namespace

GlyphBox StbFont::box(int glyph, int pixels) const {
    glyph = face_->known(glyph);
    const float scale = stbtt_ScaleForMappingEmToPixels(&face_->info, static_cast<float>(pixels));
    GlyphBox b = Outline(face_->info, glyph).bitmapBox(scale);
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    if (b.rows > 0 && face_->gridFits(pixels) &&
        stbtt_GetGlyphBox(&face_->info, glyph, &xMin, &yMin, &xMax, &yMax) != 0) {
        // Hinting moves horizontal edges onto pixel boundaries (the baseline, the x-height, the
        // tops of capitals, the descenders), so the ink ends on the nearest one.
        b.top = static_cast<int>(std::lround(static_cast<float>(yMax) * scale));
        const int bottom = static_cast<int>(std::lround(static_cast<float>(yMin) * scale));
        b.rows = std::max(1, b.top - bottom);
    }
    return b;
}

void StbFont::draw(int glyph, int pixels, int pen, int baseline, Image& target) const {
    glyph = face_->known(glyph);
    const float scale = stbtt_ScaleForMappingEmToPixels(&face_->info, static_cast<float>(pixels));
    const Outline outline(face_->info, glyph);
    const GlyphBox b = outline.bitmapBox(scale);
    if (b.width == 0 || b.rows == 0) return;
    // A glyph's ink spans a few ems at most; a font whose outline reaches much further would have
    // its bitmap take gigabytes, so that glyph is not drawn.
    const int limit = kMaxInkEms * std::max(pixels, 1) + 16;
    if (b.width > limit || b.rows > limit) return;
    const int x = pen + b.left, y = baseline - b.top;
    if (x >= target.width || y >= target.height || x + b.width <= 0 || y + b.rows <= 0) return;
    std::vector<unsigned char> coverage(static_cast<std::size_t>(b.width) * b.rows);
    outline.rasterize(scale, b, coverage.data());
    const int fromX = std::max(0, -x), toX = std::min(b.width, target.width - x);
    const int fromY = std::max(0, -y), toY = std::min(b.rows, target.height - y);
    for (int row = fromY; row < toY; ++row) {
        const unsigned char* source = coverage.data() + static_cast<std::size_t>(row) * b.width;
        std::uint8_t* line =
            target.rgba.data() + static_cast<std::size_t>(y + row) * target.width * 4;
        for (int column = fromX; column < toX; ++column) {
            std::uint8_t& alpha = line[static_cast<std::size_t>(x + column) * 4 + 3];
            alpha = std::max(alpha, source[column]);
        }
    }
}

}  // namespace engine
