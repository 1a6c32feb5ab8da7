#include "game/player/PlayerName.h"

#include "engine/base/Utf8.h"

namespace {

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Outside XML's Char production; surrogates never survive the UTF-8 check.
bool isNotXmlChar(char32_t c) { return c == 0xFFFE || c == 0xFFFF; }

bool isSpace(char32_t c) {
    return c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
           c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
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
    if (kept.size() > kMaxCharacters) kept = trimmed(kept.substr(0, kMaxCharacters));
    std::string out;
    for (char32_t c : kept) appendUtf8(out, c);
    return out;
}

}  // namespace PlayerName
