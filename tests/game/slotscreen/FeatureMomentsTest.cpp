// The moments of a spin on the slot screen: each win tier's own banner counting its amount with
// the meters, a press during a celebration that skips it, the free spins' intro and summary, the
// bonus game's announcement and pay read-out, a level reached and its reward.

#include <string>

#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/bonus/BonusGame.h"
#include "game/player/NumberFormat.h"
#include "game/slotscreen/AnimationBigWin.h"
#include "game/slotscreen/LevelRewards.h"
#include "game/slotscreen/PlayAids.h"
#include "game/slotscreen/WinCoinsAnimation.h"
#include "game/slotscreen/WinTierBanner.h"
#include "game/ui/MomentPanel.h"
#include "game/ui/Motion.h"
#include "tests/game/slotscreen/SlotScreenFixture.h"

namespace slotscreen {
namespace {

class FeatureMoments : public SlotScreenTest {
  protected:
    MomentPanel* panel(const std::string& name) const {
        return dynamic_cast<MomentPanel*>(named(name));
    }
    std::string panelText(const std::string& name, const char* part) const {
        MomentPanel* found = panel(name);
        engine::Node* card = found ? found->getChildByName("card") : nullptr;
        auto* text = card ? dynamic_cast<engine::Label*>(card->getChildByName(part)) : nullptr;
        return text ? text->getString() : "<none>";
    }
    // The model returns a more general type, so the cast is needed to reach the counting state.
    // Callers use the result unchecked, which requires openMachine() to have succeeded first.
    AnimationBigWin* bigWin() const {
        return dynamic_cast<AnimationBigWin*>(model()->getBigWinAnimation());
    }
    std::string bannerAmount() const {
        engine::Sprite* banner = bigWin()->getBigWinImg();
        auto* amount = dynamic_cast<engine::Label*>(banner->getChildByName("winAmount"));
        return amount ? amount->getString() : "<none>";
    }
    // The button only steps through the line counts, so this taps until the model agrees. A count
    // that the button never reaches would keep it looping.
    void setLines(int lines) {
        while (model()->getCurBetLinesCount() != lines) stage.tap(centreOf("linesButton"));
    }
    /// Steps until a panel of that name shows (at most 20 s).
    MomentPanel* advanceUntilPanel(const std::string& name) {
        // 80 steps of 0.25 s make the 20 s limit. The panel is looked for before the first step,
        // so one that is already showing returns without any time passing.
        for (int i = 0; i < 80 && !panel(name); ++i) stage.advance(0.25);
        return panel(name);
    }
    // Closes a panel with one or two presses: the first may only finish the running count, and the
    // second is sent only if the panel is still there. Without that check the extra tap would go
    // to whatever lies beneath.
    void answer(const std::string& name) {
        if (MomentPanel* found = panel(name)) {
            // The reference keeps the panel alive through the tap that may remove it from the
            // scene.
            engine::RefPtr<MomentPanel> held(found);
            stage.tap(centreOf("momentButton"));
            if (panel(name)) stage.tap(centreOf("momentButton"));  // the first shows the count
        }
    }
};

// The same winning stops serve all three cases; only the line count and the booster move the win
// from one tier to the next.
TEST_F(FeatureMoments, EachTierHasItsOwnBannerWhoseAmountCountsWithTheMetersForItsWholeLife) {
    struct Case {
        const char* what;
        int lines;
        BoosterType booster;
        float win;
        const char* image;
        const char* sound;
    };
    // Line 1 pays 15 line bets at bet 10: 150 on 2 lines is 7.5 total bets, on 1 line 15; a ×5
    // booster makes it 75.
    for (const Case& c : {Case{"big", 2, BoosterTypeNone, 150, "bigwin@2x.png", nullptr},
                          Case{"mega", 1, BoosterTypeNone, 150, "megawin@2x.png", "MegaWin.wav"},
                          Case{"epic", 1, BoosterType5x, 750, "epicwin@2x.png", "EpicWin.wav"}}) {
        // Names the tier in any failure. Random values left over from the previous case are then
        // drained, since this case's reels would otherwise draw them first.
        SCOPED_TRACE(c.what);
        while (random->remaining() > 0) random->next();
        ASSERT_NE(openMachine(kPlainRun), nullptr);
        setLines(c.lines);
        model()->setBoosterType(c.booster);
        model()->setBoosterEnable(c.booster != BoosterTypeNone);
        stage.audio().clear();
        tapSpin();
        // The whole win is already booked here, while the counter on screen still lags behind.
        // With a win of 150 of which 60 is shown, the coin counter must read this balance minus
        // 90.
        const double coins = user()->getUserCoins();
        stage.advanceFrames(1);
        ASSERT_TRUE(bigWin()->isCelebrating());
        EXPECT_NE(bigWin()->getBigWinImg()->textureName().find(c.image), std::string::npos);
        // Adding both counts also catches a sound that belongs to the other tier; the big win
        // expects neither.
        EXPECT_EQ(effects("MegaWin.wav") + effects("EpicWin.wav"), c.sound ? 1u : 0u);
        if (c.sound) {
            EXPECT_EQ(effects(c.sound), 1u);
        }
        stage.advance(2.0);
        // Halfway: the banner, the WIN meter and the coin counter agree on a part of the win.
        const double shown = bigWin()->shownAmount();
        // Strictly between zero and the win, so the comparisons below are made while the count is
        // really running.
        EXPECT_GT(shown, 0);
        EXPECT_LT(shown, c.win);
        EXPECT_EQ(bannerAmount(), NumberFormat::grouped(shown));
        EXPECT_EQ(text("winLabel"), NumberFormat::grouped(shown));
        EXPECT_EQ(text("coinsLabel"), NumberFormat::grouped(coins - (c.win - shown)));
        // Until the banner leaves, it shows the amount; the meters end on it.
        for (int i = 0; i < 40 && bigWin()->isOnLayer(); ++i) {
            // Steps of 0.1 s limit the wait to 4 s. A banner that is detached, or shrunk to half
            // its size or less, is passed over.
            stage.advance(0.1);
            engine::Sprite* banner = bigWin()->getBigWinImg();
            if (banner->getParent() && banner->getScale() > 0.5f) {
                EXPECT_NE(bannerAmount(), "<none>");
            }
        }
        EXPECT_FALSE(bigWin()->isOnLayer());
        EXPECT_EQ(text("winLabel"), NumberFormat::grouped(c.win));
        EXPECT_EQ(text("coinsLabel"), NumberFormat::grouped(coins));
        EXPECT_EQ(user()->getUserCoins(), coins) << "booked once";
        layer = nullptr;
    }
}

TEST_F(FeatureMoments, TheFirstPressDuringACelebrationSkipsItAndOnlyTheNextSpins) {
    ASSERT_NE(openMachine(kPlainRun), nullptr);
    setLines(1);
    tapSpin();
    const double booked = user()->getUserCoins();
    // One line at bet 10 costs 10 and pays 150. The balance holds both before the celebration has
    // finished counting.
    EXPECT_EQ(booked, kStartCoins - 10 + 150);
    stage.advance(0.5);
    ASSERT_TRUE(bigWin()->isCelebrating());
    stage.tap(spinCentre());
    EXPECT_FALSE(bigWin()->isCelebrating());
    EXPECT_EQ(model()->getState(), ReelvaneStateIdle) << "the first press did not spin";
    // Skipping moves the banner and both meters straight to their final values and leaves the
    // balance as it was.
    EXPECT_EQ(bannerAmount(), "150");
    EXPECT_EQ(text("winLabel"), "150");
    EXPECT_EQ(text("coinsLabel"), NumberFormat::grouped(booked));
    EXPECT_EQ(user()->getUserCoins(), booked);

    queueStops(kLosing);
    stage.tap(spinCentre());
    EXPECT_TRUE(anyReelSpinning()) << "the second press spins";
    // The stake is taken at the press, while the reels are still turning.
    EXPECT_EQ(user()->getUserCoins(), booked - 10);
    stage.advanceFrames(1);
    EXPECT_FALSE(bigWin()->isOnLayer()) << "nothing of the last celebration during the spin";
    EXPECT_EQ(text("winLabel"), "0");
}

TEST_F(FeatureMoments, ACoinShowerIsSkippedByTheFirstPressToo) {
    ASSERT_NE(openMachine(kLines3And7), nullptr);
    tapSpin();
    auto* aids = dynamic_cast<PlayAids*>(named("playAids"));
    ASSERT_TRUE(aids->isCelebrating());
    const double booked = user()->getUserCoins();
    stage.tap(spinCentre());
    EXPECT_FALSE(aids->isCelebrating());
    EXPECT_FALSE(anyReelSpinning());
    stage.tap(spinCentre());
    EXPECT_TRUE(anyReelSpinning());
    // Exactly one total bet is gone after two presses, so the press that skipped the shower cost
    // nothing.
    EXPECT_EQ(user()->getUserCoins(), booked - model()->getTotalBet());
}

TEST_F(FeatureMoments, FreeSpinsAreIntroducedAndTheWinMeterEndsOnTheRoundsTotal) {
    ASSERT_NE(openMachine(kScattersOnly), nullptr);
    stage.audio().clear();
    // The stops given to openMachine() serve the paid spin. Those passed here wait in the queue
    // for the first free spin, and the losing ones queued further down serve the second.
    tapSpin(kLines3And7);  // the two free spins: lines 3 and 7, then nothing
    MomentPanel* intro = advanceUntilPanel("freeSpinsIntro");
    ASSERT_NE(intro, nullptr);
    EXPECT_FALSE(anyReelSpinning()) << "shown before the free spins start";
    EXPECT_EQ(panelText("freeSpinsIntro", "title"), "FREE SPINS!");
    EXPECT_EQ(panelText("freeSpinsIntro", "number"), "2");
    EXPECT_EQ(effects("FeatureAnnounce.wav"), 1u);
    queueStops(kLosing);
    // Nothing is pressed here: the intro has to give way by itself within 200 frames.
    for (int i = 0; i < 40 && !anyReelSpinning(); ++i) stage.advanceFrames(5);
    EXPECT_EQ(panel("freeSpinsIntro"), nullptr) << "answered when the free spins start";
    stage.advanceFrames(1);
    EXPECT_TRUE(named("spinFreeSpinsFace")->isVisible());
    EXPECT_EQ(text("freeSpinsLeft"), "1") << "two won, one under way";
    ASSERT_NE(ui().getNoticeView(), nullptr);
    EXPECT_FALSE(ui().getNoticeView()->isVisibleInTree())
        << "the counter banner would cover the top bar";

    ASSERT_NE(advanceUntilPanel("freeSpinsSummary"), nullptr);
    EXPECT_EQ(model()->getFreeSpinCount(), 0);
    EXPECT_EQ(panelText("freeSpinsSummary", "title"), "FREE SPINS WIN");
    stage.tap({480, 600});  // a tap anywhere shows the whole amount
    // The first free spin pays 300 and the second nothing, so a meter that followed only the last
    // spin would read 0 here.
    EXPECT_EQ(panelText("freeSpinsSummary", "number"), "300");
    EXPECT_EQ(text("winLabel"), "300") << "the round's total, not the last spin's";
    answer("freeSpinsSummary");
    EXPECT_EQ(panel("freeSpinsSummary"), nullptr);
    stage.advance(3);
    EXPECT_EQ(text("winLabel"), "300");
    EXPECT_EQ(panel("freeSpinsSummary"), nullptr) << "shown once";
}

TEST_F(FeatureMoments, ARetriggerIsIntroducedAgainAndSummedUpOnceOverAllTheFreeSpins) {
    ASSERT_NE(openMachine(kScattersOnly), nullptr);
    stage.audio().clear();
    tapSpin(kScattersAndLine);  // the first free spin brings three scatters again and a line win
    ASSERT_NE(advanceUntilPanel("freeSpinsIntro"), nullptr);
    // Read after the paid spin has been settled and before any free spin has paid, so the later
    // difference holds free spin wins alone.
    const double before = user()->getUserCoins();
    queueStops(kLines3And7);  // a free spin after the retrigger that pays
    answer("freeSpinsIntro");
    MomentPanel* again = advanceUntilPanel("freeSpinsIntro");
    ASSERT_NE(again, nullptr) << "the retrigger has its own intro";
    EXPECT_EQ(panelText("freeSpinsIntro", "title"), "MORE FREE SPINS!");
    EXPECT_EQ(panelText("freeSpinsIntro", "number"), "+2");
    answer("freeSpinsIntro");
    // Waits up to 40 s. At each sampled step without a summary, free spins must remain or the
    // machine must still be busy; an idle machine with none left fails at once.
    for (int i = 0; i < 160 && !panel("freeSpinsSummary"); ++i) {
        stage.advance(0.25);
        if (!panel("freeSpinsSummary")) {
            ASSERT_TRUE(model()->getFreeSpinCount() > 0 || model()->getState() != ReelvaneStateIdle)
                << "the summary shows when the last free spin has ended";
        }
    }
    ASSERT_NE(panel("freeSpinsSummary"), nullptr);
    // Two free spins plus two more make four, but stops are queued for only two of them. The total
    // is therefore taken from the balance instead of a fixed number.
    const double won = user()->getUserCoins() - before;  // free spins cost nothing
    ASSERT_GT(won, 0);
    panel("freeSpinsSummary")->press();
    EXPECT_EQ(panelText("freeSpinsSummary", "number"), NumberFormat::grouped(won))
        << "both free spin wins, the retrigger's included";
    EXPECT_EQ(effects("FeatureAnnounce.wav"), 2u);
}

TEST_F(FeatureMoments, TheBonusIsAnnouncedAndItsPayShowsOnTheWinReadOut) {
    ASSERT_NE(openMachine(kBonus3), nullptr);
    tapSpin();
    ASSERT_NE(advanceUntilPanel("bonusAnnouncement"), nullptr);
    EXPECT_EQ(panelText("bonusAnnouncement", "title"), "BONUS GAME!");
    // The number matches the two cells picked further down.
    EXPECT_EQ(panelText("bonusAnnouncement", "number"), "2");
    EXPECT_EQ(stage.findByType<BonusGame>(), nullptr) << "shown before the bonus game opens";
    answer("bonusAnnouncement");
    EXPECT_EQ(panel("bonusAnnouncement"), nullptr);
    for (int i = 0; i < 40 && !stage.findByType<BonusGame>(); ++i) stage.advance(0.25);
    BonusGame* game = stage.findByType<BonusGame>();
    ASSERT_NE(game, nullptr);
    const double before = user()->getUserCoins();
    stage.tap({230, 400});
    stage.tap({394, 400});
    stage.advance(4);
    // Measured before OK is pressed, so the pay must be booked while the bonus game is still open.
    const double paid = user()->getUserCoins() - before;
    ASSERT_GT(paid, 0);
    stage.advance(1);
    stage.tap({514, 80});  // OK
    stage.advance(1);
    ASSERT_EQ(engine::Director::shared().getRunningScene(), layer->getParent());
    EXPECT_EQ(text("winLabel"), NumberFormat::grouped(paid));
}

TEST_F(FeatureMoments, ALevelReachedShowsItsPanelAfterTheSpinAndPaysItsRewardFromTheTableOnce) {
    ASSERT_NE(openMachine(), nullptr);
    const int level = user()->getUserLevel();
    // One point short of the next level, so the experience from a single spin is enough to cross
    // it.
    user()->setUserExp(user()->requireTotalExpToLevel(level + 1) - 1);
    stage.audio().clear();
    const double before = user()->getUserCoins();
    tapSpin();
    stage.advanceFrames(2);
    ASSERT_EQ(user()->getUserLevel(), level + 1);
    ASSERT_NE(panel("levelUp"), nullptr);
    const double reward = LevelRewards::coinsFor(level + 1, level + 1);
    EXPECT_GT(reward, 0) << "the shipped table pays every level";
    EXPECT_EQ(panelText("levelUp", "title"), "LEVEL " + std::to_string(level + 1) + "!");
    EXPECT_EQ(effects("Levelup.wav"), 1u);
    // The reward is in the balance before the panel is answered; only the counter holds it back.
    // The sum also relies on this spin winning nothing.
    EXPECT_EQ(user()->getUserCoins(), before - model()->getTotalBet() + reward);
    EXPECT_EQ(text("coinsLabel"), NumberFormat::grouped(user()->getUserCoins() - reward))
        << "the counter waits for the collection";
    answer("levelUp");
    EXPECT_EQ(panel("levelUp"), nullptr);
    stage.advanceFrames(1);
    EXPECT_EQ(text("coinsLabel"), NumberFormat::grouped(user()->getUserCoins()));
    stage.advance(2);
    EXPECT_EQ(panel("levelUp"), nullptr) << "paid and shown once";
    EXPECT_EQ(user()->getUserCoins(), before - model()->getTotalBet() + reward);
}

TEST_F(FeatureMoments, ReducedMotionThrowsFewerCoinsForAShorterWhileAndFliesNoStars) {
    motion::setReduced(true);
    ASSERT_NE(openMachine(kPlainRun), nullptr);
    setLines(1);
    // These stops are for the second spin of this test; the first uses those from openMachine().
    tapSpin(kLines3And7);
    ASSERT_TRUE(bigWin()->isCelebrating());
    EXPECT_EQ(bigWin()->getTotal(), AnimationBigWin::kReducedMotionCoinCount);
    EXPECT_FLOAT_EQ(bigWin()->getBigWinImg()->getScale(), 1.0f) << "no pop";
    EXPECT_EQ(stage.findIf<engine::Sprite>([](engine::Sprite* s) {
        return s->textureName().find("expstar") != std::string::npos;
    }),
              nullptr)
        << "no stars fly from the spin button";
    // The wait is derived from the reduced coin count, so it follows if that constant changes.
    stage.advance(AnimationBigWin::countTime(AnimationBigWin::kReducedMotionCoinCount) + 0.6);
    EXPECT_FALSE(bigWin()->isOnLayer()) << "the shorter run is over";
    EXPECT_EQ(text("winLabel"), "150");

    for (int i = 0; i < 19; ++i) stage.tap(centreOf("linesButton"));  // back to 20 lines
    tapSpin();
    auto* shower = dynamic_cast<WinCoinsAnimation*>(model()->getWinCoinsAnimation());
    ASSERT_TRUE(shower->isRunInProgress());
    EXPECT_EQ(shower->getCoinsNum(), WinCoinsAnimation::kReducedMotionCoins);
}

TEST(LevelRewardTable, EachLevelPaysItsStepsCoinsAndARangeSumsThem) {
    teststage::Stage stage(std::string(LB_SOURCE_DIR) + "/assets");
    // There is no fixture here, so the stage is pointed at the assets and the resources manager is
    // created before the first lookup.
    ResourcesManager::sharedResourcesManager();
    EXPECT_EQ(LevelRewards::coinsFor(2, 2), 500);
    // Both ends of the range count: levels 4 and 5 together give 1500.
    EXPECT_EQ(LevelRewards::coinsFor(4, 5), 500 + 1000);
    EXPECT_EQ(LevelRewards::coinsFor(100, 100), 25000);
    EXPECT_EQ(LevelRewards::coinsFor(1, 1), 0);
    // A range that ends before it starts gives 0, not a negative amount.
    EXPECT_EQ(LevelRewards::coinsFor(5, 4), 0);
}

}  // namespace
}  // namespace slotscreen
