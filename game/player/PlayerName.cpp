/*
 * Cleans a display name as code points: malformed bytes and forbidden characters go first, then
 * outer white space, then the excess length.
 */
#include "game/player/PlayerName.h"

#include "engine/base/Utf8.h"

namespace {

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Outside XML's Char production; surrogates never survive the UTF-8 check.
bool isNotXmlChar(char32_t c) { return c == 0xFFFE || c == 0xFFFF; }

// Tabs and line breaks are not listed because clean drops control characters before it trims.
bool isSpace(char32_t c) {
    return c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

std::u32string trimmed(const std::u32string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isSpace(text[first])) ++first;
    while (last > first && isSpace(text[last - 1])) --last;
    return text.substr(first, last - first);
}

}  // namespace

namespace PlayerName {

std::string clean(std::string_view name) {
    std::u32string kept;
    for (char32_t c : engine::decodeUtf8(engine::validUtf8(name))) {
        if (!isControl(c) && !isNotXmlChar(c)) kept += c;
    }
    kept = trimmed(kept);
    // The cut can expose a space: 59 letters, a space and more text are cut to 60 characters, then
    // trimmed to 59.
    if (kept.size() > kMaxCharacters) kept = trimmed(kept.substr(0, kMaxCharacters));
    return engine::encodeUtf8(kept);
}

}  // namespace PlayerName
