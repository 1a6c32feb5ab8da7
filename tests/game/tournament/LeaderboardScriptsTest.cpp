// Names in the scripts that need no shaping on the leaderboard, drawn by the label renderers the
// game ships (SDL_ttf on the desktop, stb_truetype on a device) over the game's own fonts: every
// character of every name is drawn, none left out and none as the missing-glyph box (which looks
// the same for every character it stands for).

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/backends/sdl/SdlPixelSource.h"
#include "engine/backends/stb/StbPixelSource.h"
#include "engine/base/Utf8.h"
#include "engine/scene/Label.h"
#include "game/lobby/HomeLayer.h"
#include "game/tournament/RankingLayer.h"
#include "tests/engine/TextTestSupport.h"
#include "tests/game/lobby/LobbyFixture.h"
#include "tests/game/tournament/LeaderboardText.h"

namespace {

std::string row(const std::string& name, int rank) {
    const std::string r = std::to_string(rank);
    return "<dict><key>name</key><string>" + name + "</string><key>score</key><string>" +
           std::to_string(1000 - rank) + "</string><key>Bonus</key><string>1</string>" +
           "<key>Ranking</key><string>" + r + "</string></dict>";
}

const char* const kNames[] = {
    "\xEA\xB9\x80\xEB\xAF\xBC\xEC\xA4\x80",                  // Hangul
    "\xF0\xA0\xAE\xB7\xE9\x87\x8E\xE5\xAE\xB6",              // U+20BB7, extension B
    "\xE9\x84\xAD\xE5\xAE\xB6\xE8\xB1\xAA",                  // traditional Chinese
    "Ann \xF0\x9F\x90\xB0\xF0\x9F\x8E\xB2",                  // emoji
    "\xEC\xA7\x80\xEC\x9A\xB0 \xF0\x9F\x90\x87",             // Hangul and an emoji
    "\xE3\x81\x95\xE3\x81\x8F\xE3\x82\x89\xF0\xA0\x80\x8B",  // kana and extension B
    "\xD4\xB1\xD5\xB6\xD5\xAB",                              // Armenian
    "\xE1\x83\x9C\xE1\x83\x98\xE1\x83\x9C\xE1\x83\x9D",      // Georgian
};

class LeaderboardScriptsTest : public lobbytest::LobbyTest {
  protected:
    RankingLayer* showBoard() {
        std::string list;
        int rank = 1;
        for (const char* name : kNames) list += row(name, rank++);
        stage.run(HomeLayer::scene());
        RankingLayer* board = RankingLayer::create4Home();
        EXPECT_TRUE(board->refreshWithData(leaderboardtest::plist(
            "<dict><key>RankData</key><dict><key>UserData</key><dict/><key>RemainTime</key>"
            "<string>90</string><key>PrizePool</key><string>5000</string><key>RankingList</key>"
            "<array>" +
            list + "</array></dict></dict>")));
        stage.findByType<HomeLayer>()->addChild(board, 4);
        return board;
    }

    engine::SdlPixelSource sdl;
    engine::StbPixelSource stb;
};

TEST_F(LeaderboardScriptsTest, EveryCharacterOfEveryNameIsDrawnByBothRenderers) {
    RankingLayer* board = showBoard();
    ASSERT_EQ(board->getCellNum(), static_cast<int>(std::size(kNames)));
    for (unsigned i = 0; i < std::size(kNames); ++i) {
        engine::TableViewCell* cell = board->tableCellAtIndex(board->getTableView(), i);
        auto* label = dynamic_cast<engine::Label*>(cell->getChildByTag(RankingLayer::kNameTag));
        ASSERT_NE(label, nullptr);
        ASSERT_EQ(label->getString(), kNames[i]) << "the whole name fits its cell";
        // The label's own style, measured without its box: the text's own width.
        engine::TextStyle style = label->getTextStyle();
        style.box = {};
        const std::u32string characters = engine::decodeUtf8(label->getString());
        for (engine::PixelSource* renderer :
             {static_cast<engine::PixelSource*>(&sdl), static_cast<engine::PixelSource*>(&stb)}) {
            SCOPED_TRACE(std::string(renderer == &sdl ? "SDL_ttf: " : "stb: ") + kNames[i]);
            engine::Size size;
            const auto whole =
                renderer->renderText(label->getString(), label->getTextStyle(), &size);
            ASSERT_TRUE(whole.has_value());
            EXPECT_TRUE(texttest::inkOf(*whole).any());
            const float width = renderer->measureText(label->getString(), style).width;
            std::vector<std::pair<char32_t, engine::Image>> glyphs;
            for (std::size_t c = 0; c < characters.size(); ++c) {
                if (characters[c] == U' ') continue;
                // Left out, it would take no width from the name.
                std::u32string without = characters;
                without.erase(c, 1);
                EXPECT_LT(renderer->measureText(engine::encodeUtf8(without), style).width,
                          width - 4)
                    << "character " << c << " is drawn";
                const auto alone =
                    renderer->renderText(engine::encodeUtf8(characters.substr(c, 1)), style, &size);
                ASSERT_TRUE(alone.has_value()) << "character " << c;
                EXPECT_TRUE(texttest::inkOf(*alone).any()) << "character " << c;
                for (const auto& [seen, other] : glyphs)
                    EXPECT_TRUE(seen == characters[c] || other.width != alone->width ||
                                other.rgba != alone->rgba)
                        << "character " << c << " looks like another: a missing-glyph box";
                glyphs.emplace_back(characters[c], *alone);
            }
        }
    }
}

TEST_F(LeaderboardScriptsTest, AnEmojiWithASkinToneDrawsAsItsOutlineAlone) {
    // The outlines cannot take a skin tone's colour, so its swatch is left out of the name.
    const std::string thumb = "Bo \xF0\x9F\x91\x8D";
    const std::string toned = thumb + "\xF0\x9F\x8F\xBD";
    RankingLayer* board = showBoard();
    auto* label = dynamic_cast<engine::Label*>(
        board->tableCellAtIndex(board->getTableView(), 0)->getChildByTag(RankingLayer::kNameTag));
    ASSERT_NE(label, nullptr);
    engine::TextStyle style = label->getTextStyle();
    style.box = {};
    for (engine::PixelSource* renderer :
         {static_cast<engine::PixelSource*>(&sdl), static_cast<engine::PixelSource*>(&stb)}) {
        EXPECT_EQ(renderer->measureText(toned, style), renderer->measureText(thumb, style));
        EXPECT_GT(renderer->measureText(thumb, style).width,
                  renderer->measureText("Bo ", style).width + 10);
    }
}

}  // namespace
