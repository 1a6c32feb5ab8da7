// Play by keyboard on the slot screen: Tab and the arrows move a visible focus over the buttons a
// touch could press, Return presses the focused one, and Return and Escape answer the top dialog.

#include <string>

#include "engine/scene/KeyNavigation.h"
#include "engine/scene/Slider.h"
#include "game/player/VantorConfig.h"
#include "game/ui/MomentPanel.h"
#include "tests/game/slotscreen/SlotScreenFixture.h"

namespace slotscreen {
namespace {

// Each test opens a machine through the fixture, sends keys to one KeyNavigation, then reads the
// focus, the dialogs found by name or the running scene. The navigator keeps its focus between
// presses, so the presses in a test build on each other and their order matters. Taps and
// experience set by hand only bring the screen into the wanted state. The stage is advanced where
// a spin, a closing dialog or a scene change needs frames to take effect.
class KeyboardPlay : public SlotScreenTest {
  protected:
    // Gives the name of the menu around the focused item, because the buttons tested here are
    // found by their menu's name. A slider carries its own name, so its test asks the focused node
    // directly.
    std::string focusedName() const {
        engine::Node* item = keys.focused();
        engine::Node* menu = item ? item->getParent() : nullptr;
        return menu ? menu->getName() : "<none>";
    }
    bool ringShown() const {
        engine::Node* item = keys.focused();
        engine::Node* ring = item ? item->getChildByName("keyFocus") : nullptr;
        return ring && ring->isVisibleInTree();
    }
    engine::KeyNavigation keys;
};

TEST_F(KeyboardPlay, TabMovesAVisibleFocusInReadingOrderAndReturnPressesTheButton) {
    ASSERT_NE(openMachine(kLosing), nullptr);
    const auto reachable = engine::KeyNavigation::reachableItems();
    ASSERT_GT(reachable.size(), 10u) << "the top bar's and the bottom's buttons and the lines";
    EXPECT_TRUE(keys.press(engine::NavKey::Next));
    EXPECT_EQ(focusedName(), "homeButton") << "the top left first";
    EXPECT_TRUE(ringShown());
    EXPECT_TRUE(keys.press(engine::NavKey::Previous));
    EXPECT_EQ(keys.focused(), reachable.back()) << "and round the other way";
    // Starts at the last item, where Previous left the focus, and makes at most one full round, so
    // an absent spin button fails the assertion below instead of looping forever.
    for (std::size_t i = 0; i < reachable.size() && focusedName() != "spinButton"; ++i)
        keys.press(engine::NavKey::Next);
    ASSERT_EQ(focusedName(), "spinButton");
    EXPECT_TRUE(ringShown());
    queueStops(kLosing);
    EXPECT_TRUE(keys.press(engine::NavKey::Confirm));
    EXPECT_TRUE(anyReelSpinning()) << "Return pressed spin";
    EXPECT_EQ(keys.focused(), nullptr) << "the spin button is off while the reels turn";
}

TEST_F(KeyboardPlay, ReturnAndEscapeAnswerTheTopDialogAndTheButtonsBelowItAreOutOfReach) {
    ASSERT_NE(openMachine(), nullptr);
    const int level = user()->getUserLevel();
    // Leaves the user one point short of the next level, so the experience from the single spin
    // below is enough to bring up the level-up panel.
    user()->setUserExp(user()->requireTotalExpToLevel(level + 1) - 1);
    tapSpin();
    stage.advanceFrames(2);
    ASSERT_NE(named("levelUp"), nullptr);
    EXPECT_TRUE(keys.press(engine::NavKey::Next));
    EXPECT_EQ(focusedName(), "momentButton") << "only the panel's button is in reach";
    EXPECT_TRUE(keys.press(engine::NavKey::Confirm));  // shows the whole reward
    EXPECT_NE(named("levelUp"), nullptr);
    EXPECT_TRUE(keys.press(engine::NavKey::Confirm));
    EXPECT_EQ(named("levelUp"), nullptr) << "collected";

    // The first level-up has moved the user to level + 1, so the next threshold is the one for
    // level + 2.
    user()->setUserExp(user()->requireTotalExpToLevel(level + 2) - 1);
    tapSpin();
    stage.advanceFrames(2);
    ASSERT_NE(named("levelUp"), nullptr);
    EXPECT_TRUE(keys.press(engine::NavKey::Cancel));
    EXPECT_EQ(named("levelUp"), nullptr) << "Escape answers it at once";
    EXPECT_FALSE(keys.press(engine::NavKey::Cancel)) << "no dialog, nothing to answer";
}

TEST_F(KeyboardPlay, EscapePressesTheCloseOrBackButtonOfADialogOrAPushedScreen) {
    ASSERT_NE(openMachine(), nullptr);
    stage.tap(centreOf("slotSettingsButton"));
    ASSERT_NE(named("slotSettings"), nullptr);
    EXPECT_TRUE(keys.press(engine::NavKey::Cancel));
    stage.advanceFrames(1);
    EXPECT_EQ(named("slotSettings"), nullptr) << "its close button";

    stage.tap(centreOf("payTableButton"));
    stage.advance(0.5);
    // The layer's parent is the slot screen's own scene. Unless another scene runs here, finding
    // that scene after Escape would prove nothing.
    ASSERT_NE(engine::Director::shared().getRunningScene(), layer->getParent());
    EXPECT_TRUE(keys.press(engine::NavKey::Cancel));
    stage.advance(0.5);
    EXPECT_EQ(engine::Director::shared().getRunningScene(), layer->getParent())
        << "the pay table's way back";
    EXPECT_FALSE(keys.press(engine::NavKey::Cancel)) << "the slot screen has no way back by key";
}

TEST_F(KeyboardPlay, TheMachinesSettingsVolumeSlidersTakeTheFocusAndStepByTheArrows) {
    ASSERT_NE(openMachine(), nullptr);
    stage.tap(centreOf("slotSettingsButton"));
    ASSERT_NE(named("slotSettings"), nullptr);
    const int before = VantorConfig::sharedConfig()->getEffectVolume();
    for (std::size_t i = 0; i < engine::KeyNavigation::reachableItems().size(); ++i) {
        keys.press(engine::NavKey::Next);
        if (keys.focused() && keys.focused()->getName() == "effectVolume") break;
    }
    ASSERT_NE(keys.focused(), nullptr);
    ASSERT_EQ(keys.focused()->getName(), "effectVolume");
    EXPECT_TRUE(ringShown());
    EXPECT_TRUE(keys.press(engine::NavKey::Left));
    // One press of the arrow is a step of 10: a volume of 50 would become 40.
    EXPECT_EQ(VantorConfig::sharedConfig()->getEffectVolume(), before - 10);
    EXPECT_EQ(keys.focused()->getName(), "effectVolume");
}

}  // namespace
}  // namespace slotscreen
