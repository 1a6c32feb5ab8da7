/*
 * Converts text between UTF-8 and UTF-16 one code point at a time, then hands the UTF-16 to the
 * JVM or takes it from there. toJava decodes and creates, fromJava copies and encodes. Bad input
 * never stops a conversion: it is replaced and the rest is kept.
 */
#include "hosts/android/jni/JniStrings.h"

#include <vector>

#include "hosts/android/jni/JniErrors.h"

namespace jnistrings {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code point of the UTF-8 sequence at text[i], advancing i past it; kReplacement (and one
// byte) for a malformed, overlong or surrogate sequence.
char32_t decodeOne(const std::string& text, std::size_t& i) {
    // char may be signed, and the range tests and shifts below need values from 0 to 255.
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int length = 0;
    char32_t code = 0, minimum = 0;
    // The lead byte's high bits give the length and its low bits start the code. minimum is the
    // smallest code that needs this length; a lower result is overlong.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    if (i + length > text.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        // Only the lead byte is skipped, so the byte that broke the sequence is read afresh: E2 41
        // gives U+FFFD and then "A".
        if ((next & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        code = (code << 6) | (next & 0x3F);
    }
    // C0 80 decodes to 0, below its minimum of 0x80, and so ends as two U+FFFD, one for each byte.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += length;
    return code;
}

// Does no checking of its own: code must be at most 0x10FFFF and no surrogate, which utf16ToUtf8
// ensures.
void encodeOne(char32_t code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

std::u16string utf8ToUtf16(const std::string& text) {
    std::u16string out;
    // Enough for any input: a sequence of one to three bytes gives one unit, four bytes give two.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char32_t code = decodeOne(text, i);
        if (code < 0x10000) {
            out += static_cast<char16_t>(code);
        } else {
            // U+1F600 leaves the offset 0xF600, whose upper ten bits give D83D and lower ten DE00.
            const char32_t offset = code - 0x10000;
            out += static_cast<char16_t>(0xD800 + (offset >> 10));
            out += static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
        }
    }
    return out;
}

std::string utf16ToUtf8(const std::u16string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        char32_t code = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // The reverse of the split in utf8ToUtf16: D83D DE00 becomes 0x1F600. The low half is
            // used up here, hence the extra step of i.
            code = 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            code = kReplacement;
        }
        encodeOne(code, out);
    }
    return out;
}

jstring toJava(JNIEnv* env, const std::string& text) {
    const std::u16string units = utf8ToUtf16(text);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    // The length is passed explicitly, so U+0000 inside the text does not end it.
    jstring string = env->NewString(reinterpret_cast<const jchar*>(units.data()),
                                    static_cast<jsize>(units.size()));
    if (clearPendingException(env, "making a Java string")) return nullptr;
    return string;
}

std::string fromJava(JNIEnv* env, jstring text) {
    if (text == nullptr) return {};
    const jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    // Copies into our own buffer, so there is nothing to hand back to the JVM. length counts
    // UTF-16 units, not characters.
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    if (clearPendingException(env, "reading a Java string")) return {};
    return utf16ToUtf8(units);
}

}  // namespace jnistrings
