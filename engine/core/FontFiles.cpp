/*
 * Turns font names, sizes and characters into the file, face and pixel counts to draw with. The
 * functions keep no changing state, so equal input gives an equal answer; chooseFace() learns what
 * a face holds only through the callback it is given.
 */
#include "engine/core/FontFiles.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <iterator>

namespace engine {

namespace {

// Only text is lowered before comparing, so suffix must be given in lower case.
bool endsWith(const std::string& text, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    if (text.size() < n) return false;
    return std::equal(text.end() - static_cast<long>(n), text.end(), suffix, [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

}  // namespace

bool isBoldFontName(const std::string& name) {
    static const char* const kBold[] = {"Arial-BoldMT", "Arial Bold", "Arial-Bold",
                                        "Arial-BoldMT-Bold", "Helvetica-Bold"};
    return std::any_of(std::begin(kBold), std::end(kBold),
                       [&](const char* bold) { return name == bold; });
}

bool isRegularFontName(const std::string& name) {
    static const char* const kRegular[] = {
        "", "Arial", "ArialMT", "Arial Regular", "Helvetica", "Liberation Sans"};
    return std::any_of(std::begin(kRegular), std::end(kRegular),
                       [&](const char* r) { return name == r; });
}

std::string fontFileFor(const std::string& fontName) {
    if (isBoldFontName(fontName)) return kBoldFontFile;
    if (endsWith(fontName, ".ttf") || endsWith(fontName, ".otf")) return fontName;
    return kRegularFontFile;
}

bool isUnknownFontName(const std::string& fontName) {
    return !isRegularFontName(fontName) && !isBoldFontName(fontName) &&
           fontFileFor(fontName) == kRegularFontFile;
}

FaceChoice chooseFace(const std::u32string& characters,
                      const std::function<bool(std::size_t face, char32_t c)>& has) {
    auto drawn = [&](std::size_t face, char32_t c) {
        // Control characters count as present in every face, so a line break never pushes a text
        // to a fallback.
        return c < 0x20 || c == 0x7F || has(face, c);
    };
    auto count = [&](std::size_t face) {
        return static_cast<std::size_t>(std::count_if(characters.begin(), characters.end(),
                                                      [&](char32_t c) { return drawn(face, c); }));
    };
    FaceChoice choice;
    std::size_t best = 0;
    for (std::size_t face = 0; face <= kFallbackFontCount; ++face) {
        const std::size_t n = count(face);
        // An empty text matches here at once, with face 0.
        if (n == characters.size()) {
            choice.face = face;
            choice.characters = characters;
            return choice;
        }
        // Strictly more is needed to switch: if faces 0 and 1 each have 3 of 5 characters, face 0
        // stays.
        if (n > best) {
            best = n;
            choice.face = face;
        }
    }
    for (char32_t c : characters) {
        if (drawn(choice.face, c)) choice.characters.push_back(c);
    }
    return choice;
}

int fontPixelSize(float fontSize) {
    if (!(fontSize > 0)) return kMinFontPixels;  // also NaN
    // Bounded before rounding, so a huge or infinite size cannot overflow the int.
    const float bounded = std::min(fontSize, static_cast<float>(kMaxFontPixels));
    return std::clamp(static_cast<int>(std::lround(bounded)), kMinFontPixels, kMaxFontPixels);
}

int textBoxPixels(float side) {
    if (!(side > 0)) return 0;
    // The small allowance absorbs float error: 100.0005 gives 100, not 101. Any positive side
    // still gets at least 1.
    return std::clamp(static_cast<int>(std::ceil(side - 0.001f)), 1, kMaxTextPixels);
}

}  // namespace engine
