/*
 * While its node is running, this code reads the player's coins and four booster balances on each
 * update and compares them with the values of the update before. A rise puts a dialog with the new
 * balance on the parent node, not on the watcher itself, so the watcher must be a child of the
 * screen it reports on. The snapshot in last_ is the only state, and it is taken afresh on every
 * enter.
 */
#include "game/shop/PurchaseConfirmation.h"

#include <string>

#include "engine/base/WeakCallback.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "game/player/Game.h"
#include "game/player/NumberFormat.h"
#include "game/resources/ResourcesManager.h"
#include "game/ui/ScreenParts.h"

namespace {

// Indexed by booster kind 0 ... 3, so the order must match slots 1 ... 4 of balances().
constexpr const char* kBoosterNames[] = {"2\u00d7", "3\u00d7", "5\u00d7", "10\u00d7"};

// The dialog: a shade that takes every touch, the panel, the message and OK.
class ConfirmationDialog : public engine::LayerColor {
  public:
    bool init(const std::string& text) {
        const engine::Size win = engine::Director::shared().getWinSize();
        if (!initWithColor({0, 0, 0, 150}, win.width, win.height)) return false;
        setName("purchaseConfirmation");
        ScreenParts::setUpDialog(this);
        engine::Sprite* panel = engine::Sprite::create("PurchaseDonePanel@2x.png");
        panel->setPosition(480, 330);
        addChild(panel, -1);
        engine::Label* label = ScreenParts::label(text, 30, {440, 90});
        label->setName("message");
        label->setPosition(480, 320);
        addChild(label);
        engine::Menu* ok = ScreenParts::tintedButton(
            "OKButton@2x.png",
            engine::weakCallback(this,
                                 [this](engine::Ref*) {
                                     ResourcesManager::sharedResourcesManager()->playEffect(
                                         "ButtonNormal.wav");
                                     removeFromParentAndCleanup(true);
                                 }),
            {480, 238}, {0.5f, 0.5f});
        ok->setName("okButton");
        addChild(ok);
        return true;
    }
    bool onTouchBegan(engine::Touch*) override { return true; }
};

}  // namespace

PurchaseConfirmation* PurchaseConfirmation::create() {
    return engine::createAutoreleased<PurchaseConfirmation>();
}

bool PurchaseConfirmation::init() {
    if (!engine::Node::init()) return false;
    setName("purchaseWatch");
    last_ = balances();
    return true;
}

void PurchaseConfirmation::onEnter() {
    engine::Node::onEnter();
    // Whatever changed while the shop was covered is not this shop's purchase.
    last_ = balances();
    scheduleUpdate();
}

// Slot 0 holds the coins and slots 1 ... 4 the boosters; update() relies on this order when it
// subtracts 1 to get the kind.
std::array<double, 5> PurchaseConfirmation::balances() {
    User* user = Game::sharedGame()->getUser();
    return {user->getUserCoins(), static_cast<double>(user->getBooster2x()),
            static_cast<double>(user->getBooster3x()), static_cast<double>(user->getBooster5x()),
            static_cast<double>(user->getBooster10x())};
}

std::string PurchaseConfirmation::message(int kind, double balance) {
    if (kind < 0) return "Your coins: " + NumberFormat::grouped(balance);
    return std::string("Your ") + kBoosterNames[kind] +
           " boosters: " + NumberFormat::grouped(balance);
}

void PurchaseConfirmation::update(float) {
    const std::array<double, 5> now = balances();
    for (std::size_t i = 0; i < now.size(); ++i) {
        // Only a rise counts; spending merely lowers the baseline. If the 3x boosters go from 2 to
        // 12, i is 2, the kind is 1 and the text reads "Your 3× boosters: 12".
        if (now[i] > last_[i]) {
            show(static_cast<int>(i) - 1, now[i]);
            // One dialog per update: if coins and boosters rise together, the coins are announced
            // and the other rise goes into the baseline below.
            break;
        }
    }
    last_ = now;
}

void PurchaseConfirmation::show(int kind, double balance) {
    engine::Node* shop = getParent();
    if (!shop) return;
    // A dialog still open is replaced, so a second rise before OK shows the newer balance instead
    // of stacking two shades.
    if (engine::Node* old = shop->getChildByName("purchaseConfirmation"))
        old->removeFromParentAndCleanup(true);
    auto* dialog = engine::createAutoreleased<ConfirmationDialog>(message(kind, balance));
    if (dialog) shop->addChild(dialog, kZOrder);
}
