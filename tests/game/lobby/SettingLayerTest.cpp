// The settings dialog over the lobby: the two switches, what they store, and the sounds around
// them.

#include <gtest/gtest.h>

#include "engine/io/KeyValueStore.h"
#include "engine/scene/Switch.h"
#include "game/lobby/HomeLayer.h"
#include "game/lobby/SettingLayer.h"
#include "tests/game/lobby/LobbyFixture.h"

namespace {

class SettingLayerTest : public lobbytest::LobbyTest {
  protected:
    /// The lobby on screen with its settings dialog open (through its button).
    SettingLayer* openSettings() {
        // Running a new lobby scene each time lets one test open the settings repeatedly. The
        // recorded audio is cleared last, so that sounds made by opening the lobby and the dialog
        // don't enter a test's counts.
        stage.run(HomeLayer::scene());
        lobby = stage.findByType<HomeLayer>();
        lobby->settingButton(nullptr);
        stage.audio().clear();
        return stage.findByType<SettingLayer>();
    }
    // Gives null both for a missing tag and for a node that isn't a switch.
    engine::ControlSwitch* switchOf(int tag) const {
        return dynamic_cast<engine::ControlSwitch*>(stage.findByTag(tag));
    }

    HomeLayer* lobby = nullptr;
};

TEST_F(SettingLayerTest, TheSwitchesStartFromTheStoredSettings) {
    struct Case {
        bool musicOff, effectOff;
    };
    // The settings are written before the dialog opens because the switches take their state on
    // opening. The stored flags say "off" while a switch shows "on", so musicOff true must give
    // isOn false. The four pairs also show that neither switch follows the other's setting.
    for (const Case& c :
         {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        VantorConfig::sharedConfig()->setMusicOff(c.musicOff);
        VantorConfig::sharedConfig()->setEffectOff(c.effectOff);
        ASSERT_NE(openSettings(), nullptr);
        EXPECT_EQ(switchOf(SettingLayer::kMusicSwitchTag)->isOn(), !c.musicOff);
        EXPECT_EQ(switchOf(SettingLayer::kEffectSwitchTag)->isOn(), !c.effectOff);
    }
}

TEST_F(SettingLayerTest, SwitchingMusicOnPlaysTheLobbyMusicAtOnceAndStoresIt) {
    VantorConfig::sharedConfig()->setMusicOff(true);
    ASSERT_NE(openSettings(), nullptr);
    // Makes sure that the music heard after the tap was started by the switch and not by the
    // lobby.
    ASSERT_FALSE(stage.audio().isBackgroundMusicPlaying());
    tapOn(switchOf(SettingLayer::kMusicSwitchTag));
    EXPECT_TRUE(switchOf(SettingLayer::kMusicSwitchTag)->isOn());
    EXPECT_EQ(stage.audio().currentMusic(), "GameHallMusic.mp3");
    EXPECT_TRUE(stage.audio().isBackgroundMusicPlaying());
    EXPECT_FALSE(VantorConfig::sharedConfig()->getMusicOff());
    // A missing key also reads as some default, so the key's presence is checked before its value
    // of false can prove that the choice was stored.
    ASSERT_TRUE(engine::userDefaults().contains("musicOff"));
    EXPECT_FALSE(engine::userDefaults().getBool("musicOff"));

    // The same switch tapped again must undo both effects: the music stops and the stored flag
    // turns true.
    tapOn(switchOf(SettingLayer::kMusicSwitchTag));
    EXPECT_FALSE(stage.audio().isBackgroundMusicPlaying());
    EXPECT_TRUE(engine::userDefaults().getBool("musicOff"));
}

TEST_F(SettingLayerTest, SwitchingEffectsOffPlaysThatClickAndNoLaterOne) {
    ASSERT_NE(openSettings(), nullptr);
    tapOn(switchOf(SettingLayer::kEffectSwitchTag));
    // The click of the tap that turns effects off is still heard, so it has to be played before
    // the new setting takes hold.
    EXPECT_EQ(stage.audio().pathsOf("playEffect"), (std::vector<std::string>{"ButtonNormal.wav"}));
    EXPECT_TRUE(VantorConfig::sharedConfig()->getEffectOff());
    EXPECT_TRUE(engine::userDefaults().getBool("effectOff"));

    // Both a tap on the other switch and the closing of the dialog come after the change. The
    // count stays at the one click recorded above.
    tapOn(switchOf(SettingLayer::kMusicSwitchTag));
    stage.findByType<SettingLayer>()->closeView();
    EXPECT_EQ(stage.audio().pathsOf("playEffect").size(), 1u);
}

TEST_F(SettingLayerTest, ClosingGivesEveryLobbyButtonBackIncludingTheMachines) {
    SettingLayer* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    engine::Node* close = nullptr;
    // The close button is found by type among the dialog's direct children; were there several
    // menus, the last would be taken.
    for (const auto& child : settings->getChildren())
        if (dynamic_cast<engine::Menu*>(child.get())) close = child.get();
    ASSERT_NE(close, nullptr);
    tapOn(lobbytest::itemOf(close));
    EXPECT_EQ(stage.audio().count("playEffect", "ButtonNormal.wav"), 1u);
    // The dialog is looked for after a frame has passed, so its removal need not be complete
    // within the tap itself.
    stage.advanceFrames(1);
    EXPECT_EQ(stage.findByType<SettingLayer>(), nullptr);
    // Every tag in this range must belong to a menu on the stage. A gap in the numbering stops the
    // test instead of being skipped.
    for (int tag = HomeLayer::kTournamentTag; tag <= 908; ++tag) {
        auto* menu = dynamic_cast<engine::Menu*>(stage.findByTag(tag));
        ASSERT_NE(menu, nullptr) << tag;
        EXPECT_TRUE(menu->isEnabled()) << tag;
    }
}

TEST_F(SettingLayerTest, ADialogUncoveredAgainKeepsTheLobbyHeld) {
    ASSERT_NE(openSettings(), nullptr);
    // Covering the scene and uncovering it makes the lobby leave and enter the stage while its
    // dialog stays open. Entering again must not enable the buttons beneath the dialog.
    engine::Director::shared().pushScene(engine::Scene::create());
    stage.advanceFrames(1);
    engine::Director::shared().popScene();
    stage.advanceFrames(1);
    ASSERT_NE(stage.findByType<SettingLayer>(), nullptr);
    EXPECT_FALSE(dynamic_cast<engine::Menu*>(stage.findByTag(906))->isEnabled());
}

}  // namespace
