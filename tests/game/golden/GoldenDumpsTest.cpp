// Every screen's scene graph against its committed golden dump (dumps/NAME.json, written by the
// desktop host's scene dump), node by node: the same nodes, types, names, texts, images and
// flags, and numbers within 0.01 design points. Each screen is built on the test stage with the
// fixture machine, fixed balances and scripted draws, so nothing in it depends on the run.
//
// LB_WRITE_DUMPS=1 writes today's dumps over the golden ones (for a deliberate change of layout).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/io/KeyValueStore.h"
#include "game/bonus/BonusGame.h"
#include "game/bonus/BonusWinLayer.h"
#include "game/lobby/HomeLayer.h"
#include "game/lobby/LeaveGameDialog.h"
#include "game/slotscreen/BoosterUseLayer.h"
#include "game/slotscreen/LeaveMatchDialog.h"
#include "game/slotscreen/PayTableLayer.h"
#include "game/tournament/MatchModeHelpLayer.h"
#include "game/tournament/MatchRewardLayer.h"
#include "game/tournament/MatchWinLayer.h"
#include "game/tournament/RankingLayer.h"
#include "hosts/desktop/SceneDump.h"
#include "tests/game/slotscreen/SlotScreenFixture.h"
#include "tests/game/tournament/LeaderboardText.h"
#include "tests/support/dumps/DumpComparison.h"

namespace slotscreen {
namespace {

std::string goldenPath(const std::string& name) {
    return std::string(LB_SOURCE_DIR) + "/tests/game/golden/dumps/" + name + ".json";
}

/// The node's dump against the golden one called name.
void expectGolden(const std::string& name, const engine::Node* node) {
    // This and the other ASSERTs here leave only expectGolden, not the test that called it. After
    // a fatal failure the test still goes on to its next step.
    ASSERT_NE(node, nullptr) << name;
    // The dump's text is parsed back, so both sides are compared as JSON values and spacing does
    // not count.
    const nlohmann::json actual = nlohmann::json::parse(dumpNode(*node));
    // It is enough that the variable exists: even an empty value or "0" turns writing on. Nothing
    // is compared in that mode.
    if (std::getenv("LB_WRITE_DUMPS")) {
        std::ofstream(goldenPath(name)) << actual.dump(1) << '\n';
        return;
    }
    std::ifstream file(goldenPath(name));
    ASSERT_TRUE(file) << goldenPath(name);
    // With exceptions switched off, a malformed file gives a discarded value instead of a throw,
    // and the next check can then name the path.
    const nlohmann::json golden = nlohmann::json::parse(file, nullptr, false);
    ASSERT_FALSE(golden.is_discarded()) << goldenPath(name);
    std::ostringstream differences;
    // All differences go into one string, one to a line, so a single failure shows everything that
    // moved. An empty string means the dumps agree.
    for (const std::string& difference : dumps::compareDumps(golden, actual))
        differences << difference << '\n';
    EXPECT_EQ(differences.str(), "") << name;
}

// For dumps that must hold the whole stage. Tests of a dialog pass the dialog's own node instead,
// which keeps the screen behind it out of the golden file.
const engine::Scene* runningScene() { return engine::Director::shared().getRunningScene(); }

class GoldenDumps : public SlotScreenTest {
  protected:
    // The base fixture is built before this body runs, so host is ready, and the balance is in
    // place before a test opens its screen. Changing the number changes what the coin read-outs in
    // the dumps show.
    GoldenDumps() { host->setBalance(HostItem::kCoins, 2589000); }
};

TEST_F(GoldenDumps, Lobby) {
    // With this flag set the welcome panel stays away. The test below removes the flag to get the
    // panel.
    engine::userDefaults().setBool("welcomeShown", true);
    stage.run(HomeLayer::scene());
    stage.advanceFrames(1);
    expectGolden("lobby", runningScene());
}

TEST_F(GoldenDumps, TheFirstLaunchsWelcome) {
    engine::userDefaults().remove("welcomeShown");
    stage.run(HomeLayer::scene());
    stage.advanceFrames(1);
    expectGolden("lobby-welcome", runningScene());
}

TEST_F(GoldenDumps, TheLobbysQuestionBeforeTheGameIsLeft) {
    engine::userDefaults().setBool("welcomeShown", true);
    stage.run(HomeLayer::scene());
    stage.advanceFrames(1);
    LeaveGameDialog* question = LeaveGameDialog::openOver(stage.findByType<HomeLayer>());
    stage.advanceFrames(1);
    expectGolden("leave-game-dialog", question);
}

TEST_F(GoldenDumps, TheLobbysThreeHourBonusCollected) {
    engine::userDefaults().setBool("welcomeShown", true);
    // 20000 s is more than the 10800 s of the three hours, so the lobby opens with the bonus ready
    // to collect.
    VantorConfig::sharedConfig()->setLastBonusTime(static_cast<int64_t>(stage.clock()) - 20000);
    stage.run(HomeLayer::scene());
    auto* lobby = stage.findByType<HomeLayer>();
    ASSERT_NE(lobby, nullptr);
    engine::Menu* collect = lobby->getCollectBonusMenu();
    engine::MenuItem* item = itemOf(collect);
    const engine::Rect box = item->boundingBox();
    // The item's box is in the menu's coordinates while a tap is given in world ones, so its
    // centre is converted through the menu.
    stage.tap(collect->convertToWorldSpace(engine::Point(box.midX(), box.midY())));
    stage.advance(2);
    expectGolden("lobby-hour-bonus", runningScene());
}

TEST_F(GoldenDumps, SlotScreen) {
    ASSERT_NE(openMachine(kLosing, 2), nullptr);
    stage.advanceFrames(1);
    expectGolden("slot-screen", runningScene());
}

TEST_F(GoldenDumps, EachPayTablePage) {
    ASSERT_NE(openMachine(kLosing, 2), nullptr);
    stage.tap(centreOf("payTableButton"));
    stage.advanceFrames(1);
    auto* viewer = stage.findByType<PayTableLayer>();
    ASSERT_NE(viewer, nullptr);
    // The same point is tapped on every page, so the dumps can only be reached while the button
    // that turns the page stays in place.
    const engine::Point next = {674 + 100, H - 558 - 32};
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        // Pages count from 1. Checking the index before the dump makes a tap that missed fail
        // here, and not as a long list of differences against the wrong page.
        ASSERT_EQ(viewer->getPaytableViewIndex(), page);
        expectGolden("pay-table-" + std::to_string(page), viewer);
        stage.tap(next);
        stage.advance(1);
    }
}

TEST_F(GoldenDumps, BoosterDialog) {
    ASSERT_NE(openMachine(kLosing, 2), nullptr);
    // Set before the dialog is opened, so the number of boosters it can show is fixed at 12.
    host->setBalance(HostItem::kBooster5x, 12);
    stage.tap(centreOf("boosterButton"));
    stage.advance(1);
    expectGolden("booster-dialog", stage.findByType<BoosterUseLayer>());
}

TEST_F(GoldenDumps, BonusGame) {
    ASSERT_NE(openMachine(kLosing, 2), nullptr);
    // The bonus scene is pushed over the machine's scene, which stays on the director's stack
    // below. The running scene, and so the dump, is the bonus scene alone.
    engine::Director::shared().pushScene(BonusGame::sceneWithBonusCount(4, 100, model()));
    stage.advance(1);
    expectGolden("bonus-game", runningScene());
}

TEST_F(GoldenDumps, BonusWinDialog) {
    ASSERT_NE(openMachine(kLosing, 2), nullptr);
    engine::Director::shared().pushScene(BonusGame::sceneWithBonusCount(4, 100, model()));
    stage.advanceFrames(1);
    auto* game = stage.findByType<BonusGame>();
    ASSERT_NE(game, nullptr);
    // In the bonus scene over the game, as the game's payout puts it (it holds the game).
    BonusWinLayer* dialog = BonusWinLayer::makeWithLayer(game, 2400);
    game->getParent()->addChild(dialog);
    stage.advance(1);
    // The dialog is a sibling of the game under the same parent, so this dump holds the dialog's
    // own nodes and none of the game's.
    expectGolden("bonus-win-dialog", dialog);
}

TEST_F(GoldenDumps, MatchRulesAndTheTournamentSlotScreen) {
    ASSERT_NE(openMachine(kLosing, 4, GameModeMatch), nullptr);
    stage.advanceFrames(2);
    // Opening a match puts the rules over the machine as a scene of their own. This check makes
    // sure the first dump is taken of them.
    ASSERT_NE(stage.findByType<MatchModeHelpLayer>(), nullptr);
    expectGolden("match-rules", runningScene());
    // Popping the rules uncovers the tournament's slot screen, which is why the two dumps have to
    // come in this order.
    engine::Director::shared().popScene();
    stage.advanceFrames(2);
    expectGolden("tournament-slot-screen", runningScene());
    LeaveMatchDialog* leave = LeaveMatchDialog::create(&ui());
    ASSERT_NE(leave, nullptr);
    layer->addChild(leave, LeaveMatchDialog::kZOrder);
    stage.advanceFrames(1);
    expectGolden("leave-match-dialog", leave);
}

TEST_F(GoldenDumps, TournamentResultDialogs) {
    stage.run(HomeLayer::scene());
    auto* lobby = stage.findByType<HomeLayer>();
    ASSERT_NE(lobby, nullptr);
    // The dialog gets no layer to report to, only the number it shows, so the lobby can carry it
    // without a match having been played.
    MatchWinLayer* win = MatchWinLayer::makeWithLayer(nullptr, 12345);
    lobby->addChild(win, 4);
    stage.advance(1);
    expectGolden("match-win-dialog", win);
    // The first dialog goes before the second is added, so the two never share the lobby. The
    // pointer win must not be used after this, as the removal may free it.
    win->removeFromParent();
    MatchRewardLayer* reward = MatchRewardLayer::makeWithLayer(5000);
    lobby->addChild(reward, 4);
    stage.advance(1);
    expectGolden("match-reward-dialog", reward);
}

TEST_F(GoldenDumps, Leaderboard) {
    stage.run(HomeLayer::scene());
    auto* lobby = stage.findByType<HomeLayer>();
    ASSERT_NE(lobby, nullptr);
    // Done by hand here because the board is not opened through the leaderboard button, which
    // switches the menus off itself.
    lobby->changeAllMenuState(false);
    RankingLayer* board = RankingLayer::create4Home();
    board->setHomeLayer(lobby);
    const std::string rows =
        "<dict><key>name</key><string>Hazel</string><key>score</key><string>98765</string>"
        "<key>Bonus</key><string>5000</string><key>Ranking</key><string>1</string></dict>"
        "<dict><key>name</key><string>Bramble</string><key>score</key><string>4321</string>"
        "<key>Bonus</key><string>1000</string><key>Ranking</key><string>2</string></dict>";
    // The board is filled before it joins the lobby. The user's own values repeat those of the
    // first row (98765 points, bonus 5000, rank 1), so the player is the leader of the list.
    ASSERT_TRUE(board->refreshWithData(leaderboardtest::plist(
        "<dict><key>RankData</key><dict><key>UserData</key><dict><key>UserTodayBestScore</key>"
        "<string>98765</string><key>UserBonus</key><string>5000</string><key>UserRanking</key>"
        "<string>1</string></dict><key>RemainTime</key><string>3700</string>"
        "<key>PrizePool</key><string>50000</string><key>RankingList</key><array>" +
        rows + "</array></dict></dict>")));
    lobby->addChild(board, 4);
    stage.advance(1);
    expectGolden("leaderboard", board);
}

}  // namespace
}  // namespace slotscreen
