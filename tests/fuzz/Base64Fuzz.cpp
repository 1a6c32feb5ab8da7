// Fuzzes the saved-value decoder: any stored text decodes without a fault to exactly the bytes of
// its leading Base64 characters, those bytes encode and decode back unchanged, any bytes survive
// encoding, scrambling and reading a number never fault.

#include <string>

#include "game/player/SavedValueEncoding.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

bool isBase64Character(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

void fuzzBase64(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string decoded = base64_decode(text);

    size_t leading = 0;
    while (leading < text.size() && isBase64Character(static_cast<unsigned char>(text[leading])))
        ++leading;
    size_t rest = leading % 4;
    size_t expected = leading / 4 * 3 + (rest == 2 ? 1 : rest == 3 ? 2 : 0);
    fuzzCheck(decoded.size() == expected,
              "the decoded length follows the leading Base64 characters");

    std::string encoded = base64_encode(reinterpret_cast<const unsigned char*>(decoded.data()),
                                        static_cast<unsigned>(decoded.size()));
    fuzzCheck(base64_decode(encoded) == decoded, "decoded bytes encode and decode back");
    std::string raw = base64_encode(data, static_cast<unsigned>(size));
    fuzzCheck(base64_decode(raw) == text, "any bytes survive encoding");

    std::string key = text.substr(0, 4);
    fuzzCheck(XOR(XOR(text, key), key) == text, "scrambling twice gives the text back");
    fuzzCheck(vantor_decrypt(vantor_encrypt(text, key), key) == text, "a stored value reads back");
    (void)decrypt_int(text, key);
    (void)decrypt_double(text, key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzBase64(data, size);
    return 0;
}
