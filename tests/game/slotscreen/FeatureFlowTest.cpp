// Features that follow each other: a bonus game won together with scatters, and a bonus game won
// during free spins. What is owed is always played, at the bet that won it, and the controls stay
// off until it has been.

#include <gtest/gtest.h>

#include "game/bonus/BonusGame.h"
#include "game/bonus/BonusWinLayer.h"
#include "game/slotscreen/GameLayerUIViewController.h"
#include "tests/game/slotscreen/SlotScreenFixture.h"

namespace slotscreen {
namespace {

using engine::Point;

constexpr Point kFirstCell = {230, 400};
constexpr Point kSecondCell = {394, 400};
constexpr Point kBonusOk = {514, 80};

class FeatureFlow : public SlotScreenTest {
  protected:
    /// Steps until the bonus game is on top (at most 20 s).
    BonusGame* advanceUntilBonusGame() {
        for (int frame = 0; frame < 1200; ++frame) {
            BonusGame* game = stage.findByType<BonusGame>();
            if (game && engine::Director::shared().getRunningScene() == game->getParent())
                return game;
            stage.advanceFrames(1);
        }
        return nullptr;
    }
    /// Picks two cells, waits for the payout and presses OK: back at the machine.
    void playBonusGame() {
        stage.tap(kFirstCell);
        stage.tap(kSecondCell);
        stage.advance(4);
        ASSERT_NE(stage.findByType<BonusWinLayer>(), nullptr);
        stage.tap(kBonusOk);
        stage.advanceFrames(1);
        ASSERT_EQ(engine::Director::shared().getRunningScene(), layer->getParent());
    }
    std::size_t spinsStarted() {
        std::size_t n = 0;
        for (const std::string& path : stage.audio().pathsOf("playEffect"))
            n += path.find("Spin.wav") != std::string::npos ? 1 : 0;
        return n;
    }
    /// Steps until the model is idle with its controls back (at most 40 s).
    bool advanceUntilAtRest() {
        for (int frame = 0; frame < 2400; ++frame) {
            if (model()->getState() == ReelvaneStateIdle && model()->getFreeSpinCount() == 0 &&
                enabled("spinButton"))
                return true;
            stage.advanceFrames(1);
        }
        return false;
    }
};

TEST_F(FeatureFlow, ScattersOfABonusSpinWinTheirFreeSpinsAfterTheBonusGame) {
    ASSERT_NE(openMachine(kBonusAndScatters), nullptr);
    // The bonus game's shuffle bags draw after this; the free spins land where they land.
    queueStops(kLosing);
    stage.tap(spinCentre());
    advanceUntilStopped();
    ASSERT_EQ(model()->getSpinResultData()->getBonusCount(), 3);
    ASSERT_EQ(model()->getSpinResultData()->getScatterCount(), 3);
    ASSERT_NE(advanceUntilBonusGame(), nullptr);
    playBonusGame();
    stage.audio().clear();
    EXPECT_EQ(controlsNot(false), std::vector<std::string>{}) << "the free spins are still owed";

    host->clearCalls();
    ASSERT_TRUE(advanceUntilAtRest());
    EXPECT_EQ(spinsStarted(), 2u) << "two free spins for three scatters";
    EXPECT_EQ(model()->getCurrentSpinType(), SpinTypeFree);
    EXPECT_EQ(host->count("removeCurrencyAmount"), 0u) << "free spins cost nothing";
    EXPECT_EQ(controlsNot(true), std::vector<std::string>{});
}

TEST_F(FeatureFlow, AfterABonusGameDuringFreeSpinsTheControlsStayOffAndTheSpinsArePlayed) {
    ASSERT_NE(openMachine(kScattersOnly), nullptr);
    queueStops(kBonus3);  // the first free spin opens the bonus game
    stage.tap(spinCentre());
    advanceUntilStopped();
    ASSERT_NE(advanceUntilBonusGame(), nullptr);
    ASSERT_EQ(model()->getCurrentSpinType(), SpinTypeFree);
    ASSERT_EQ(model()->getFreeSpinCount(), 1);
    const int bet = model()->getBet();
    const int lines = model()->getCurBetLinesCount();
    playBonusGame();

    EXPECT_EQ(controlsNot(false), std::vector<std::string>{});
    // Presses in the moment before the next free spin change nothing and charge nothing.
    host->clearCalls();
    stage.tap(centreOf("betButton"));
    stage.tap(centreOf("linesButton"));
    stage.tap(spinCentre());
    model()->nextBet();
    model()->nextLineId();
    model()->setMaxBet();
    model()->spin();
    EXPECT_EQ(model()->getBet(), bet);
    EXPECT_EQ(model()->getCurBetLinesCount(), lines);
    EXPECT_EQ(model()->getFreeSpinCount(), 1);

    stage.audio().clear();
    ASSERT_TRUE(advanceUntilAtRest());
    EXPECT_EQ(spinsStarted(), 1u) << "the owed free spin";
    EXPECT_EQ(model()->getFreeSpinCount(), 0);
    EXPECT_EQ(model()->getBet(), bet);
    EXPECT_EQ(host->count("removeCurrencyAmount"), 0u) << "nothing was charged";
    EXPECT_EQ(controlsNot(true), std::vector<std::string>{});
}

TEST_F(FeatureFlow, TheMachinesMusicGoesOnUnderTheSpinsAndComesBackAfterTheBonusGame) {
    const std::string music = GameLayerUIViewController::kMusic;
    ASSERT_NE(openMachine(kBonus3), nullptr);
    EXPECT_EQ(stage.audio().calls().back(),
              (engine::AudioCall{"playBackgroundMusic", music, true}));
    EXPECT_TRUE(stage.audio().isBackgroundMusicPlaying());

    // A screen pushed over the machine and popped again leaves the music where it was.
    engine::Director::shared().pushScene(engine::Scene::create());
    stage.advanceFrames(1);
    engine::Director::shared().popScene();
    stage.advanceFrames(1);
    EXPECT_EQ(stage.audio().count("playBackgroundMusic", music), 1u);

    queueStops(kLosing);
    stage.tap(spinCentre());
    advanceUntilStopped();
    EXPECT_EQ(spinsStarted(), 1u);
    EXPECT_EQ(stage.audio().count("stopBackgroundMusic", ""), 0u) << "the whirr plays over it";
    EXPECT_EQ(stage.audio().currentMusic(), music);

    ASSERT_NE(advanceUntilBonusGame(), nullptr);
    EXPECT_EQ(stage.audio().currentMusic(), "HomeBonusLoop.wav");
    playBonusGame();
    EXPECT_EQ(stage.audio().currentMusic(), music);
    EXPECT_TRUE(stage.audio().isBackgroundMusicPlaying());
    EXPECT_EQ(stage.audio().count("playBackgroundMusic", music), 2u);
}

}  // namespace
}  // namespace slotscreen
