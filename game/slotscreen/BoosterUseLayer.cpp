/*
 * Shows a dialog in which the player switches a booster kind on or off for one machine and sees
 * how many of each are left. A kind is an index from 0 that selects its label, its toggle, its x
 * positions and its entry in kBoosterKinds. A press arrives in useButton, which changes the
 * machine and the banner on the slot screen, then calls showMachineState to set all toggles from
 * the machine. The machine thus decides what is on, and the toggles only display it. The counts
 * are read from the user at creation and whenever the layer becomes visible.
 */
#include "game/slotscreen/BoosterUseLayer.h"

#include <cstdio>

#include "engine/base/WeakCallback.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/player/NumberFormat.h"
#include "game/resources/ResourcesManager.h"
#include "game/slot/BoosterKinds.h"
#include "game/slot/GameLayer.h"
#include "game/slot/Reelvane.h"
#include "game/slotscreen/GameLayerUIViewController.h"
#include "game/slotscreen/ScreenLinks.h"
#include "game/ui/DesignSize.h"

using engine::Point;

namespace {

constexpr float H = design::kHeight;
constexpr Point kTopLeft{0, 1};
constexpr engine::Color3B kPressedTint{180, 180, 180};
constexpr char kButtonSound[] = "ButtonNormal.wav";
constexpr int kShopBoosterPage = 1;
static_assert(BoosterUseLayer::kKinds == kBoosterKindCount, "one toggle per booster kind");
// Both tables are indexed by kind up to kKinds - 1, so a new booster kind needs an entry in each.
constexpr float kCountX[] = {74, 274, 472, 670};
constexpr float kToggleX[] = {110, 306, 506, 706};

engine::Sprite* tinted(const char* file) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    sprite->setColor(kPressedTint);
    return sprite;
}

/// A one-item menu whose pressed and disabled images are the normal image tinted.
engine::Menu* tintedButton(const char* file, engine::MenuHandler handler, Point topLeft) {
    auto* item = engine::MenuItemSprite::create(engine::Sprite::create(file), tinted(file),
                                                tinted(file), std::move(handler));
    // With its top left corner at the menu's origin, the item appears exactly where topLeft says.
    // Callers write y as H minus the distance from the top edge.
    item->setAnchorPoint(kTopLeft);
    item->setPosition(0, 0);
    engine::Menu* menu = engine::Menu::create(item);
    menu->setPosition(topLeft);
    return menu;
}

engine::MenuItem* toggleFace(const char* file) {
    return engine::MenuItemSprite::create(engine::Sprite::create(file), tinted(file));
}

/// Balance, booster type and banner kind of the kinds in dialog order.
int balanceOf(int kind) {
    // The kind's balance is a pointer to a member function, called on the current user. An index
    // without a kind counts as 0 boosters.
    const BoosterKind* booster = boosterKindAt(kind);
    return booster ? (Game::sharedGame()->getUser()->*booster->balance)() : 0;
}

// Indexes the table without a check, as does bannerOf, so the kind must be within 0 ... kKinds -
// 1. useButton tests it first and showMachineState loops inside that range.
BoosterType boosterTypeOf(int kind) { return kBoosterKinds[kind].type; }
ShowDialogType bannerOf(int kind) { return kBoosterKinds[kind].banner; }

}  // namespace

engine::Scene* BoosterUseLayer::scene(GameLayer* layer) {
    BoosterUseLayer* dialog = create(layer);
    // Returns null instead of an empty scene when the dialog could not be made, as with a layer
    // that has no machine, so callers must test the result.
    if (!dialog) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(dialog);
    return scene;
}

BoosterUseLayer* BoosterUseLayer::create(GameLayer* layer) {
    return engine::autoreleased(
        engine::create<BoosterUseLayer>(&BoosterUseLayer::initWithGameLayer, layer));
}

BoosterUseLayer::~BoosterUseLayer() = default;

GameLayer* BoosterUseLayer::getGameLayer() const { return gameLayer_.get(); }
void BoosterUseLayer::setGameLayer(GameLayer* layer) { gameLayer_ = layer; }

bool BoosterUseLayer::initWithGameLayer(GameLayer* layer) {
    if (!layer || !layer->getReelvane()) return false;
    // Comes before init, which ends in showMachineState and reads the machine through gameLayer_.
    // Set later, all the toggles would open on "use", even with a booster switched on.
    setGameLayer(layer);
    Game::sharedGame()->setCurBoosterUseLayer(this);
    if (!init()) return false;
    // The labels are created with "0" in init; the real counts go in here.
    refreshLabels();
    return true;
}

bool BoosterUseLayer::init() {
    if (!engine::Layer::init()) return false;

    engine::Sprite* background = engine::Sprite::create("boosteruseview@2x.png");
    background->setAnchorPoint(kTopLeft);
    background->setPosition(58, H - 94);
    addChild(background, -1);

    engine::Menu* close =
        tintedButton("close@2x.png", engine::weakCallback(this, &BoosterUseLayer::closeView),
                     Point(872, H - 70));
    close->setName("closeButton");
    addChild(close, 3);
    engine::Menu* add =
        tintedButton("add booostersbutton@2x.png",
                     engine::weakCallback(this, &BoosterUseLayer::addBooster), Point(330, H - 512));
    add->setName("addBoostersButton");
    addChild(add, 0);

    for (int kind = 0; kind < kKinds; ++kind) {
        engine::Label* count =
            engine::Label::create("0", "Arial", 32, engine::Size(225, 40), engine::HAlign::Center,
                                  engine::VAlign::Center);
        count->setAnchorPoint(kTopLeft);
        count->setPosition(kCountX[kind], H - 424);
        addChild(count, 3);
        countLabels_[kind] = count;

        // The order of the faces fixes their indexes: "use" has to stand at kUseFace and "cancel"
        // at kCancelFace, which useButton and showMachineState rely on.
        auto* item =
            engine::MenuItemToggle::create(this, &BoosterUseLayer::useButton,
                                           {toggleFace("use@2x.png"), toggleFace("cancel@2x.png")});
        item->setAnchorPoint(kTopLeft);
        item->setPosition(0, 0);
        engine::Menu* menu = engine::Menu::create(item);
        menu->setPosition(kToggleX[kind], H - 324);
        // The tag is how useButton learns the kind: it subtracts kFirstToggleTag again, so the
        // third toggle gives 2.
        addChild(menu, 0, kFirstToggleTag + kind);
        toggleMenus_[kind] = menu;
    }
    // Needs all the toggles in place, since it reaches them through toggleMenus_.
    showMachineState();
    return true;
}

// The toggle is its menu's only child. An index out of range or a menu not yet made gives null,
// which callers have to test.
engine::MenuItemToggle* BoosterUseLayer::toggle(int kind) const {
    if (kind < 0 || kind >= kKinds || !toggleMenus_[kind] ||
        toggleMenus_[kind]->getChildren().empty()) {
        return nullptr;
    }
    return dynamic_cast<engine::MenuItemToggle*>(toggleMenus_[kind]->getChildren().front().get());
}

engine::Label* BoosterUseLayer::countLabel(int kind) const {
    return kind >= 0 && kind < kKinds ? countLabels_[kind] : nullptr;
}

void BoosterUseLayer::showMachineState() {
    // The toggles show the machine as it is: "cancel" only on the kind that is switched on now.
    Reelvane* machine = gameLayer_ ? gameLayer_->getReelvane() : nullptr;
    for (int kind = 0; kind < kKinds; ++kind) {
        // The type alone does not tell, because it keeps its value after a booster is switched
        // off. Without a machine every toggle shows "use".
        const bool on = machine && machine->getBoosterEnable() &&
                        machine->getBoosterType() == boosterTypeOf(kind);
        if (engine::MenuItemToggle* item = toggle(kind))
            item->setSelectedIndex(on ? kCancelFace : kUseFace);
    }
}

void BoosterUseLayer::useButton(engine::Ref* sender) {
    ResourcesManager::sharedResourcesManager()->playEffect(kButtonSound);
    auto* item = dynamic_cast<engine::MenuItemToggle*>(sender);
    engine::Node* menu = item ? item->getParent() : nullptr;
    // The sender is the item but the tag sits on its menu. A sender that is no toggle, or has no
    // menu, becomes -1 and is turned away below.
    const int kind = menu ? menu->getTag() - kFirstToggleTag : -1;
    if (kind < 0 || kind >= kKinds) return;
    Reelvane* machine = gameLayer_ ? gameLayer_->getReelvane() : nullptr;
    SlotController* controls = gameLayer_ ? gameLayer_->getUIController() : nullptr;
    if (!machine || !controls) return;

    // The toggle has already moved to its next face when this runs, so "use" showing now means
    // that the player pressed "cancel".
    if (item->getSelectedIndex() == kUseFace) {
        // Switched off: the type keeps its value.
        machine->setBoosterEnable(false);
        controls->showDialogMoveOut();
    } else if (const int balance = balanceOf(kind); balance >= 1) {
        // The machine holds a single type, so switching on a second kind replaces the first, and
        // showMachineState then returns the first one's toggle to "use".
        machine->setBoosterEnable(true);
        machine->setBoosterType(boosterTypeOf(kind));
        // A banner already out is given the new kind and count in place; only a hidden one is
        // moved in.
        if (controls->isDialogAlreadyShow()) {
            controls->showDialogWith(bannerOf(kind), balanceOf(kind));
        } else {
            controls->showDialogMoveInWith(bannerOf(kind), balanceOf(kind));
        }
    }
    // A kind without boosters changes nothing, and its toggle returns to "use" at once.
    showMachineState();
}

void BoosterUseLayer::closeView(engine::Ref*) {
    ResourcesManager::sharedResourcesManager()->playEffect(kButtonSound);
    // Done before popScene, which may release this dialog, so that the game does not go on naming
    // a closed one.
    Game::sharedGame()->setCurBoosterUseLayer(nullptr);
    engine::Director::shared().popScene();
}

void BoosterUseLayer::addBooster(engine::Ref*) {
    ResourcesManager::sharedResourcesManager()->playEffect(kButtonSound);
    // The dialog is neither closed nor unregistered here; when the player comes back to it,
    // onBecameVisible reads the counts again.
    openShop(kShopBoosterPage);
}

void BoosterUseLayer::refreshLabels() {
    for (int kind = 0; kind < kKinds; ++kind) {
        if (!countLabels_[kind]) continue;
        NumberFormat::setFitted(countLabels_[kind], balanceOf(kind));
    }
}

// Balances may have changed while another scene covered the dialog, so the counts written at
// creation cannot be relied on.
void BoosterUseLayer::onBecameVisible() {
    engine::Layer::onBecameVisible();
    refreshLabels();
}
