// The settings dialog over the lobby: the two switches and the two volume sliders, what they
// store, and the sounds around them.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/controls/Switch.h"
#include "engine/io/KeyValueStore.h"
#include "engine/scene/KeyNavigation.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Slider.h"
#include "game/lobby/HomeLayer.h"
#include "game/lobby/SettingLayer.h"
#include "tests/game/lobby/LobbyFixture.h"

namespace {

// Opens the settings dialog over a real lobby and works its switches and sliders by touch and by
// key, then compares four places: the control itself, VantorConfig, the saved defaults and the
// recorded audio. openSettings() is the common start. The dialog takes its state from VantorConfig
// as it opens, so a test sets the stored values before that call. Sounds are counted from the
// moment the dialog is open. Controls are found by tag and the percent labels by name, across the
// whole stage.
class SettingLayerTest : public lobbytest::LobbyTest {
  protected:
    /// The lobby on screen with its settings dialog open (through its button).
    SettingLayer* openSettings() {
        stage.run(HomeLayer::scene());
        lobby = stage.findByType<HomeLayer>();
        lobby->settingButton(nullptr);
        // Drops what the lobby and its settings button have played, so that the tests can compare
        // whole lists of sounds.
        stage.audio().clear();
        return stage.findByType<SettingLayer>();
    }
    engine::ControlSwitch* switchOf(int tag) const {
        return dynamic_cast<engine::ControlSwitch*>(stage.findByTag(tag));
    }

    engine::ControlSlider* sliderOf(int tag) const {
        return dynamic_cast<engine::ControlSlider*>(stage.findByTag(tag));
    }
    // The label's name is the slider's with "Percent" added, such as "musicVolumePercent". A
    // missing label gives "(none)", which fails the comparison instead of crashing the test.
    std::string percentShownBy(const std::string& slider) const {
        auto* label = dynamic_cast<engine::Label*>(stage.findByName(slider + "Percent"));
        return label ? label->getString() : "(none)";
    }

    HomeLayer* lobby = nullptr;
};

TEST_F(SettingLayerTest, TheSwitchesStartFromTheStoredSettings) {
    struct Case {
        bool musicOff, effectOff;
    };
    // The two mixed cases matter most: they fail if a switch reads the other one's setting. The
    // stored flags mean off, so each is the opposite of its switch.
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
    ASSERT_FALSE(stage.audio().isBackgroundMusicPlaying());
    tapOn(switchOf(SettingLayer::kMusicSwitchTag));
    EXPECT_TRUE(switchOf(SettingLayer::kMusicSwitchTag)->isOn());
    EXPECT_EQ(stage.audio().currentMusic(), "GameHallMusic.mp3");
    EXPECT_TRUE(stage.audio().isBackgroundMusicPlaying());
    EXPECT_FALSE(VantorConfig::sharedConfig()->getMusicOff());
    // Asked first, so that the false read next is known to be a stored one and not the answer for
    // an absent key.
    ASSERT_TRUE(engine::userDefaults().contains("musicOff"));
    EXPECT_FALSE(engine::userDefaults().getBool("musicOff"));

    tapOn(switchOf(SettingLayer::kMusicSwitchTag));
    EXPECT_FALSE(stage.audio().isBackgroundMusicPlaying());
    EXPECT_TRUE(engine::userDefaults().getBool("musicOff"));
}

TEST_F(SettingLayerTest, SwitchingEffectsOffPlaysThatClickAndNoLaterOne) {
    ASSERT_NE(openSettings(), nullptr);
    tapOn(switchOf(SettingLayer::kEffectSwitchTag));
    // The click belongs to the tap that turns effects off, so it has to be played before the new
    // setting silences it.
    EXPECT_EQ(stage.audio().pathsOf("playEffect"), (std::vector<std::string>{"ButtonNormal.wav"}));
    EXPECT_TRUE(VantorConfig::sharedConfig()->getEffectOff());
    EXPECT_TRUE(engine::userDefaults().getBool("effectOff"));

    tapOn(switchOf(SettingLayer::kMusicSwitchTag));
    stage.findByType<SettingLayer>()->closeView();
    // The recording was not cleared in between: the one entry is still the first click, and
    // neither the music switch nor the closing added to it.
    EXPECT_EQ(stage.audio().pathsOf("playEffect").size(), 1u);
}

TEST_F(SettingLayerTest, ClosingGivesEveryLobbyButtonBackIncludingTheMachines) {
    SettingLayer* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    engine::Node* close = nullptr;
    // The close button is found by its type, as the menu among the dialog's children; with several
    // menus the last would be taken.
    for (const auto& child : settings->getChildren())
        if (dynamic_cast<engine::Menu*>(child.get())) close = child.get();
    ASSERT_NE(close, nullptr);
    tapOn(lobbytest::itemOf(close));
    EXPECT_EQ(stage.audio().count("playEffect", "ButtonNormal.wav"), 1u);
    stage.advanceFrames(1);
    EXPECT_EQ(stage.findByType<SettingLayer>(), nullptr);
    // Walks the tags from kTournamentTag to 908 without a gap, so a tag in that range that is not
    // on a menu fails the test too.
    for (int tag = HomeLayer::kTournamentTag; tag <= 908; ++tag) {
        auto* menu = dynamic_cast<engine::Menu*>(stage.findByTag(tag));
        ASSERT_NE(menu, nullptr) << tag;
        EXPECT_TRUE(menu->isEnabled()) << tag;
    }
}

TEST_F(SettingLayerTest, ADialogUncoveredAgainKeepsTheLobbyHeld) {
    ASSERT_NE(openSettings(), nullptr);
    // Covers the lobby and its dialog with an empty scene and uncovers them again. The return must
    // not switch the lobby's buttons on while the dialog is still open; the menu tagged 906 stands
    // for them.
    engine::Director::shared().pushScene(engine::Scene::create());
    stage.advanceFrames(1);
    engine::Director::shared().popScene();
    stage.advanceFrames(1);
    ASSERT_NE(stage.findByType<SettingLayer>(), nullptr);
    EXPECT_FALSE(dynamic_cast<engine::Menu*>(stage.findByTag(906))->isEnabled());
}

TEST_F(SettingLayerTest, TheVolumeSlidersStartFromTheStoredVolumesAndScaleTheSoundAsTheyMove) {
    VantorConfig::sharedConfig()->setMusicVolume(40);
    VantorConfig::sharedConfig()->setEffectVolume(100);
    ASSERT_NE(openSettings(), nullptr);
    engine::ControlSlider* music = sliderOf(SettingLayer::kMusicVolumeTag);
    engine::ControlSlider* effects = sliderOf(SettingLayer::kEffectVolumeTag);
    ASSERT_NE(music, nullptr);
    ASSERT_NE(effects, nullptr);
    // The config holds whole percents and the slider a fraction from 0 to 1, so 40 becomes 0.4.
    EXPECT_FLOAT_EQ(music->getValue(), 0.4f);
    EXPECT_EQ(percentShownBy("musicVolume"), "40 %");
    EXPECT_EQ(percentShownBy("effectVolume"), "100 %");

    // The music's slider all the way left, held there: heard at once, stored when let go.
    const engine::Point left = music->convertToWorldSpace({0, 8});
    stage.press(music->convertToWorldSpace({150, 8}));
    // The finger ends 40 points beyond the slider's left edge, so the value has to stop at 0 and
    // the drag has to go on outside the slider.
    stage.move(left - engine::Point(40, 0));
    EXPECT_FLOAT_EQ(stage.audio().musicVolume(), 0);
    EXPECT_EQ(percentShownBy("musicVolume"), "0 %");
    // The setMusicVolume(40) at the start has left no entry either: the setter alone does not
    // save, letting go of the slider does.
    EXPECT_FALSE(engine::userDefaults().contains("musicVolume")) << "not saved while held";
    stage.release(left - engine::Point(40, 0));
    // The default of -1 tells a missing entry from the stored volume of 0.
    EXPECT_EQ(engine::userDefaults().getInt("musicVolume", -1), 0);
    EXPECT_TRUE(stage.audio().pathsOf("playEffect").empty()) << "the music's slider is silent";
    EXPECT_FALSE(VantorConfig::sharedConfig()->getMusicOff()) << "the switch is another thing";

    // The effects' slider to its middle: a click at the new level when let go.
    stage.tap(effects->convertToWorldSpace({150, 8}));
    // The thumb's travel starts 20 points in and is 260 long, so a tap at 150 gives (150 - 20) /
    // 260 = 50 %.
    EXPECT_EQ(VantorConfig::sharedConfig()->getEffectVolume(), 50);
    EXPECT_FLOAT_EQ(stage.audio().effectsVolume(), 0.5f);
    EXPECT_EQ(stage.audio().pathsOf("playEffect"), std::vector<std::string>{"ButtonNormal.wav"});
    EXPECT_EQ(engine::userDefaults().getInt("effectVolume", -1), 50);
}

TEST_F(SettingLayerTest,
       WithEffectsSwitchedOffTheEffectsSliderStillSetsTheirVolumeButPlaysNothing) {
    VantorConfig::sharedConfig()->setEffectOff(true);
    ASSERT_NE(openSettings(), nullptr);
    engine::ControlSlider* effects = sliderOf(SettingLayer::kEffectVolumeTag);
    ASSERT_NE(effects, nullptr);
    stage.tap(effects->convertToWorldSpace({33, 8}));  // 13 of the thumb's 260
    // By the same travel, 33 - 20 = 13 of 260 is 5 %.
    EXPECT_EQ(VantorConfig::sharedConfig()->getEffectVolume(), 5);
    EXPECT_TRUE(stage.audio().pathsOf("playEffect").empty());
}

TEST_F(SettingLayerTest, EveryRowSitsInsideTheFrameAndTheFrameOnTheScreen) {
    // The lobby's rows, and the machine's with its turbo row more: the frame grows for it.
    for (bool machine : {false, true}) {
        SettingLayer* settings = openSettings();
        ASSERT_NE(settings, nullptr);
        // The row has to be added before the frame is measured below, since the frame's box
        // changes with it.
        if (machine) settings->addSwitchRow("Turbo Spins", false, [](bool) {});
        engine::Node* frame = settings->getChildByName("settingsFrame");
        ASSERT_NE(frame, nullptr);
        // The frame and the switches are children of the same dialog, so their boxes share one
        // space and can be compared directly.
        const engine::Rect box = frame->getBoundingBox();
        EXPECT_GE(box.minY(), 0) << machine;
        EXPECT_LE(box.maxY(), 640) << machine;
        // The frame's wood and the cloth's rim take about 20 points; a switch keeps clear of them.
        constexpr float kClear = 28;
        for (const engine::RefPtr<engine::Node>& child : settings->getChildren()) {
            if (!dynamic_cast<engine::ControlSwitch*>(child.get())) continue;
            const engine::Rect control = child->getBoundingBox();
            EXPECT_GE(control.minY(), box.minY() + kClear) << machine << " " << child->getTag();
            EXPECT_LE(control.maxY(), box.maxY() - kClear) << machine << " " << child->getTag();
        }
        // The close button (a menu's item) stays on the screen too.
        for (const engine::RefPtr<engine::Node>& child : settings->getChildren()) {
            if (!dynamic_cast<engine::Menu*>(child.get())) continue;
            for (const engine::RefPtr<engine::Node>& item : child->getChildren()) {
                const engine::Size size = item->getContentSize();
                // The item lies one level deeper, inside its menu, so its top right corner is
                // converted to world space before it is held against the screen's height of 640.
                EXPECT_LE(item->convertToWorldSpace({size.width, size.height}).y, 640) << machine;
            }
        }
        settings->closeView();
    }
}

TEST_F(SettingLayerTest, TheKeysReachEverySwitchAndSliderAndTheArrowsStepTheVolumes) {
    VantorConfig::sharedConfig()->setMusicVolume(75);
    ASSERT_NE(openSettings(), nullptr);
    stage.advance(4);  // the first launch's welcome has gone
    ASSERT_EQ(stage.findByName("welcome"), nullptr);
    engine::KeyNavigation keys;
    // -1 stands for no focus, so a lost focus shows up as a wrong tag and not as a null access.
    auto focusedTag = [&] { return keys.focused() ? keys.focused()->getTag() : -1; };
    auto ringShown = [&] {
        engine::Node* ring = keys.focused() ? keys.focused()->getChildByName("keyFocus") : nullptr;
        return ring && ring->isVisibleInTree();
    };
    // Reading order: the close button, then each row's switch above its slider.
    std::vector<int> order;
    // One press for each reachable item, starting with nothing focused, takes the focus round once
    // and records the whole order.
    for (std::size_t i = 0; i < engine::KeyNavigation::reachableItems().size(); ++i) {
        ASSERT_TRUE(keys.press(engine::NavKey::Next));
        EXPECT_TRUE(ringShown()) << i;
        order.push_back(focusedTag());
    }
    const std::vector<int> rows = {SettingLayer::kMusicSwitchTag, SettingLayer::kMusicVolumeTag,
                                   SettingLayer::kEffectSwitchTag, SettingLayer::kEffectVolumeTag};
    // std::search wants the four tags side by side: other items may come before or after them, but
    // none in between.
    EXPECT_NE(std::search(order.begin(), order.end(), rows.begin(), rows.end()), order.end())
        << "the four controls in that order";

    // Bounded by the number of items, so a slider that cannot be reached ends in the assertion
    // below and not in an endless loop.
    for (std::size_t i = 0; i < order.size() && focusedTag() != SettingLayer::kMusicVolumeTag; ++i)
        keys.press(engine::NavKey::Previous);
    ASSERT_EQ(focusedTag(), SettingLayer::kMusicVolumeTag);
    {
        // The ring frames the whole slider, its thumb (taller than the track) too.
        engine::Node* slider = keys.focused();
        engine::Node* ring = slider->getChildByName("keyFocus");
        // The limits start inside out, so the first bar sets all four. If the ring had no bars
        // they would stay that way and the check of the parts would fail.
        float left = 1e9f, bottom = 1e9f, right = -1e9f, top = -1e9f;
        for (const auto& bar : ring->getChildren()) {
            const engine::Rect box = bar->getBoundingBox();
            left = std::min(left, box.minX());
            bottom = std::min(bottom, box.minY());
            right = std::max(right, box.maxX());
            top = std::max(top, box.maxY());
        }
        for (const auto& part : slider->getChildren()) {
            // The ring is a child of the slider as well and cannot lie inside itself. The bars'
            // boxes are in the ring's space and the parts' in the slider's, so comparing them
            // relies on the ring sitting at the slider's origin, unscaled.
            if (part.get() == ring) continue;
            const engine::Rect box = part->getBoundingBox();
            EXPECT_TRUE(box.minX() > left && box.maxX() < right && box.minY() > bottom &&
                        box.maxY() < top)
                << "a part of the slider out of its ring";
        }
    }
    // From between two steps to the next one up, then whole steps; heard and saved at each.
    EXPECT_TRUE(keys.press(engine::NavKey::Right));
    EXPECT_EQ(percentShownBy("musicVolume"), "80 %");
    EXPECT_FLOAT_EQ(stage.audio().musicVolume(), 0.8f);
    EXPECT_EQ(engine::userDefaults().getInt("musicVolume", -1), 80);
    // 80 goes to 90 and 100, and the third press meets the end. There it must neither pass 100 nor
    // move the focus on.
    for (int i = 0; i < 3; ++i) keys.press(engine::NavKey::Right);
    EXPECT_EQ(percentShownBy("musicVolume"), "100 %");
    EXPECT_EQ(focusedTag(), SettingLayer::kMusicVolumeTag) << "at its end the focus stays";
    // Ten presses bring 100 down to 0 and two more push against that end.
    for (int i = 0; i < 12; ++i) keys.press(engine::NavKey::Left);
    EXPECT_EQ(engine::userDefaults().getInt("musicVolume", -1), 0);
    EXPECT_TRUE(ringShown());

    // The effects' slider clicks at its new level; Return flips a focused switch.
    keys.press(engine::NavKey::Next);
    ASSERT_EQ(focusedTag(), SettingLayer::kEffectSwitchTag);
    keys.press(engine::NavKey::Next);
    ASSERT_EQ(focusedTag(), SettingLayer::kEffectVolumeTag);
    // Leaves only the click of the next key press in the recording, so the list below can be
    // compared whole.
    stage.audio().clear();
    keys.press(engine::NavKey::Left);
    // One step down from 100, the volume the effects have here without the test setting it.
    EXPECT_EQ(VantorConfig::sharedConfig()->getEffectVolume(), 90);
    EXPECT_EQ(stage.audio().pathsOf("playEffect"), std::vector<std::string>{"ButtonNormal.wav"});
    keys.press(engine::NavKey::Previous);
    EXPECT_TRUE(keys.press(engine::NavKey::Confirm));
    EXPECT_FALSE(switchOf(SettingLayer::kEffectSwitchTag)->isOn());
    EXPECT_TRUE(engine::userDefaults().getBool("effectOff"));
    // Left and Right on a switch move the focus, as on a button.
    EXPECT_TRUE(keys.press(engine::NavKey::Right));
    EXPECT_EQ(focusedTag(), SettingLayer::kEffectVolumeTag);
}

}  // namespace
