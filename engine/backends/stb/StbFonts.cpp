/*
 * Turns a text and its style into either a size or an image of white pixels whose alpha holds the
 * glyphs. Measuring and rendering both go through the same placement step, which opens the font,
 * switches to a fallback face where needed, lays the text out and aligns it, so the two agree on
 * size. Opened fonts are kept by full path and shared between calls, and a second shared set
 * limits each kind of log message to its first occurrence.
 */
#include "engine/backends/stb/StbFonts.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

#include "engine/backends/stb/StbFont.h"
#include "engine/backends/stb/TextLayout.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/core/Assets.h"
#include "engine/core/FontFiles.h"
#include "engine/io/FileUtils.h"

namespace engine {

namespace {

// Font files larger than this are not read.
constexpr std::size_t kMaxFontFileBytes = 32u << 20;

// Where a run of length inner starts inside outer for an alignment (start, middle, end).
int alignedStart(int outer, int inner, int alignment) {
    // With outer 100 and inner 40 the starts are 0, 30 and 60. An inner length above outer gives a
    // negative start: 130 in 100, centred, starts at -15, and StbFont::draw cuts what falls
    // outside the image.
    if (alignment == 0) return 0;
    if (alignment == 1) return (outer - inner) / 2;
    return outer - inner;
}

int alignmentOf(HAlign align) {
    return align == HAlign::Left ? 0 : align == HAlign::Center ? 1 : 2;
}

int alignmentOf(VAlign align) { return align == VAlign::Top ? 0 : align == VAlign::Center ? 1 : 2; }

}  // namespace

// What a text comes to before its pixels: the image's size, and the laid-out glyphs with where
// the layout's top-left corner lands in the image.
struct StbFonts::Placement {
    Size size;
    // Not owned: it points at a font held in fonts_.
    const StbFont* font = nullptr;
    int pixels = 0;
    bool drawn = false;  // an image is made (possibly blank)
    TextLayout layout;
    int left = 0, top = 0;
};

StbFonts::StbFonts() = default;

StbFonts::~StbFonts() = default;

const StbFont* StbFonts::open(const std::string& fontName) {
    // insert().second is true only the first time a key goes in, and the "name:" and "file:"
    // prefixes keep the two kinds of report apart.
    if (isUnknownFontName(fontName) && reported_.insert("name:" + fontName).second)
        log("fonts: no font named \"%s\"; using %s", fontName.c_str(), kRegularFontFile);
    const std::string file = fontFileFor(fontName);
    const std::string path = FileUtils::shared().fullPathForFilename(file);
    // A stored null counts as found too, so a font that failed to open is not read again.
    if (auto it = fonts_.find(path); it != fonts_.end()) return it->second.get();

    std::optional<std::string> bytes = FileUtils::shared().readFile(path, kMaxFontFileBytes);
    std::string fault = "cannot read the file";
    std::unique_ptr<StbFont> font = bytes ? StbFont::fromBytes(std::move(*bytes), &fault) : nullptr;
    if (!font && reported_.insert("file:" + path).second) {
        log("fonts: cannot open font \"%s\": %s", file.c_str(), fault.c_str());
        noteMissingAsset(file);
    }
    // Taken before the move below, which leaves font empty.
    const StbFont* result = font.get();
    fonts_[path] = std::move(font);
    return result;
}

StbFonts::Placement StbFonts::place(const std::string& original, const TextStyle& style) {
    const int boxWidth = textBoxPixels(style.box.width);
    const int boxHeight = textBoxPixels(style.box.height);
    // Both sides must be positive; a width alone leaves the text unboxed.
    const bool boxed = boxWidth > 0 && boxHeight > 0;
    Placement placement;
    if (boxed) placement.size = Size(static_cast<float>(boxWidth), static_cast<float>(boxHeight));

    placement.font = open(style.fontName);
    // drawn is still false here, so render gives no image, though a box keeps its size.
    if (placement.font == nullptr) return placement;
    placement.pixels = fontPixelSize(style.fontSize);
    // Set before the empty-text return, so an empty unboxed text still measures one line high.
    if (!boxed)
        placement.size.height =
            static_cast<float>(placement.font->metrics(placement.pixels).height);
    const std::string text = original.substr(0, std::min(original.find('\0'), kMaxTextBytes));
    if (text.empty()) return placement;
    if (original.size() > kMaxTextBytes && reported_.insert("long").second)
        log("fonts: a text of %zu bytes is cut to %zu", original.size(), kMaxTextBytes);

    // A character its font lacks sends the text to a fallback face, as on the desktop.
    const StbFont* own = placement.font;
    std::u32string characters = decodeUtf8(text);
    // Control characters such as a newline never cause a switch of face.
    if (!std::all_of(characters.begin(), characters.end(),
                     [&](char32_t c) { return c < 0x20 || own->glyphFor(c) != 0; })) {
        // Each face is looked up once, when first asked for.
        std::array<std::optional<const StbFont*>, kFallbackFontCount + 1> faces{own};
        // Face 0 is the style's own font, so face n is fallback file n - 1. The optional tells a
        // face not yet looked up from one that failed to open and is null.
        auto faceAt = [&](std::size_t face) {
            if (!faces[face]) faces[face] = open(kFallbackFontFiles[face - 1]);
            return *faces[face];
        };
        FaceChoice choice = chooseFace(characters, [&](std::size_t face, char32_t c) {
            const StbFont* font = faceAt(face);
            return font != nullptr && font->glyphFor(c) != 0;
        });
        characters = std::move(choice.characters);
        placement.font = faceAt(choice.face);
        if (!boxed)
            placement.size.height =
                static_cast<float>(placement.font->metrics(placement.pixels).height);
    }
    placement.layout = layOutText(*placement.font, placement.pixels, characters,
                                  boxed ? boxWidth : 0, style.hAlign);
    const TextLayout& layout = placement.layout;
    // Unboxed text ends here with no image but keeps the line height set above.
    if (layout.width == 0) {  // nothing with a width: a box stays blank
        placement.drawn = boxed;
        return placement;
    }
    placement.drawn = true;
    if (boxed) {
        placement.left = alignedStart(boxWidth, layout.width, alignmentOf(style.hAlign));
        placement.top = alignedStart(boxHeight, layout.height, alignmentOf(style.vAlign));
    } else {
        // Too large for a texture: keep the top-left part that fits.
        placement.size = Size(static_cast<float>(std::min(layout.width, kMaxTextPixels)),
                              static_cast<float>(std::min(layout.height, kMaxTextPixels)));
    }
    return placement;
}

Size StbFonts::measure(const std::string& text, const TextStyle& style) {
    return place(text, style).size;
}

// Writes *pixelSize even when it returns no image, so the pointer must not be null.
std::optional<Image> StbFonts::render(const std::string& text, const TextStyle& style,
                                      Size* pixelSize) {
    const Placement placement = place(text, style);
    *pixelSize = placement.size;
    if (!placement.drawn) return std::nullopt;
    Image image;
    image.width = static_cast<int>(placement.size.width);
    image.height = static_cast<int>(placement.size.height);
    // Every byte starts at 255, then each fourth one from index 3 (3, 7, 11...) is cleared, giving
    // transparent white. Drawing only raises alpha, so a blank box stays fully transparent.
    image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4, 255);
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 0;
    // Glyph numbers hold only for the face that laid them out, so placement.font must draw them.
    for (const PlacedGlyph& glyph : placement.layout.glyphs) {
        placement.font->draw(glyph.glyph, placement.pixels, placement.left + glyph.x,
                             placement.top + glyph.baseline, image);
    }
    return image;
}

}  // namespace engine
