/*
 * Builds a dialog whose whole state is one PlayChoices value, and hands that value to a callback
 * on START. Each choice button calls a method that changes choices_ and then refresh, which
 * redraws all the choice buttons from it, so no button keeps a state of its own. The two sides
 * meet through the menus' names: addChoice sets them and refresh looks them up. Closing the panel
 * drops the choices without calling anyone.
 */
#include "game/slotscreen/AutoplayPanel.h"

#include <string>

#include "engine/base/WeakCallback.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/resources/ResourcesManager.h"
#include "game/ui/ScreenParts.h"

using engine::Point;

namespace {

constexpr char kPanelImage[] = "AutoplayPanel@2x.png";
constexpr char kChoiceImage[] = "AutoplayChoice@2x.png";
constexpr char kChosenImage[] = "AutoplayChoiceOn@2x.png";
constexpr char kStartImage[] = "AutoplayStart@2x.png";
constexpr char kCloseImage[] = "close@2x.png";
constexpr char kButtonSound[] = "ButtonNormal.wav";
constexpr float kChoicePitch = 112;
constexpr float kSpinsY = 392;
constexpr float kFeatureY = 300;
constexpr float kWinY = 208;

// Both init and refresh build the menu names here, 25 spins giving "autoplaySpins25". A name
// written differently on one side would leave its button unlit.
std::string spinsName(int spins) { return "autoplaySpins" + std::to_string(spins); }
std::string winName(int multiple) { return "autoplayStopOnWin" + std::to_string(multiple); }

void playClick() { ResourcesManager::sharedResourcesManager()->playEffect(kButtonSound); }

engine::Label* caption(const std::string& text, float size, Point position) {
    engine::Label* label = engine::Label::create(text, "Arial", size);
    label->setPosition(position);
    return label;
}

}  // namespace

AutoplayPanel* AutoplayPanel::create(const PlayChoices& choices, Started onStart) {
    return engine::createAutoreleased<AutoplayPanel>(choices, std::move(onStart));
}

bool AutoplayPanel::init(const PlayChoices& choices, Started onStart) {
    const engine::Size win = engine::Director::shared().getWinSize();
    // Black at alpha 150 of 255 over the whole window, so the screen below stays visible but
    // dimmed.
    if (!initWithColor({0, 0, 0, 150}, win.width, win.height)) return false;
    setName("autoplayPanel");
    ScreenParts::setUpDialog(this);
    choices_ = choices;
    onStart_ = std::move(onStart);

    engine::Sprite* panel = engine::Sprite::create(kPanelImage);
    panel->setPosition(480, 330);
    addChild(panel, -1);

    addChild(caption("SPINS", 26, {480, kSpinsY + 44}));
    // Index 2 sits in the middle at x = 480 and the others 112 apart: index 0 at 480 - 224 = 256,
    // index 4 at 704.
    for (std::size_t i = 0; i < std::size(PlayChoices::kSpinChoices); ++i) {
        const int spins = PlayChoices::kSpinChoices[i];
        const std::string text =
            spins == PlayChoices::kUntilStopped ? "\u221e" : std::to_string(spins);
        addChoice(spinsName(spins).c_str(), text.c_str(),
                  {480 + kChoicePitch * (static_cast<float>(i) - 2), kSpinsY},
                  engine::weakCallback(this, [this, spins] { chooseSpins(spins); }));
    }
    addChild(caption("STOP ON ANY FEATURE", 26, {400, kFeatureY}));
    // The caption starts empty because the refresh at the end of init writes ON or OFF into it.
    addChoice("autoplayStopOnFeature", "", {650, kFeatureY},
              engine::weakCallback(this, [this] { toggleStopOnFeature(); }));
    addChild(caption("STOP WHEN A WIN IS AT LEAST (\u00d7 TOTAL BET)", 22, {480, kWinY + 44}));
    for (std::size_t i = 0; i < std::size(PlayChoices::kWinMultipleChoices); ++i) {
        const int multiple = PlayChoices::kWinMultipleChoices[i];
        // A multiple of 0 stands for no limit on wins and is a choice like the others, so one
        // button of the row can be lit even then.
        const std::string text = multiple == 0 ? "OFF" : std::to_string(multiple) + "\u00d7";
        addChoice(winName(multiple).c_str(), text.c_str(),
                  {480 + kChoicePitch * (static_cast<float>(i) - 2), kWinY},
                  engine::weakCallback(this, [this, multiple] { chooseWinMultiple(multiple); }));
    }

    auto* startItem = engine::MenuItemSprite::create(
        engine::Sprite::create(kStartImage), engine::Sprite::create(kStartImage), nullptr,
        engine::weakCallback(this, [this](engine::Ref*) { start(); }));
    // Both faces use the same image, so the pressed one is darkened to 180 of 255 to tell them
    // apart.
    startItem->getSelectedImage()->setColor({180, 180, 180});
    engine::Menu* startMenu = engine::Menu::create(startItem);
    startMenu->setName("autoplayStart");
    startMenu->setPosition(480, 150);
    addChild(startMenu);

    auto* closeItem = engine::MenuItemSprite::create(
        engine::Sprite::create(kCloseImage), engine::Sprite::create(kCloseImage), nullptr,
        engine::weakCallback(this, [this](engine::Ref*) { close(); }));
    closeItem->getSelectedImage()->setColor({180, 180, 180});
    engine::Menu* closeMenu = engine::Menu::create(closeItem);
    closeMenu->setName("autoplayClose");
    closeMenu->setPosition(770, 520);
    addChild(closeMenu);

    // Has to follow the last addChoice, since it finds the menus among the children; it lights the
    // choices the panel was opened with.
    refresh();
    return true;
}

void AutoplayPanel::addChoice(const char* name, const char* text, Point centre,
                              std::function<void()> onPress) {
    // The lit image shows here only while the button is held down. A lasting choice is lit by
    // refresh, which replaces the normal image.
    auto* item = engine::MenuItemSprite::create(
        engine::Sprite::create(kChoiceImage), engine::Sprite::create(kChosenImage), nullptr,
        [onPress = std::move(onPress)](engine::Ref*) { onPress(); });
    engine::Label* label = engine::Label::create(text, "Arial", 26);
    // refresh finds the label by this name to rewrite the ON or OFF text.
    label->setName("caption");
    label->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2 + 2);
    item->addChild(label, 1);
    engine::Menu* menu = engine::Menu::create(item);
    // The name goes on the menu, not the item, because refresh searches the panel's direct
    // children and takes the menu's first child as the item.
    menu->setName(name);
    menu->setPosition(centre);
    addChild(menu);
}

// Sets every choice button, chosen or not, so the one lit before goes dark without being
// remembered. A stored number that is not among the choices leaves its row unlit.
void AutoplayPanel::refresh() {
    auto show = [this](const std::string& name, bool chosen) {
        auto* menu = dynamic_cast<engine::Menu*>(getChildByName(name));
        if (!menu || menu->getChildren().empty()) return;
        auto* item = dynamic_cast<engine::MenuItemSprite*>(menu->getChildren().front().get());
        if (!item) return;
        item->setNormalImage(engine::Sprite::create(chosen ? kChosenImage : kChoiceImage));
    };
    for (int spins : PlayChoices::kSpinChoices)
        show(spinsName(spins), choices_.autoplaySpins == spins);
    for (int multiple : PlayChoices::kWinMultipleChoices)
        show(winName(multiple), choices_.stopOnWinMultiple == multiple);
    show("autoplayStopOnFeature", choices_.stopOnFeature);
    if (auto* menu = getChildByName("autoplayStopOnFeature");
        menu && !menu->getChildren().empty()) {
        if (auto* label = dynamic_cast<engine::Label*>(
                menu->getChildren().front()->getChildByName("caption")))
            label->setString(choices_.stopOnFeature ? "ON" : "OFF");
    }
}

// Changes only the panel's own copy; the caller learns of it through onStart. Pressing the number
// already chosen leaves it chosen.
void AutoplayPanel::chooseSpins(int spins) {
    playClick();
    choices_.autoplaySpins = spins;
    refresh();
}

// Unlike the two rows of numbers, a second press undoes the first.
void AutoplayPanel::toggleStopOnFeature() {
    playClick();
    choices_.stopOnFeature = !choices_.stopOnFeature;
    refresh();
}

void AutoplayPanel::chooseWinMultiple(int multiple) {
    playClick();
    choices_.stopOnWinMultiple = multiple;
    refresh();
}

void AutoplayPanel::start() {
    playClick();
    // Leaving the parent may release the last other reference to the panel; this one keeps it, and
    // with it choices_, alive until onStart returns.
    engine::RefPtr<AutoplayPanel> self(this);
    Started onStart = onStart_;
    // The panel is off its parent before the callback runs, so autoplay starts with this dialog
    // already gone.
    removeFromParentAndCleanup(true);
    if (onStart) onStart(choices_);
}

void AutoplayPanel::close() {
    playClick();
    removeFromParentAndCleanup(true);
}
