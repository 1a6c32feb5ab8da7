// The slot scene: opening the machine in normal and tournament play, refusing a machine whose data
// is unusable, the controls on becoming visible, and what goes with the scene.

#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "game/slot/SpinResult.h"
#include "tests/game/slot/SlotModelFixture.h"

namespace slotmodel {
namespace {

using GameLayerTest = SlotModelTest;

// The 2 passed to openMachine is the lobby's bet index, which gives a bet of 10 here; with all
// three lines active the total is 10 * 3 = 30.
TEST_F(GameLayerTest, OpensTheMachineWithTheLobbysBetAndEveryLineActive) {
    ASSERT_NE(openMachine(kLosing, 2), nullptr);
    Reelvane* machine = model();
    EXPECT_EQ(machine->getBet(), 10);
    EXPECT_EQ(machine->getLines(), kLines);
    EXPECT_EQ(machine->getCurBetLinesCount(), kLines);
    EXPECT_EQ(machine->getTotalBet(), 30);
    EXPECT_EQ(machine->getState(), ReelvaneStateIdle);
    EXPECT_EQ(machine->getBoosterType(), BoosterTypeNone);
    EXPECT_FALSE(machine->getBoosterEnable());
    EXPECT_EQ(Game::sharedGame()->getCurSlot(), machine);
    EXPECT_EQ(layer->getUIController(), screen.controller.get());
    EXPECT_EQ(std::string(machine->getReelvaneType()->getCString()), "Mini");
    // Everything the scene shows is in the fixture: no missing asset.
    EXPECT_TRUE(stage.missingAssets().empty()) << stage.missingAssets().front();
}

TEST_F(GameLayerTest, LayersFramesBackdropAndReelsInTheirOrder) {
    ASSERT_NE(openMachine(kLosing), nullptr);
    // Looks up a direct child of the layer by texture name or frame name and returns its z-order.
    // Children that are not sprites drop out at the cast, and the first match wins.
    auto zOf = [&](const std::string& image) {
        for (const auto& child : layer->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child.get());
            if (sprite && (sprite->textureName() == image || sprite->frameName() == image)) {
                return child->getZOrder();
            }
        }
        // No expected order is -100, so an image that is not in the layer fails its check instead
        // of passing by chance.
        return -100;
    };
    EXPECT_EQ(zOf("Slot18_iPhoneRetina3.5/ThemeBackgroundMini@2x.png"), -1);
    EXPECT_EQ(zOf("Minibottom.png"), -1);
    EXPECT_EQ(zOf("Slot18_iPhoneRetina3.5/ThemeForegoundMini@2x.png"), 1);
    EXPECT_EQ(zOf("TopBorder@2x.png"), 2);
    EXPECT_EQ(zOf("BottomBorder@2x.png"), 2);
    // Reels stand 162 apart from x = 157, so the fifth is at 157 + 4 * 162 = 805. Each column is
    // three symbols longer than the one to its left, and its symbol array must be filled to
    // exactly that length.
    for (int k = 0; k < kReelCount; ++k) {
        EXPECT_FLOAT_EQ(reel(k)->getX(), 157.0f + 162.0f * static_cast<float>(k));
        EXPECT_EQ(reel(k)->getColumnLength(), kReelLength + 3 * k);
        EXPECT_EQ(reel(k)->getSymbolArray()->count(), static_cast<size_t>(kReelLength + 3 * k));
    }
    EXPECT_FLOAT_EQ(screen.coins->endLineY, 160);
    EXPECT_EQ(screen.coins->startPoint, engine::Point(480, 160));
    EXPECT_EQ(screen.coins->rallyPoint, engine::Point(110, 600));
    EXPECT_EQ(screen.coins->getParent(), layer.get());
}

// The index 4 passed in is not the one used: tournament play picks its own from the length of the
// bet list. The countdown is started and then paused, in that order, so the clock stands still
// while the machine waits.
TEST_F(GameLayerTest, TournamentPlayUsesTheMatchRulesAndWaitsWithThePausedClock) {
    ASSERT_NE(openMachine(kLosing, 4, GameModeMatch), nullptr);
    Reelvane* machine = model();
    // Five tournament bets: index 5 / 2 + 1 = 3.
    EXPECT_EQ(machine->getBetIndex(), 3);
    EXPECT_EQ(machine->getBet(), 8);
    EXPECT_FLOAT_EQ(machine->getMatchModeTime(), 30);
    RecordingClock& clock = *ui().clock;
    EXPECT_EQ(clock.calls,
              (std::vector<std::string>{"setStyle(0)", "startCountDown", "setPause(true)"}));
    EXPECT_FLOAT_EQ(clock.started, 30);
    EXPECT_TRUE(clock.paused);
    EXPECT_NE(clock.callback, nullptr);
    EXPECT_TRUE(stage.logs().contains("MATCHMODE INIT"));
    EXPECT_TRUE(stage.logs().contains("MATCHMODE SETUP"));
}

// The index is length / 2 + 1 in whole numbers: seven bets give 3 + 1 = 4, four give 3, and three
// give 2, the last entry. Three is the shortest list that works.
TEST_F(GameLayerTest, TournamentBetIndexFollowsTheLengthOfTheBetList) {
    struct Case {
        std::vector<const char*> bets;
        int index;
        int bet;
    };
    const Case cases[] = {
        {{"1", "2", "3", "4", "5", "6", "7"}, 4, 5},
        {{"1", "2", "3", "4"}, 3, 4},
        {{"1", "2", "3"}, 2, 3},
    };
    for (const Case& c : cases) {
        engine::Array* bets = engine::Array::create();
        for (const char* bet : c.bets) bets->addObject(engine::String::create(bet));
        // The bet list has to be in the metadata before create, because the layer settles its bet
        // while it is being built.
        ResourcesManager::sharedResourcesManager()->getSlotMetaData(0)->setObject(bets, "bet");
        queueColumns(kLosing, true);
        engine::RefPtr<GameLayer> match(GameLayer::create(kSlotId, 4, GameModeMatch));
        ASSERT_NE(match, nullptr) << c.bets.size() << " bets";
        EXPECT_EQ(match->getReelvane()->getBetIndex(), c.index) << c.bets.size() << " bets";
        EXPECT_EQ(match->getReelvane()->getBet(), c.bet) << c.bets.size() << " bets";
    }
}

// Two bets give 2 / 2 + 1 = 2, past the last index 1. The refusal must come before the running
// scene, the current slot or the random stream is touched.
TEST_F(GameLayerTest, UnusableDataKeepsThePlayerWhereHeIs) {
    engine::RefPtr<engine::Scene> lobby(engine::Scene::create());
    stage.run(lobby.get());
    // A tournament bet list of two: its chosen index would lie outside it.
    engine::Array* bets = engine::Array::create();
    bets->addObject(engine::String::create("10"));
    bets->addObject(engine::String::create("50"));
    ResourcesManager::sharedResourcesManager()->getSlotMetaData(0)->setObject(bets, "bet");
    stage.logs().clear();

    EXPECT_EQ(GameLayer::scene(kSlotId, 4, GameModeMatch), nullptr);
    // Time passes before the check, so that a scene change still waiting for the next frame would
    // be noticed.
    stage.advance(0.1);
    EXPECT_EQ(engine::Director::shared().getRunningScene(), lobby.get());
    EXPECT_EQ(Game::sharedGame()->getCurSlot(), nullptr);
    EXPECT_EQ(stage.random().drawn(), 0u) << "no reel was built";
    ASSERT_EQ(stage.logs().lines().size(), 1u);
    EXPECT_NE(stage.logs().lines()[0].find("MatchModeData.plist"), std::string::npos);
    EXPECT_NE(stage.logs().lines()[0].find("\"bet\""), std::string::npos);
}

TEST_F(GameLayerTest, BecomingVisibleAgainEnablesTheControlsAndRefreshesTheReadOuts) {
    ASSERT_NE(openMachine(kLosing), nullptr);
    // Starting from disabled controls proves that the return enables them. This call is recorded
    // too, hence the clearing after it.
    ui().spinOnSetBottomButtons(false);
    ui().calls.clear();
    engine::Director::shared().pushScene(engine::Scene::create());
    stage.advance(0.1);
    // Being covered by another scene must leave the controls alone; only the return acts on them,
    // enabling first and refreshing second.
    EXPECT_TRUE(ui().calls.empty());
    engine::Director::shared().popScene();
    stage.advance(0.1);
    EXPECT_EQ(ui().calls,
              (std::vector<std::string>{"spinOnSetBottomButtons(1)", "viewEnterForeground()"}));
    EXPECT_TRUE(ui().bottomEnabled);
}

// Three A from the left make exactly one winning line, whose presentation then waits in the
// model's queue. If a queued action kept the model alive, the weak pointers would still be set at
// the end.
TEST_F(GameLayerTest, TheModelGoesWithTheSceneEvenWithLinesWaitingToBeShown) {
    ASSERT_NE(openMachine({kA, kA, kA, kB, kB}), nullptr);
    spin();
    ASSERT_EQ(model()->getSpinResultData()->getLineResults()->count(), 1u);
    stage.advance(4.5);  // the blink is over, the line presentation is queued
    ASSERT_FALSE(model()->getLinesActionArray()->empty());

    engine::WeakPtr<Reelvane> machine = model();
    engine::WeakPtr<Reel> firstReel = reel(0);
    model()->slotExit();
    Game::sharedGame()->setCurSlot(nullptr);
    layer = nullptr;
    stage.run(engine::Scene::create());
    stage.advance(0.1);
    EXPECT_EQ(machine.get(), nullptr);
    EXPECT_EQ(firstReel.get(), nullptr);
}

// Reaches the same state as the test before, but skips slotExit and leaves the current slot set.
// Release must not depend on that leaving sequence, and the game's pointer has to turn null by
// itself.
TEST_F(GameLayerTest, ReplacingTheSceneWithoutLeavingStillReleasesTheModel) {
    ASSERT_NE(openMachine({kA, kA, kA, kB, kB}), nullptr);
    spin();
    stage.advance(4.5);
    ASSERT_FALSE(model()->getLinesActionArray()->empty());
    engine::WeakPtr<Reelvane> machine = model();
    layer = nullptr;
    stage.run(engine::Scene::create());
    stage.advance(0.1);
    EXPECT_EQ(machine.get(), nullptr);
    EXPECT_EQ(Game::sharedGame()->getCurSlot(), nullptr) << "the game's reference is weak";
}

}  // namespace
}  // namespace slotmodel
