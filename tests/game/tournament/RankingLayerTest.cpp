// The leaderboard screen over the lobby: what a reply fills in, the list, the running clock, the
// steps of showing and leaving it, and the rules screen pushed over it.

#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/lobby/AskUserNameLayer.h"
#include "game/lobby/HomeLayer.h"
#include "game/tournament/MatchModeHelpLayer.h"
#include "game/tournament/MatchRewardLayer.h"
#include "game/tournament/MatchWinLayer.h"
#include "game/tournament/RankingLayer.h"
#include "game/tournament/WaitingLayer.h"
#include "game/ui/Click.h"
#include "tests/game/lobby/LobbyFixture.h"
#include "tests/game/tournament/LeaderboardText.h"

namespace {

using leaderboardtest::labelText;
using leaderboardtest::plist;
using leaderboardtest::rowText;

// Builds the plist a board is filled from. userData and list are spliced in as they are, so they
// must be whole plist elements: a dict, and no or more row() results joined by +. remain and pool
// are only the text inside their string elements; remain counts in seconds.
std::string reply(const std::string& userData, const std::string& list,
                  const std::string& remain = "90", const std::string& pool = "5000") {
    return plist("<dict><key>RankData</key><dict><key>UserData</key>" + userData +
                 "<key>RemainTime</key><string>" + remain +
                 "</string><key>PrizePool</key><string>" + pool +
                 "</string><key>RankingList</key><array>" + list + "</array></dict></dict>");
}

// Each value is sent as a string element, numbers too, so a test can pass forms such as "3.4e12"
// or "-3.6". Nothing is escaped: a name holding & or < would make the whole reply unreadable.
std::string row(const std::string& name, const std::string& score, const std::string& bonus,
                const std::string& rank) {
    return "<dict><key>name</key><string>" + name + "</string><key>score</key><string>" + score +
           "</string><key>Bonus</key><string>" + bonus + "</string><key>Ranking</key><string>" +
           rank + "</string></dict>";
}

// Puts a real lobby under the board, so tests can check what showing and leaving the board does to
// the lobby's menus and to the banner calls the host records.
class RankingLayerTest : public lobbytest::LobbyTest {
  protected:
    /// The lobby on screen, its menus disabled as by its ranking button, and the lobby
    /// leaderboard filled from text and shown over it.
    RankingLayer* showBoard(const std::string& text) {
        // The lobby has to be running before it can be looked up on the stage; its menus are then
        // disabled so that a test can see the board enable them again.
        stage.run(HomeLayer::scene());
        lobby = stage.findByType<HomeLayer>();
        lobby->changeAllMenuState(false);
        RankingLayer* board = RankingLayer::create4Home();
        board->setHomeLayer(lobby);
        // The board is filled before it joins the lobby, so it enters the screen with its rows in
        // place. EXPECT is used because a gtest ASSERT cannot stand in a function that returns a
        // value.
        EXPECT_TRUE(board->refreshWithData(text));
        lobby->addChild(board, 4);
        return board;
    }
    // Looks at the lobby's direct children only, and one disabled menu is enough for false. With
    // no menu at all it answers true, so a test should first see it false before trusting a true.
    // It needs showBoard() to have set lobby.
    bool lobbyMenusEnabled() const {
        for (const auto& child : lobby->getChildren()) {
            auto* menu = dynamic_cast<engine::Menu*>(child.get());
            if (menu && !menu->isEnabled()) return false;
        }
        return true;
    }

    // Null until showBoard() sets it. The pointer does not own the lobby, so it is good only while
    // that scene lives.
    HomeLayer* lobby = nullptr;
};

// The player's row is found through UserRanking: 2 here, which is Ann's Ranking and so row index
// 1.
TEST_F(RankingLayerTest, AFullPanelWithColumnHeadsAndThePlayersOwnRowMarked) {
    RankingLayer* board = showBoard(reply(
        "<dict><key>UserTodayBestScore</key><string>80</string>"
        "<key>UserRanking</key><string>2</string></dict>",
        row("Cat", "90", "10", "1") + row("Ann", "80", "5", "2") + row("Dan", "70", "1", "3")));
    auto* backdrop = dynamic_cast<engine::Sprite*>(board->getChildByName("leaderboardBackdrop"));
    ASSERT_NE(backdrop, nullptr) << "nothing of the screen below shows through";
    EXPECT_EQ(backdrop->getContentSize(), (engine::Size{960, 640}));
    // Half of 960 by 640, the middle of the area the backdrop has to cover.
    EXPECT_EQ(backdrop->getPosition(), (engine::Point{480, 320}));
    for (const char* head : {"headRANK", "headNAME", "headSCORE", "headPRIZE"})
        EXPECT_TRUE(board->getChildByName(head) && board->getChildByName(head)->isVisible())
            << head;
    // The label exists even when there are rows and is only hidden, so the lookup is not null
    // here.
    EXPECT_FALSE(board->getChildByName("emptyList")->isVisible());

    // Asks the board for the cell as the table would and reads the bar at once, since the next
    // request may hand back the same cell for another row.
    auto ownBar = [board](unsigned r) {
        engine::TableViewCell* cell = board->tableCellAtIndex(board->getTableView(), r);
        return cell->getChildByName("ownRowBar")->isVisible();
    };
    // The order matters: row 2 is requested after the marked row 1, so a bar left on from it would
    // show up.
    EXPECT_FALSE(ownBar(0));
    EXPECT_TRUE(ownBar(1)) << "rank 2 is the player's";
    EXPECT_FALSE(ownBar(2)) << "a reused cell is unmarked again";
}

TEST_F(RankingLayerTest, AnEmptyListSaysSoAndAFailureSaysOnlyWhy) {
    RankingLayer* board = showBoard(reply("<dict/>", ""));
    ASSERT_EQ(board->getCellNum(), 0);
    auto* empty = dynamic_cast<engine::Label*>(board->getChildByName("emptyList"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->getString(), "No scores yet today. Play a match to be the first!");
    // The same label, visible a moment ago, must go: after a failure nothing is known about
    // today's scores.
    board->showFailure(WaitingLayer::kNoLeaderboardLine);
    EXPECT_FALSE(empty->isVisible());
}

TEST_F(RankingLayerTest, ALongNameOrALargeNumberStaysOnOneLineOfItsRow) {
    const std::string longName = "Maximilian Alexander von Huntington the Third";
    RankingLayer* board =
        showBoard(reply("<dict><key>UserTodayBestScore</key><string>98765432109</string></dict>",
                        row("Ann", "12", "3", "1") + row(longName, "9876543210", "5", "2")));
    // Gives null if the row has no label under that tag. The result points into a cell the table
    // may reuse, so read it before asking for another row.
    auto labelOf = [board](unsigned r, int tag) {
        engine::TableViewCell* cell = board->tableCellAtIndex(board->getTableView(), r);
        return dynamic_cast<engine::Label*>(cell->getChildByTag(tag));
    };
    // Compares the engine's estimated text width at the label's current font size with the width
    // set for the label, so it holds for shrunk and for cut texts alike.
    auto fits = [](engine::Label* label) {
        return engine::estimateTextSize(label->getString(), label->getFontSize()).width <=
               label->getDimensions().width;
    };
    // A short text keeps the font and its whole text.
    EXPECT_EQ(labelOf(0, RankingLayer::kNameTag)->getString(), "Ann");
    EXPECT_FLOAT_EQ(labelOf(0, RankingLayer::kNameTag)->getFontSize(), 30);

    engine::Label* name = labelOf(1, RankingLayer::kNameTag);
    EXPECT_TRUE(fits(name)) << name->getString();
    // rfind with position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(name->getString().rfind("Maximilian", 0), 0u) << name->getString();
    // The ellipsis takes three bytes in UTF-8, hence the last three bytes of the string and not
    // its last character.
    EXPECT_EQ(name->getString().substr(name->getString().size() - 3), "\u2026");
    // A name may shrink from 30 to make room, but not below 18; what still does not fit is cut.
    EXPECT_GE(name->getFontSize(), 18);
    // A number too wide for its cell takes the game's short form, cut, never rounded up.
    engine::Label* score = labelOf(1, RankingLayer::kScoreTag);
    // 9,876,543,210 is 9.876 billion: cut after one decimal it gives 9.8, where rounding would
    // give 9.9 and show more than was scored.
    EXPECT_EQ(score->getString(), "9.8B");
    EXPECT_TRUE(fits(score));
    // Unlike a name, a number keeps its full font size and gets shorter text instead.
    EXPECT_FLOAT_EQ(score->getFontSize(), 30);
    // The player's own best score follows the same rule: 98.765 billion becomes 98.7, not 98.8.
    EXPECT_EQ(labelText(board, "bestScore"), "98.7B");
}

TEST_F(RankingLayerTest, CellNumbersShortenStepByStepToTheExponentForm) {
    RankingLayer* board = showBoard(reply(
        "<dict/>", row("Ann", "1234567", "12500000", "1") + row("Bob", "3.4e12", "1.5e16", "2")));
    ASSERT_EQ(board->getCellNum(), 2);
    EXPECT_EQ(rowText(board, 0, RankingLayer::kScoreTag), "1,234,567");
    EXPECT_EQ(rowText(board, 0, RankingLayer::kBonusTag), "12.5M");
    EXPECT_EQ(rowText(board, 1, RankingLayer::kScoreTag), "3.4T");
    EXPECT_EQ(rowText(board, 1, RankingLayer::kBonusTag), "1.5e16");
}

TEST_F(RankingLayerTest, AnEmptyListAndAnEmptyStandingShowZerosAndNoRows) {
    RankingLayer* board = showBoard(reply("<dict/>", ""));
    EXPECT_EQ(board->getCellNum(), 0);
    // The count the table view asks for must agree with the board's own, or the table would
    // request rows that are not there.
    EXPECT_EQ(board->numberOfCellsInTableView(board->getTableView()), 0u);
    EXPECT_EQ(labelText(board, "bestScore"), "0");
    EXPECT_EQ(labelText(board, "rank"), "0");
    EXPECT_EQ(labelText(board, "bonus"), "0");
    // The pool stands beside UserData in the reply, so it shows although the player has no
    // standing.
    EXPECT_EQ(labelText(board, "prizePool"), "5,000");
    EXPECT_EQ(labelText(board, "hint"), "Play more to win a big prize!");
}

TEST_F(RankingLayerTest, ScoresAndPrizesAreRoundedToWholeNumbersWithSeparators) {
    // The three values come as real, string and integer elements on purpose: each kind must be
    // read as a number.
    RankingLayer* board = showBoard(reply(
        "<dict><key>UserTodayBestScore</key><real>1234567.6</real><key>UserBonus</key>"
        "<string>0.4</string><key>UserRanking</key><integer>12</integer></dict>",
        row("Ann", "99.5", "1000000.7", "1") + row("Bob", "-3.6", "2.5", "2"), "90", "12345678.9"));
    EXPECT_EQ(labelText(board, "bestScore"), "1,234,568");
    EXPECT_EQ(labelText(board, "bonus"), "0");
    EXPECT_EQ(labelText(board, "rank"), "12");
    EXPECT_EQ(labelText(board, "prizePool"), "12,345,679");
    ASSERT_EQ(board->getCellNum(), 2);
    EXPECT_EQ(rowText(board, 0, RankingLayer::kRankTag), "1");
    EXPECT_EQ(rowText(board, 0, RankingLayer::kNameTag), "Ann");
    // Halves go to the even neighbour: 99.5 becomes 100 here, while the 2.5 of the second row
    // becomes 2.
    EXPECT_EQ(rowText(board, 0, RankingLayer::kScoreTag), "100");
    EXPECT_EQ(rowText(board, 0, RankingLayer::kBonusTag), "1,000,001");
    // -3.6 goes to the nearest whole number, -4; dropping the decimals would give -3.
    EXPECT_EQ(rowText(board, 1, RankingLayer::kScoreTag), "-4");
    EXPECT_EQ(rowText(board, 1, RankingLayer::kBonusTag), "2");
}

TEST_F(RankingLayerTest, RowsMissingTheirValuesShowEmptyTextAndZeros) {
    // The first entry is a row without keys, the second is no dict at all. Both still count as
    // rows, so the list keeps the length the reply gave it.
    RankingLayer* board = showBoard(reply("<dict/>", "<dict/><string>not a row</string>"));
    ASSERT_EQ(board->getCellNum(), 2);
    for (unsigned i = 0; i < 2; ++i) {
        EXPECT_EQ(rowText(board, i, RankingLayer::kNameTag), "");
        EXPECT_EQ(rowText(board, i, RankingLayer::kScoreTag), "0");
        EXPECT_EQ(rowText(board, i, RankingLayer::kRankTag), "0");
    }
    // Indexes past the end and before the start get the empty value instead of reading outside the
    // list.
    EXPECT_EQ(board->nameForRankingListIndex(7), "");
    EXPECT_EQ(board->rankingForRankingListIndex(-1), 0);
}

TEST_F(RankingLayerTest, AnUnreadableReplyLeavesTheScreenAsItWas) {
    // Made directly, as showBoard() expects its text to be readable. With no reply taken in
    // before, unchanged means a null dict and no rows.
    RankingLayer* board = RankingLayer::create4Home();
    EXPECT_FALSE(board->refreshWithData("not a plist"));
    EXPECT_EQ(board->getRankDict(), nullptr);
    EXPECT_EQ(board->getCellNum(), 0);
}

TEST_F(RankingLayerTest, TheTimeLeftRunsOnTheClockWithHoursFromAnHourUp) {
    RankingLayer* board = showBoard(reply("<dict/>", "", "3600"));
    EXPECT_EQ(labelText(board, "time"), "01:00:00");
    stage.advance(1);
    // 3600 s has just become 3599 s, so the hours part is dropped and not shown as 00.
    EXPECT_EQ(labelText(board, "time"), "59:59");
    stage.advance(2);
    EXPECT_EQ(labelText(board, "time"), "59:57");
}

TEST_F(RankingLayerTest, ShowingItScrollsToTheFirstRowAndHidesTheBanner) {
    host->clearCalls();
    RankingLayer* board =
        showBoard(reply("<dict/>", row("A", "1", "1", "1") + row("B", "1", "1", "2")));
    // The view is seven rows of 55 high. Two rows leave five free, so the content is moved up by
    // 275 to put the first row at the top.
    EXPECT_FLOAT_EQ(board->getTableView()->getContentOffset().y, (7 - 2) * 55);
    EXPECT_EQ(host->count("easyJavaCall", "hidebannerads"), 1u);
}

TEST_F(RankingLayerTest, LeavingItStopsTheClockGivesTheMenusBackAndShowsTheBanner) {
    // Leaving takes the board out of the lobby; this reference keeps it alive for the checks on
    // its parent and clock below.
    engine::RefPtr<RankingLayer> board(showBoard(reply("<dict/>", "", "100")));
    // Forgets the calls made while the board was shown, so that only those of leaving are counted.
    host->clearCalls();
    ASSERT_FALSE(lobbyMenusEnabled());
    board->okButton(nullptr);
    EXPECT_EQ(stage.audio().count("playEffect", "ButtonNormal.wav"), 1u);
    stage.advanceFrames(1);
    EXPECT_EQ(board->getParent(), nullptr);
    EXPECT_TRUE(lobbyMenusEnabled());
    EXPECT_EQ(host->count("easyJavaCall", "showbannerads"), 1u);
    EXPECT_TRUE(board->getClock()->isPaused());
}

TEST_F(RankingLayerTest, TheRulesScreenRunsTheLeaveStepsAndTheClockCountsOn) {
    RankingLayer* board = showBoard(reply("<dict/>", row("A", "1", "1", "1"), "100"));
    stage.advance(2);
    // 100 s less the 2 s just run is 98 s, or 01:38; the 3 s under the rules screen then make it
    // 01:35.
    ASSERT_EQ(labelText(board, "time"), "01:38");
    host->clearCalls();

    board->helpButton(nullptr);
    stage.advanceFrames(1);
    ASSERT_NE(stage.findByType<MatchModeHelpLayer>(), nullptr);
    // The board's leave steps (the lobby below leaves too, and hides the banner on its own).
    EXPECT_EQ(host->count("easyJavaCall", "showbannerads"), 1u);
    EXPECT_TRUE(lobbyMenusEnabled());
    stage.advance(3);
    EXPECT_EQ(labelText(board, "time"), "01:35") << "the day's clock counts on under the rules";

    // Scrolls the list away first; otherwise the offset check after the return would pass even if
    // nothing had scrolled it back.
    board->getTableView()->setContentOffset({0, -200});
    host->clearCalls();
    stage.findByType<MatchModeHelpLayer>()->closeView();
    stage.advanceFrames(1);
    EXPECT_EQ(stage.findByType<MatchModeHelpLayer>(), nullptr);
    // Stops the test here if no call was recorded, as back() on an empty list is undefined.
    ASSERT_FALSE(host->calls().empty());
    EXPECT_EQ(host->calls().back(), (testhost::HostCall{"easyJavaCall", "hidebannerads"}))
        << "the board, shown again, hides the banner last";
    // One row in a view of seven leaves six free: an offset of 330.
    EXPECT_FLOAT_EQ(board->getTableView()->getContentOffset().y, 6 * 55);
    EXPECT_EQ(labelText(board, "time"), "01:35");
    stage.advance(3);
    EXPECT_EQ(labelText(board, "time"), "01:32") << "and after them";
}

TEST_F(RankingLayerTest, TheBoardTakesTheTapsItsButtonsLeave) {
    showBoard(reply("<dict/>", ""));
    // With the lobby's menus still disabled the tap would do nothing anyway, and the test would
    // pass without the board having caught it.
    lobby->changeAllMenuState(true);  // as after the rules screen
    // A machine button lies under the board: a tap there must not open the machine.
    tapOn(lobbytest::itemOf(stage.findByTag(906)));
    stage.advance(1);
    // Both must still be there: the tap neither opened a machine nor closed the board.
    EXPECT_NE(stage.findByType<HomeLayer>(), nullptr);
    EXPECT_NE(stage.findByType<RankingLayer>(), nullptr);
}

TEST_F(RankingLayerTest, EveryImageOfTheTournamentScreensIsInTheAssets) {
    // One row is given so that the images of a list row are asked for too, not only those of the
    // panel.
    showBoard(reply("<dict/>", row("A", "1", "1", "1")));
    lobby->addChild(RankingLayer::create4Replay());
    lobby->addChild(MatchRewardLayer::makeWithLayer(100));
    lobby->addChild(MatchWinLayer::makeWithLayer(nullptr, 100));
    lobby->addChild(WaitingLayer::create(WaitingLayer::kFetchRanking));
    lobby->addChild(AskUserNameLayer::create());
    // The rules come as a scene of their own, so they are pushed and not added to the lobby like
    // the layers above.
    engine::Director::shared().pushScene(MatchModeHelpLayer::scene());
    stage.advanceFrames(1);
    // front() runs only when the check fails, since gtest evaluates the message just then, so it
    // is not called on an empty list.
    EXPECT_TRUE(stage.missingAssets().empty()) << stage.missingAssets().front();
}

TEST_F(RankingLayerTest, TheRulesAreFixedTexts) {
    stage.run(MatchModeHelpLayer::scene());
    // Compared as whole strings, so spaces count, including the two that end the fourth text.
    const char* lines[] = {"Help",
                           "\u2022 You have 3 minutes to play in Lucky Mode",
                           "to attend daily tournament",
                           "\u2022 Your total win in Lucky Mode would be your  ",
                           "score in tournament leaderboard",
                           "\u2022 You can check your position in tournament",
                           "leaderboard and win big prize every 24 hours",
                           "\u2022 The more people play in the Lucky mode,",
                           "the more coins that jackpot would have"};
    for (const char* line : lines) {
        auto* label = stage.findIf<engine::Label>(
            [line](engine::Label* l) { return l->getString() == line; });
        // Stopping here also protects the lookups below: once every text is found, a bulleted
        // label and the follow-on line are known to exist.
        ASSERT_NE(label, nullptr) << line;
    }
    auto* bullet = stage.findIf<engine::Label>(
        [](engine::Label* l) { return l->getString().rfind("\u2022", 0) == 0; });
    auto* follow = stage.findIf<engine::Label>(
        [](engine::Label* l) { return l->getString() == "to attend daily tournament"; });
    EXPECT_FLOAT_EQ(bullet->getPositionX(), 144);
    // A follow-on line has no bullet and starts 26 further right than the bulleted one.
    EXPECT_FLOAT_EQ(follow->getPositionX(), 170);
    // Heights count up from the bottom of the 640 high screen, so 204 below the top is 436.
    EXPECT_FLOAT_EQ(follow->getPositionY(), 640 - 204);
}

}  // namespace
