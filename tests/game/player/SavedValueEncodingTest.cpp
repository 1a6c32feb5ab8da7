/*
 * Checks the text form in which numbers are saved: a value is printed, combined by XOR with a
 * repeating key and written as base64, and reading undoes these steps in reverse. Base64 and XOR
 * are first tested alone, then together through whole round trips. XOR can turn a character into a
 * zero byte, so the length has to travel with the bytes at every step. Damaged text must read as
 * zero, a limit or its readable beginning.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "game/player/SavedValueEncoding.h"

namespace {

using namespace std::string_literals;

// Test keys only; the product's key is a setting.
const std::string kKey = "q7#Z";
const std::string kDigitKey = "1234";  // scrambles its own digits to zero bytes

// Passes the string's own size, so zero bytes inside it are encoded and don't end it.
std::string encode(const std::string& bytes) {
    return base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                         static_cast<unsigned>(bytes.size()));
}

}  // namespace

TEST(Base64, EncodesStandardVectorsZeroBytesAndEveryPadding) {
    // Lengths of one, two and three bytes give two, one and no "=" signs. The s suffix keeps the
    // zero bytes in a literal, which a plain C string would end at.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\0"s, "AA=="},
        {"\0\0"s, "AAA="},
        {"\0\0\0"s, "AAAA"},
        {"a\0b"s, "YQBi"},
        {"\xff\xfe\xfd", "//79"},
        {"\xfb\xef\xbe", "++++"},
    };
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(encode(bytes), text);
        EXPECT_EQ(base64_decode(text), bytes) << text;
    }
    // A null pointer gives empty text even when the length claims three bytes.
    EXPECT_EQ(base64_encode(nullptr, 3), "");
}

TEST(Base64, LenientDecoderStops) {
    const std::pair<std::string, std::string> cases[] = {
        {"Zm9v=Zm9v", "foo"},         // stops at the first "="
        {"Zm9vYg==garbage", "foob"},  // whatever follows the padding is ignored
        {"Zm9v YmFy", "foo"},         // a blank ends the text
        {"Zm9v\nYmFy", "foo"},
        {"Zm9v*YmFy", "foo"},
        {"Zm9vY", "foo"},      // a single leftover character gives nothing
        {"Zm9vYg", "foob"},    // two leftover characters give one byte
        {"Zm9vYmE", "fooba"},  // three give two
        {"=Zm9v", ""},
        {"\xc3\xa9Zm9v", ""},  // a non-ASCII byte is outside the alphabet
        {"Zm9v\0YmFy"s, "foo"},
    };
    // Decoding has no error result: the bytes of the groups before the stop are returned as they
    // are.
    for (const auto& [text, bytes] : cases) EXPECT_EQ(base64_decode(text), bytes) << text;
}

TEST(SavedValueEncoding, XorReusesTheKeyAndUndoesItself) {
    std::string text = "12345678";
    std::string scrambled = XOR(text, kDigitKey);
    ASSERT_EQ(scrambled.size(), text.size());
    // "1234" against "1234" gives zero bytes; position 4 uses key character 0 again.
    EXPECT_EQ(scrambled.substr(0, 4), "\0\0\0\0"s);
    // Position 4 pairs '5' (0x35) with '1' (0x31) and gives 0x04; position 7 pairs '8' with '4'
    // and gives 0x0C.
    EXPECT_EQ(scrambled[4], static_cast<char>('5' ^ '1'));
    EXPECT_EQ(scrambled[7], static_cast<char>('8' ^ '4'));
    EXPECT_EQ(XOR(scrambled, kDigitKey), text);
    EXPECT_EQ(XOR(text, ""), text);
    EXPECT_EQ(XOR("", kKey), "");
}

TEST(SavedValueEncoding, ZeroBytesSurviveTheStoredText) {
    // The four zero bytes split into a full group, "AAAA", and one byte left over, "AA==".
    // Treating the scrambled bytes as a C string would lose them all.
    std::string stored = vantor_encrypt("1234", kDigitKey);
    EXPECT_EQ(stored, "AAAAAA==");
    EXPECT_EQ(vantor_decrypt(stored, kDigitKey), "1234");
    EXPECT_EQ(decrypt_int(encrypt_int(1234, kDigitKey), kDigitKey), 1234);
}

TEST(SavedValueEncoding, EveryIntegerEdgeRoundTrips) {
    // The third key begins with a minus sign, so the sign of every negative value becomes a zero
    // byte at the very start.
    for (const std::string& key : {kKey, kDigitKey, "-999"s}) {
        for (int value : {0, 1, -1, 7, 10, -10, 1234, INT_MIN, INT_MIN + 1, INT_MAX, INT_MAX - 1}) {
            std::string stored = encrypt_int(value, key);
            EXPECT_EQ(decrypt_int(stored, key), value) << key << " " << value;
            // Padding fills the last group, so the stored length is always a multiple of four.
            EXPECT_EQ(stored.size() % 4, 0u);
        }
    }
}

TEST(SavedValueEncoding, StoredTextLengths) {
    // Each digit is one byte before base64: one digit leaves two "=" signs, two digits leave one,
    // and three digits fill the group exactly.
    EXPECT_EQ(encrypt_int(7, kKey).size(), 4u);
    EXPECT_EQ(encrypt_int(7, kKey).substr(2), "==");
    EXPECT_EQ(encrypt_int(42, kKey).size(), 4u);
    EXPECT_EQ(encrypt_int(42, kKey).substr(3), "=");
    EXPECT_EQ(encrypt_int(420, kKey).find('='), std::string::npos);
    EXPECT_EQ(vantor_encrypt("", kKey), "");
    // A value stored as empty text reads as zero and not as an error.
    EXPECT_EQ(decrypt_int("", kKey), 0);
    EXPECT_EQ(decrypt_double("", kKey), 0.0);
}

TEST(SavedValueEncoding, DoublesComeBackRoundedToSixDecimals) {
    EXPECT_EQ(vantor_decrypt(encrypt_double(1500, kKey), kKey), "1500.000000");
    // Six decimals are all that is stored, so 0.0000004 comes back as 0 and 1.23456789 as
    // 1.234568. Large whole numbers such as 2 to the power 53 lose nothing.
    const std::pair<double, double> cases[] = {
        {1500, 1500},           {0, 0},         {-2, -2},
        {1.23456789, 1.234568}, {0.0000004, 0}, {9007199254740992.0, 9007199254740992.0},
        {1e20, 1e20},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_DOUBLE_EQ(decrypt_double(encrypt_double(value, kKey), kKey), expected) << value;
}

TEST(SavedValueEncoding, DamagedStoredTextReadsSafely) {
    std::string stored = encrypt_int(98765, kKey);
    // Five digits encode to eight characters ending in "=". Whatever is appended falls after that
    // sign and is ignored.
    EXPECT_EQ(decrypt_int(stored + "=anything", kKey), 98765);
    EXPECT_EQ(decrypt_int(stored + "=#!", kKey), 98765);
    // A blank in the middle keeps only the part before it: the first group of three digits.
    EXPECT_EQ(decrypt_int(stored.substr(0, 4) + " " + stored.substr(4), kKey), 987);
    // "!" is outside the alphabet, so nothing is decoded and the empty result reads as zero.
    EXPECT_EQ(decrypt_int("!!!!", kKey), 0);
    EXPECT_EQ(decrypt_int(vantor_encrypt("not a number", kKey), kKey), 0);
    // Reading skips leading blanks and ends at the first character that can't belong to the
    // number.
    EXPECT_EQ(decrypt_int(vantor_encrypt("  42 coins", kKey), kKey), 42);
    // A number too large for an int stops at the nearest limit and doesn't wrap around.
    EXPECT_EQ(decrypt_int(vantor_encrypt("99999999999999", kKey), kKey), INT_MAX);
    EXPECT_EQ(decrypt_int(vantor_encrypt("-99999999999999", kKey), kKey), INT_MIN);
    // Both words are valid floating-point text to the standard parsers, so zero has to be chosen
    // for them on purpose.
    EXPECT_EQ(decrypt_double(vantor_encrypt("nan", kKey), kKey), 0.0);
    EXPECT_EQ(decrypt_double(vantor_encrypt("-inf", kKey), kKey), 0.0);
    // The wrong key gives text that is no number.
    EXPECT_NE(decrypt_int(encrypt_int(98765, kKey), "zzzz"), 98765);
}

TEST(SavedValueEncoding, PlainTextIsCutAt127Characters) {
    // Printed in full, 1e200 has about 200 digits before its decimals, well over the limit. The
    // cut keeps the leading 127 characters, so a value this large doesn't round-trip.
    std::string stored = encrypt_double(1e200, kKey);
    EXPECT_EQ(vantor_decrypt(stored, kKey).size(), 127u);
}
