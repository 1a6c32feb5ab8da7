// What the clients write for a form body reads back unchanged through the service's strict reader.

#include <gtest/gtest.h>

#include <string>

#include "server/src/Form.h"

namespace {

// Sends values through the encoder and the strict form parser and expects them back byte for byte,
// then checks which texts count as fit for an XML reply and how others are cleaned. Both tests run
// on tables of cases and call the functions directly, without a service.
TEST(FormTest, EncodedValuesReadBackUnchanged) {
    // The value with a NUL is built with its length, 3 + 1 + 4 = 8, since a plain literal would
    // end at the NUL.
    const std::string values[] = {
        "",
        "plain-Name_1.0~",
        "a b+c&d=e%f",
        "caf\xc3\xa9 \xe2\x9c\x93",
        std::string("nul\0byte", 8),
        "\x7f\xff",
    };
    for (const std::string& value : values) {
        const std::string encoded = scores::encodeFormValue(value);
        EXPECT_EQ(encoded.find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.~%"),
                  std::string::npos)
            << encoded;
        const auto form = scores::parseForm("name=" + encoded + "&other=1");
        ASSERT_TRUE(form) << encoded;
        EXPECT_EQ(form->at("name"), value);
        EXPECT_EQ(form->at("other"), "1");
    }
}

TEST(FormTest, NamesHoldOnlyWhatAnXmlReplyCarries) {
    struct Case {
        const char* text;
        bool xml;
    };
    const Case cases[] = {
        {"plain & <marked> \"quoted\"", true},
        // U+FFFD, U+E000, U+FDD0 and U+10FFFF
        {"\xef\xbf\xbd \xee\x80\x80 \xef\xb7\x90 \xf4\x8f\xbf\xbf", true},
        {"\xc2\x85", true},        // U+0085, in XML's Char
        {"a\xef\xbf\xbe", false},  // U+FFFE
        {"a\xef\xbf\xbf", false},  // U+FFFF
        {"tab\there", false},
        {"del\x7f", false},
        {"\xed\xa0\x80", false},  // a surrogate
        {"\xc0\xaf", false},      // overlong
        {"cut \xe2\x82", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scores::isXmlText(c.text), c.xml) << c.text;
        const std::string cleaned = scores::xmlText(c.text);
        EXPECT_TRUE(scores::isXmlText(cleaned)) << c.text;
        if (c.xml) {
            EXPECT_EQ(cleaned, c.text);
        }
    }
    // The literal is split because b is a hex digit and would be read as part of the escape before
    // it. Only the forbidden character is replaced, by U+FFFD.
    EXPECT_EQ(scores::xmlText("a\xef\xbf\xbe"
                              "b"),
              "a\xef\xbf\xbd"
              "b");
}

}  // namespace
