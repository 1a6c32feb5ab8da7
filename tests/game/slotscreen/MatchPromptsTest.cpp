// The tournament's prompts on the slot screen: its rules on the first entry only, a question
// before the home button leaves a running match, autoplay waiting while a dialog is open, and the
// match's end closing what is open before its result comes.

#include "engine/actions/InstantActions.h"
#include "engine/director/Director.h"
#include "engine/scene/Menu.h"
#include "game/lobby/HomeLayer.h"
#include "game/slotscreen/LeaveMatchDialog.h"
#include "game/slotscreen/PlayAids.h"
#include "game/tournament/MatchModeHelpLayer.h"
#include "game/tournament/MatchSteps.h"
#include "game/tournament/MatchWinLayer.h"
#include "game/ui/Click.h"
#include "game/ui/ScreenParts.h"
#include "tests/game/slotscreen/SlotScreenFixture.h"

namespace slotscreen {
namespace {

class MatchPrompts : public SlotScreenTest {
  protected:
    // The match plays the game's own match strips: stopped at 2, no reel shows a bonus symbol or
    // a scatter.
    static constexpr uint32_t kNoFeatureMatchStop = 2;
    static constexpr int kDrawsPerSpin = 100;  // more than the five columns draw

    GameLayer* openMatch() { return openMachine(kLosing, 4, GameModeMatch); }
    /// A match whose spins, `spins` of them, show no feature: every draw, a stop or a symbol
    /// drawn for a column, is that stop.
    GameLayer* openFeaturelessMatch(int spins) {
        for (int draw = 0; draw < (spins + 1) * kDrawsPerSpin; ++draw)
            random->push(kNoFeatureMatchStop);
        outcomeStream().setSource(random);  // the stops too
        engine::Scene* scene = GameLayer::scene(kSlotId, 4, GameModeMatch);
        if (!scene) return nullptr;
        layer = dynamic_cast<GameLayer*>(scene->getChildren().front().get());
        stage.run(scene);
        stage.advanceFrames(2);
        return layer.get();
    }
    PlayAids& aids() const { return *dynamic_cast<PlayAids*>(named("playAids")); }
    /// A match on screen, its rules seen, with autoplay running until stopped.
    void autoplayInAMatch() {
        engine::userDefaults().setBool("tournamentRulesShown", true);
        ASSERT_NE(openFeaturelessMatch(40), nullptr);
        PlayChoices choices;
        choices.autoplaySpins = PlayChoices::kUntilStopped;
        aids().startAutoplay(choices);
        stage.advance(1);
        ASSERT_TRUE(model()->getEnableMatchModeCountDown()) << "autoplay has spun";
    }
    /// Spins started during `seconds` (each adds its total bet as experience).
    int spinsDuring(double seconds) {
        const double before = user()->getUserExp();
        stage.advance(seconds);
        return static_cast<int>((user()->getUserExp() - before) / model()->getTotalBet());
    }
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

TEST_F(MatchPrompts, AutoplayWaitsBehindLeaveTheMatchAndGoesOnOrStopsByTheAnswer) {
    autoplayInAMatch();
    ASSERT_GT(spinsDuring(5), 0) << "autoplay spins";
    ui().homeButton(nullptr);
    ASSERT_NE(named("leaveMatchDialog"), nullptr);
    stage.advance(2);  // the spin under way ends
    EXPECT_EQ(spinsDuring(6), 0) << "no spin behind the question";
    EXPECT_TRUE(aids().getAutoplay().isRunning()) << "paused, not stopped";

    stage.tap(centreOf("leaveMatchCancel"));
    EXPECT_GT(spinsDuring(5), 0) << "stay: autoplay goes on";

    ui().homeButton(nullptr);
    engine::RefPtr<PlayAids> leaving(&aids());
    stage.tap(centreOf("leaveMatchHome"));
    stage.advance(1);
    EXPECT_NE(stage.findByType<HomeLayer>(), nullptr);
    EXPECT_FALSE(leaving->getAutoplay().isRunning());
    EXPECT_EQ(leaving->getAutoplay().lastStop(), AutoplayStop::Left);
}

TEST_F(MatchPrompts, AutoplayWaitsBehindTheMachineSettings) {
    autoplayInAMatch();
    aids().openSettings();
    ASSERT_NE(named("slotSettings"), nullptr);
    stage.advance(2);
    EXPECT_EQ(spinsDuring(6), 0);
    named("slotSettings")->removeFromParent();  // closed
    EXPECT_GT(spinsDuring(5), 0);
}

TEST_F(MatchPrompts, TheMatchsEndClosesWhatIsOpenBeforeTheResult) {
    MatchSteps::installHooks();
    engine::userDefaults().setBool("tournamentRulesShown", true);
    struct Case {
        const char* what;
        std::function<void()> open;
        const char* name;
    };
    const Case cases[] = {
        {"Leave the match?", [this] { ui().homeButton(nullptr); }, "leaveMatchDialog"},
        {"the machine's settings", [this] { aids().openSettings(); }, "slotSettings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(openFeaturelessMatch(1), nullptr);
        stage.tap(spinCentre());  // the match runs
        stage.advance(3);
        c.open();
        ASSERT_NE(named(c.name), nullptr);
        // Time up.
        ui().getClick()->endCountDown();
        ui().getClick()->getCallback()->execute();
        stage.advance(1);
        auto* result = stage.findByType<MatchWinLayer>();
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(named(c.name), nullptr) << "closed by the match's end";
        const auto open = ScreenParts::openDialogs(layer->getParent());
        ASSERT_EQ(open.size(), 1u);
        EXPECT_EQ(open.front(), result) << "the result is the only dialog";
        // Its OK takes the tap.
        VantorConfig::sharedConfig()->setUserName(engine::String::create("Ann"));
        stage.tap({514, 80});
        stage.advanceFrames(2);
        EXPECT_EQ(stage.findByType<MatchWinLayer>(), nullptr) << "OK was pressed";
        layer = nullptr;
        stage.run(engine::Scene::create());
        stage.advanceFrames(2);
    }
}

}  // namespace
}  // namespace slotscreen
