// The game's one number format: grouped digits, short forms where a box is narrow, the exponent
// form beyond, and fitting a label's box.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Label.h"
#include "game/player/NumberFormat.h"
#include "tests/support/stage/TestStage.h"

namespace {

TEST(NumberFormatTest, GroupsThousandsAndRoundsAsTheReadOutsDid) {
    struct Case {
        double value;
        const char* text;
    };
    // Rounding comes before grouping: 999.6 becomes 1000 and so gains a comma, while -0.4 becomes
    // zero and loses its minus sign. 0.0 / 0.0 is NaN, which reads as "0".
    for (const Case& c :
         {Case{0, "0"}, Case{7, "7"}, Case{999, "999"}, Case{1000, "1,000"}, Case{1250, "1,250"},
          Case{2589000, "2,589,000"}, Case{-1234567, "-1,234,567"}, Case{-0.4, "0"},
          Case{999.6, "1,000"}, Case{9.2e18, "9,200,000,000,000,000,000"}, Case{0.0 / 0.0, "0"}}) {
        EXPECT_EQ(NumberFormat::grouped(c.value), c.text) << c.value;
    }
}

TEST(NumberFormatTest, ShortFormsCutAndNeverShowMoreThanTheValue) {
    struct Case {
        double value;
        const char* text;
    };
    // Digits are cut toward zero, so 999999 gives "999K" and not "1M", and -3.45e9 gives "-3.4B".
    // One decimal is kept below 100 of a unit and dropped when it is zero. From 1e15 on the
    // exponent form takes over.
    for (const Case& c : {Case{950, "950"}, Case{1000, "1K"}, Case{12500, "12.5K"},
                          Case{999999, "999K"}, Case{12500000, "12.5M"}, Case{12599999, "12.5M"},
                          Case{3000000, "3M"}, Case{125000000, "125M"}, Case{3.4e9, "3.4B"},
                          Case{-3.45e9, "-3.4B"}, Case{1.27e12, "1.2T"}, Case{999.9e12, "999T"},
                          Case{1e15, "1e15"}, Case{1.29e15, "1.2e15"}, Case{2.5e300, "2.5e300"}}) {
        EXPECT_EQ(NumberFormat::shortForm(c.value), c.text) << c.value;
    }
}

TEST(NumberFormatTest, FittedTakesTheFirstFormThatFits) {
    // Stands in for a label's box by counting characters, which makes the limits exact.
    auto upTo = [](std::size_t characters) {
        return [characters](const std::string& text) { return text.size() <= characters; };
    };
    // "12,500,000" has ten characters, so a limit of nine already forces the short form.
    EXPECT_EQ(NumberFormat::fitted(12500000, upTo(10)), "12,500,000");
    EXPECT_EQ(NumberFormat::fitted(12500000, upTo(9)), "12.5M");
    EXPECT_EQ(NumberFormat::fitted(1.29e18, upTo(6)), "1.2e18");
    EXPECT_EQ(NumberFormat::fitted(1.29e18, upTo(2)), "1e18");  // nothing fits: the shortest
}

TEST(NumberFormatTest, SetFittedMeasuresTheLabelsOwnBoxAndFont) {
    // A plain TEST has no fixture, so the stage is built here before any label.
    teststage::Stage stage;
    // At this font size 100 points can't hold "2,589,000", while 400 can.
    engine::Label* narrow = engine::Label::create("", "Arial", 32, {100, 40});
    NumberFormat::setFitted(narrow, 2589000);
    EXPECT_EQ(narrow->getString(), "2.5M");
    engine::Label* wide = engine::Label::create("", "Arial", 32, {400, 40});
    NumberFormat::setFitted(wide, 2589000);
    EXPECT_EQ(wide->getString(), "2,589,000");
    // Without a box there is no width to keep to, so even a long number stays in full.
    engine::Label* unboxed = engine::Label::create("", "Arial", 32);
    NumberFormat::setFitted(unboxed, 1e12);
    EXPECT_EQ(unboxed->getString(), "1,000,000,000,000");
}

}  // namespace
