/*
 * Turns form bodies into maps of decoded fields, writes single values back in the same encoding,
 * and checks numbers and text taken from them. parseForm cuts the body at "&" and "=" before it
 * decodes each half, so an escaped "%26" or "%3D" becomes data and never a separator. The UTF-8
 * checks walk the text through nextCodePoint, while utf8Length and hasControlCharacter look at
 * single bytes. Nothing here keeps state between calls, and unreadable input is reported through
 * an empty optional or false, not an exception.
 */
#include "server/src/Form.h"

#include <cctype>
#include <charconv>
#include <limits>

namespace scores {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            // Both hex digits must lie inside the text: "%41" has size 3, so 0 + 2 passes and
            // gives 4 * 16 + 1 = 65, "A"; "%4" has size 2 and is refused before text[i + 2] could
            // be read.
            if (i + 2 >= text.size()) return std::nullopt;
            int high = hexDigit(text[i + 1]);
            int low = hexDigit(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace

std::optional<Form> parseForm(std::string_view body) {
    Form form;
    if (body.empty()) return form;
    size_t start = 0;
    // The bound is <= so that a trailing "&" is still looked at: for "a=1&" start reaches 4, the
    // size, and the empty last pair is refused for lacking "=". After "a=1" start is 4 with size
    // 3, and the loop ends.
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        std::string_view pair = body.substr(start, end - start);
        size_t equals = pair.find('=');
        // The first "=" splits the pair, so "a=b=c" has the value "b=c". A value may be empty, a
        // name may not.
        if (equals == std::string_view::npos || equals == 0) return std::nullopt;
        auto name = decode(pair.substr(0, equals));
        auto value = decode(pair.substr(equals + 1));
        if (!name || !value) return std::nullopt;
        // Names are compared after decoding, so "a=1&%61=2" counts as a repeated name.
        if (!form.emplace(std::move(*name), std::move(*value)).second) return std::nullopt;
        start = end + 1;
    }
    return form;
}

std::string encodeFormValue(std::string_view value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The bytes are taken as unsigned because a negative char would be out of range for isalnum
    // and would give a negative index into hex. The two bytes C3 A9 come out as "%C3%A9".
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::optional<int32_t> parseInt32(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (text == "-0" || text[0] == '+') return std::nullopt;
    int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A value out of range, such as 2147483648, sets error; trailing text, as in "12x", leaves end
    // short of the last character. Leading zeros are accepted: "007" is 7.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

namespace {

constexpr uint32_t kNotUtf8 = 0xFFFFFFFF;

// The code point at text[i], advancing i past it; kNotUtf8 (and one byte) when the bytes there
// are not UTF-8 (overlong forms, surrogates and values above U+10FFFF included).
uint32_t nextCodePoint(std::string_view text, size_t& i) {
    auto byte = static_cast<unsigned char>(text[i]);
    size_t extra = 0;
    uint32_t code = 0;
    if (byte < 0x80) {
        ++i;
        return byte;
    } else if ((byte & 0xE0) == 0xC0) {
        extra = 1;
        code = byte & 0x1F;
    } else if ((byte & 0xF0) == 0xE0) {
        extra = 2;
        code = byte & 0x0F;
    } else if ((byte & 0xF8) == 0xF0) {
        extra = 3;
        code = byte & 0x07;
    } else {
        ++i;
        return kNotUtf8;
    }
    // The sequence would run past the end of the text. As in each failure here, i moves by one
    // byte only, so a caller that goes on tries the very next byte as a new start.
    if (i + extra >= text.size()) {
        ++i;
        return kNotUtf8;
    }
    for (size_t k = 1; k <= extra; ++k) {
        auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return kNotUtf8;
        }
        // Each continuation byte adds six bits: E2 82 AC starts with 0x2, becomes 0x82 and then
        // 0x20AC.
        code = (code << 6) | (next & 0x3F);
    }
    // The smallest code point that needs each number of extra bytes. Anything lower is an overlong
    // form: C0 80 decodes to 0, below 0x80.
    static constexpr uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++i;
        return kNotUtf8;
    }
    i += extra + 1;
    return code;
}

// A character a name may hold in an XML reply: XML's Char without any control character.
bool isNameCharacter(uint32_t code) {
    // The upper limit also turns away kNotUtf8, so callers need no separate test for broken bytes.
    return code >= 0x20 && code != 0x7F && code != 0xFFFE && code != 0xFFFF && code <= 0x10FFFF;
}

}  // namespace

bool isXmlText(std::string_view text) {
    for (size_t i = 0; i < text.size();)
        if (!isNameCharacter(nextCodePoint(text, i))) return false;
    return true;
}

std::string xmlText(std::string_view text) {
    if (isXmlText(text)) return std::string(text);
    std::string out;
    for (size_t i = 0; i < text.size();) {
        size_t start = i;
        // start marks where the character began, since nextCodePoint has already moved i past it.
        // Broken bytes are replaced one by one, so a stray E2 82 at the end yields two replacement
        // characters.
        if (isNameCharacter(nextCodePoint(text, i)))
            out.append(text.substr(start, i - start));
        else
            out += "\xEF\xBF\xBD";  // U+FFFD
    }
    return out;
}

bool isValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();)
        if (nextCodePoint(text, i) == kNotUtf8) return false;
    return true;
}

size_t utf8Length(std::string_view text) {
    size_t count = 0;
    // Counts the bytes that are not continuation bytes (10xxxxxx), which equals the number of code
    // points only when the text is valid UTF-8.
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

bool hasControlCharacter(std::string_view text) {
    // Looking at bytes is enough, since every byte of a multi-byte UTF-8 character is 0x80 or
    // above.
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return true;
    }
    return false;
}

}  // namespace scores
