#include <gtest/gtest.h>

#include <string>

#include "engine/base/Utf8.h"

using namespace engine;

namespace {

TEST(Utf8, KeepsWellFormedTextAndDropsEveryOtherByte) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"Ann", "Ann"},
        {"\xC3\xA9ric \xE2\x82\xAC \xF0\x9F\x8D\x80", "\xC3\xA9ric \xE2\x82\xAC \xF0\x9F\x8D\x80"},
        {"\x7F\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF", "\x7F\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF"},
        {"a\x80\xBF"
         "b",
         "ab"},                                        // stray continuation bytes
        {"\xC0\xAF\xC1\xBF", ""},                      // overlong two-byte forms
        {"\xE0\x80\xAF\xE0\x9F\xBF", ""},              // overlong three-byte forms
        {"\xF0\x80\x80\xAF\xF0\x8F\xBF\xBF", ""},      // overlong four-byte forms
        {"\xED\xA0\x80\xED\xBF\xBF", ""},              // surrogates U+D800 and U+DFFF
        {"\xF4\x90\x80\x80\xF5\x80\x80\x80\xFF", ""},  // past U+10FFFF, bytes never used
        {"x\xE2\x82", "x"},                            // cut short at the end
        {"\xE2\x82y\xF0\x9F\x8Dz", "yz"},              // cut short in the middle
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) EXPECT_EQ(validUtf8(c.in), c.out) << c.in;
}

TEST(Utf8, DecodesCharactersAndReadsEveryBadByteAsTheReplacementCharacter) {
    struct Case {
        std::string in;
        std::u32string out;
    };
    const Case cases[] = {
        {"Ann", U"Ann"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8D\x80\xF4\x8F\xBF\xBF",
         U"\u00E9\u20AC\U0001F340\U0010FFFF"},
        {"a\x80"
         "b",
         U"a\uFFFDb"},
        {"\xC0\xAF", U"\uFFFD\uFFFD"},            // an overlong form, byte by byte
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
        {"x\xE2\x82", U"x\uFFFD\uFFFD"},          // cut short at the end
        {std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeUtf8(c.in), c.out) << c.in;
}

TEST(Utf8, CountsAndCutsByCharacters) {
    const std::string text =
        "\xC3\xA9"
        "a\xF0\x9F\x8D\x80\xE2\x82\xAC";
    EXPECT_EQ(utf8Length(text), 4u);
    EXPECT_EQ(utf8Prefix(text, 0), "");
    EXPECT_EQ(utf8Prefix(text, 3),
              "\xC3\xA9"
              "a\xF0\x9F\x8D\x80");
    EXPECT_EQ(utf8Prefix(text, 4), text);
    EXPECT_EQ(utf8Prefix(text, 99), text);
}

}  // namespace
