#pragma once
// A font file's tables checked in full before stb_truetype reads them. stb_truetype trusts every
// offset, count and length in a font, so a damaged or hostile file makes it read outside the
// file, recurse without end or assert. The check reads each table the way stb_truetype will and
// names the first fault; a font with none is safe for every call StbFont makes.

#include <string>
#include <string_view>

namespace engine {

/// What is wrong with a font file for the stb reader, or an empty text when nothing is. Read are
/// single fonts with TrueType outlines (no collection, no CFF outlines): the table directory, head,
/// maxp, hhea and hmtx, the Unicode cmap subtable, loca and every glyph's outline (contours,
/// flags and coordinates within its length, composites naming glyphs of the font without a cycle),
/// and the kern and GPOS tables where present.
std::string fontFault(std::string_view bytes);

}  // namespace engine
