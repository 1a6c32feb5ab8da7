// The presentation of a spin's wins: the blink, the lines one by one, wild and plain runs,
// scatters and free spins, the bonus symbols and the bonus game, and the next spin cutting it
// short.

#include <gtest/gtest.h>

#include "game/bonus/BonusGame.h"
#include "game/slot/LineResult.h"
#include "tests/game/slotscreen/SlotScreenFixture.h"

namespace slotscreen {
namespace {

// Checks, second by second, what the slot screen shows and plays after a spin stops. Each test
// opens the machine with a scripted window, spins, and then steps the stage clock, so its times
// count from the moment the reels are found stopped. Samples mostly sit about 0.1 s either side of
// an expected change, which pins the change without depending on the exact frame. What is read
// back is the visible payline sprites, symbol scales and frame names, counts of sound effects, and
// the model's state and spin type. Stops for a later spin have to be queued before that spin
// begins.
constexpr char kNormalLine[] = "NormalLine.wav";
constexpr char kWildSound[] = "Slot18_iPhoneRetina3.5/BurrowWild.wav";
constexpr char kScatterSound[] = "Slot18_iPhoneRetina3.5/BurrowScatter.wav";
constexpr char kBonusSound[] = "Slot18_iPhoneRetina3.5/BurrowBonus.wav";

enum Row { kTop = 0, kMiddle = 1, kBottom = 2 };

// Symbols show a win in two ways, and the tests tell them apart: a pulse changes the sprite's
// scale, while an animation changes its frame name.
class Presentation : public SlotScreenTest {
  protected:
    /// The symbol sprite in a window cell after the last stop.
    engine::Sprite* symbol(Row row, int reel) const {
        // The symbol array runs from the bottom up: kBottom (2) reads index 0 and kTop (0) reads
        // index 2. Reels count from 0 here, so reel 1 in a call is the second column.
        auto* column = model()->getReels()->at<Reel>(static_cast<size_t>(reel));
        return column->getSymbolArray()->at<engine::Sprite>(static_cast<size_t>(2 - row));
    }
    /// Ids of the kept line results of the last spin.
    std::vector<int> keptLines() const {
        std::vector<int> ids;
        // The stored order is kept, so comparing with {3, 7} checks the order of the results as
        // well as their ids.
        for (const auto& object : *model()->getSpinResultData()->getLineResults()) {
            ids.push_back(dynamic_cast<LineResult*>(object.get())->getLineId());
        }
        return ids;
    }
    /// Whether a sprite shows a frame of the animation with that prefix.
    static bool animating(engine::Sprite* sprite, const std::string& prefix) {
        const std::string& frame = sprite->frameName();
        // The still picture, prefix plus ".png", does not count as animating; a frame such as
        // "Burrow200.png" fails on the prefix already.
        return frame.rfind(prefix, 0) == 0 && frame != prefix + ".png";
    }
    /// Advances from `now` to `at` seconds after the stop.
    void advanceTo(double& now, double at) {
        // Only the difference is advanced, so moments must be given in rising order; `now` is
        // updated for the next call.
        stage.advance(at - now);
        now = at;
    }
};

TEST_F(Presentation, TwoWinningLinesBlinkTogetherThenShowOneByOne) {
    ASSERT_NE(openMachine(kLines3And7), nullptr);
    tapSpin();
    ASSERT_EQ(keptLines(), (std::vector<int>{3, 7}));
    double t = 0;
    struct Moment {
        double at;
        std::vector<int> lines;
    };
    // The lines are off in the first and third seconds and on in the second and fourth. The sample
    // at 3.9 s shows both still lit just before the single lines begin.
    const Moment blink[] = {{0.5, {}}, {1.5, {3, 7}}, {2.5, {}}, {3.5, {3, 7}}, {3.9, {3, 7}}};
    for (const Moment& moment : blink) {
        advanceTo(t, moment.at);
        EXPECT_EQ(visibleLines(), moment.lines) << "at " << moment.at << " s";
    }
    // The blink is silent; the line sound belongs to the single lines that follow.
    EXPECT_EQ(effects(kNormalLine), 0u);

    // Line 3, the bottom row: its run of three pulses, the rest of the row does not.
    advanceTo(t, 4.1);
    EXPECT_EQ(visibleLines(), std::vector<int>{3});
    EXPECT_EQ(effects(kNormalLine), 1u);
    for (int reel = 0; reel < 3; ++reel) EXPECT_GT(symbol(kBottom, reel)->getScale(), 1.0f) << reel;
    EXPECT_EQ(symbol(kBottom, 3)->getScale(), 1.0f);
    advanceTo(t, 5.9);
    EXPECT_EQ(visibleLines(), std::vector<int>{3});

    // Line 7: the middle of reel 1, then the bottom row.
    advanceTo(t, 6.1);
    EXPECT_EQ(visibleLines(), std::vector<int>{7});
    EXPECT_EQ(effects(kNormalLine), 2u);
    EXPECT_GT(symbol(kMiddle, 0)->getScale(), 1.0f);
    advanceTo(t, 8.1);
    EXPECT_EQ(visibleLines(), std::vector<int>{});
    EXPECT_TRUE(model()->getLinesActionArray()->empty());
    EXPECT_EQ(model()->getState(), ReelvaneStateIdle) << "a paid spin was idle all along";
    EXPECT_EQ(effects(kNormalLine), 2u) << "each line once";
}

// Two spins are scripted ahead because free spins start without a tap: the argument of tapSpin
// sets the first free spin, and queueStops the second.
TEST_F(Presentation, DuringFreeSpinsTheNextSpinFollowsThePresentation) {
    ASSERT_NE(openMachine(kScattersOnly), nullptr);
    tapSpin(kLines3And7);  // the first free spin wins lines 3 and 7
    // Scatters alone take 1 + 12 × 0.08 + 1 = 2.96 s to lead into the free spin.
    stage.advance(2.96);
    ASSERT_EQ(model()->getCurrentSpinType(), SpinTypeFree);
    queueStops(kLosing);
    advanceUntilStopped();
    ASSERT_EQ(keptLines(), (std::vector<int>{3, 7}));
    EXPECT_EQ(model()->getState(), ReelvaneStateShowResult);
    stage.advance(8.1);  // blink, line 3, line 7
    EXPECT_EQ(visibleLines(), std::vector<int>{});
    EXPECT_EQ(model()->getState(), ReelvaneStateShowResult)
        << "waiting 0.7 s for the next free spin";
    // This reaches 8.8 s, past the 8 s presentation plus the 0.7 s wait.
    stage.advance(0.7);
    EXPECT_EQ(model()->getState(), ReelvaneStateSpinning);
    // Three scatters gave two free spins, and the second has just started, so none is left.
    EXPECT_EQ(model()->getFreeSpinCount(), 0);
}

// In the run W A A the wild plays its own animation and sound while the two A symbols pulse. The
// plain line sound must stay silent for the whole line.
TEST_F(Presentation, AWildRunAnimatesTheWildWithoutTheLineSound) {
    ASSERT_NE(openMachine(kWildRun), nullptr);
    tapSpin();
    ASSERT_EQ(keptLines(), std::vector<int>{1});
    stage.advance(4.1);
    EXPECT_EQ(visibleLines(), std::vector<int>{1});
    EXPECT_TRUE(animating(symbol(kMiddle, 0), "BurrowWild")) << symbol(kMiddle, 0)->frameName();
    EXPECT_EQ(effects(kWildSound), 1u);
    EXPECT_GT(symbol(kMiddle, 1)->getScale(), 1.0f);
    EXPECT_GT(symbol(kMiddle, 2)->getScale(), 1.0f);
    EXPECT_EQ(effects(kNormalLine), 0u);
    // The last symbol pulses, so the line ends 2 s after it began.
    stage.advance(2.0);
    EXPECT_TRUE(model()->getLinesActionArray()->empty());
    EXPECT_EQ(visibleLines(), std::vector<int>{});
    EXPECT_EQ(effects(kNormalLine), 0u);
}

// Samples at 3.9 and 4.1 s bracket the start of the single line; by 6.1 s it is over and the
// scales must be back at exactly 1.
TEST_F(Presentation, APlainRunPlaysTheLineSoundOnce) {
    ASSERT_NE(openMachine(kPlainRun), nullptr);
    tapSpin();
    ASSERT_EQ(keptLines(), std::vector<int>{1});
    stage.advance(3.9);
    EXPECT_EQ(effects(kNormalLine), 0u);
    stage.advance(0.2);
    EXPECT_EQ(effects(kNormalLine), 1u) << "when the first symbol starts pulsing";
    for (int reel = 0; reel < 3; ++reel) EXPECT_GT(symbol(kMiddle, reel)->getScale(), 1.0f) << reel;
    stage.advance(2.0);
    EXPECT_EQ(effects(kNormalLine), 1u);
    EXPECT_EQ(effects(kWildSound), 0u);
    EXPECT_TRUE(model()->getLinesActionArray()->empty());
    for (int reel = 0; reel < 3; ++reel) EXPECT_EQ(symbol(kMiddle, reel)->getScale(), 1.0f) << reel;
}

TEST_F(Presentation, ScattersWithoutALineWinAnimateAfterASecondAndStartFreeSpins) {
    ASSERT_NE(openMachine(kScattersOnly), nullptr);
    tapSpin();
    ASSERT_EQ(model()->getSpinResultData()->getScatterCount(), 3);
    // The scatters lie on a diagonal across the second, third and fourth reels.
    engine::Sprite* scatters[] = {symbol(kTop, 1), symbol(kMiddle, 2), symbol(kBottom, 3)};
    for (int step = 0; step < 3; ++step) {
        stage.advance(0.3);
        EXPECT_EQ(visibleLines(), std::vector<int>{}) << "no blinking";
    }
    stage.advance(0.05);  // 0.95 s
    for (engine::Sprite* scatter : scatters) EXPECT_EQ(scatter->frameName(), "Burrow200.png");
    stage.advance(0.1);
    for (engine::Sprite* scatter : scatters)
        EXPECT_TRUE(animating(scatter, "BurrowScatter")) << scatter->frameName();
    EXPECT_EQ(effects(kScatterSound), 3u) << "one sound per scatter, all at once";
    EXPECT_EQ(model()->getCurrentSpinType(), SpinTypePaid);
    // 1 s, the 12 frames of 0.08 s, and 1 s more.
    stage.advance(1.85);
    // The clock is at 2.90 s, just short of the 2.96 s at which the free spin begins; the next
    // step takes it to 3.00 s.
    EXPECT_EQ(model()->getCurrentSpinType(), SpinTypePaid);
    stage.advance(0.1);
    EXPECT_EQ(model()->getCurrentSpinType(), SpinTypeFree);
    EXPECT_EQ(model()->getState(), ReelvaneStateSpinning);
    EXPECT_EQ(ui().getDialogType(), DialogFreeSpin);
    EXPECT_TRUE(ui().isDialogShown());
}

// The blink puts 4 s in front of the scatter sequence: the animation starts at 4 + 1 = 5 s and the
// free spin at 5 + 0.96 + 1 = 6.96 s, between the last two samples.
TEST_F(Presentation, ScattersWithALineWinBlinkFirstAndShowNoSingleLine) {
    ASSERT_NE(openMachine(kScattersAndLine), nullptr);
    tapSpin();
    ASSERT_EQ(keptLines(), std::vector<int>{1});
    engine::Sprite* scatter = symbol(kBottom, 1);
    stage.advance(1.5);
    EXPECT_EQ(visibleLines(), std::vector<int>{1});
    stage.advance(3.0);  // 4.5 s: the blink is over and the line is not shown alone
    EXPECT_EQ(visibleLines(), std::vector<int>{});
    EXPECT_EQ(effects(kNormalLine), 0u);
    EXPECT_EQ(scatter->frameName(), "Burrow200.png");
    stage.advance(0.6);  // 5.1 s
    EXPECT_TRUE(animating(scatter, "BurrowScatter"));
    EXPECT_EQ(effects(kScatterSound), 3u);
    stage.advance(1.8);  // 6.9 s
    EXPECT_EQ(model()->getCurrentSpinType(), SpinTypePaid);
    stage.advance(0.1);
    EXPECT_EQ(model()->getCurrentSpinType(), SpinTypeFree);
    EXPECT_EQ(visibleLines(), std::vector<int>{});
}

// Unlike an ordinary win, whose lines are dark for the first second, the bonus line is lit from
// the stop.
TEST_F(Presentation, BonusSymbolsLeadToTheBonusGame) {
    ASSERT_NE(openMachine(kBonus3), nullptr);
    tapSpin();
    ASSERT_EQ(model()->getSpinResultData()->getBonusCount(), 3);
    EXPECT_EQ(visibleLines(), std::vector<int>{1}) << "the bonus line lights at once";
    // An empty list means that every bottom button and line icon is disabled, so the player cannot
    // spin while the bonus game is on its way.
    EXPECT_EQ(controlsNot(false), std::vector<std::string>{});
    stage.advance(0.7);
    EXPECT_EQ(effects("BigWin.wav"), 0u);
    stage.advance(0.2);
    EXPECT_EQ(effects("BigWin.wav"), 1u) << "0.8 s after the stop";
    stage.advance(1.2);  // 2.1 s: the blink's first off
    EXPECT_EQ(visibleLines(), std::vector<int>{});
    stage.advance(1.8);  // 3.9 s
    EXPECT_EQ(symbol(kMiddle, 0)->frameName(), "Burrow100.png");
    stage.advance(0.2);  // 4.1 s
    for (int reel = 0; reel < 3; ++reel) {
        EXPECT_TRUE(animating(symbol(kMiddle, reel), "BurrowBonus"))
            << symbol(kMiddle, reel)->frameName();
    }
    EXPECT_EQ(effects(kBonusSound), 3u);
    // 4 s, the 10 frames of 0.1 s, 1 s more: the bonus game opens at 6 s.
    stage.advance(1.8);
    // At 5.9 s the game must not be open yet; the next step, to 6.1 s, crosses the 6 s mark.
    EXPECT_EQ(stage.findByType<BonusGame>(), nullptr);
    stage.advance(0.2);
    BonusGame* bonus = stage.findByType<BonusGame>();
    ASSERT_NE(bonus, nullptr);
    // The running scene is now the bonus game's own parent, so the game is on top and not merely
    // created.
    EXPECT_EQ(bonus->getParent(), engine::Director::shared().getRunningScene());
    EXPECT_EQ(bonus->getPicksAllowed(), 2) << "the bonus count less one";
    EXPECT_EQ(bonus->getBet(), 10);
    EXPECT_EQ(bonus->getSlot(), model());
    EXPECT_EQ(model()->getState(), ReelvaneStateIdle);
}

TEST_F(Presentation, ANewSpinCutsAnOrdinaryPresentationShort) {
    ASSERT_NE(openMachine(kLines3And7), nullptr);
    // The second spin gets the same winning window, so anything left over from the first
    // presentation would show up as an extra line or sound.
    tapSpin(kLines3And7);
    stage.advance(1.5);
    ASSERT_EQ(visibleLines(), (std::vector<int>{3, 7}));
    queueStops(kLosing);
    stage.tap(spinCentre());  // the first press skips the coins still flying
    // The lines still blink, which shows that the first press did not start a spin.
    ASSERT_EQ(visibleLines(), (std::vector<int>{3, 7}));
    stage.tap(spinCentre());
    EXPECT_EQ(visibleLines(), std::vector<int>{}) << "hidden at once";
    EXPECT_TRUE(model()->getLinesActionArray()->empty());
    EXPECT_EQ(layer->numberOfRunningActions(), 0u) << "the blink and the line sequence are stopped";
    advanceUntilStopped();
    ASSERT_EQ(keptLines(), (std::vector<int>{3, 7}));
    // The second spin's own presentation runs from its stop, untouched by the first.
    stage.advance(4.1);
    EXPECT_EQ(visibleLines(), std::vector<int>{3});
    // The first presentation was cut before its line sound at 4 s, so the one sound counted comes
    // from the second spin.
    EXPECT_EQ(effects(kNormalLine), 1u);
}

// A new spin hides the lines and ends the sequence, but it does not stop the actions running on
// the symbol sprites themselves.
TEST_F(Presentation, SymbolsAlreadyPulsingFinishTheirOwnActions) {
    ASSERT_NE(openMachine(kLines3And7), nullptr);
    tapSpin();
    stage.advance(4.5);  // line 3 pulsing
    ASSERT_EQ(visibleLines(), std::vector<int>{3});
    // Holding a reference keeps the sprite readable even if the reel drops it while turning.
    engine::RefPtr<engine::Sprite> pulsing(symbol(kBottom, 0));
    queueStops(kLosing);
    stage.tap(spinCentre());
    EXPECT_EQ(visibleLines(), std::vector<int>{});
    EXPECT_GT(pulsing->numberOfRunningActions(), 0u);
    const float scale = pulsing->getScale();
    stage.advance(0.1);
    EXPECT_NE(pulsing->getScale(), scale) << "it goes on pulsing while the reels turn";
    advanceUntilStopped();
    stage.advance(4.0);
    EXPECT_EQ(visibleLines(), std::vector<int>{});
    EXPECT_EQ(effects(kNormalLine), 1u);
}

}  // namespace
}  // namespace slotscreen
