/*
 * Builds the settings dialog and applies each change the moment the player makes it. The music and
 * effect switches and the two volume sliders are told apart by tag and write to the shared
 * VantorConfig, while a row made by addSwitchRow carries its own callback instead. Dragging a
 * slider changes the sound and the percentage at once, but the configuration is saved when the
 * slider is released. Entering and leaving the scene switches the menus of the lobby, if one was
 * set, off and on.
 */
#include "game/lobby/SettingLayer.h"

#include <cmath>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/base/WeakCallback.h"
#include "engine/controls/Switch.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Slider.h"
#include "engine/scene/Sprite.h"
#include "game/lobby/HomeLayer.h"
#include "game/player/VantorConfig.h"
#include "game/resources/ResourcesManager.h"
#include "game/ui/Motion.h"
#include "game/ui/ScreenParts.h"

using engine::Point;

namespace {

// The state is set here, before any caller attaches a handler, so showing the stored setting
// cannot play the click or save anything. The result can be null, which callers must check before
// placing the switch.
engine::ControlSwitch* makeSwitch(bool on) {
    auto image = [](const char* file) { return engine::Sprite::create(file); };
    engine::ControlSwitch* control = engine::ControlSwitch::create(
        image("switch-mask.png"), image("switch-on.png"), image("switch-off.png"),
        image("switch-thumb.png"), engine::Label::create("ON", "Arial", 22),
        engine::Label::create("OFF", "Arial", 22));
    if (control) control->setOn(on);
    return control;
}

// The volume slider sits under its row's caption; its percentage between it and the switch.
constexpr float kSliderX = 204;
constexpr float kSliderBelowCaption = 64;
constexpr float kPercentX = 508;
constexpr engine::Size kPercentBox{66, 30};
constexpr float kPercent = 100;
constexpr float kFrameScaleY = 0.625f;
constexpr float kRowPitch = 108;
// How much further down the frame reaches under the rows added to the two.
constexpr float kLastRowMargin = 24;
// The title in the frame's header band, above the rows' cloth.
constexpr Point kTitleAt{480, 489};
constexpr float kTitleSize = 34;
constexpr engine::Color3B kTitleColour{255, 214, 40};

std::string percentText(int percent) { return std::to_string(percent) + " %"; }

// Rounds to the nearest whole percent instead of cutting: a slider value of 0.456 gives 45.6 and
// so 46. This also keeps a stored percentage from slipping down by one when it comes back from its
// float form.
int sliderPercent(const engine::ControlSlider* slider) {
    return static_cast<int>(std::lround(slider->getValue() * kPercent));
}

}  // namespace

SettingLayer* SettingLayer::create() { return engine::createAutoreleased<SettingLayer>(); }

bool SettingLayer::init() {
    const engine::Size win = engine::Director::shared().getWinSize();
    if (!initWithColor({0, 0, 0, 180}, win.width, win.height)) return false;
    ScreenParts::setUpDialog(this);

    engine::Sprite* frame = engine::Sprite::create("BuyViewFrame@2x.png");
    frame->setScaleX(35.0f / 48.0f);
    frame->setScaleY(kFrameScaleY);
    frame->setName("settingsFrame");
    ScreenParts::placeTopLeft(frame, {130, 520});
    // Placed below order 0, so the captions, switches and sliders are drawn over the frame.
    addChild(frame, -1);
    // Must be set before addSwitchRow runs at the end of init, because that method stretches the
    // frame through this pointer and skips the stretching when it is null.
    frame_ = frame;
    engine::Label* title = ScreenParts::label("SETTINGS", kTitleSize, {400, 44});
    title->setName("settingsTitle");
    title->setColor(kTitleColour);
    title->setPosition(kTitleAt);
    addChild(title);

    addChild(ScreenParts::tintedButton(
                 "close@2x.png", engine::weakCallback(this, &SettingLayer::closeView), {800, 550}),
             3);

    VantorConfig* config = VantorConfig::sharedConfig();
    // The configuration stores "off" flags while a switch shows "on", so the values are inverted
    // here and inverted back in switchValueChanged. Captions lie 108 apart, the same as kRowPitch,
    // and each switch is placed 46 below its caption's y; addSwitchRow continues both distances.
    struct Row {
        const char* caption;
        float captionY;
        float switchY;
        int tag;
        bool on;
    };
    for (const Row& row :
         {Row{"Background Music", 404, 358, kMusicSwitchTag, !config->getMusicOff()},
          Row{"Sound Effect", 296, 250, kEffectSwitchTag, !config->getEffectOff()}}) {
        engine::Label* caption =
            ScreenParts::label(row.caption, 34, {450, 44}, engine::HAlign::Left);
        ScreenParts::placeTopLeft(caption, {204, row.captionY});
        addChild(caption);

        engine::ControlSwitch* control = makeSwitch(row.on);
        if (!control) return false;
        control->setAnchorPoint({0, 0.1f});
        control->setPosition(580, row.switchY);
        control->addTargetWithValueChanged(this, &SettingLayer::switchValueChanged);
        addChild(control, 0, row.tag);
    }
    // The sliders hang 64 below their captions, at y 340 for music and 232 for effects. A change
    // to a caption's y in the table above has to be repeated here.
    if (!addVolumeRow(kMusicVolumeTag, 404 - kSliderBelowCaption, config->getMusicVolume()) ||
        !addVolumeRow(kEffectVolumeTag, 296 - kSliderBelowCaption, config->getEffectVolume()))
        return false;
    addSwitchRow("Reduced Motion", motion::isReduced(), [](bool on) { motion::setReduced(on); });
    return true;
}

bool SettingLayer::addVolumeRow(int tag, float y, int percent) {
    engine::ControlSlider* slider = engine::ControlSlider::create(
        engine::Sprite::create("slider-track.png"), engine::Sprite::create("slider-fill.png"),
        engine::Sprite::create("switch-thumb.png"));
    if (!slider) return false;
    slider->setAnchorPoint({0, 0.5f});
    slider->setPosition(kSliderX, y);
    // The slider works from 0 to 1 and the configuration in whole percent, so 50 becomes 0.5. The
    // handlers are attached afterwards, which keeps this first value from being written back as a
    // change.
    slider->setValue(static_cast<float>(percent) / kPercent);
    const std::string name = tag == kMusicVolumeTag ? "musicVolume" : "effectVolume";
    slider->setName(name);
    slider->setValueChangedHandler(engine::weakCallback(this, &SettingLayer::volumeChanged));
    slider->setReleasedHandler(engine::weakCallback(this, &SettingLayer::volumeReleased));
    addChild(slider, 0, tag);

    engine::Label* label =
        ScreenParts::label(percentText(percent), 22, kPercentBox, engine::HAlign::Right);
    label->setAnchorPoint({0, 0.5f});
    label->setPosition(kPercentX, y);
    // volumeLabel finds the label again by this name, the slider's name plus "Percent", so the two
    // must stay in step.
    label->setName(name + "Percent");
    addChild(label);
    return true;
}

engine::Label* SettingLayer::volumeLabel(const engine::Node* slider) const {
    return dynamic_cast<engine::Label*>(getChildByName(slider->getName() + "Percent"));
}

// Runs for both sliders; the tag decides which volume is written. The new level is applied to the
// sound straight away but not saved here, so a drag does not cause a save at every step.
void SettingLayer::volumeChanged(engine::Ref* sender) {
    auto* slider = dynamic_cast<engine::ControlSlider*>(sender);
    if (!slider) return;
    const int percent = sliderPercent(slider);
    VantorConfig* config = VantorConfig::sharedConfig();
    if (slider->getTag() == kMusicVolumeTag) config->setMusicVolume(percent);
    if (slider->getTag() == kEffectVolumeTag) config->setEffectVolume(percent);
    ResourcesManager::sharedResourcesManager()->applySoundVolumes();
    if (engine::Label* label = volumeLabel(slider)) label->setString(percentText(percent));
}

void SettingLayer::volumeReleased(engine::Ref* sender) {
    auto* slider = dynamic_cast<engine::ControlSlider*>(sender);
    if (!slider) return;
    // The click lets the player hear the effects' new level.
    if (slider->getTag() == kEffectVolumeTag)
        ResourcesManager::sharedResourcesManager()->playEffect("ButtonNormal.wav");
    VantorConfig::sharedConfig()->saveState();
}

void SettingLayer::addSwitchRow(const std::string& caption, bool on,
                                std::function<void(bool)> changed) {
    // Below the two rows of the dialog, at their pitch; the frame grows down to hold a second.
    const float captionY = 188 - kRowPitch * static_cast<float>(extraRows_);
    extraRows_ += 1;
    if (frame_) {
        // Every row after the first of them, and room for the last one's switch above the cloth's
        // edge.
        const float grown = kRowPitch * static_cast<float>(extraRows_ - 1) + kLastRowMargin;
        // Dividing by the unscaled height turns points into scale, so the frame becomes exactly
        // that much taller. One added row gives 0 + 24 = 24 points, two give 108 + 24 = 132.
        // Starting from kFrameScaleY each time keeps earlier growth from being counted twice.
        frame_->setScaleY(kFrameScaleY + grown / frame_->getContentSize().height);
    }
    engine::Label* label = ScreenParts::label(caption, 34, {450, 44}, engine::HAlign::Left);
    ScreenParts::placeTopLeft(label, {204, captionY});
    addChild(label);
    engine::ControlSwitch* control = makeSwitch(on);
    if (!control) return;
    control->setAnchorPoint({0, 0.1f});
    control->setPosition(580, captionY - 46);
    control->setName(caption);
    // The switch owns the callback from here on. These rows have no tag and do not pass through
    // switchValueChanged, so the callback has to do everything the setting needs, including any
    // saving.
    control->setValueChangedHandler([changed = std::move(changed)](engine::Ref* sender) {
        ResourcesManager::sharedResourcesManager()->playEffect("ButtonNormal.wav");
        if (auto* toggle = dynamic_cast<engine::ControlSwitch*>(sender)) changed(toggle->isOn());
    });
    addChild(control);
    // A frame grown down for a row more moves up by half of the row, so the dialog stays centred
    // and its last row inside the screen.
    if (extraRows_ > 1) raiseContent(kRowPitch / 2);
}

// Moves the direct children and not the layer itself, so the dark background keeps covering the
// screen.
void SettingLayer::raiseContent(float by) {
    for (const engine::RefPtr<engine::Node>& child : getChildren())
        child->setPositionY(child->getPositionY() + by);
}

HomeLayer* SettingLayer::getHomeLayer() const { return homeLayer_.get(); }

void SettingLayer::setHomeLayer(HomeLayer* layer) { homeLayer_ = layer; }

void SettingLayer::switchValueChanged(engine::Ref* sender) {
    auto* control = dynamic_cast<engine::ControlSwitch*>(sender);
    if (!control) return;
    // The click obeys the effect switch as it was before this change.
    ResourcesManager::sharedResourcesManager()->playEffect("ButtonNormal.wav");
    VantorConfig* config = VantorConfig::sharedConfig();
    // Only the music switch acts on the sound at once, starting the screen's music or stopping it.
    // The effect switch just stores its flag.
    if (control->getTag() == kEffectSwitchTag) config->setEffectOff(!control->isOn());
    if (control->getTag() == kMusicSwitchTag) {
        config->setMusicOff(!control->isOn());
        if (control->isOn()) {
            ResourcesManager::sharedResourcesManager()->playBackgroundMusic(screenMusic_.c_str(),
                                                                            true);
        } else {
            engine::audioEngine().stopBackgroundMusic();
        }
    }
    config->saveState();
}

void SettingLayer::closeView(engine::Ref*) {
    ResourcesManager::sharedResourcesManager()->playEffect("ButtonNormal.wav");
    // Leaving the scene runs onExit, which gives the lobby its menus back, so nothing more is
    // needed here.
    removeFromParent();
}

void SettingLayer::onEnter() {
    LayerColor::onEnter();
    // The lobby has to be set before the dialog enters the scene; without one the dialog still
    // works, but no menus are switched off behind it.
    if (HomeLayer* home = getHomeLayer()) home->changeAllMenuState(false);
}

void SettingLayer::onExit() {
    LayerColor::onExit();
    if (HomeLayer* home = getHomeLayer()) home->changeAllMenuState(true);
}
