#pragma once
// What every text renderer agrees on: which bundled font file a font name means, the pixel size a
// font size rounds to, and the limits on texts and text images. "Arial" and its variants map to
// the bundled, metric-compatible Liberation Sans, so texts lay out alike whichever backend draws.

#include <cstddef>
#include <functional>
#include <iterator>
#include <string>

namespace engine {

/// The bundled fonts, relative to the asset root.
inline constexpr char kRegularFontFile[] = "fonts/LiberationSans-Regular.ttf";
inline constexpr char kBoldFontFile[] = "fonts/LiberationSans-Bold.ttf";
/// The faces a text is drawn in when its font lacks one of its characters (other scripts, emoji),
/// in the order they are tried: nearly every name, then the ideographs the first cannot hold.
inline constexpr const char* kFallbackFontFiles[] = {"fonts/FallbackSans-Regular.ttf",
                                                     "fonts/FallbackIdeographs-Regular.ttf"};
inline constexpr std::size_t kFallbackFontCount = std::size(kFallbackFontFiles);
/// Longer texts are cut to this many bytes (logged): nothing on a screen needs more.
inline constexpr std::size_t kMaxTextBytes = 16 * 1024;
/// Rendered text never exceeds this many pixels on a side.
inline constexpr int kMaxTextPixels = 4096;
/// Font sizes round to whole pixels within these.
inline constexpr int kMinFontPixels = 1;
inline constexpr int kMaxFontPixels = 512;

/// A bold variant of "Arial" (or "Helvetica-Bold").
bool isBoldFontName(const std::string& name);
/// "Arial" and its plain variants, and the empty name.
bool isRegularFontName(const std::string& name);
/// The font file (relative to the asset root, or as given) a font name maps to: the plain names
/// to the regular face, bold ones to the bold face, a name ending in ".ttf" or ".otf" to that
/// file; any other name falls back to the regular face.
std::string fontFileFor(const std::string& fontName);
/// A name that falls back to the regular face without being one of its names (worth a log line).
bool isUnknownFontName(const std::string& fontName);

/// The face a text is drawn in and its characters as that face draws them. Face 0 is the text's
/// own font, face i the fallback kFallbackFontFiles[i - 1]. It is the first face that has every
/// character, else the one that has the most (the earlier on a tie); characters the chosen face
/// lacks are left out, so none is drawn as a missing-glyph box. Line breaks and other controls
/// are kept. has(face, c) is asked of a face only when every face before it lacks a character,
/// so a backend may open the fallback faces as they are first needed (a face that cannot be
/// opened has nothing).
struct FaceChoice {
    std::size_t face = 0;
    std::u32string characters;
};
FaceChoice chooseFace(const std::u32string& characters,
                      const std::function<bool(std::size_t face, char32_t c)>& has);

/// The whole pixels a font size draws at, within kMinFontPixels..kMaxFontPixels (NaN counts as
/// the smallest).
int fontPixelSize(float fontSize);
/// A text box side in whole pixels, within kMaxTextPixels; 0 for none.
int textBoxPixels(float side);

}  // namespace engine
