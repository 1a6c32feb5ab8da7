// The slot screen's controls: layout, read-outs, lines, bet and max bet, the enabled states through
// a spin's cycle, the advertisement rhythm, the experience stars and leaving for the lobby.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/director/Transition.h"
#include "engine/scene/ProgressBar.h"
#include "game/bonus/BonusGame.h"
#include "game/lobby/HomeLayer.h"
#include "game/shop/PurchaseLayer.h"
#include "game/slotscreen/BoosterUseLayer.h"
#include "game/slotscreen/CoinsNotice.h"
#include "game/slotscreen/PayTableLayer.h"
#include "tests/game/slotscreen/SlotScreenFixture.h"
#include "tests/support/host/TestProcess.h"

namespace slotscreen {
namespace {

using engine::Point;

// Adds nothing to the fixture; it gives the tests below a suite name of their own.
class Controls : public SlotScreenTest {};

TEST_F(Controls, ReadOutsStartFromTheMachineAndTheProfile) {
    // The second argument picks the bet by its place in the list: 2 is a bet of 10, so 20 lines
    // make a total of 200.
    ASSERT_NE(openMachine(kLosing, 2), nullptr);
    EXPECT_EQ(text("linesLabel"), "20") << "every line starts active";
    EXPECT_EQ(text("betLabel"), "10");
    EXPECT_EQ(text("totalBetLabel"), "200");
    EXPECT_EQ(text("winLabel"), "0");
    EXPECT_EQ(text("coinsLabel"), "1,000,000");
    EXPECT_EQ(text("levelLabel"), "1");
    EXPECT_EQ(label("levelLabel")->getColor(), (engine::Color3B{245, 0, 0}));
    EXPECT_EQ(visibleLines(), std::vector<int>{}) << "paylines start hidden";
    // controlsNot returns the names of the controls whose enabled state differs from its argument,
    // so an empty list means they all agree.
    EXPECT_TRUE(controlsNot(true).empty());
    // In normal play the tournament clock and its frames are hidden.
    for (const char* name : {"clockFrame", "clockIcon", "clockLabel"})
        EXPECT_FALSE(named(name)->isVisible()) << name;
    // The clock object writes to the label on the screen itself, not to one of its own.
    EXPECT_EQ(ui().getClick()->getNormalLabel(), label("clockLabel"));
}

TEST_F(Controls, NodesSitWhereTheLayoutPutsThem) {
    ASSERT_NE(openMachine(), nullptr);
    struct Place {
        const char* name{};
        Point position;
        Point anchor;
    };
    // Positions have their y as H minus an offset, so they follow from distances measured down
    // from the top edge; the spin button is the one entry placed by a plain y.
    const Place places[] = {
        {"spinButton", {885, 68}, {0, 0}},         {"homeButton", {43, H - 39}, {0, 0}},
        {"payTableButton", {2, H - 530}, {0, 0}},  {"linesFrame", {112, H - 526}, {0, 1}},
        {"linesLabel", {128, H - 538}, {0, 1}},    {"linesButton", {112, H - 578}, {0, 0}},
        {"betFrame", {234, H - 526}, {0, 1}},      {"betLabel", {250, H - 538}, {0, 1}},
        {"betButton", {234, H - 578}, {0, 0}},     {"totalBetFrame", {360, H - 530}, {0, 1}},
        {"totalBetLabel", {416, H - 540}, {0, 1}}, {"maxBetButton", {360, H - 580}, {0, 0}},
        {"winFrame", {596, H - 530}, {0, 1}},      {"winCaption", {608, H - 552}, {0, 1}},
        {"winLabel", {634, H - 540}, {0, 1}},      {"boosterButton", {596, H - 580}, {0, 0}},
        {"coinIcon", {88, H - 12}, {0, 1}},        {"coinsLabel", {144, H - 8}, {0, 1}},
        {"buyButton", {314, H - 18}, {0, 0}},      {"expFrame", {434, H - 16}, {0, 1}},
        {"expBar", {434, H - 16}, {0, 1}},         {"expLabel", {480, H - 8}, {0, 1}},
        {"levelIcon", {414, H - 2}, {0, 1}},       {"levelLabel", {420, H - 14}, {0, 1}},
        {"clockFrame", {732, H - 4}, {0, 1}},      {"clockIcon", {744, H - 12}, {0, 1}},
        {"clockLabel", {816, H - 8}, {0, 1}},
    };
    for (const Place& place : places) {
        engine::Node* node = named(place.name);
        ASSERT_NE(node, nullptr) << place.name;
        EXPECT_EQ(node->getPosition(), place.position) << place.name;
        // One above the paylines, which sit at z-order 1, so the controls are drawn over them.
        EXPECT_EQ(node->getZOrder(), 2) << place.name;
        // For a menu the anchor that matters is that of the item inside it, which is checked after
        // this loop. The table's anchor for menus is therefore not compared.
        if (!dynamic_cast<engine::Menu*>(node)) {
            EXPECT_EQ(node->getAnchorPoint(), place.anchor) << place.name;
        }
    }
    // Text buttons and the buy button hang from their top-left corner; spin and home are centred.
    for (const char* name : {"payTableButton", "linesButton", "betButton", "maxBetButton",
                             "boosterButton", "buyButton"}) {
        EXPECT_EQ(button(name)->getAnchorPoint(), (Point{0, 1})) << name;
    }
    EXPECT_EQ(button("spinButton")->getAnchorPoint(), (Point{0.5f, 0.5f}));
    EXPECT_EQ(named("clockFrame")->getScaleY(), 0.96f);
    EXPECT_EQ(label("linesLabel")->getDimensions(), (engine::Size{84, 42}));
    EXPECT_EQ(label("coinsLabel")->getDimensions(), (engine::Size{170, 68}));
    EXPECT_EQ(label("clockLabel")->getFontSize(), 34);
    EXPECT_EQ(label("clockLabel")->getHorizontalAlignment(), engine::HAlign::Left);
    auto* bar = dynamic_cast<engine::ProgressTimer*>(named("expBar"));
    EXPECT_EQ(bar->getType(), engine::ProgressType::Bar);
    // With its midpoint at the left and a change rate of 1 in x and 0 in y, the bar grows from
    // left to right and keeps its height.
    EXPECT_EQ(bar->getMidpoint(), (Point{0, 0}));
    EXPECT_EQ(bar->getBarChangeRate(), (Point{1, 0}));
}

TEST_F(Controls, TournamentPlayShowsTheClockFromTheStart) {
    ASSERT_NE(openMachine(kLosing, 4, GameModeMatch), nullptr);
    for (const char* name : {"clockFrame", "clockIcon", "clockLabel"})
        EXPECT_TRUE(named(name)->isVisible()) << name;
}

TEST_F(Controls, LinesStepUpAndWrapToOneShowingOnlyPaylineOne) {
    ASSERT_NE(openMachine(), nullptr);
    // The machine starts with all 20 lines, so the very first tap already tests the wrap. With a
    // bet of 10 the total drops from 200 to 10.
    stage.tap(centreOf("linesButton"));
    EXPECT_EQ(text("linesLabel"), "1") << "20 lines wrap to 1";
    EXPECT_EQ(text("totalBetLabel"), "10");
    EXPECT_EQ(visibleLines(), std::vector<int>{1});
    EXPECT_EQ(effects("ButtonLinesBet.wav"), 1u);

    stage.tap(centreOf("linesButton"));
    stage.tap(centreOf("linesButton"));
    EXPECT_EQ(text("linesLabel"), "3");
    EXPECT_EQ(text("totalBetLabel"), "30");
    EXPECT_EQ(visibleLines(), (std::vector<int>{1, 2, 3}));

    // The chosen lines stay lit until the next spin hides them.
    stage.advance(2);
    EXPECT_EQ(visibleLines(), (std::vector<int>{1, 2, 3}));
    tapSpin();
    EXPECT_EQ(visibleLines(), std::vector<int>{});
}

TEST_F(Controls, BetStepsThroughTheListAndWraps) {
    // The fifth place is the last but one: the first tap reaches the top bet of 500, for a total
    // of 20 x 500 = 10,000, and the second wraps to 1.
    ASSERT_NE(openMachine(kLosing, 5), nullptr);
    stage.tap(centreOf("betButton"));
    EXPECT_EQ(text("betLabel"), "500");
    EXPECT_EQ(text("totalBetLabel"), "10,000");
    stage.tap(centreOf("betButton"));
    EXPECT_EQ(text("betLabel"), "1");
    EXPECT_EQ(text("totalBetLabel"), "20");
    EXPECT_EQ(effects("ButtonLinesBet.wav"), 2u);
    EXPECT_EQ(visibleLines(), std::vector<int>{}) << "the bet leaves the paylines alone";
}

TEST_F(Controls, MaxBetPlaysNoSoundShowsTheFullBetAndSpins) {
    ASSERT_NE(openMachine(), nullptr);
    // The line count is lowered first, so max bet has to raise both the lines and the bet, and
    // also has a lit payline to hide.
    stage.tap(centreOf("linesButton"));  // 1 line, payline 1 lit
    // Drops the sound of the lines button just pressed; otherwise the check for silence below
    // would count it.
    stage.audio().clear();
    queueStops(kLosing);
    stage.tap(centreOf("maxBetButton"));
    EXPECT_EQ(text("linesLabel"), "20");
    EXPECT_EQ(text("betLabel"), "500");
    EXPECT_EQ(text("totalBetLabel"), "10,000");
    EXPECT_EQ(visibleLines(), std::vector<int>{});
    EXPECT_EQ(model()->getState(), ReelvaneStateSpinning);
    // The bet is taken at the press, while the reels are still turning, so no win can be mixed
    // into this balance.
    EXPECT_EQ(user()->getUserCoins(), kStartCoins - 10000);
    EXPECT_EQ(effects("ButtonNormal.wav") + effects("ButtonLinesBet.wav"), 0u);
    EXPECT_EQ(ui().getSpinPressCount(), 1);
}

TEST_F(Controls, LineIconsChooseTheLineCount) {
    ASSERT_NE(openMachine(kLosing, 1), nullptr);
    stage.tap(lineIconCentre(7));
    EXPECT_EQ(text("linesLabel"), "7");
    EXPECT_EQ(model()->getCurBetLinesCount(), 7);
    EXPECT_EQ(text("totalBetLabel"), "35");
    EXPECT_EQ(visibleLines(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(effects("ButtonNormal.wav"), 1u);

    stage.tap(lineIconCentre(1));
    EXPECT_EQ(visibleLines(), std::vector<int>{1});
    EXPECT_EQ(model()->getCurBetLinesCount(), 1);

    // The last line's icon selects every line, keeps the bet and does not spin.
    stage.tap(lineIconCentre(20));
    // The same line count as max bet gives, so the bet and the idle state are what tell the two
    // apart.
    EXPECT_EQ(model()->getCurBetLinesCount(), 20);
    EXPECT_EQ(text("betLabel"), "5");
    EXPECT_EQ(model()->getState(), ReelvaneStateIdle);
    EXPECT_EQ(visibleLines().size(), 20u);
}

TEST_F(Controls, PaylineVisibilityIgnoresLineIdsOutsideTheMachine) {
    ASSERT_NE(openMachine(), nullptr);
    // Ids run from 1 to the number of lines. 0 and one past the last are the nearest values
    // outside and must change nothing.
    ui().setLineHidden(false, 0);
    ui().setLineHidden(false, kLines + 1);
    EXPECT_EQ(visibleLines(), std::vector<int>{});
    // A single line is shown by its own id, without the lower ones that choosing a line count
    // would light.
    ui().setLineHidden(false, 20);
    EXPECT_EQ(visibleLines(), std::vector<int>{20});
    ui().setAllLineHidden();
    EXPECT_EQ(visibleLines(), std::vector<int>{});
}

TEST_F(Controls, PaylineIndicatorsComeFromTheGlobalLayout) {
    ASSERT_NE(openMachine(), nullptr);
    EXPECT_EQ(ui().getLineIconButtonDict()->count(), 20u);
    EXPECT_EQ(ui().getLineSpriteDict()->count(), 20u);
    // Line 1 of the layout: icon at X 20, Y 103 and sprite at X 33, Y 105 (half scale, from the
    // top-left corner).
    engine::Node* icon = named("lineIcon1");
    // Layout values are doubled and y is taken from the top: 20 x 2 = 40 and 103 x 2 = 206. The
    // sprite below follows the same rule, 33 and 105 giving 66 and 210.
    EXPECT_EQ(icon->getPosition(), (Point{40, H - 206}));
    EXPECT_EQ(icon->getZOrder(), 2);
    EXPECT_EQ(itemOf(icon)->getTag(), 1001);
    EXPECT_EQ(itemOf(icon)->getAnchorPoint(), (Point{0, 1}));
    engine::Node* line = named("payline1");
    EXPECT_EQ(line->getPosition(), (Point{66, H - 210}));
    EXPECT_EQ(line->getAnchorPoint(), (Point{0, 1}));
    EXPECT_EQ(line->getZOrder(), 1);
}

TEST_F(Controls, AFaultyPaylineLayoutSkipsWhatItCannotPlace) {
    // A layout of our own over the game's: line 3 twice, a line the machine lacks, an entry that
    // is no dictionary, and no payline sprites at all.
    testhost::TempDataDir root;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the machine reads the file.
    std::ofstream(root.file("GlobalGameData.plist")) << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>LinesPositionData</key><dict><key>20</key><array>
<dict><key>ID</key><integer>3</integer><key>X</key><integer>20</integer><key>Y</key><integer>187</integer></dict>
<dict><key>ID</key><integer>3</integer><key>X</key><integer>30</integer><key>Y</key><integer>187</integer></dict>
<dict><key>ID</key><integer>25</integer><key>X</key><integer>20</integer><key>Y</key><integer>40</integer></dict>
<string>1</string>
</array></dict></dict></plist>
)";
    // This has to come before openMachine, which builds the paylines from the layout. The search
    // paths are cleared and added again so the other files are still found in the fixture and the
    // game's assets.
    engine::FileUtils::shared().setAssetRoot(root.path());
    engine::FileUtils::shared().clearSearchPaths();
    engine::FileUtils::shared().addSearchPath(fixtureRoot());
    engine::FileUtils::shared().addSearchPath(assetRoot());
    ASSERT_NE(openMachine(), nullptr);

    EXPECT_EQ(ui().getLineIconButtonDict()->count(), 1u);
    // X 20 and Y 187 doubled give 40 and 374. Had the second entry won, x would be 60.
    EXPECT_EQ(named("lineIcon3")->getPosition(), (Point{40, H - 374}))
        << "the first entry of a line counts";
    EXPECT_EQ(ui().getLineSpriteDict()->count(), 0u);
    // The four faults are the repeated line, the unknown line, the entry that is no dictionary and
    // the absent sprite section.
    EXPECT_EQ(stage.logs().count("GlobalGameData.plist"), 4u)
        << "one line per fault: " << stage.logs().lines().size();
    // The machine plays on without paylines to show.
    ui().setLineHidden(false, 3);
    stage.tap(centreOf("linesButton"));
    EXPECT_EQ(text("linesLabel"), "1");
    tapSpin();
    EXPECT_EQ(model()->getState(), ReelvaneStateIdle);
    EXPECT_TRUE(enabled("lineIcon3"));
}

// Which of the bottom controls and line icons can be touched, through the cycles of a spin.
TEST_F(Controls, EnabledStatesThroughAPaidSpin) {
    ASSERT_NE(openMachine(kPlainRun), nullptr);
    // The first spin still lands on the stops of the opening scenario, a win. These losing stops
    // are for a spin after it.
    queueStops(kLosing);
    stage.tap(spinCentre());
    EXPECT_EQ(controlsNot(false), std::vector<std::string>{}) << "all off while the reels turn";
    advanceUntilStopped();
    EXPECT_EQ(controlsNot(true), std::vector<std::string>{})
        << "a paid spin gives the controls back at once";
    stage.advance(3);
    EXPECT_EQ(controlsNot(true), std::vector<std::string>{}) << "also while its lines are shown";
}

TEST_F(Controls, AScreenClosedMidSpinLeavesTheControlsOffAndTheSpinIsPaidOnce) {
    ASSERT_NE(openMachine(kPlainRun), nullptr);
    // Both values are read before the tap, because the press itself takes the bet.
    const int64_t before = host->balance(HostItem::kCoins);
    const int totalBet = model()->getTotalBet();
    queueStops(kLosing);
    stage.tap(spinCentre());
    stage.advance(0.2);
    ASSERT_TRUE(anyReelSpinning());
    // A screen over the machine (a prize, the shop) that the player closes while the reels turn.
    engine::Director::shared().pushScene(engine::Scene::create());
    stage.advance(1);
    engine::Director::shared().popScene();
    // The return takes effect with the next frame, so the checks wait for it.
    stage.advanceFrames(1);
    ASSERT_TRUE(anyReelSpinning());
    EXPECT_EQ(controlsNot(false), std::vector<std::string>{}) << "the reels still turn";
    EXPECT_EQ(model()->getState(), ReelvaneStateSpinning);
    // Calls the machine directly, past the disabled button. The balance must still be down by a
    // single bet, and the refusal leaves the one log line counted at the end.
    model()->spin();  // a request that reaches the machine takes no second bet
    EXPECT_EQ(host->balance(HostItem::kCoins), before - totalBet);
    advanceUntilStopped();
    // One bet out and one win in: paying the win twice, or not at all, would break this sum.
    EXPECT_EQ(host->balance(HostItem::kCoins),
              before - totalBet + static_cast<int64_t>(model()->getWinCoins()));
    // Without a win above zero the balance check just made could not show whether the win was
    // paid.
    EXPECT_GT(model()->getWinCoins(), 0);
    EXPECT_EQ(stage.logs().count("a paid spin was refused while the reels turn"), 1u);
    EXPECT_EQ(controlsNot(true), std::vector<std::string>{}) << "given back at the stop";
}

TEST_F(Controls, EnabledStatesThroughScattersAndFreeSpins) {
    ASSERT_NE(openMachine(kScattersOnly), nullptr);
    // The argument queues the stops of the spin after this one, here the first free spin; the
    // second gets its own further down.
    tapSpin(kLosing);  // 3 scatters: 2 free spins
    EXPECT_EQ(controlsNot(false), std::vector<std::string>{}) << "off while the scatters are shown";
    // Of the 2.96 s, the two waits take 1 s each and the scatter animation the remaining 0.96 s.
    stage.advance(2.96);  // 1 s, then the scatter animation and 1 s
    EXPECT_EQ(model()->getCurrentSpinType(), SpinTypeFree);
    queueStops(kLosing);
    EXPECT_EQ(controlsNot(false), std::vector<std::string>{});
    advanceUntilStopped();
    // Unlike a paid spin, a free spin with another to follow does not give the controls back at
    // its stop.
    EXPECT_EQ(controlsNot(false), std::vector<std::string>{}) << "between free spins";
    stage.advance(0.7);  // the second free spin starts
    EXPECT_EQ(model()->getState(), ReelvaneStateSpinning);
    advanceUntilStopped();
    stage.advance(0.1);
    EXPECT_EQ(model()->getState(), ReelvaneStateIdle);
    EXPECT_EQ(model()->getFreeSpinCount(), 0);
    EXPECT_EQ(controlsNot(true), std::vector<std::string>{})
        << "the last free spin gives them back";
}

TEST_F(Controls, EnabledStatesThroughTheBonusGameAndBack) {
    ASSERT_NE(openMachine(kBonus3), nullptr);
    tapSpin(kLosing);
    EXPECT_EQ(controlsNot(false), std::vector<std::string>{})
        << "off while the bonus line is shown";
    // Long enough for the presentation of the bonus line to end and the bonus scene to be pushed
    // over the machine.
    stage.advance(6.1);
    ASSERT_NE(stage.findByType<BonusGame>(), nullptr);
    EXPECT_EQ(controlsNot(false), std::vector<std::string>{})
        << "the slot scene waits under the bonus game";
    // The bonus game is left without being played, so it is the return to the slot scene, not a
    // bonus result, that enables the controls.
    engine::Director::shared().popScene();
    stage.advanceFrames(1);
    EXPECT_EQ(engine::Director::shared().getRunningScene(), layer->getParent());
    EXPECT_EQ(controlsNot(true), std::vector<std::string>{}) << "back at the machine";
}

TEST_F(Controls, ReturningFromAPushedScreenEnablesAndRefreshes) {
    ASSERT_NE(openMachine(), nullptr);
    stage.tap(centreOf("payTableButton"));
    stage.advanceFrames(1);
    ASSERT_NE(stage.findByType<PayTableLayer>(), nullptr);
    // The controls are switched off by hand, so finding them on afterwards proves that the return
    // enabled them.
    ui().spinOnSetBottomButtons(false);
    // Coins and experience change while the pay table covers the machine, so the labels can only
    // be right if the return reads them again.
    host->setBalance(HostItem::kCoins, 4321);
    user()->addExp(250);
    engine::Director::shared().popScene();
    stage.advanceFrames(1);
    EXPECT_EQ(controlsNot(true), std::vector<std::string>{});
    EXPECT_EQ(text("coinsLabel"), "4,321");
    EXPECT_EQ(text("expLabel"), "250");
    // Compared with the profile's own level, so the test does not depend on how much experience a
    // level takes.
    EXPECT_EQ(text("levelLabel"), std::to_string(user()->getUserLevel()));
}

TEST_F(Controls, AShortSpinOpensTheShopAndTheReturnRefreshes) {
    ASSERT_NE(openMachine(), nullptr);
    // One coin short of the total bet of 20 x 10 = 200.
    host->setBalance(HostItem::kCoins, 199);
    stage.tap(spinCentre());
    EXPECT_EQ(model()->getState(), ReelvaneStateIdle) << "refused";
    // A notice says so first and waits for the player's choice.
    EXPECT_NE(named("coinsNotice"), nullptr);
    stage.advance(10);
    EXPECT_EQ(stage.findByType<PurchaseLayer>(), nullptr) << "no shop nobody asked for";
    stage.tap(centreOf("coinsNoticeShop"));
    stage.advanceFrames(1);
    ASSERT_NE(stage.findByType<PurchaseLayer>(), nullptr) << "the shop on its coin page";
    EXPECT_EQ(effects("ButtonNormal.wav"), 1u);
    // Stands in for a purchase: the balance changes while the shop is on top, and the label must
    // show it after the return.
    host->setBalance(HostItem::kCoins, 5000);
    engine::Director::shared().popScene();
    stage.advanceFrames(1);
    EXPECT_EQ(text("coinsLabel"), "5,000");
    EXPECT_TRUE(enabled("spinButton"));
}

TEST_F(Controls, TheAdvertComesOnEveryTwentiethPressCountingRefusedSpinsAndMaxBet) {
    ASSERT_NE(openMachine(), nullptr);
    // With no coins the machine stays idle, so the handlers can be called again and again without
    // waiting for reels to stop.
    host->setBalance(HostItem::kCoins, 0);  // every spin is refused
    for (int press = 1; press <= 19; ++press) ui().spinButton(nullptr);
    EXPECT_EQ(host->count("easyJavaCall", "showchartboost"), 0u);
    // Max bet shares the counter with the spin button: 19 spin presses and this one make 20.
    ui().maxBetButton(nullptr);  // the 20th press
    EXPECT_EQ(host->count("easyJavaCall", "showchartboost"), 1u);
    // Presses 21 to 39 bring no second advert, which shows that the first did not leave the count
    // in a state that fires at each press.
    for (int press = 21; press <= 39; ++press) ui().spinButton(nullptr);
    EXPECT_EQ(host->count("easyJavaCall", "showchartboost"), 1u);
    ui().spinButton(nullptr);
    EXPECT_EQ(host->count("easyJavaCall", "showchartboost"), 2u);
    EXPECT_EQ(ui().getSpinPressCount(), 40);
    EXPECT_EQ(model()->getSpinsSinceSave(), 0) << "none of them spun";
}

TEST_F(Controls, EverySpinPressSendsFiveStarsToTheExperienceBar) {
    ASSERT_NE(openMachine(), nullptr);
    // The stars come in the order findAll returns them. The checks below take the first as the one
    // that leaves first and the fifth as the last to leave.
    auto stars = [this] {
        std::vector<engine::Sprite*> found;
        for (engine::Sprite* sprite : stage.findAll<engine::Sprite>()) {
            if (sprite->textureName() == "expstar@2x.png") found.push_back(sprite);
        }
        return found;
    };
    queueStops(kLosing);
    stage.tap(spinCentre());
    // These pointers do not keep the stars alive. They are used only during the first 0.8 s; after
    // the fade the stars are looked up afresh.
    std::vector<engine::Sprite*> flying = stars();
    ASSERT_EQ(flying.size(), 5u);
    for (engine::Sprite* star : flying) {
        EXPECT_EQ(star->getPosition(), (Point{885, 68}));
        EXPECT_EQ(star->getScale(), 3.0f);
        EXPECT_EQ(star->getZOrder(), 2);
    }
    // 0.5 s is before the last star's start at 0.6 s, so it still waits at the spin button while
    // the first is on its way.
    stage.advance(0.5);
    // The last star leaves 0.6 s after the first, on the same curve.
    EXPECT_EQ(flying[4]->getPosition(), (Point{885, 68}));
    EXPECT_NE(flying[0]->getPosition(), (Point{885, 68}));
    // Now 0.8 s after the press. At 450 degrees a second the first star has turned 0.8 x 450 = 360
    // degrees, and it has shrunk from scale 3 to 1.
    stage.advance(0.3);
    // The first star has arrived next to the experience bar.
    EXPECT_NEAR(flying[0]->getPositionX(), 455, 0.5);
    EXPECT_NEAR(flying[0]->getPositionY(), 595, 0.5);
    EXPECT_EQ(flying[0]->getScale(), 1.0f);
    EXPECT_NEAR(flying[0]->getRotation(), -360.0f, 0.5f)
        << "turning counter-clockwise, 450 degrees a second";
    stage.advance(1.0);
    EXPECT_EQ(stars().size(), 0u) << "each star goes after its fade";
}

TEST_F(Controls, HomeLeavesTheMachineForANewLobby) {
    ASSERT_NE(openMachine(), nullptr);
    // Holds a reference of the test's own, because leaving clears the current slot and the
    // machine's state is read after that.
    engine::RefPtr<Reelvane> machine(model());
    stage.tap(centreOf("homeButton"));
    EXPECT_EQ(effects("ButtonNormal.wav"), 1u);
    EXPECT_EQ(machine->getState(), ReelvaneStateLeft);
    EXPECT_EQ(Game::sharedGame()->getCurSlot(), nullptr);
    EXPECT_EQ(host->count("easyJavaCall", "on_single_slot_backhome"), 1u);
    // The new scene takes over with the next frame, and the fade is then the running scene.
    stage.advanceFrames(1);
    auto* transition =
        dynamic_cast<engine::TransitionFadeTR*>(engine::Director::shared().getRunningScene());
    ASSERT_NE(transition, nullptr);
    EXPECT_FLOAT_EQ(transition->getDuration(), 0.6f);
    // Longer than the 0.6 s fade, so the lobby has replaced it.
    stage.advance(0.7);
    EXPECT_NE(stage.findByType<HomeLayer>(), nullptr);
}

TEST_F(Controls, ReadOutsTooWideForTheirBoxTakeTheShortForm) {
    // Set before the machine opens, so the very first read-out already has to use the short form.
    host->setBalance(HostItem::kCoins, 2589000000LL);
    ASSERT_NE(openMachine(), nullptr);
    // The short form cuts off and does not round: 2,589,000,000 is shown as 2.5B, not 2.6B.
    EXPECT_EQ(text("coinsLabel"), "2.5B");
    ui().updateWinCoinLabel(1250);
    // This number fits its box and keeps all its digits, so the short form depends on the width
    // and is not applied everywhere.
    EXPECT_EQ(text("winLabel"), "1,250");
    host->setBalance(HostItem::kCoins, 12500000);
    // Returning to the foreground reads the balance again; without this call the label would have
    // no reason to show the new amount.
    ui().viewEnterForeground();
    EXPECT_EQ(text("coinsLabel"), "12.5M");
}

}  // namespace
}  // namespace slotscreen
