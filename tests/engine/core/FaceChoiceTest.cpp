// Which face draws a text: its own font, else the first fallback face that has all of its
// characters, else the one that has the most; what the chosen face lacks is left out, and a face
// after one that has everything is never asked.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/FontFiles.h"

namespace {

static_assert(engine::kFallbackFontCount == 2, "the cases below name two fallback faces");

TEST(FaceChoiceTest, TheFirstFaceWithEveryCharacterElseTheOneWithTheMost) {
    // Face 0: Latin; face 1: Latin, 'k' (kana, say) and 'h' (Hangul); face 2: Latin, 'k', 'x'
    // (a rare ideograph).
    const std::vector<std::u32string> faces = {U"abc ", U"abc kh", U"abc kx"};
    struct Case {
        std::u32string text;
        std::size_t face;
        std::u32string drawn;
    };
    const Case cases[] = {
        {U"abc", 0, U"abc"},       {U"ab\n", 0, U"ab\n"},  // controls are kept whatever the face
        {U"a h", 1, U"a h"},       {U"a x", 2, U"a x"},
        {U"k", 1, U"k"},            // the first face that has it
        {U"hx", 1, U"h"},           // none has both: the earlier of equals, the rest left out
        {U"hxx", 2, U"xx"},         // the one that draws more
        {U"a\U0010FFFD", 0, U"a"},  // none has it: left out, never a box
    };
    for (const Case& c : cases) {
        std::set<std::size_t> asked;
        const engine::FaceChoice choice =
            engine::chooseFace(c.text, [&](std::size_t face, char32_t ch) {
                asked.insert(face);
                return faces[face].find(ch) != std::u32string::npos;
            });
        const std::string name(c.text.begin(), c.text.end());
        EXPECT_EQ(choice.face, c.face) << name;
        EXPECT_EQ(choice.characters, c.drawn) << name;
        if (choice.characters == c.text) {
            EXPECT_EQ(*asked.rbegin(), c.face) << name << ": no face after it is asked";
        }
    }
}

}  // namespace
