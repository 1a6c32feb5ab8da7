// The booster dialog: balances, switching a kind on and off, the banner, and the shop.

#include <gtest/gtest.h>

#include "game/shop/PurchaseLayer.h"
#include "game/slotscreen/BoosterUseLayer.h"
#include "tests/game/slotscreen/SlotScreenFixture.h"

namespace slotscreen {
namespace {

using engine::Point;

// The values serve as indexes into the dialog's toggles and labels and into the lists from faces
// and counts, so the order must match the dialog's.
enum Kind { k2x = 0, k3x, k5x, k10x };

class BoosterUse : public SlotScreenTest {
  protected:
    // Presses the machine's own button and lets one frame pass so that the pushed scene is
    // running. Gives null if no dialog came up.
    BoosterUseLayer* open() {
        stage.tap(centreOf("boosterButton"));
        stage.advanceFrames(1);
        return stage.findByType<BoosterUseLayer>();
    }
    /// Each toggle's face, ×2 first: "use" or "cancel".
    std::vector<std::string> faces(BoosterUseLayer* dialog) const {
        std::vector<std::string> shown;
        shown.reserve(BoosterUseLayer::kKinds);
        for (int kind = 0; kind < BoosterUseLayer::kKinds; ++kind) {
            shown.emplace_back(
                dialog->toggle(kind)->getSelectedIndex() == BoosterUseLayer::kCancelFace ? "cancel"
                                                                                         : "use");
        }
        return shown;
    }
    std::vector<std::string> counts(BoosterUseLayer* dialog) const {
        std::vector<std::string> shown;
        shown.reserve(BoosterUseLayer::kKinds);
        for (int kind = 0; kind < BoosterUseLayer::kKinds; ++kind)
            shown.push_back(dialog->countLabel(kind)->getString());
        return shown;
    }
    static Point toggleCentre(Kind kind) {
        // Left edges of the toggles; adding 75 reaches the middle. Y is measured down from the
        // screen's top and turned round with H: ×3 is tapped at 306 + 75 = 381 across and 324 + 28
        // = 352 down.
        constexpr float x[] = {110, 306, 506, 706};
        return {x[kind] + 75, H - 324 - 28};
    }
    engine::Sprite* banner() const { return ui().getNoticeView(); }
    std::string bannerIcon() const {
        // The banner must be up when this or bannerCount is called, since neither tests for a
        // missing banner or child.
        auto* icon = dynamic_cast<engine::Sprite*>(
            banner()->getChildByTag(GameLayerUIViewController::kBannerIconTag));
        return icon->textureName();
    }
    std::string bannerCount() const {
        return dynamic_cast<engine::Label*>(
                   banner()->getChildByTag(GameLayerUIViewController::kBannerCountTag))
            ->getString();
    }
};

TEST_F(BoosterUse, ShowsTheBalancesAndStartsWithNoKindOn) {
    ASSERT_NE(openMachine(), nullptr);
    // Four different balances, with zero and a three-digit number among them, so that a label
    // bound to the wrong kind shows up. They are set before opening, when the dialog first fills
    // its labels.
    host->setBalance(HostItem::kBooster2x, 1);
    host->setBalance(HostItem::kBooster3x, 0);
    host->setBalance(HostItem::kBooster5x, 12);
    host->setBalance(HostItem::kBooster10x, 300);
    BoosterUseLayer* dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(effects("ButtonNormal.wav"), 1u);
    EXPECT_EQ(Game::sharedGame()->getCurBoosterUseLayer(), dialog);
    EXPECT_EQ(counts(dialog), (std::vector<std::string>{"1", "0", "12", "300"}));
    EXPECT_EQ(faces(dialog), (std::vector<std::string>{"use", "use", "use", "use"}));
    constexpr float kCountX[] = {74, 274, 472, 670};
    for (int kind = 0; kind < 4; ++kind) {
        // Tags 1001 to 1004 belong to the nodes holding the toggles, in the order ×2, ×3, ×5, ×10,
        // not to the toggles themselves.
        EXPECT_EQ(dialog->getChildByTag(1001 + kind), dialog->toggle(kind)->getParent());
        EXPECT_EQ(dialog->countLabel(kind)->getPosition(), (Point{kCountX[kind], H - 424}));
    }
}

TEST_F(BoosterUse, SwitchingAKindOnEnablesItAndBringsItsBanner) {
    ASSERT_NE(openMachine(), nullptr);
    BoosterUseLayer* dialog = open();
    ASSERT_NE(dialog, nullptr);
    stage.tap(toggleCentre(k3x));
    EXPECT_TRUE(model()->getBoosterEnable());
    EXPECT_EQ(model()->getBoosterType(), BoosterType3x);
    EXPECT_EQ(faces(dialog), (std::vector<std::string>{"use", "cancel", "use", "use"}));
    ASSERT_NE(banner(), nullptr);
    EXPECT_TRUE(ui().isDialogShown());
    EXPECT_EQ(bannerIcon(), "DialogBoosterx3@2x.png");
    // The count on the banner is the player's balance of that kind, still whole because a booster
    // is spent by a spin, not by the switch.
    EXPECT_EQ(bannerCount(), "5");
    EXPECT_EQ(user()->getBooster3x(), 5) << "nothing is used by switching on";
}

TEST_F(BoosterUse, SwitchingAnotherKindOnSwapsTheBannerInPlace) {
    ASSERT_NE(openMachine(), nullptr);
    BoosterUseLayer* dialog = open();
    stage.tap(toggleCentre(k3x));
    // Lets the banner finish sliding in; a position read earlier would still be changing and could
    // not serve as the resting place.
    stage.advance(0.6);
    const Point resting = banner()->getPosition();
    engine::Sprite* shown = banner();
    // Unlike the 5 shown for ×3, so the count on the banner proves that it was read anew for the
    // new kind.
    host->setBalance(HostItem::kBooster5x, 9);
    stage.tap(toggleCentre(k5x));
    EXPECT_EQ(faces(dialog), (std::vector<std::string>{"use", "use", "cancel", "use"}));
    EXPECT_EQ(model()->getBoosterType(), BoosterType5x);
    EXPECT_TRUE(model()->getBoosterEnable());
    // The same sprite is kept and given another picture and count, rather than replaced by a new
    // banner.
    EXPECT_EQ(banner(), shown);
    EXPECT_EQ(bannerIcon(), "DialogBoosterX5@2x.png");
    EXPECT_EQ(bannerCount(), "9");
    stage.advance(0.6);
    EXPECT_EQ(banner()->getPosition(), resting) << "it does not move";
}

TEST_F(BoosterUse, SwitchingTheActiveKindOffSlidesTheBannerOut) {
    ASSERT_NE(openMachine(), nullptr);
    BoosterUseLayer* dialog = open();
    stage.tap(toggleCentre(k10x));
    stage.advance(0.6);
    stage.tap(toggleCentre(k10x));
    EXPECT_FALSE(model()->getBoosterEnable());
    // The type alone does not tell whether a booster is on: getBoosterEnable has to be read with
    // it.
    EXPECT_EQ(model()->getBoosterType(), BoosterType10x) << "the type keeps its value";
    EXPECT_EQ(faces(dialog), (std::vector<std::string>{"use", "use", "use", "use"}));
    EXPECT_FALSE(ui().isDialogShown());
}

TEST_F(BoosterUse, AKindWithoutBoostersChangesNothingAndShowsUseAgain) {
    ASSERT_NE(openMachine(), nullptr);
    host->setBalance(HostItem::kBooster2x, 0);
    BoosterUseLayer* dialog = open();
    // ×3 is switched on first, so the refused ×2 tap has something it could wrongly replace.
    stage.tap(toggleCentre(k3x));
    stage.advance(0.6);
    stage.tap(toggleCentre(k2x));
    // A tap turns a toggle's face by itself, so the dialog has to set the ×2 face back to "use"
    // after the refusal.
    EXPECT_EQ(faces(dialog), (std::vector<std::string>{"use", "cancel", "use", "use"}))
        << "the toggles show the machine: ×3 is still on";
    EXPECT_TRUE(model()->getBoosterEnable());
    EXPECT_EQ(model()->getBoosterType(), BoosterType3x);
    EXPECT_EQ(bannerIcon(), "DialogBoosterx3@2x.png");
    EXPECT_TRUE(ui().isDialogShown());
    // Opening, ×3 and the refused ×2: a refused tap sounds like any other.
    EXPECT_EQ(effects("ButtonNormal.wav"), 3u);
}

TEST_F(BoosterUse, AReopenedDialogShowsCancelOnlyOnTheKindOnNow) {
    ASSERT_NE(openMachine(kLosing), nullptr);
    // A single ×5 booster, so that one spin later in the test uses the last one.
    host->setBalance(HostItem::kBooster5x, 1);
    BoosterUseLayer* dialog = open();
    stage.tap(toggleCentre(k5x));
    dialog->closeView(nullptr);
    stage.advanceFrames(1);
    // The game's pointer to the open dialog must be cleared on closing, or it would outlive the
    // dialog.
    EXPECT_EQ(Game::sharedGame()->getCurBoosterUseLayer(), nullptr);
    EXPECT_EQ(engine::Director::shared().getRunningScene(), layer->getParent());

    // A new dialog takes its faces from the machine's state, as nothing of the closed one is kept.
    BoosterUseLayer* again = open();
    EXPECT_EQ(faces(again), (std::vector<std::string>{"use", "use", "cancel", "use"}));
    again->closeView(nullptr);
    stage.advanceFrames(1);

    tapSpin();  // the last ×5 booster is used up: the machine switches it off, the type stays
    ASSERT_FALSE(model()->getBoosterEnable());
    ASSERT_EQ(model()->getBoosterType(), BoosterType5x);
    // With the type still at ×5 but the booster off, a face chosen by type alone would wrongly
    // show "cancel".
    BoosterUseLayer* third = open();
    EXPECT_EQ(faces(third), (std::vector<std::string>{"use", "use", "use", "use"}));
}

TEST_F(BoosterUse, APurchaseRefreshesTheCounts) {
    ASSERT_NE(openMachine(), nullptr);
    BoosterUseLayer* dialog = open();
    stage.tap(Point(330 + 150, H - 512 - 30));  // add boosters
    stage.advanceFrames(1);
    ASSERT_NE(stage.findByType<PurchaseLayer>(), nullptr) << "the shop's booster page";
    // The new balance is in place before the purchase is announced, because the announcement is
    // what makes the dialog read it.
    host->setBalance(HostItem::kBooster10x, 105);
    testhost::RecordingHost::firePurchase(HostItem::kBooster10x);
    // Checked while the shop still covers the dialog: the labels follow the purchase itself, not
    // the return to the dialog.
    EXPECT_EQ(counts(dialog)[k10x], "105");
    engine::Director::shared().popScene();
    stage.advanceFrames(1);
    EXPECT_EQ(stage.findByType<BoosterUseLayer>(), dialog);
    EXPECT_EQ(counts(dialog)[k10x], "105");
}

TEST_F(BoosterUse, CloseReturnsToTheMachine) {
    ASSERT_NE(openMachine(), nullptr);
    open();
    stage.tap(Point(872 + 32, H - 70 - 32));
    // One sound for opening and one for closing.
    EXPECT_EQ(effects("ButtonNormal.wav"), 2u);
    stage.advanceFrames(1);
    EXPECT_EQ(engine::Director::shared().getRunningScene(), layer->getParent());
    EXPECT_EQ(Game::sharedGame()->getCurBoosterUseLayer(), nullptr);
    // The list names controls that are not enabled; empty means that all can be used again.
    EXPECT_EQ(controlsNot(true), std::vector<std::string>{});
}

}  // namespace
}  // namespace slotscreen
