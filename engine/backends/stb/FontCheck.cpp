/*
 * Walks through a TrueType file's bytes and returns the first fault that would lead stb_truetype
 * outside them or into outlines too large, as text; an empty string means none was found.
 * fontFault drives it: the table directory is checked first, because the table lookup and each
 * Range made from it rely on that. The head and maxp tables then give the loca format and the
 * glyph count, which the metrics and outline checks need. The outlines are read one by one,
 * composites through their components, with the results kept per glyph. The kern and GPOS tables
 * are optional and come last.
 */
#include "engine/backends/stb/FontCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

namespace {

// A glyph may not have more points than this, its own and its components' together: stb_truetype
// makes every outline at once, and a few composites that each repeat another many times would ask
// for gigabytes.
constexpr std::uint64_t kMaxGlyphPoints = 1u << 16;
// How deep composites may nest (fonts use one or two levels).
constexpr int kMaxCompositeDepth = 8;

// A stretch of the file: a table, or a part of one. Every read is checked against it.
struct Range {
    // The view is of the whole file, also in a part of a table; begin and end count from the
    // file's start.
    std::string_view bytes;
    std::uint64_t begin = 0, end = 0;

    // Compares by subtracting, so a huge offset or length cannot wrap round. In a range of 10
    // bytes, 2 bytes at 8 fit and 3 do not. An offset past the end fails the first test, before
    // the second subtraction could go below zero. It needs begin <= end.
    bool has(std::uint64_t at, std::uint64_t length) const {
        return at <= end - begin && length <= end - begin - at;
    }
    std::uint64_t size() const { return end - begin; }
    // The reads check nothing themselves: a caller asks has for the bytes first.
    std::uint8_t u8(std::uint64_t at) const {
        return static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(begin + at)]);
    }
    std::uint16_t u16(std::uint64_t at) const {
        // Font files are big-endian: the bytes 1 and 2 make 258.
        return static_cast<std::uint16_t>(u8(at) << 8 | u8(at + 1));
    }
    std::int16_t s16(std::uint64_t at) const { return static_cast<std::int16_t>(u16(at)); }
    std::uint32_t u32(std::uint64_t at) const {
        return static_cast<std::uint32_t>(u16(at)) << 16 | u16(at + 2);
    }
    // Keeps the end and moves only the start, so at must not exceed size(), or the subtraction in
    // has would wrap.
    Range sub(std::uint64_t at) const { return Range{bytes, begin + at, end}; }
};

// The tables stb_truetype reads; each found as it finds them (the first entry of its tag).
struct Tables {
    // Once fontFault has found the first seven present, the checks dereference them without
    // asking; kern and gpos may stay empty.
    std::optional<Range> cmap, head, hhea, hmtx, loca, glyf, maxp, kern, gpos;
};

// Needs a file that directoryFault has passed, since neither the entries nor the resulting range
// are checked again here. An entry is 16 bytes after the 12-byte header: tag, checksum, offset and
// length.
std::optional<Range> findTable(const Range& file, std::string_view tag) {
    const std::size_t count = file.u16(4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t entry = 12 + i * 16;
        if (file.bytes.substr(static_cast<std::size_t>(entry), 4) != tag) continue;
        const std::uint64_t offset = file.u32(entry + 8);
        if (offset == 0) return std::nullopt;  // stb_truetype takes offset 0 for no table
        return Range{file.bytes, offset, offset + file.u32(entry + 12)};
    }
    return std::nullopt;
}

// When this returns empty, the whole directory can be read and each table it lists lies inside the
// file.
std::string directoryFault(const Range& file) {
    if (!file.has(0, 12)) return "too short for a font";
    const std::uint32_t version = file.u32(0);
    if (version == 0x4F54544Fu /* OTTO */) return "CFF outlines are not read";
    if (version != 0x00010000u && version != 0x74727565u /* true */) return "not a TrueType font";
    const std::size_t tables = file.u16(4);
    // Two tables, for example, need 32 bytes after the header, so a file of at least 44.
    if (tables == 0 || !file.has(12, tables * 16u)) return "the table directory is cut short";
    for (std::size_t i = 0; i < tables; ++i) {
        const std::uint64_t offset = file.u32(12 + i * 16 + 8);
        if (!file.has(offset, file.u32(12 + i * 16 + 12))) return "a table lies outside the file";
    }
    return {};
}

// The highest glyph index a cmap subtable's lookups may read past its header; the subtable the
// reader takes is the last Unicode one of the directory.
std::string cmapFault(const Range& cmap) {
    if (!cmap.has(0, 4)) return "the cmap table is cut short";
    const std::size_t records = cmap.u16(2);
    if (!cmap.has(4, records * 8u)) return "the cmap directory is cut short";
    // Each match overwrites the one before, which is what makes the last one win.
    std::optional<std::uint64_t> chosen;
    for (std::size_t i = 0; i < records; ++i) {
        const std::uint64_t record = 4 + i * 8;
        const std::uint16_t platform = cmap.u16(record), encoding = cmap.u16(record + 2);
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))
            chosen = cmap.u32(record + 4);
    }
    if (!chosen) return "no Unicode cmap subtable";
    // The offset counts from the start of the cmap table. Two bytes are enough to read the format,
    // and each format then checks its own header.
    if (!cmap.has(*chosen, 2)) return "the cmap subtable lies outside the table";
    const Range table = cmap.sub(*chosen);
    const std::uint16_t format = table.u16(0);
    switch (format) {
        case 0:
            // The length field counts the 6-byte header too: 262 means 256 one-byte glyph indices.
            if (!table.has(0, 6) || table.u16(2) < 6 || !table.has(0, table.u16(2)))
                return "the cmap subtable (format 0) is cut short";
            return {};
        case 6:
            // The entry count is at 8 and the two-byte glyph indices start at 10, so 95 entries
            // end at byte 200.
            if (!table.has(0, 10) || !table.has(10, table.u16(8) * 2u))
                return "the cmap subtable (format 6) is cut short";
            return {};
        case 12:
        case 13:
            // Groups are 12 bytes each, from 16 on. The count is widened first: 400,000,000 groups
            // come to 4.8 billion bytes, which would wrap in 32 bits.
            if (!table.has(0, 16) || !table.has(16, std::uint64_t{table.u32(12)} * 12))
                return "the cmap subtable (format 12) is cut short";
            return {};
        case 4:
            break;
        default:
            return "cmap subtable format " + std::to_string(format) + " is not read";
    }
    if (!table.has(0, 14)) return "the cmap subtable (format 4) is cut short";
    // The header holds twice the segment count, so an odd number is refused.
    const std::uint16_t doubled = table.u16(6);
    const std::uint32_t segments = doubled / 2u;
    // Four arrays of two bytes per segment follow the 14-byte header, with two bytes of padding
    // after the first. Three segments thus end at 16 + 24 = 40.
    if (segments == 0 || doubled % 2 != 0 || !table.has(16, segments * 8u))
        return "the cmap subtable (format 4) is cut short";
    // The binary search takes its steps from the header: they must be the ones the segment count
    // gives, or it reads outside the segments.
    std::uint32_t power = 1, log2 = 0;
    while (power * 2 <= segments) power *= 2, ++log2;
    // For 39 segments the power is 32 and its logarithm 5, so the header must hold 64, 5 and 78 -
    // 64 = 14.
    if (table.u16(8) != power * 2 || table.u16(10) != log2 || table.u16(12) != doubled - power * 2)
        return "the cmap subtable's search steps do not match its segments";
    for (std::uint32_t i = 0; i < segments; ++i) {
        const std::uint16_t last = table.u16(14 + i * 2u);
        const std::uint16_t first = table.u16(16 + segments * 2 + i * 2u);
        // The end codes, the padding, the start codes and the deltas come before the range
        // offsets, hence six bytes per segment after 16.
        const std::uint64_t rangeAt = 16 + segments * 6 + i * 2u;
        const std::uint16_t rangeOffset = table.u16(rangeAt);
        // With a range offset of zero the glyph comes from the delta alone, and a segment whose
        // first code is above its last matches no character; neither reads the glyph array.
        if (rangeOffset == 0 || first > last) continue;
        // A range offset counts from its own place in the table, not from the table's start. A
        // segment for codes 65 to 90 needs 26 glyph indices there, 52 bytes.
        if (!table.has(rangeAt + rangeOffset, (last - first + 1u) * 2u))
            return "a cmap segment's glyphs lie outside the table";
    }
    return {};
}

// Needs hhea and hmtx to be present, which fontFault makes sure of before the call.
std::string metricsFault(const Tables& t, std::uint32_t glyphs) {
    if (!t.hhea->has(0, 36)) return "the hhea table is cut short";
    // The descent is normally negative, so subtracting it adds: 800 - (-200) = 1000. The line gap
    // is signed too, and a negative one may use up that height, so the sum is tested as well.
    const int height = t.hhea->s16(4) - t.hhea->s16(6);
    if (height <= 0 || height + t.hhea->s16(8) <= 0) return "its lines have no height";
    const std::uint32_t full = t.hhea->u16(34);
    if (full == 0) return "the font has no horizontal metrics";
    // The first glyphs have an advance and a bearing, 4 bytes; the rest share the last advance and
    // have only a bearing, 2 bytes. 100 glyphs with 60 full entries need 240 + 80 = 320 bytes.
    const std::uint64_t needed = full >= glyphs ? glyphs * 4u : full * 4u + (glyphs - full) * 2u;
    if (!t.hmtx->has(0, needed)) return "the hmtx table is cut short";
    return {};
}

// Reads every glyph's outline as stb_truetype will, keeping how many points each comes to and how
// far its points reach (after its components' offsets and scales: the reader keeps them in 16
// bits). The box in a glyph's header is not trusted: StbFont sizes bitmaps from the outline.
class GlyphCheck {
  public:
    GlyphCheck(const Range& loca, const Range& glyf, std::uint32_t glyphs, bool longOffsets)
        : loca_(loca),
          glyf_(glyf),
          glyphs_(glyphs),
          longOffsets_(longOffsets),
          state_(glyphs, State::Unread),
          points_(glyphs, 0),
          reach_(glyphs) {}

    std::string fault() {
        // A glyph ends where the next one begins, so the table has one entry more than there are
        // glyphs. This check covers the later calls of offset, up to offset(glyphs_).
        if (!loca_.has(0, (glyphs_ + 1u) * (longOffsets_ ? 4u : 2u)))
            return "the loca table is cut short";
        // A glyph already read as another's component returns at once, so each outline is read
        // once, however often it is used.
        for (std::uint32_t glyph = 0; glyph < glyphs_; ++glyph) {
            std::string why = read(glyph, 0);
            if (!why.empty()) return "glyph " + std::to_string(glyph) + ": " + why;
        }
        return {};
    }

  private:
    // Reading marks the glyphs on the path from the outermost composite down to the current one;
    // meeting such a glyph again means a loop. For a glyph marked Read, the points and reach are
    // settled.
    enum class State { Unread, Reading, Read };
    struct Box {
        double left = 0, bottom = 0, right = -1, top = -1;  // empty
        bool empty() const { return right < left; }
        void add(double x, double y) {
            // The first point replaces the empty box's numbers, so that the origin does not count
            // as part of the outline. A box of a single point has right equal to left and is not
            // empty.
            if (empty()) {
                left = right = x, bottom = top = y;
                return;
            }
            left = std::min(left, x), right = std::max(right, x);
            bottom = std::min(bottom, y), top = std::max(top, y);
        }
        bool within(const Box& box) const {
            return empty() || (left >= box.left && bottom >= box.bottom && right <= box.right &&
                               top <= box.top);
        }
    };

    std::uint64_t offset(std::uint32_t i) const {
        // Short entries hold half the offset: 150 stands for byte 300.
        return longOffsets_ ? loca_.u32(i * 4u) : loca_.u16(i * 2u) * 2u;
    }

    // Fills points_ and reach_ for the glyph, which a composite then takes from its components.
    // The caller makes sure the glyph index is below glyphs_.
    std::string read(std::uint32_t glyph, int depth) {
        if (state_[glyph] == State::Read) return {};
        if (state_[glyph] == State::Reading) return "a composite contains itself";
        if (depth > kMaxCompositeDepth) return "composites nest too deep";
        state_[glyph] = State::Reading;
        const std::uint64_t begin = offset(glyph), end = offset(glyph + 1);
        std::string why;
        // Equal offsets are a glyph without an outline, such as a space: it passes with no points
        // and an empty box.
        if (begin > end || end > glyf_.size()) {
            why = "its outline lies outside the glyf table";
        } else if (begin < end) {
            // The contour count at the front picks the kind: positive is a simple outline,
            // negative a composite. Zero takes neither path and leaves the glyph without points.
            const Range g{glyf_.bytes, glyf_.begin + begin, glyf_.begin + end};
            if (!g.has(0, 10))
                why = "its header is cut short";
            else if (g.s16(0) > 0)
                why = readSimple(glyph, g);
            else if (g.s16(0) < 0)
                why = readComposite(glyph, g, depth);
        }
        // This is set after a fault too, but the fault goes up through each caller and ends the
        // check, so the unfinished results are not used.
        state_[glyph] = State::Read;
        return why;
    }

    std::string readSimple(std::uint32_t glyph, const Range& g) {
        const std::uint32_t contours = static_cast<std::uint32_t>(g.s16(0));
        // Two bytes per contour end, and two more for the length of the instructions read below.
        if (!g.has(10, contours * 2u + 2)) return "its contours are cut short";
        std::uint32_t previousEnd = 0;
        for (std::uint32_t i = 0; i < contours; ++i) {
            const std::uint32_t contourEnd = g.u16(10 + i * 2u);
            // Because the ends increase, the last is the highest point index: ends of 3 and 7 mean
            // 8 points. The flags are later indexed by these ends, which relies on that.
            if (i > 0 && contourEnd <= previousEnd) return "its contours' ends do not increase";
            previousEnd = contourEnd;
        }
        const std::uint32_t points = previousEnd + 1;
        std::uint64_t at = 10 + contours * 2u;
        // The new position may lie past the glyph; the first flag read finds that out, as there is
        // at least one point.
        at += 2 + g.u16(at);  // the instructions
        std::vector<std::uint8_t> flags(points);
        for (std::uint32_t i = 0; i < points;) {
            if (!g.has(at, 1)) return "its flags are cut short";
            const std::uint8_t flag = g.u8(at++);
            std::uint32_t repeat = 1;
            // A set bit 8 means that a byte follows with the number of further points sharing the
            // flag: a 3 there covers four points. What runs past the last point is dropped.
            if (flag & 8) {
                if (!g.has(at, 1)) return "its flags are cut short";
                repeat += g.u8(at++);
            }
            for (; repeat > 0 && i < points; --repeat) flags[i++] = flag;
        }
        // A contour of one point that is off the curve makes the reader look one point past the
        // outline.
        std::uint32_t start = 0;
        for (std::uint32_t i = 0; i < contours; ++i) {
            const std::uint32_t contourEnd = g.u16(10 + i * 2u);
            if (contourEnd == start && !(flags[start] & 1))
                return "a contour is one off-curve point";
            start = contourEnd + 1;
        }
        // The file holds the x deltas of the whole outline before the first y delta, so the x
        // values wait here until their y values are known.
        std::vector<std::int32_t> xs(points);
        std::int32_t value = 0;
        for (std::uint32_t i = 0; i < points; ++i) {
            if (!readDelta(g, at, flags[i], 2, 16, value)) return "its coordinates are cut short";
            xs[i] = value;
        }
        // The y coordinates start from zero again, while the read position goes on from the last
        // x.
        value = 0;
        Box reach;
        for (std::uint32_t i = 0; i < points; ++i) {
            if (!readDelta(g, at, flags[i], 4, 32, value)) return "its coordinates are cut short";
            // The casts wrap as 16-bit storage does: a running sum of 32768 counts as -32768.
            reach.add(static_cast<std::int16_t>(xs[i]), static_cast<std::int16_t>(value));
        }
        // Two more per contour allow for the vertices added in starting and closing it: 8 points
        // in 2 contours count as 12.
        points_[glyph] = points + 2u * contours;
        reach_[glyph] = reach;
        return {};
    }

    // One coordinate as the reader takes it: a byte with its sign in the flags, a 16-bit delta,
    // or the same as the last (the sum is kept whole; each point keeps 16 bits of it).
    static bool readDelta(const Range& g, std::uint64_t& at, std::uint8_t flags, int shortBit,
                          int sameBit, std::int32_t& value) {
        // The second bit has two meanings. Beside a short byte it is the sign, so a 5 without it
        // moves back by 5; without the short bit it means an unchanged coordinate that takes no
        // bytes.
        if (flags & shortBit) {
            if (!g.has(at, 1)) return false;
            value += (flags & sameBit) ? g.u8(at) : -g.u8(at);
            at += 1;
        } else if (!(flags & sameBit)) {
            if (!g.has(at, 2)) return false;
            value += g.s16(at);
            at += 2;
        }
        return true;
    }

    // What the reader's 16-bit coordinates can hold.
    static constexpr Box kShortBox{-32768, -32768, 32767, 32767};

    // Goes through the component records, reads each named glyph first, then adds its points and
    // its transformed box to this glyph's own.
    std::string readComposite(std::uint32_t glyph, const Range& g, int depth) {
        std::uint64_t at = 10, points = 0;
        Box reach;
        for (bool more = true; more;) {
            if (!g.has(at, 4)) return "a component is cut short";
            const std::uint16_t flags = g.u16(at);
            const std::uint16_t part = g.u16(at + 2);
            at += 4;
            if (!(flags & 2)) return "a component is placed by matching points";
            const std::uint64_t offsets = (flags & 1) ? 4 : 2;
            // At most one kind of scale is taken: one number for both axes, one per axis, or a
            // full matrix, at two bytes a number.
            const std::uint64_t scales = (flags & 8) ? 2 : (flags & 64) ? 4 : (flags & 128) ? 8 : 0;
            if (!g.has(at, offsets + scales)) return "a component is cut short";
            const double dx = (flags & 1) ? g.s16(at) : static_cast<std::int8_t>(g.u8(at));
            const double dy = (flags & 1) ? g.s16(at + 2) : static_cast<std::int8_t>(g.u8(at + 1));
            double m[4] = {1, 0, 0, 1};
            // Scales are fixed-point numbers with 14 fraction bits: 16384 is 1 and 24576 is 1.5.
            const auto f2dot14 = [&](std::uint64_t i) { return g.s16(at + offsets + i) / 16384.0; };
            if (flags & 8)
                m[0] = m[3] = f2dot14(0);
            else if (flags & 64)
                m[0] = f2dot14(0), m[3] = f2dot14(2);
            else if (flags & 128)
                m[0] = f2dot14(0), m[1] = f2dot14(2), m[2] = f2dot14(4), m[3] = f2dot14(6);
            at += offsets + scales;
            more = (flags & 32) != 0;
            // This comes before the call of read, which uses the index on the per-glyph vectors
            // unchecked.
            if (part >= glyphs_) return "a component names no glyph of the font";
            std::string why = read(part, depth + 1);
            if (!why.empty()) return why;
            // A repeated component counts each time. One of 1000 points may appear 65 times; the
            // 66th makes 66000, above the limit of 65536. Testing inside the loop stops the sum
            // early.
            points += points_[part];
            if (points > kMaxGlyphPoints) return "its components come to too many points";
            // How the reader places a component's points: scaled by the lengths of the matrix's
            // columns after the matrix and the offset.
            // Where the reader places a component's points: the matrix and the offset, then
            // scaled again by the lengths of the matrix's columns; a box's corners bound them.
            const double sx = std::hypot(m[0], m[1]), sy = std::hypot(m[2], m[3]);
            const Box& r = reach_[part];
            // A component without an outline has no corners to add. The position and the flag for
            // more components are already set, so the loop goes on properly.
            if (r.empty()) continue;
            // With a scale of 1.5 on both axes and an offset of 10, an x of 100 lands at 1.5 *
            // (150 + 10) = 240.
            for (const double x : {r.left, r.right})
                for (const double y : {r.bottom, r.top})
                    reach.add(sx * (m[0] * x + m[2] * y + dx), sy * (m[1] * x + m[3] * y + dy));
        }
        // The box only grows, so one test after the last component covers them all. Nested
        // composites have passed the same test in their own read.
        if (!reach.within(kShortBox)) return "its components reach too far";
        points_[glyph] = points;
        reach_[glyph] = reach;
        return {};
    }

    // These two refer to the caller's ranges, which must outlive the check; fontFault's tables do.
    const Range& loca_;
    const Range& glyf_;
    std::uint32_t glyphs_;
    bool longOffsets_;
    std::vector<State> state_;
    std::vector<std::uint64_t> points_;
    std::vector<Box> reach_;
};

std::string kernFault(const Range& kern) {
    if (!kern.has(0, 4)) return "the kern table is cut short";
    if (kern.u16(2) == 0) return {};
    if (!kern.has(0, 10)) return "the kern table is cut short";
    if (kern.u16(8) != 1) return {};  // the reader uses horizontal pairs only
    // The pair count is at 10 and the pairs, 6 bytes each, start at 18: 200 pairs end at byte
    // 1218.
    if (!kern.has(0, 12) || !kern.has(18, kern.u16(10) * 6u)) return "the kern pairs are cut short";
    return {};
}

// The highest index a coverage table gives; -1 when it gives none. Empty when it is cut short.
std::optional<std::int64_t> coverageTop(const Range& gpos, std::uint64_t at) {
    if (!gpos.has(at, 2)) return std::nullopt;
    const std::uint16_t format = gpos.u16(at);
    // An unknown format covers no glyph, which is not a fault.
    if (format != 1 && format != 2) return -1;
    if (!gpos.has(at, 4)) return std::nullopt;
    const std::uint32_t count = gpos.u16(at + 2);
    if (format == 1) {
        if (!gpos.has(at + 4, count * 2u)) return std::nullopt;
        // Format 1 lists glyphs whose indices are their places, so 15 glyphs give 14 and an empty
        // list gives -1.
        return std::int64_t{count} - 1;
    }
    if (!gpos.has(at + 4, count * 6u)) return std::nullopt;
    std::int64_t top = -1;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t range = at + 4 + i * 6u;
        const std::uint16_t first = gpos.u16(range), last = gpos.u16(range + 2);
        // Format 2 gives each glyph range the index of its first glyph: glyphs 20 to 29 starting
        // at index 5 reach 14. The ranges need not be in index order, so the maximum is kept; a
        // reversed range holds no glyph.
        if (first <= last) top = std::max<std::int64_t>(top, gpos.u16(range + 4) + (last - first));
    }
    return top;
}

// Format 1 has two bytes for each glyph of one run, format 2 has six for each range. An unknown
// format has no array to measure and passes.
bool classDefSound(const Range& gpos, std::uint64_t at) {
    if (!gpos.has(at, 2)) return false;
    const std::uint16_t format = gpos.u16(at);
    if (format == 1) return gpos.has(at, 6) && gpos.has(at + 6, gpos.u16(at + 4) * 2u);
    if (format == 2) return gpos.has(at, 4) && gpos.has(at + 4, gpos.u16(at + 2) * 6u);
    return true;
}

std::string pairFault(const Range& gpos, std::uint64_t table) {
    if (!gpos.has(table, 4)) return "a pair subtable is cut short";
    // The offsets in a pair subtable count from the subtable's own start, here and below.
    const std::optional<std::int64_t> top = coverageTop(gpos, table + gpos.u16(table + 2));
    if (!top) return "a coverage table is cut short";
    // With no glyph covered, the lookup cannot get to the sets or classes, so they are not
    // checked.
    if (*top < 0) return {};
    const std::uint16_t format = gpos.u16(table);
    if (format != 1 && format != 2) return {};
    if (!gpos.has(table, 8)) return "a pair subtable is cut short";
    if (gpos.u16(table + 4) != 4 || gpos.u16(table + 6) != 0) return {};  // only x advances
    if (format == 1) {
        if (!gpos.has(table, 10)) return "a pair subtable is cut short";
        const std::uint32_t sets = gpos.u16(table + 8);
        // A coverage index picks a set, so the highest must be below the set count: a top of 14
        // needs at least 15 sets.
        if (*top >= sets || !gpos.has(table + 10, sets * 2u))
            return "a pair subtable's sets are cut short";
        for (std::uint32_t i = 0; i < sets; ++i) {
            const std::uint64_t set = table + gpos.u16(table + 10 + i * 2u);
            // A set is a count followed by 4 bytes per pair: the second glyph and its one value.
            if (!gpos.has(set, 2) || !gpos.has(set + 2, gpos.u16(set) * 4u))
                return "a pair set is cut short";
        }
        return {};
    }
    if (!gpos.has(table, 16)) return "a pair subtable is cut short";
    if (!classDefSound(gpos, table + gpos.u16(table + 8)) ||
        !classDefSound(gpos, table + gpos.u16(table + 10)))
        return "a class table is cut short";
    // The class table has one two-byte value for each combination: 10 by 12 classes take 240
    // bytes. The product is made in 64 bits because two large counts would overflow 32 once
    // doubled.
    const std::uint64_t classes = std::uint64_t{gpos.u16(table + 12)} * gpos.u16(table + 14);
    if (!gpos.has(table + 16, classes * 2)) return "a pair subtable's classes are cut short";
    return {};
}

std::string gposFault(const Range& gpos) {
    if (!gpos.has(0, 4)) return "the GPOS table is cut short";
    if (gpos.u16(0) != 1 || gpos.u16(2) != 0) return {};  // a version the reader passes over
    if (!gpos.has(0, 10)) return "the GPOS table is cut short";
    const std::uint64_t list = gpos.u16(8);
    if (!gpos.has(list, 2) || !gpos.has(list + 2, gpos.u16(list) * 2u))
        return "the GPOS lookups are cut short";
    for (std::uint32_t i = 0; i < gpos.u16(list); ++i) {
        // The offsets nest: a lookup counts from the lookup list, and a subtable from its lookup.
        const std::uint64_t lookup = list + gpos.u16(list + 2 + i * 2u);
        if (!gpos.has(lookup, 6)) return "a GPOS lookup is cut short";
        if (gpos.u16(lookup) != 2) continue;  // only pair adjustments are read
        const std::uint32_t subtables = gpos.u16(lookup + 4);
        if (!gpos.has(lookup + 6, subtables * 2u)) return "a GPOS lookup is cut short";
        for (std::uint32_t s = 0; s < subtables; ++s) {
            std::string why = pairFault(gpos, lookup + gpos.u16(lookup + 6 + s * 2u));
            if (!why.empty()) return why;
        }
    }
    return {};
}

}  // namespace

std::string fontFault(std::string_view bytes) {
    const Range file{bytes, 0, bytes.size()};
    // This must come first: findTable reads the directory without checks and builds ranges that
    // are taken to lie inside the file.
    if (std::string why = directoryFault(file); !why.empty()) return why;
    Tables t;
    t.cmap = findTable(file, "cmap");
    t.head = findTable(file, "head");
    t.hhea = findTable(file, "hhea");
    t.hmtx = findTable(file, "hmtx");
    t.loca = findTable(file, "loca");
    t.glyf = findTable(file, "glyf");
    t.maxp = findTable(file, "maxp");
    t.kern = findTable(file, "kern");
    t.gpos = findTable(file, "GPOS");
    // Kern and GPOS are left out of this test, as a font may do without kerning.
    if (!t.cmap || !t.head || !t.hhea || !t.hmtx || !t.loca || !t.glyf || !t.maxp)
        return "a table TrueType needs is missing";
    if (!t.head->has(0, 54)) return "the head table is cut short";
    if (t.head->u16(18) < 16) return "the units per em are too few";
    const std::uint16_t locFormat = t.head->u16(50);
    if (locFormat > 1) return "the loca format is unknown";
    // The count is at least one from here on, and the metrics and outline checks both take it from
    // here.
    if (!t.maxp->has(0, 6) || t.maxp->u16(4) == 0) return "the maxp table gives no glyphs";
    const std::uint32_t glyphs = t.maxp->u16(4);
    if (std::string why = cmapFault(*t.cmap); !why.empty()) return why;
    if (std::string why = metricsFault(t, glyphs); !why.empty()) return why;
    // Format 1 means four-byte loca entries, format 0 two-byte ones.
    if (std::string why = GlyphCheck(*t.loca, *t.glyf, glyphs, locFormat == 1).fault();
        !why.empty())
        return why;
    if (t.kern)
        if (std::string why = kernFault(*t.kern); !why.empty()) return why;
    if (t.gpos)
        if (std::string why = gposFault(*t.gpos); !why.empty()) return why;
    return {};
}

}  // namespace engine
