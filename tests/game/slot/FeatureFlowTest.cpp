// The features played by the machine model alone, with a stand-in for the bonus game's scene:
// a bonus game won during free spins, both features on one spin, and the tournament's time-up
// while a bonus game is open.

#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "game/slot/MatchHooks.h"
#include "tests/game/slot/SlotModelFixture.h"

namespace slotmodel {
namespace {

constexpr Stops kThreeScatters = {kScatter, kScatter, kScatter, kA, kB};  // 2 free spins
constexpr Stops kThreeBonus = {kBonus, kBonus, kBonus, kA, kB};
// Bonus symbols on reels 1-3 of line 1 and three scatters (reel 4's middle, reel 5's top and
// bottom): the bonus game and free spins on one spin.
constexpr Stops kBothFeatures = {kBonus, kBonus, kBonus, kScatter, kTwoScatters};

class FeatureFlowTest : public SlotModelTest {
  protected:
    FeatureFlowTest() : bonus(std::make_shared<StandInBonusGame>()) {
        setNavigation(bonus);
        // The columns' fillers decide nothing here.
        engine::setRandomSource(std::make_shared<engine::SeededRandomSource>(1));
    }

  public:
    ~FeatureFlowTest() override {
        setNavigation(nullptr);
        matchHooks() = MatchHooks{};
    }

  protected:
    bool bonusGameOpen() const {
        return engine::Director::shared().getRunningScene() != layer->getParent();
    }
    /// Advances until the bonus game opens (at most 20 s).
    bool untilBonusGame() {
        for (int frame = 0; frame < 20 * 60 && !bonusGameOpen(); ++frame) stage.advanceFrames(1);
        return bonusGameOpen();
    }
    void leaveBonusGame() {
        engine::Director::shared().popScene();
        stage.advanceFrames(1);
    }
    /// Advances until the feature is over (at most 60 s).
    void untilFeatureEnds() {
        for (int frame = 0; frame < 60 * 60 && model()->isFeatureRunning(); ++frame)
            stage.advanceFrames(1);
    }

    std::shared_ptr<StandInBonusGame> bonus;
};

TEST_F(FeatureFlowTest, TheSpinCycleSendsItsEventsInOrder) {
    ASSERT_NE(openMachine(kThreeScatters), nullptr);
    std::vector<std::string> events;
    model()->getSpinCycle().addListener([&](spin::SpinEvent event, int64_t value) {
        static const char* const names[] = {"started",    "reel",  "booked",
                                            "free spins", "bonus", "ended"};
        events.push_back(std::string(names[static_cast<int>(event)]) + " " + std::to_string(value));
    });
    queueStops(kThreeBonus);  // the first free spin opens the bonus game
    queueStops(kLosing);
    model()->spin();
    ASSERT_TRUE(untilBonusGame());
    leaveBonusGame();
    untilFeatureEnds();
    const std::vector<std::string> spinOf = {"reel 0", "reel 1", "reel 2", "reel 3", "reel 4"};
    std::vector<std::string> expected = {"started 0"};
    expected.insert(expected.end(), spinOf.begin(), spinOf.end());
    expected.insert(expected.end(), {"booked 0", "free spins 2", "started 1"});
    expected.insert(expected.end(), spinOf.begin(), spinOf.end());
    expected.insert(expected.end(), {"booked 0", "bonus 2", "started 1"});
    expected.insert(expected.end(), spinOf.begin(), spinOf.end());
    expected.insert(expected.end(), {"booked 0", "ended 0"});
    EXPECT_EQ(events, expected);
}

TEST_F(FeatureFlowTest, ABonusGameWonDuringFreeSpinsOpensAndTheFreeSpinsGoOnAfterIt) {
    ASSERT_NE(openMachine(kThreeScatters), nullptr);
    queueStops(kThreeBonus);  // the first free spin
    queueStops(kLosing);      // the second
    model()->spin();
    ASSERT_TRUE(untilBonusGame());
    EXPECT_EQ(bonus->opened, 1);
    EXPECT_EQ(model()->getCurrentSpinType(), SpinTypeFree);
    EXPECT_EQ(model()->getFreeSpinCount(), 1);
    stage.advance(5);
    EXPECT_EQ(outcomeStream().queuedStops(), 1u) << "no free spin under the bonus game";
    EXPECT_FALSE(ui().bottomEnabled);

    leaveBonusGame();
    untilFeatureEnds();
    EXPECT_EQ(outcomeStream().queuedStops(), 0u) << "the last free spin was played";
    EXPECT_EQ(model()->getFreeSpinCount(), 0);
    EXPECT_EQ(model()->getState(), ReelvaneStateIdle);
    EXPECT_TRUE(ui().bottomEnabled);
    EXPECT_EQ(bonus->opened, 1);
}

TEST_F(FeatureFlowTest, BothFeaturesOnOneSpinPlayTheBonusGameThenTheFreeSpins) {
    ASSERT_NE(openMachine(kBothFeatures), nullptr);
    queueStops(kLosing);
    queueStops(kLosing);
    model()->spin();
    ASSERT_TRUE(untilBonusGame());
    EXPECT_EQ(model()->getFreeSpinCount(), 0) << "the free spins wait for the bonus game";
    EXPECT_EQ(outcomeStream().queuedStops(), 2u);
    leaveBonusGame();
    untilFeatureEnds();
    EXPECT_EQ(outcomeStream().queuedStops(), 0u) << "both free spins were played after it";
    EXPECT_EQ(bonus->opened, 1);
    EXPECT_TRUE(ui().bottomEnabled);
}

TEST_F(FeatureFlowTest, TimeUpDuringABonusGameEndsTheMatchWhenItCloses) {
    float shownTotal = -1;
    engine::RefPtr<engine::Layer> resultDialog;
    matchHooks().makeMatchWinLayer = [&](GameLayer*, float total) {
        shownTotal = total;
        resultDialog = engine::Layer::create();
        return resultDialog.get();
    };
    ASSERT_NE(openMachine(kThreeBonus, 4, GameModeMatch), nullptr);
    queueStops(kLosing);
    model()->spin();
    ASSERT_TRUE(untilBonusGame());
    ui().clock->fire();
    EXPECT_TRUE(model()->getIsMatchTimeUp());
    stage.advance(1);
    EXPECT_EQ(resultDialog, nullptr) << "the match waits for the bonus game";
    leaveBonusGame();
    stage.advance(1);
    EXPECT_NE(resultDialog, nullptr);
    EXPECT_TRUE(stage.logs().contains("MATCHMODE EXIT"));
    EXPECT_FALSE(ui().bottomEnabled);
}

}  // namespace
}  // namespace slotmodel
