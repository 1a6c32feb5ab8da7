/*
 * Converts numbers to storable text and back. Writing prints the number, combines it with the key
 * through XOR and encodes the result as Base64; reading undoes these steps in reverse order. The
 * same key must be given both ways, or the decoded bytes are not the text that was written.
 * Decoding reports no errors: damaged input gives a shorter text or a 0, so a caller that must
 * tell damage from a real 0 has to check the text itself.
 */
#include "game/player/SavedValueEncoding.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// A character's position is its six-bit value; base64Value must stay the exact inverse of this
// order.
const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of a Base64 character, or -1 for any other character.
int base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Formatting into a 128-byte buffer: a plain text has at most 127 characters.
constexpr size_t kPlainTextBuffer = 128;

// snprintf returns the length the full text needs, which can exceed what it wrote. Without the
// cap, the string would be built from memory past the buffer. A negative result means formatting
// failed and gives an empty text.
std::string boundedText(int written, const char* buffer) {
    if (written < 0) return std::string();
    size_t length = static_cast<size_t>(written);
    if (length > kPlainTextBuffer - 1) length = kPlainTextBuffer - 1;
    return std::string(buffer, length);
}

}  // namespace

std::string base64_encode(const unsigned char* bytes, unsigned length) {
    std::string out;
    if (!bytes || length == 0) return out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((static_cast<size_t>(length) + 2) / 3 * 4);
    unsigned i = 0;
    for (; i + 3 <= length; i += 3) {
        // Three bytes form 24 bits, read out as four six-bit indexes from the top: "Man" becomes
        // "TWFu".
        unsigned group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kBase64Alphabet[(group >> 18) & 63];
        out += kBase64Alphabet[(group >> 12) & 63];
        out += kBase64Alphabet[(group >> 6) & 63];
        out += kBase64Alphabet[group & 63];
    }
    unsigned left = length - i;
    // Leftover bytes are padded with zero bits at the low end: "M" becomes "TQ==" and "Ma" becomes
    // "TWE=".
    if (left == 1) {
        unsigned group = bytes[i] << 16;
        out += kBase64Alphabet[(group >> 18) & 63];
        out += kBase64Alphabet[(group >> 12) & 63];
        out += "==";
    } else if (left == 2) {
        unsigned group = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out += kBase64Alphabet[(group >> 18) & 63];
        out += kBase64Alphabet[(group >> 12) & 63];
        out += kBase64Alphabet[(group >> 6) & 63];
        out += '=';
    }
    return out;
}

std::string base64_decode(const std::string& text) {
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    unsigned group = 0;
    int inGroup = 0;
    for (unsigned char c : text) {
        int value = base64Value(c);
        if (value < 0) break;  // "=" and every character outside the alphabet end the text
        // Six bits enter at the low end, so four characters fill the 24 bits of three bytes.
        group = (group << 6) | static_cast<unsigned>(value);
        if (++inGroup == 4) {
            out += static_cast<char>((group >> 16) & 0xFF);
            out += static_cast<char>((group >> 8) & 0xFF);
            out += static_cast<char>(group & 0xFF);
            group = 0;
            inGroup = 0;
        }
    }
    // Two characters carry 12 bits, of which the low 4 are padding; three carry 18, with 2 of
    // padding. The shifts drop those bits. A lone character has too few bits for a byte.
    if (inGroup == 2) {
        out += static_cast<char>((group >> 4) & 0xFF);
    } else if (inGroup == 3) {
        out += static_cast<char>((group >> 10) & 0xFF);
        out += static_cast<char>((group >> 2) & 0xFF);
    }
    return out;
}

// Works on its own copy of the text. With a three-byte key, the fourth byte meets the key's first
// byte again.
std::string XOR(std::string text, std::string key) {
    if (key.empty()) return text;
    size_t k = 0;
    for (char& c : text) {
        c = static_cast<char>(c ^ key[k]);
        if (++k == key.size()) k = 0;
    }
    return text;
}

std::string vantor_encrypt(const std::string& value, const std::string& key) {
    std::string scrambled = XOR(value, key);
    // Passes data and size because scrambled bytes may be zero, where a C string would end early.
    return base64_encode(reinterpret_cast<const unsigned char*>(scrambled.data()),
                         static_cast<unsigned>(scrambled.size()));
}

std::string vantor_decrypt(const std::string& stored, const std::string& key) {
    return XOR(base64_decode(stored), key);
}

std::string encrypt_int(int value, const std::string& key) {
    char buffer[kPlainTextBuffer];
    int written = std::snprintf(buffer, sizeof buffer, "%d", value);
    return vantor_encrypt(boundedText(written, buffer), key);
}

int decrypt_int(const std::string& stored, const std::string& key) {
    std::string text = vantor_decrypt(stored, key);
    // Reading into 64 bits lets the clamp see values beyond int: "3000000000" gives INT_MAX.
    // strtoll itself stops at the 64-bit limits, so longer digit runs clamp the same way.
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

std::string encrypt_double(double value, const std::string& key) {
    char buffer[kPlainTextBuffer];
    int written = std::snprintf(buffer, sizeof buffer, "%lf", value);
    return vantor_encrypt(boundedText(written, buffer), key);
}

double decrypt_double(const std::string& stored, const std::string& key) {
    std::string text = vantor_decrypt(stored, key);
    double value = std::strtod(text.c_str(), nullptr);
    // "inf" and "nan" are numbers to strtod but never a saved amount: they read as 0.
    return std::isfinite(value) ? value : 0.0;
}
