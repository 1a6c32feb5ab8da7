// The tournament's prompts on the slot screen: its rules on the first entry only, and a question
// before the home button leaves a running match.

#include "engine/director/Director.h"
#include "game/lobby/HomeLayer.h"
#include "game/slotscreen/LeaveMatchDialog.h"
#include "game/tournament/MatchModeHelpLayer.h"
#include "tests/game/slotscreen/SlotScreenFixture.h"

namespace slotscreen {
namespace {

class MatchPrompts : public SlotScreenTest {
  protected:
    GameLayer* openMatch() { return openMachine(kLosing, 4, GameModeMatch); }
};

TEST_F(MatchPrompts, TheRulesShowOnTheFirstEntryOnly) {
    ASSERT_NE(openMatch(), nullptr);
    stage.advanceFrames(2);
    ASSERT_NE(stage.findByType<MatchModeHelpLayer>(), nullptr);
    engine::Director::shared().popScene();
    stage.advanceFrames(2);
    EXPECT_EQ(stage.findByType<MatchModeHelpLayer>(), nullptr);

    layer = nullptr;
    ASSERT_NE(openMatch(), nullptr);
    stage.advanceFrames(2);
    EXPECT_EQ(stage.findByType<MatchModeHelpLayer>(), nullptr) << "seen before";
    EXPECT_EQ(engine::Director::shared().sceneCount(), 1u);
}

TEST_F(MatchPrompts, LeavingARunningMatchAsksFirst) {
    engine::userDefaults().setBool("tournamentRulesShown", true);
    ASSERT_NE(openMatch(), nullptr);
    stage.advanceFrames(2);
    // Before the first spin the match has not begun: home leaves at once.
    ui().homeButton(nullptr);
    EXPECT_EQ(named("leaveMatchDialog"), nullptr);
    stage.advance(1);
    ASSERT_NE(stage.findByType<HomeLayer>(), nullptr);

    layer = nullptr;
    ASSERT_NE(openMatch(), nullptr);
    stage.advanceFrames(2);
    model()->setEnableMatchModeCountDown(true);  // as the first spin of the match sets it
    stage.tap(centreOf("homeButton"));
    ASSERT_NE(named("leaveMatchDialog"), nullptr) << "the match runs: asked first";
    EXPECT_EQ(stage.findByType<HomeLayer>(), nullptr);
    stage.tap(centreOf("leaveMatchCancel"));
    EXPECT_EQ(named("leaveMatchDialog"), nullptr);
    EXPECT_NE(model()->getState(), ReelvaneStateLeft) << "still in the match";

    stage.tap(centreOf("homeButton"));
    stage.tap(centreOf("leaveMatchHome"));
    stage.advance(1);
    EXPECT_NE(stage.findByType<HomeLayer>(), nullptr);
}

}  // namespace
}  // namespace slotscreen
