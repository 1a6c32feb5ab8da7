// The countdown clock on the stage's scheduler: what it shows, when it calls back, pausing.

#include <gtest/gtest.h>

#include "engine/actions/InstantActions.h"
#include "engine/scene/Label.h"
#include "game/ui/Click.h"
#include "tests/support/stage/TestStage.h"

namespace {

// Puts a countdown clock on a stage whose time the tests move by hand, then compares the label's
// text and the number of callbacks. The constructor gives each fixture test a paused clock, bound
// to one label reading "--" and to a callback that adds to callbacks. A test starts the countdown,
// advances the stage and reads both. Some tests make a second clock or swap the callback, to try
// styles, missing labels and lifetime; the time format is tested without a stage.
class ClickTest : public ::testing::Test {
  protected:
    ClickTest() : label(engine::Label::create("--", "Arial", 34)) {
        clock = Click::makeWithStyle(ClickStyleNormal, label.get(), nullptr);
        clock->setCallback(engine::CallFunc::create([this] { ++callbacks; }));
    }

    /// Advances one tick of the clock.
    void tick() { stage.advance(1.0); }

    teststage::Stage stage;
    engine::RefPtr<engine::Label> label;
    engine::RefPtr<Click> clock;
    int callbacks = 0;
};

TEST(ClickFormat, ShowsHoursFromAnHourUp) {
    struct Case {
        int seconds;
        const char* text;
    };
    // 3599 is 59 * 60 + 59 and still has two fields, while 3600 gets three. Hours do not wrap at a
    // day, so 360000 gives 100, and a minus sign takes one of the two places of the hours.
    const Case cases[] = {
        {0, "00:00"},          {59, "00:59"},       {61, "01:01"},       {3599, "59:59"},
        {3600, "01:00:00"},    {3661, "01:01:01"},  {10800, "03:00:00"}, {86399, "23:59:59"},
        {360000, "100:00:00"}, {-3600, "-1:00:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(Click::formatTime(c.seconds), c.text) << c.seconds;
}

TEST_F(ClickTest, AClockMadeWaitsPausedAndShowsNothing) {
    EXPECT_TRUE(clock->isPaused());
    stage.advance(5);
    EXPECT_EQ(label->getString(), "--");
    EXPECT_EQ(callbacks, 0);
}

TEST_F(ClickTest, StartedAtNItShowsNCountsToZeroAndCallsBackOnTickNPlusOne) {
    clock->startCountDown(3.9f);  // whole seconds: 3
    EXPECT_EQ(label->getString(), "00:03");
    const char* expected[] = {"00:02", "00:01", "00:00"};
    for (const char* text : expected) {
        tick();
        EXPECT_EQ(label->getString(), text);
        EXPECT_EQ(callbacks, 0);
    }
    // Zero stays on show for a full tick: the fourth tick after a start at 3 is the one that calls
    // back and pauses the clock.
    tick();
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(label->getString(), "00:00");
    EXPECT_TRUE(clock->isPaused());
    stage.advance(5);
    EXPECT_EQ(callbacks, 1) << "a clock that ran out stays stopped";
}

TEST_F(ClickTest, AFullHourShowsHoursUntilItDropsBelowAnHour) {
    clock->startCountDown(3600);
    EXPECT_EQ(label->getString(), "01:00:00");
    tick();
    EXPECT_EQ(label->getString(), "59:59");
}

TEST_F(ClickTest, PauseHoldsTheTimeAndResumeGoesOn) {
    clock->startCountDown(10);
    stage.advance(2);
    EXPECT_EQ(label->getString(), "00:08");
    clock->setPause(true);
    // Longer than the 8 seconds left, so a clock that went on counting behind its label would have
    // run out here.
    stage.advance(30);
    EXPECT_EQ(label->getString(), "00:08");
    clock->setPause(false);
    tick();
    EXPECT_EQ(label->getString(), "00:07");
}

TEST_F(ClickTest, EndingTheCountdownNeverCallsBack) {
    clock->startCountDown(1);
    clock->endCountDown();
    stage.advance(10);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(label->getString(), "00:01");
}

TEST_F(ClickTest, StartingAgainRestartsFromTheNewTime) {
    clock->startCountDown(5);
    stage.advance(3);
    clock->startCountDown(60);
    EXPECT_EQ(label->getString(), "01:00");
    // One tick must take off one second; if the first countdown were still scheduled beside the
    // second, this would show 00:58.
    tick();
    EXPECT_EQ(label->getString(), "00:59");
}

TEST_F(ClickTest, StyleShowsOneLabelAndWritesOnlyThatOne) {
    engine::RefPtr<engine::LabelAtlas> golden(
        engine::LabelAtlas::create("", "digits.png", 20, 30, '0'));
    engine::RefPtr<Click> both(Click::makeWithStyle(ClickStyleNormal, label.get(), golden.get()));
    both->setStyle(ClickStyleGolden);
    EXPECT_FALSE(label->isVisible());
    EXPECT_TRUE(golden->isVisible());
    both->startCountDown(75);
    EXPECT_EQ(golden->getString(), "01:15");
    EXPECT_EQ(label->getString(), "--");
    both->setStyle(ClickStyleNormal);
    EXPECT_TRUE(label->isVisible());
    EXPECT_FALSE(golden->isVisible());
    // Changing the style writes the current time into the label that comes into view, which until
    // now had kept its old text.
    EXPECT_EQ(label->getString(), "01:15");
}

TEST_F(ClickTest, AClockWithoutLabelsOrCallbackStillCounts) {
    engine::RefPtr<Click> bare(Click::makeWithStyle(ClickStyleNormal, nullptr, nullptr));
    bare->startCountDown(2);
    stage.advance(3);
    EXPECT_EQ(bare->getRemainingSeconds(), -1);
    EXPECT_TRUE(bare->isPaused());
}

TEST_F(ClickTest, ACallbackMayDropTheLastReferenceToItsClock) {
    clock->setCallback(engine::CallFunc::create([this] {
        // This drops the fixture's reference while the clock is still inside its callback. The
        // captured pointer is used again on the next line, so clock and callback must both last
        // until the call returns.
        clock = nullptr;
        ++callbacks;
    }));
    clock->startCountDown(0);
    stage.advance(3);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(clock, nullptr);
}

TEST_F(ClickTest, AGoneClockNoLongerTicks) {
    clock->startCountDown(2);
    engine::WeakPtr<Click> gone = clock.get();
    clock = nullptr;
    stage.advance(5);
    EXPECT_EQ(gone.get(), nullptr);
    EXPECT_EQ(label->getString(), "00:02");
    EXPECT_EQ(callbacks, 0);
}

}  // namespace
