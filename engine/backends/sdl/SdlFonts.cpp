/*
 * Turns a string and a style into a surface of white text, opening fonts on first use and keeping
 * them by path and pixel size. Measuring is done by rendering: measure keeps the surface it made,
 * and a following render of the same text and style takes it instead of drawing again. Both rely
 * on renderNew, which opens the font, swaps the face when characters are missing, wraps the lines
 * and places them in the box. The cached surface is freed by the next measurement that misses or
 * by the destructor.
 */
#include "engine/backends/sdl/SdlFonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/core/Assets.h"
#include "engine/core/FontFiles.h"
#include "engine/io/FileUtils.h"

namespace engine {

// A null ttf is a valid state: it records that opening failed, so open does not try the same path
// and size again.
struct SdlFonts::Font {
    TTF_Font* ttf = nullptr;
    ~Font() {
        if (ttf != nullptr) TTF_CloseFont(ttf);
    }
};

namespace {

int alignOf(HAlign align) {
    switch (align) {
        case HAlign::Left:
            return TTF_WRAPPED_ALIGN_LEFT;
        case HAlign::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
        case HAlign::Center:
            break;
    }
    return TTF_WRAPPED_ALIGN_CENTER;
}

SDL_Surface* emptySurface(int width, int height) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    // White with zero alpha, not transparent black, so filtering at a glyph's edge fades the alpha
    // without darkening the colour.
    if (surface != nullptr)
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 0));
    return surface;
}

// Where a run of length inner starts inside outer for an alignment (start, middle, end).
int alignedStart(int outer, int inner, int alignment) {
    // With outer 100 and inner 60 the starts are 0, 20 and 40. An inner of 140 gives 0, -20 and
    // -40, and the blit then clips what hangs over.
    if (alignment == 0) return 0;
    if (alignment == 1) return (outer - inner) / 2;
    return outer - inner;
}

// Sizes enter the key as whole pixels, so styles that round alike share a surface. The text comes
// last, after a zero byte, so it cannot run into the fields before it.
std::string keyOf(const std::string& text, const TextStyle& style) {
    std::string key = style.fontName;
    key += '\0';
    key += std::to_string(fontPixelSize(style.fontSize)) + "/" +
           std::to_string(textBoxPixels(style.box.width)) + "x" +
           std::to_string(textBoxPixels(style.box.height)) + "/" +
           std::to_string(static_cast<int>(style.hAlign)) +
           std::to_string(static_cast<int>(style.vAlign));
    key += '\0';
    key += text;
    return key;
}

}  // namespace

// Defined here, where Font is complete, because the map's unique_ptr must be able to delete it.
SdlFonts::SdlFonts() = default;

SdlFonts::~SdlFonts() {
    if (cachedSurface_ != nullptr) SDL_FreeSurface(cachedSurface_);
}

SdlFonts::Font* SdlFonts::open(const std::string& fontName, float fontSize) {
    if (isUnknownFontName(fontName) && reported_.insert("name:" + fontName).second)
        log("fonts: no font named \"%s\"; using %s", fontName.c_str(), kRegularFontFile);
    const std::string file = fontFileFor(fontName);
    const std::string path = FileUtils::shared().fullPathForFilename(file);
    const int pixels = fontPixelSize(fontSize);
    auto key = std::make_pair(path, pixels);
    // A hit may be a remembered failure, which still has to come back as nullptr.
    if (auto it = fonts_.find(key); it != fonts_.end())
        return it->second->ttf ? it->second.get() : nullptr;

    auto font = std::make_unique<Font>();
    font->ttf = TTF_WasInit() != 0 ? TTF_OpenFont(path.c_str(), pixels) : nullptr;
    if (font->ttf == nullptr && reported_.insert("file:" + path).second) {
        log("fonts: cannot open font \"%s\": %s", file.c_str(), TTF_GetError());
        noteMissingAsset(file);
    }
    Font* result = font->ttf ? font.get() : nullptr;
    fonts_[key] = std::move(font);
    return result;
}

SdlFonts::Font* SdlFonts::faceFor(std::string& text, Font* own, float fontSize) {
    // own must not be null. Characters below 0x20, such as line breaks, need no glyph and do not
    // force a fallback.
    const std::u32string characters = decodeUtf8(text);
    if (std::all_of(characters.begin(), characters.end(), [&](char32_t c) {
            return c < 0x20 || TTF_GlyphIsProvided32(own->ttf, c) != 0;
        }))
        return own;
    // Each face is looked up once, when first asked for.
    std::array<std::optional<Font*>, kFallbackFontCount + 1> faces{own};
    auto faceAt = [&](std::size_t face) {
        // Face 0 is own and already filled in; face n is fallback file n - 1. The optional tells a
        // face not yet asked for from one that failed to open.
        if (!faces[face]) faces[face] = open(kFallbackFontFiles[face - 1], fontSize);
        return *faces[face];
    };
    const FaceChoice choice = chooseFace(characters, [&](std::size_t face, char32_t c) {
        Font* font = faceAt(face);
        return font != nullptr && TTF_GlyphIsProvided32(font->ttf, c) != 0;
    });
    text = encodeUtf8(choice.characters);
    return faceAt(choice.face);
}

Size SdlFonts::measure(const std::string& text, const TextStyle& style) {
    const std::string key = keyOf(text, style);
    // A null surface is never a hit, so an empty text is worked out again each time.
    if (cachedSurface_ != nullptr && key == cachedKey_) return cachedSize_;
    Size size;
    SDL_Surface* surface = renderNew(text, style, &size);
    if (cachedSurface_ != nullptr) SDL_FreeSurface(cachedSurface_);
    cachedSurface_ = surface;
    cachedKey_ = key;
    cachedSize_ = size;
    return size;
}

SDL_Surface* SdlFonts::render(const std::string& text, const TextStyle& style, Size* pixelSize) {
    if (cachedSurface_ != nullptr && keyOf(text, style) == cachedKey_) {
        *pixelSize = cachedSize_;
        // Ownership moves to the caller and the cache is emptied; a second render of the same text
        // draws afresh.
        SDL_Surface* surface = cachedSurface_;
        cachedSurface_ = nullptr;
        cachedKey_.clear();
        return surface;
    }
    return renderNew(text, style, pixelSize);
}

SDL_Surface* SdlFonts::renderNew(const std::string& original, const TextStyle& style,
                                 Size* pixelSize) {
    const int boxWidth = textBoxPixels(style.box.width);
    const int boxHeight = textBoxPixels(style.box.height);
    // Both sides must be positive for a box; with one side at zero the text keeps its own size.
    const bool boxed = boxWidth > 0 && boxHeight > 0;
    *pixelSize = boxed ? Size(static_cast<float>(boxWidth), static_cast<float>(boxHeight)) : Size();

    Font* font = open(style.fontName, style.fontSize);
    if (font == nullptr) return nullptr;
    // Set before the empty-text return, so an empty text still reports the height of a line.
    if (!boxed) pixelSize->height = static_cast<float>(TTF_FontHeight(font->ttf));
    if (original.empty()) return nullptr;

    std::string text = original.substr(0, kMaxTextBytes);
    if (original.size() > kMaxTextBytes && reported_.insert("long").second)
        log("fonts: a text of %zu bytes is cut to %zu", original.size(), kMaxTextBytes);
    font = faceFor(text, font, style.fontSize);
    // A fallback face may have another line height than the style's font.
    if (!boxed) pixelSize->height = static_cast<float>(TTF_FontHeight(font->ttf));

    // The alignment is state of the shared font, so it is set before each rendering.
    TTF_SetFontWrappedAlign(font->ttf, alignOf(style.hAlign));
    const SDL_Color white{255, 255, 255, 255};
    // A wrap width of 0 breaks lines at line feeds alone.
    SDL_Surface* lines = TTF_RenderUTF8_Blended_Wrapped(font->ttf, text.c_str(), white,
                                                        boxed ? static_cast<Uint32>(boxWidth) : 0);
    if (lines == nullptr) {
        // Nothing visible (only characters of zero width) or the text is too large to draw.
        return boxed ? emptySurface(boxWidth, boxHeight) : nullptr;
    }
    if (!boxed) {
        if (lines->w <= kMaxTextPixels && lines->h <= kMaxTextPixels) {
            *pixelSize = Size(static_cast<float>(lines->w), static_cast<float>(lines->h));
            return lines;
        }
        // Too large for a texture: keep the top-left part that fits.
        *pixelSize = Size(static_cast<float>(std::min(lines->w, kMaxTextPixels)),
                          static_cast<float>(std::min(lines->h, kMaxTextPixels)));
    }

    const int outW = static_cast<int>(pixelSize->width), outH = static_cast<int>(pixelSize->height);
    SDL_Surface* out = emptySurface(outW, outH);
    if (out != nullptr) {
        const int hAlign = style.hAlign == HAlign::Left     ? 0
                           : style.hAlign == HAlign::Center ? 1
                                                            : 2;
        const int vAlign = style.vAlign == VAlign::Top ? 0 : style.vAlign == VAlign::Center ? 1 : 2;
        SDL_Rect place{boxed ? alignedStart(outW, lines->w, hAlign) : 0,
                       boxed ? alignedStart(outH, lines->h, vAlign) : 0, lines->w, lines->h};
        // Plain copying carries the glyphs' alpha over unchanged; blending would mix them with the
        // empty surface.
        SDL_SetSurfaceBlendMode(lines, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(lines, nullptr, out, &place);
    }
    SDL_FreeSurface(lines);
    return out;
}

}  // namespace engine
