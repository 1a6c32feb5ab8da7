// Text between the game's UTF-8 and Java's UTF-16, byte for byte.

#include <gtest/gtest.h>

#include "hosts/android/jni/JniStrings.h"

namespace {

using jnistrings::utf16ToUtf8;
using jnistrings::utf8ToUtf16;

// One text in both encodings. The what text is printed when an expectation fails, to tell the rows
// of a table apart.
struct Case {
    const char* what;
    std::string utf8;
    std::u16string utf16;
};

// The case with a NUL gives its length, as a plain literal would end at the NUL and test only "a".
// The four-byte cases become surrogate pairs in UTF-16.
TEST(JniStrings, WellFormedTextCrossesBothWaysUnchanged) {
    const Case cases[] = {
        {"empty", "", u""},
        {"ascii", "deviceid", u"deviceid"},
        {"a NUL inside", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"two bytes", "\xC3\xA9", u"\u00E9"},
        {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
        {"four bytes, outside the BMP", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"the last code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.what;
        EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8) << c.what;
    }
}

// One U+FFFD stands for each bad byte, not for each broken sequence: the cut-off E2 82 gives two
// and ED A0 80 gives three. Only this direction is tested, since the original bytes cannot be
// recovered.
TEST(JniStrings, MalformedUtf8BecomesReplacementCharacters) {
    const Case cases[] = {
        {"a lone continuation byte", "a\x80z", u"a\uFFFDz"},
        {"a cut-off sequence at the end", "a\xE2\x82", u"a\uFFFD\uFFFD"},
        {"an overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"an encoded surrogate (modified UTF-8)", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"a byte no sequence starts with", "\xFF", u"\uFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.what;
}

TEST(JniStrings, UnpairedSurrogatesBecomeReplacementCharacters) {
    EXPECT_EQ(utf16ToUtf8(u"a\xD800z"), "a\xEF\xBF\xBDz");
    // A low surrogate before a high one is not a pair, so each becomes its own U+FFFD, which is EF
    // BF BD in UTF-8.
    EXPECT_EQ(utf16ToUtf8(u"\xDC00\xD800"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
