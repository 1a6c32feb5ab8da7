// The moments of a spin on the slot screen: win tiers with their counting amounts and sounds,
// free spins' intro and summary, the bonus game's announcement and pay read-out, a level reached.

#include <string>

#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "game/bonus/BonusGame.h"
#include "game/player/NumberFormat.h"
#include "game/slotscreen/PlayAids.h"
#include "game/slotscreen/WinTierBanner.h"
#include "tests/game/slotscreen/SlotScreenFixture.h"

namespace slotscreen {
namespace {

// Plays whole spins on a staged slot machine and checks the banners that mark their outcome. A
// test opens the machine with chosen reel stops, taps spin, steps the stage's clock, then looks up
// a banner by node name and compares its labels with the effects played and the player's coins.
// Banners leave the scene after their hold, so each check depends on the time stepped before it.
// Balances are read at chosen points, because a later difference must hold just the winnings under
// test.
class FeatureMoments : public SlotScreenTest {
  protected:
    MomentBanner* banner(const std::string& name) const {
        return dynamic_cast<MomentBanner*>(named(name));
    }
    std::string bannerText(const std::string& name, const char* part) const {
        MomentBanner* found = banner(name);
        auto* text = found ? dynamic_cast<engine::Label*>(found->getChildByName(part)) : nullptr;
        return text ? text->getString() : "<none>";
    }
    // Taps the button until the model agrees. The loop has no other exit, so the value must be one
    // that the button's cycle reaches.
    void setLines(int lines) {
        while (model()->getCurBetLinesCount() != lines) stage.tap(centreOf("linesButton"));
    }
};

TEST_F(FeatureMoments, WinTiersCountTheirAmountWithATitleAndASoundOfTheirOwn) {
    struct Case {
        const char* what;
        int lines;
        BoosterType booster;
        float win;
        const char* title;
        // Null when neither tier sound may play.
        const char* sound;
    };
    // Line 1 pays 15 line bets at bet 10: 150 on 2 lines is 7.5 total bets, on 1 line 15; a ×5
    // booster makes it 75.
    for (const Case& c : {Case{"big", 2, BoosterTypeNone, 150, "<none>", nullptr},
                          Case{"mega", 1, BoosterTypeNone, 150, "MEGA WIN", "MegaWin.wav"},
                          Case{"epic", 1, BoosterType5x, 750, "EPIC WIN", "EpicWin.wav"}}) {
        // Stops left unread by the previous case are drawn off before the next machine opens, or
        // its reels would land on them.
        SCOPED_TRACE(c.what);
        while (random->remaining() > 0) random->next();
        ASSERT_NE(openMachine(kPlainRun), nullptr);
        setLines(c.lines);
        model()->setBoosterType(c.booster);
        model()->setBoosterEnable(c.booster != BoosterTypeNone);
        stage.audio().clear();
        tapSpin();
        stage.advanceFrames(1);
        ASSERT_NE(banner("winTierBanner"), nullptr);
        EXPECT_EQ(bannerText("winTierBanner", "title"), c.title);
        if (c.sound) {
            EXPECT_EQ(effects(c.sound), 1u);
        }
        // The sum also rules out the other tier's sound: a mega win gives 1 + 0, a big win 0 + 0.
        EXPECT_EQ(effects("MegaWin.wav") + effects("EpicWin.wav"), c.sound ? 1u : 0u);
        // The count takes about two seconds. One second in, the label must be past zero and short
        // of the total; 2.05 s in, it must show the total.
        stage.advance(1.0);
        const std::string half = bannerText("winTierBanner", "amount");
        EXPECT_NE(half, "0");
        EXPECT_NE(half, NumberFormat::grouped(c.win)) << "still counting";
        stage.advance(1.05);
        EXPECT_EQ(bannerText("winTierBanner", "amount"), NumberFormat::grouped(c.win));
        stage.advance(2);
        EXPECT_EQ(banner("winTierBanner"), nullptr) << "gone after its hold";
        // Lets go of this machine before the next case opens another.
        layer = nullptr;
    }
}

// The win is booked when the spin starts, before the banner has counted it: the start coins less
// 10 for one line at bet 10, plus 150. Neither skipping the count nor letting it run out may book
// it again.
TEST_F(FeatureMoments, ATapSkipsTheCountAndTheCoinsStayBookedOnce) {
    ASSERT_NE(openMachine(kPlainRun), nullptr);
    setLines(1);
    tapSpin();
    const double booked = user()->getUserCoins();
    EXPECT_EQ(booked, kStartCoins - 10 + 150);
    stage.advance(0.3);
    ASSERT_TRUE(banner("winTierBanner")->isCounting());
    stage.tap({480, 350});
    EXPECT_FALSE(banner("winTierBanner")->isCounting());
    EXPECT_EQ(bannerText("winTierBanner", "amount"), "150");
    // Long enough for the banner to run its course, so a late second booking would show.
    stage.advance(4);
    EXPECT_EQ(user()->getUserCoins(), booked);
}

TEST_F(FeatureMoments, FreeSpinsAreIntroducedAndSummedUp) {
    ASSERT_NE(openMachine(kScattersOnly), nullptr);
    tapSpin(kLines3And7);  // the two free spins: lines 3 and 7, then nothing
    stage.advanceFrames(1);
    EXPECT_EQ(bannerText("freeSpinsIntro", "title"), "2 FREE SPINS");
    EXPECT_EQ(effects("FeatureAnnounce.wav"), 1u);
    // Stops for the second free spin, which wins nothing, so the summary's 300 comes from the
    // first alone.
    queueStops(kLosing);
    // Waits for at most 20 s, in half-second steps.
    for (int i = 0; i < 40 && !banner("freeSpinsSummary"); ++i) stage.advance(0.5);
    ASSERT_NE(banner("freeSpinsSummary"), nullptr);
    EXPECT_EQ(model()->getFreeSpinCount(), 0);
    EXPECT_EQ(bannerText("freeSpinsSummary", "title"), "FREE SPINS WIN");
    stage.advance(2.05);
    EXPECT_EQ(bannerText("freeSpinsSummary", "amount"), "300");
}

TEST_F(FeatureMoments, ARetriggerIsIntroducedAgainAndSummedUpOnceOverAllTheFreeSpins) {
    ASSERT_NE(openMachine(kScattersOnly), nullptr);
    stage.audio().clear();
    tapSpin(kScattersAndLine);  // the first free spin brings three scatters again and a line win
    stage.advanceFrames(1);
    EXPECT_EQ(bannerText("freeSpinsIntro", "title"), "2 FREE SPINS");
    // Read once the triggering spin is paid for, so that its cost stays out of the difference
    // taken at the end.
    const double before = user()->getUserCoins();
    queueStops(kLines3And7);  // a free spin after the retrigger that pays
    // The count began at zero before the first spin, so the first intro made it 1 and the
    // retrigger's makes it 2.
    for (int i = 0; i < 40 && effects("FeatureAnnounce.wav") < 2; ++i) stage.advance(0.25);
    ASSERT_EQ(effects("FeatureAnnounce.wav"), 2u) << "the retrigger has its own intro";
    EXPECT_EQ(bannerText("freeSpinsIntro", "title"), "2 FREE SPINS");
    for (int i = 0; i < 40 && model()->getFreeSpinCount() < 2; ++i) stage.advance(0.25);
    EXPECT_EQ(model()->getFreeSpinCount(), 2)
        << "one left of the first two, two more, one under way";
    EXPECT_EQ(banner("freeSpinsSummary"), nullptr) << "no summary while free spins are left";

    // Polls every quarter second for at most 40 s. While no summary is up, free spins must be left
    // or the machine must be busy, so a summary that lags behind the last spin fails here.
    for (int i = 0; i < 160 && !banner("freeSpinsSummary"); ++i) {
        stage.advance(0.25);
        if (!banner("freeSpinsSummary")) {
            ASSERT_TRUE(model()->getFreeSpinCount() > 0 || model()->getState() != ReelvaneStateIdle)
                << "the summary shows when the last free spin has ended";
        }
    }
    ASSERT_NE(banner("freeSpinsSummary"), nullptr);
    EXPECT_EQ(model()->getFreeSpinCount(), 0);
    // Two of the four free spins have no stops queued and land at random, so the summary is
    // compared with the coins gained and not with a fixed sum.
    const double won = user()->getUserCoins() - before;  // free spins cost nothing
    ASSERT_GT(won, 0);
    stage.advance(2.05);
    EXPECT_EQ(bannerText("freeSpinsSummary", "amount"), NumberFormat::grouped(won))
        << "both free spin wins, the retrigger's included";
    EXPECT_EQ(effects("FeatureAnnounce.wav"), 2u);
    stage.advance(3);
    EXPECT_EQ(banner("freeSpinsSummary"), nullptr) << "gone after its hold";
    stage.advance(3);
    EXPECT_EQ(banner("freeSpinsSummary"), nullptr) << "and not shown again";
}

TEST_F(FeatureMoments, TheBonusIsAnnouncedAndItsPayShowsOnTheWinReadOut) {
    ASSERT_NE(openMachine(kBonus3), nullptr);
    tapSpin();
    stage.advanceFrames(1);
    EXPECT_EQ(bannerText("bonusAnnouncement", "title"), "BONUS!");
    for (int i = 0; i < 40 && !stage.findByType<BonusGame>(); ++i) stage.advance(0.25);
    BonusGame* game = stage.findByType<BonusGame>();
    ASSERT_NE(game, nullptr);
    // Read once the bonus game is open, when the spin's own cost is already booked, so the
    // difference is the bonus pay alone.
    const double before = user()->getUserCoins();
    // Two cells are picked, then four seconds give the game time to pay out before OK is pressed.
    stage.tap({230, 400});
    stage.tap({394, 400});
    stage.advance(4);
    const double paid = user()->getUserCoins() - before;
    ASSERT_GT(paid, 0);
    stage.advance(1);
    stage.tap({514, 80});  // OK
    stage.advance(1);
    ASSERT_EQ(engine::Director::shared().getRunningScene(), layer->getParent());
    EXPECT_EQ(text("winLabel"), NumberFormat::grouped(paid));
}

TEST_F(FeatureMoments, ALevelReachedShowsABannerWithItsSound) {
    ASSERT_NE(openMachine(), nullptr);
    // One point short of level 2, so the experience from a single spin crosses the threshold.
    user()->setUserExp(user()->requireTotalExpToLevel(2) - 1);
    stage.audio().clear();
    tapSpin();
    stage.advanceFrames(1);
    // The spin may carry the player past level 2, so the expected title is built from the level
    // reached.
    ASSERT_GE(user()->getUserLevel(), 2);
    EXPECT_EQ(bannerText("levelUpBanner", "title"),
              "LEVEL " + std::to_string(user()->getUserLevel()));
    EXPECT_EQ(effects("Levelup.wav"), 1u);
    stage.advance(2);
    EXPECT_EQ(banner("levelUpBanner"), nullptr);
}

}  // namespace
}  // namespace slotscreen
