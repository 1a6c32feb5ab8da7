// The notice banner under the top bar: moving in and out, switching in place, the parked banner.

#include <gtest/gtest.h>

#include "tests/game/slotscreen/SlotScreenFixture.h"

namespace slotscreen {
namespace {

using engine::Point;

// Drives the controller's notice banner directly and reads back its sprite, icon and count label.
// Moving in makes a banner, switching changes it in place, and moving out slides it away but
// leaves it parked until isDialogAlreadyShow takes it off the layer; the next move-in then makes a
// new one. Free spins rest one banner height above the boosters and in front of the top bar, which
// changes both their start and their exit. The helpers ask the controller afresh each time, and
// icon() and count() need a banner to exist.
class NoticeBanner : public SlotScreenTest {
  protected:
    engine::Sprite* banner() const { return ui().getNoticeView(); }
    engine::Sprite* icon() const {
        return dynamic_cast<engine::Sprite*>(
            banner()->getChildByTag(GameLayerUIViewController::kBannerIconTag));
    }
    engine::Label* count() const {
        return dynamic_cast<engine::Label*>(
            banner()->getChildByTag(GameLayerUIViewController::kBannerCountTag));
    }
};

TEST_F(NoticeBanner, MovesInUnderTheTopBarWithAnEmptyCount) {
    ASSERT_NE(openMachine(), nullptr);
    // A count of -1 means no number: the label stays empty and the icon sits at x 170 instead of
    // 150.
    ui().showDialogMoveInWith(DialogBooster5x, -1);
    ASSERT_NE(banner(), nullptr);
    EXPECT_EQ(banner()->getParent(), layer.get());
    EXPECT_EQ(banner()->getZOrder(), 1) << "below the top bar";
    EXPECT_EQ(banner()->textureName(), "Dialog@2x.png");
    const float h = banner()->getContentSize().height;
    ASSERT_GT(h, 0);
    // No time has passed yet, so this is where the slide starts. It covers one banner height: with
    // h = 60 the centre goes from H - 50 to H - 110.
    EXPECT_EQ(banner()->getPosition(), (Point{480, H - (80 - h / 2)}));
    EXPECT_EQ(icon()->textureName(), "DialogBoosterX5@2x.png");
    EXPECT_EQ(icon()->getPosition(), (Point{170, 24}));
    EXPECT_EQ(count()->getString(), "");
    EXPECT_EQ(count()->getPosition(), (Point{258, 22}));
    EXPECT_EQ(count()->getFontSize(), 28);
    EXPECT_EQ(count()->getDimensions(), (engine::Size{120, 40}));
    EXPECT_TRUE(ui().isDialogShown());
    EXPECT_TRUE(ui().isDialogAlreadyShow());

    stage.advance(0.6);
    EXPECT_EQ(banner()->getPosition(), (Point{480, H - 80 - h / 2}))
        << "its lower edge 80 points down";
}

TEST_F(NoticeBanner, ACountMovesTheIconLeftOfIt) {
    ASSERT_NE(openMachine(), nullptr);
    ui().showDialogMoveInWith(DialogFreeSpin, 7);
    EXPECT_EQ(icon()->textureName(), "DialogFreeSpin@2x.png");
    EXPECT_EQ(icon()->getPosition(), (Point{150, 24}));
    EXPECT_EQ(count()->getString(), "7");
    EXPECT_EQ(ui().getDialogType(), DialogFreeSpin);
}

TEST_F(NoticeBanner, SwitchesFromABoosterToFreeSpinsAndTheCounterClearsTheTopRow) {
    ASSERT_NE(openMachine(), nullptr);
    ui().showDialogMoveInWith(DialogBooster3x, -1);
    stage.advance(0.6);
    const Point resting = banner()->getPosition();
    // Kept to show that switching reuses the same sprite.
    engine::Sprite* shown = banner();

    ui().showDialogWith(DialogFreeSpin, 4);
    EXPECT_EQ(banner(), shown);
    EXPECT_EQ(icon()->textureName(), "DialogFreeSpin@2x.png");
    EXPECT_EQ(icon()->getPosition(), (Point{150, 24}));
    EXPECT_EQ(count()->getString(), "4");
    EXPECT_EQ(ui().getDialogType(), DialogBooster3x) << "the kind moved in is kept";
    stage.advance(1);
    const float h = banner()->getContentSize().height;
    EXPECT_EQ(banner()->getPosition(), (Point{resting.x, resting.y + h}))
        << "the free spins' counter rests one banner higher, clear of the top row";
    // Resting at H - 80 - h/2 and raised by h, the centre is at H - 80 + h/2, which puts the lower
    // edge at H - 80.
    EXPECT_FLOAT_EQ(banner()->getPositionY() - h / 2, H - 80) << "its lower edge on the reels' top";
    EXPECT_EQ(banner()->getZOrder(), 3) << "in front of the top bar";
    ui().showDialogWith(DialogBooster3x, 2);
    // Checked without stepping the clock: going back to a booster places the banner at once.
    EXPECT_EQ(banner()->getPosition(), resting) << "a booster banner goes back to its place";
    EXPECT_EQ(banner()->getZOrder(), 1);

    // The dream-time kind has its own background and an icon without a count.
    ui().showDialogWith(DialogDreamTime, -1);
    EXPECT_EQ(banner()->textureName(), "Dialog2@2x.png");
    EXPECT_EQ(icon()->textureName(), "DialogDreamTime@2x.png");
    EXPECT_EQ(icon()->getPosition(), (Point{170, 24}));
    EXPECT_EQ(count()->getString(), "");
}

TEST_F(NoticeBanner, MovesOutAndIsRemovedWhenNextAskedWhetherShown) {
    ASSERT_NE(openMachine(), nullptr);
    ui().showDialogMoveInWith(DialogBooster2x, 5);
    stage.advance(0.6);
    const Point resting = banner()->getPosition();
    const float h = banner()->getContentSize().height;
    ui().showDialogMoveOut();
    // The flag drops as soon as the move-out begins, while the sprite is still sliding.
    EXPECT_FALSE(ui().isDialogShown());
    stage.advance(0.6);
    EXPECT_EQ(banner()->getPosition(), (Point{resting.x, resting.y + h}))
        << "back under the top bar";
    EXPECT_EQ(banner()->getParent(), layer.get()) << "parked, still in the scene";

    // This reference keeps the old sprite alive after the controller drops it. Otherwise a new
    // banner could be given the same address and the comparison below would prove nothing.
    engine::RefPtr<engine::Sprite> parked(banner());
    // The question has a side effect: it takes a parked banner off the layer.
    EXPECT_FALSE(ui().isDialogAlreadyShow());
    EXPECT_EQ(parked->getParent(), nullptr) << "the parked banner leaves the layer";
    EXPECT_EQ(banner(), parked.get()) << "the controller keeps it until the next move-in";

    ui().showDialogMoveInWith(DialogFreeSpin, 3);
    EXPECT_NE(banner(), parked.get());
    // Both ends of the slide are one height up: from H - 80 + 3h/2 down to H - 80 + h/2.
    EXPECT_EQ(banner()->getPosition(), (Point{480, H - (80 - h / 2) + h}))
        << "a fresh banner slides in; the free spins' counter from one banner higher";
    stage.advance(0.6);
    EXPECT_EQ(banner()->getPosition(), (Point{resting.x, resting.y + h}));
    ui().showDialogMoveOut();
    stage.advance(0.7);
    EXPECT_FALSE(banner()->isVisible()) << "nothing to park behind in front of the top bar";
}

// The controller has no banner before the first move-in, so both calls must cope with null.
TEST_F(NoticeBanner, MovingOutWithoutABannerDoesNothing) {
    ASSERT_NE(openMachine(), nullptr);
    ui().showDialogMoveOut();
    EXPECT_EQ(banner(), nullptr);
    EXPECT_FALSE(ui().isDialogAlreadyShow());
}

TEST_F(NoticeBanner, RefreshShowsTheBalanceOfTheBannersBooster) {
    ASSERT_NE(openMachine(), nullptr);
    ui().showDialogMoveInWith(DialogBooster10x, 5);
    // Changing the host's balance is not enough for the label; the refresh below brings the 12 in.
    host->setBalance(HostItem::kBooster10x, 12);
    ui().refreshShowDialog();
    EXPECT_EQ(count()->getString(), "12");
    // A free-spin banner has no balance to show.
    ui().showDialogWith(DialogFreeSpin, 2);
    // Switching in place keeps the booster as the banner's kind. Moving out, having the old banner
    // removed and moving in again makes free spins the kind, and the refresh must then leave the 2
    // alone.
    ui().showDialogMoveOut();
    ui().isDialogAlreadyShow();
    ui().showDialogMoveInWith(DialogFreeSpin, 2);
    ui().refreshShowDialog();
    EXPECT_EQ(count()->getString(), "2");
}

TEST_F(NoticeBanner, FreeSpinsBringTheirBannerAndHandBackToTheBooster) {
    ASSERT_NE(openMachine(kScattersOnly), nullptr);
    model()->setBoosterEnable(true);
    model()->setBoosterType(BoosterType3x);
    ui().showDialogMoveInWith(DialogBooster3x, 5);
    tapSpin(kLosing);  // the booster is used: 4 left
    EXPECT_EQ(count()->getString(), "4");
    // Stops just as the first free spin begins, while the banner still counts it among the two.
    stage.advance(2.96);  // free spins start: the banner switches in place
    queueStops(kLosing);
    EXPECT_EQ(icon()->textureName(), "DialogFreeSpin@2x.png");
    EXPECT_EQ(count()->getString(), "2") << "the banner counts the spin now starting";
    advanceUntilStopped();
    // Carries the clock into the second free spin, so that the next wait is for its stop and not
    // for reels still at rest from the first.
    stage.advance(0.7);
    advanceUntilStopped();
    stage.advance(0.1);
    EXPECT_EQ(model()->getFreeSpinCount(), 0);
    EXPECT_EQ(icon()->textureName(), "DialogBoosterx3@2x.png")
        << "back to the booster after the last";
    // Compared with the player's own stock, since the banner must show the booster's balance again
    // and not a leftover free-spin count.
    EXPECT_EQ(count()->getString(), std::to_string(user()->getBooster3x()));
    EXPECT_TRUE(ui().isDialogShown());
}

}  // namespace
}  // namespace slotscreen
