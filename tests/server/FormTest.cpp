// What the clients write for a form body reads back unchanged through the service's strict reader.

#include <gtest/gtest.h>

#include <string>

#include "server/src/Form.h"

namespace {

// Encodes sample values, puts each into a body beside a second pair and parses that body, so
// encodeFormValue and parseForm have to agree byte for byte.
TEST(FormTest, EncodedValuesReadBackUnchanged) {
    // The length 8 keeps the NUL inside the string, where a plain literal would end at "nul". The
    // last sample is not valid UTF-8 and must still come back, so parseForm does not judge text.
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
        // The second pair would be lost or changed if a separator leaked out of the value.
        const auto form = scores::parseForm("name=" + encoded + "&other=1");
        ASSERT_TRUE(form) << encoded;
        EXPECT_EQ(form->at("name"), value);
        EXPECT_EQ(form->at("other"), "1");
    }
}

}  // namespace
