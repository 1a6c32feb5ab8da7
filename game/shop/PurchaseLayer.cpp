/*
 * The shop is built from fixed tables: a row or column index becomes a menu tag, and a press turns
 * the tag back into the index and then into a product id for the host's store. The tabs, close and
 * free-coins buttons belong to the shop itself, while the two page layers are emptied and refilled
 * each time they are shown. Nothing here changes a balance; a PurchaseConfirmation child notices
 * when one rises. Buying also depends on onBecameVisible(), which starts the short delay before
 * the buy buttons respond.
 */
#include "game/shop/PurchaseLayer.h"

#include <cstdio>
#include <cstdlib>

#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/WeakCallback.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/context/GameContext.h"
#include "game/host/HostItems.h"
#include "game/host/HostStore.h"
#include "game/player/NumberFormat.h"
#include "game/resources/ResourcesManager.h"
#include "game/shop/PurchaseConfirmation.h"
#include "game/ui/OfferWallNote.h"
#include "game/ui/ScreenParts.h"

using engine::HAlign;
using engine::Label;
using engine::Menu;
using engine::MenuItemSprite;
using engine::Point;
using engine::Sprite;

namespace {
constexpr engine::Point kOfferWallNoteAt{350, 627};
struct StoreOpenedSlot {
    bool opened = false;
};
}  // namespace

// A view onto the game context: it is false again after a reset.
bool& PurchaseLayer::isStoreOpened = gameContext().get<StoreOpenedSlot>().opened;

namespace {

// The tables measure y downwards from the top edge while the engine's y grows upwards, so
// positions are written as kTopY minus the offset.
constexpr float kTopY = ScreenParts::kDesignHeight;
constexpr engine::Color3B kCoinTextColor{111, 42, 149};

struct CoinPack {
    // Appended to kProductPrefix to form the product id, so it has to match a product the host's
    // store knows.
    const char* suffix;
    double base;
    const char* badge;
    // Stored, not computed: 14000 with the 30 percent badge is 18200. A change to the base or the
    // badge needs a new total here.
    double total;
    // Display text only; buyCoins() passes nothing but the product id to the store.
    const char* price;
    float buttonY, baseY, badgeY, equalsY, totalY;  // below the top edge
};

// Top to bottom; the total is the base plus the badge's percentage.
constexpr CoinPack kCoinPacks[] = {
    {".coins6", 250000, "100free@2x.png", 500000, "$49.99", 102, 128, 102, 96, 104},
    {".coins5", 100000, "80free@2x.png", 180000, "$19.99", 184, 210, 188, 178, 186},
    {".coins4", 30000, "50free@2x.png", 45000, "$9.99", 264, 292, 266, 262, 268},
    {".coins3", 14000, "30free@2x.png", 18200, "$4.99", 350, 376, 350, 344, 352},
    {".coins2", 6000, "20free@2x.png", 7200, "$2.99", 432, 456, 428, 424, 432},
    {".coins1", 2000, "10free@2x.png", 2200, "$0.99", 514, 542, 516, 512, 518},
};

// Local to this file. The header game/slot/BoosterKinds.h has a global BoosterKind and
// kBoosterKinds with other fields; if it were included here, the plain names would be ambiguous.
struct BoosterKind {
    int multiplier;
    const char* image;
    const char* darkImage;
    float y;                // below the top edge
    // Without a dollar sign, because the separate "ONLY$" label beside each price supplies it.
    const char* prices[4];  // 10, 50, 100, 200 boosters
};

// The index is both the BuyBoosterType value and the offset from kFirstBoosterKindTag, so rows
// cannot be reordered without changing those too.
constexpr BoosterKind kBoosterKinds[] = {
    {2, "x2@2x.png", "x2dark@2x.png", 124, {"0.99", "2.99", "4.99", "7.99"}},
    {3, "x3@2x.png", "x3dark@2x.png", 240, {"1.99", "5.99", "9.99", "14.99"}},
    {5, "x5@2x.png", "x5dark@2x.png", 356, {"2.99", "8.99", "14.99", "24.99"}},
    {10, "x10@2x.png", "x10dark@2x.png", 470, {"4.99", "14.99", "24.99", "39.99"}},
};

struct BoosterPack {
    int quantity{};
    Point only, price, caption, button;  // y below the top edge
    const char* captionText{};
};

// The index selects the column in BoosterKind::prices and the offset from kFirstBoosterBuyTag; the
// quantities must also agree with the switch in buyBoosters(), which does not read this table.
constexpr BoosterPack kBoosterPacks[] = {
    {10, {310, 140}, {416, 140}, {184, 190}, {294, 276}, "10\nBOOSTERS"},
    {50, {632, 140}, {738, 140}, {506, 190}, {616, 276}, "50\nBOOSTERS"},
    {100, {310, 364}, {416, 362}, {184, 414}, {294, 502}, "100\nBOOSTERS"},
    {200, {632, 364}, {738, 362}, {506, 414}, {616, 502}, "200\nBOOSTERS"},
};

// A coin row's BUY button as the background draws it: 120 x 50, centred at x 790, its centre
// 38 below the row's top.
constexpr engine::Rect kBuyArea{0, 0, 120, 50};
constexpr float kBuyCentreX = 790;
constexpr float kBuyBelowRowTop = 38;

Point fromTop(Point p) { return {p.x, kTopY - p.y}; }

Label* addLabel(engine::Node* parent, const std::string& text, float size, engine::Size box,
                HAlign align, Point topLeft, engine::Color3B color = engine::colors::kWhite) {
    Label* label = ScreenParts::label(text, size, box, align);
    label->setColor(color);
    ScreenParts::placeTopLeft(label, topLeft);
    parent->addChild(label, 3);
    return label;
}

void addBackground(engine::Node* page, const char* file) {
    Sprite* background = Sprite::create(file);
    background->setAnchorPoint({0, 0});
    background->setPosition(40, 30);
    page->addChild(background, 2);
}

// The tag of the menu that holds the pressed item.
int menuTagOf(engine::Ref* sender) {
    // Callbacks receive the menu item, but the identifying tag sits on the menu around it, hence
    // the step to the parent.
    auto* item = dynamic_cast<engine::Node*>(sender);
    engine::Node* menu = item ? item->getParent() : nullptr;
    return menu ? menu->getTag() : engine::Node::kInvalidTag;
}

void clickSound() { ResourcesManager::sharedResourcesManager()->playEffect("ButtonNormal.wav"); }

}  // namespace

engine::Scene* PurchaseLayer::scene(int page) {
    engine::Scene* scene = engine::Scene::create();
    if (PurchaseLayer* shop = createWithViewType(page)) scene->addChild(shop);
    return scene;
}

PurchaseLayer* PurchaseLayer::createWithViewType(int page) {
    return engine::autoreleased(
        engine::create<PurchaseLayer>(&PurchaseLayer::initWithViewType, page));
}

bool PurchaseLayer::initWithViewType(int page) {
    if (!Layer::init()) return false;
    closing_ = false;

    auto tab = [this](const char* file, int tag, float x) {
        Menu* menu = ScreenParts::imageButton(
            file, "", "", engine::weakCallback(this, &PurchaseLayer::changeView), {x, kTopY - 24});
        menu->setTag(tag);
        // The item has a tag of its own, separate from the menu's tag that changeView() reads.
        ScreenParts::itemOf(menu)->setTag(kItemTag);
        addChild(menu, 2);
        return menu;
    };
    coinTab_ = tab("coins.png", kCoinTabTag, 64);
    boosterTab_ = tab("boosters@2x.png", kBoosterTabTag, 354);

    addChild(ScreenParts::imageButton("close@2x.png", "", "",
                                      engine::weakCallback(this, &PurchaseLayer::closeView),
                                      {888, kTopY - 50}),
             3);
    Menu* freeCoins = ScreenParts::imageButton(
        "FREECOINS@2x.png", "", "", engine::weakCallback(this, &PurchaseLayer::getFreeCoins),
        {656, kTopY - 2});
    freeCoins->setName("freeCoinsButton");
    addChild(freeCoins, 3);

    // Both holders must exist before showPage() below, which adds nothing when the layer to show
    // is null. The RefPtr members keep them alive while they are detached from the shop.
    setCoinView(Layer::create());
    setBoosterView(Layer::create());
    setCurBoosterType(kBuyBooster2x);

    // Any value other than kBoosterView opens the coin page, so currentView_ holds one of the two
    // pages from here on.
    currentView_ = page == kBoosterView ? kBoosterView : kCoinView;
    markTabs();
    showPage(currentView_);
    // The watcher puts its dialog on its parent, so as a child of the shop it covers whichever
    // page is shown.
    addChild(PurchaseConfirmation::create());
    return true;
}

// The tab of the page shown has its plain image, the other one its tinted image.
void PurchaseLayer::markTabs() {
    struct Tab {
        Menu* menu;
        const char* file;
        int page;
    };
    for (const Tab& tab : {Tab{coinTab_, "coins.png", kCoinView},
                           Tab{boosterTab_, "boosters@2x.png", kBoosterView}}) {
        auto* item = dynamic_cast<MenuItemSprite*>(ScreenParts::itemOf(tab.menu));
        if (!item) continue;
        // The image is replaced inside the existing item, so the tab's menu, tag and callback stay
        // in place. currentView_ must already name the new page when this runs.
        item->setNormalImage(tab.page == currentView_ ? Sprite::create(tab.file)
                                                      : ScreenParts::tintedSprite(tab.file));
    }
}

// Rebuilds the requested page from nothing, even if it was shown before. The holder layer is
// reused; only its contents are new.
void PurchaseLayer::showPage(int page) {
    engine::Layer* shown = page == kBoosterView ? getBoosterView() : getCoinView();
    engine::Layer* hidden = page == kBoosterView ? getCoinView() : getBoosterView();
    if (hidden && hidden->getParent() == this) removeChild(hidden, true);
    if (!shown) return;
    // When the page is already attached it is taken off first, so the addChild() at the end gets a
    // layer without a parent.
    if (shown->getParent() == this) removeChild(shown, true);
    shown->removeAllChildren();
    // These are plain pointers to nodes of the booster page, which removeAllChildren() may just
    // have released. They stay null while the coin page is shown, and the methods using them check
    // for that.
    for (auto& menu : boosterKindMenus_) menu = nullptr;
    for (auto& label : priceLabels_) label = nullptr;
    if (page == kBoosterView) {
        fillBoosterPage(shown);
    } else {
        fillCoinPage(shown);
    }
    addChild(shown, 2, kPageTag);
}

void PurchaseLayer::fillCoinPage(engine::Layer* page) {
    addBackground(page, "buycoinbackground.png");
    for (int row = 0; row < 6; ++row) {
        // Row 0 is the top row, the largest pack.
        const CoinPack& pack = kCoinPacks[row];
        // Only the row's BUY (drawn on the background) buys: the rest of the row takes no tap.
        Menu* buy = ScreenParts::spriteButton(
            Sprite::create("transparentBt.png", kBuyArea),
            Sprite::create("transparentBt.png", kBuyArea), nullptr,
            engine::weakCallback(this, &PurchaseLayer::buyCoins),
            {kBuyCentreX, kTopY - pack.buttonY - kBuyBelowRowTop}, {0.5f, 0.5f});
        // Tags count down the screen while the suffixes count up: row 0 gets 601 and sells
        // ".coins6", row 5 gets 606 and sells ".coins1".
        buy->setTag(kFirstCoinPackTag + row);
        page->addChild(buy, 3);

        // The box starts off screen at -184 and is 450 wide, so the right-aligned text ends at x
        // 266, just before the badge at 282.
        addLabel(page, NumberFormat::grouped(pack.base) + "+", 28, {450, 60}, HAlign::Right,
                 {-184, kTopY - pack.baseY}, kCoinTextColor);
        Sprite* badge = Sprite::create(pack.badge);
        ScreenParts::placeTopLeft(badge, {282, kTopY - pack.badgeY});
        page->addChild(badge, 3);
        addLabel(page, "=", 50, {60, 60}, HAlign::Center, {400, kTopY - pack.equalsY},
                 kCoinTextColor);
        addLabel(page, NumberFormat::grouped(pack.total), 44, {900, 60}, HAlign::Left,
                 {486, kTopY - pack.totalY}, kCoinTextColor);
        // What the pack costs, at the row's right end beside the total's lower half: clear of the
        // total, the buy button and the row's border.
        Label* price = addLabel(page, pack.price, 22, {130, 26}, HAlign::Right,
                                {600, kTopY - pack.totalY - 30}, kCoinTextColor);
        price->setName("coinPackPrice");
    }
}

void PurchaseLayer::fillBoosterPage(engine::Layer* page) {
    addBackground(page, "buyboosterbackground.png");
    for (int kind = 0; kind < 4; ++kind) {
        const BoosterKind& booster = kBoosterKinds[kind];
        Menu* menu = ScreenParts::spriteButton(
            Sprite::create(booster.image), Sprite::create(booster.darkImage),
            Sprite::create(booster.darkImage),
            engine::weakCallback(this, &PurchaseLayer::boosterButtonClicked),
            {80, kTopY - booster.y});
        menu->setTag(kFirstBoosterKindTag + kind);
        // setMenuIsSelected() looks the item up by this tag; without it the button would never
        // change its image.
        ScreenParts::itemOf(menu)->setTag(kItemTag);
        page->addChild(menu, 3);
        boosterKindMenus_[kind] = menu;
    }
    Sprite* choice = Sprite::create("boosterbuychoice@2x.png");
    ScreenParts::placeTopLeft(choice, {232, kTopY - 122});
    page->addChild(choice, 3);

    for (int i = 0; i < 4; ++i) {
        const BoosterPack& pack = kBoosterPacks[i];
        addLabel(page, "ONLY$", 32, {225, 40}, HAlign::Left, fromTop(pack.only));
        // Created empty; the price text arrives with the changeBoosterView() call at the end.
        priceLabels_[i] = addLabel(page, "", 32, {225, 40}, HAlign::Left, fromTop(pack.price));
        addLabel(page, pack.captionText, 32, {450, 60}, HAlign::Center, fromTop(pack.caption),
                 engine::colors::kYellow);
        Menu* buy = ScreenParts::imageButton(
            "boosterbuybutton@2x.png", "", "",
            engine::weakCallback(this, &PurchaseLayer::buyBoosters), fromTop(pack.button));
        buy->setTag(kFirstBoosterBuyTag + i);
        page->addChild(buy, 3);
    }
    // Has to come last, since it works on the menus and labels stored above. Using the stored kind
    // brings back the player's choice after a visit to the coin page.
    changeBoosterView(getCurBoosterType());
}

// Gives nullptr for an index outside 0 ... 3, and also while the coin page is shown.
engine::Label* PurchaseLayer::getPriceLabel(int index) const {
    return index >= 0 && index < 4 ? priceLabels_[index] : nullptr;
}

// A press on the tab of the page already shown returns early, so nothing is rebuilt. The tabs are
// children of the shop and not of a page, so the pressed menu outlives the rebuild.
void PurchaseLayer::changeView(engine::Ref* sender) {
    const int tag = menuTagOf(sender);
    if (tag == kCoinTabTag && currentView_ == kBoosterView) {
        currentView_ = kCoinView;
    } else if (tag == kBoosterTabTag && currentView_ == kCoinView) {
        currentView_ = kBoosterView;
    } else {
        return;
    }
    showPage(currentView_);
    markTabs();
}

void PurchaseLayer::closeView(engine::Ref*) {
    // Without this guard a second press during the exit would pop the screen underneath the shop
    // as well.
    if (closing_) return;
    closing_ = true;
    clickSound();
    engine::Director::shared().popScene();
}

void PurchaseLayer::getFreeCoins(engine::Ref*) {
    clickSound();
    // A store whose offer wall pays only so often says when it pays again.
    if (const long long seconds = OfferWallNote::secondsUntilItPays(); seconds > 0) {
        // In the dark band above the tabs, left of the free-coins button: clear of the tabs and
        // the frame.
        OfferWallNote::show(this, seconds, kOfferWallNoteAt, 4);
        return;
    }
    HostStore::getTapjoyFreeCash();
}

void PurchaseLayer::getTapjoyFreeCoins() {
    clickSound();
    HostStore::getTapjoyFreeCash();
}

void PurchaseLayer::showTapjoyOffer() { HostStore::getTapjoyFreeCash(); }

bool PurchaseLayer::takesPurchases() const {
    return engine::Director::shared().getTotalTime() - shownAt_ + engine::kTimeEpsilon >=
           kPurchaseArmDelay;
}

void PurchaseLayer::buyCoins(engine::Ref* sender) {
    // Checked before the click sound, so a tap that comes too early is ignored silently.
    if (!takesPurchases()) return;
    clickSound();
    // Tag 603 gives row 2, the ".coins4" pack. The check below keeps a foreign tag from indexing
    // outside the table.
    const int row = menuTagOf(sender) - kFirstCoinPackTag;
    if (row < 0 || row >= 6) return;
    HostStore::buyCurrencyPack(productIdWithPrefix(kCoinPacks[row].suffix));
}

void PurchaseLayer::boosterButtonClicked(engine::Ref* sender) {
    clickSound();
    const int kind = menuTagOf(sender) - kFirstBoosterKindTag;
    // Pressing the kind already chosen only clicks; its images and prices are in place.
    if (kind < 0 || kind >= 4 || kind == getCurBoosterType()) return;
    changeBoosterView(kind);
}

// Combines the kind chosen on the left with the pack pressed: kind 2 and tag 703 give multiplier 5
// and quantity 100, so the suffix is ".x5boosters100".
void PurchaseLayer::buyBoosters(engine::Ref* sender) {
    if (!takesPurchases()) return;
    clickSound();
    const int kind = getCurBoosterType();
    const int multiplier = kind >= 0 && kind < 4 ? kBoosterKinds[kind].multiplier : 2;
    // The first pack, tag 701, has no case of its own and keeps this value.
    int quantity = 10;
    switch (menuTagOf(sender)) {
        case kFirstBoosterBuyTag + 1:
            quantity = 50;
            break;
        case kFirstBoosterBuyTag + 2:
            quantity = 100;
            break;
        case kFirstBoosterBuyTag + 3:
            quantity = 200;
            break;
        default:
            break;
    }
    // The longest suffix, ".x10boosters200", takes 15 characters and the terminator.
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".x%dboosters%d", multiplier, quantity);
    HostStore::buyCurrencyPack(productIdWithPrefix(suffix));
}

// Passes dark as true for the three kinds not chosen. On the coin page the menus and labels are
// null, so only the stored kind changes, and the next booster page opens with it.
void PurchaseLayer::changeBoosterView(int kind) {
    if (kind < 0 || kind >= 4) return;
    for (int other = 0; other < 4; ++other)
        setMenuIsSelected(boosterKindMenus_[other], other != kind);
    updateBoosterViewWithType(kind);
    setCurBoosterType(static_cast<BuyBoosterType>(kind));
}

void PurchaseLayer::updateBoosterViewWithType(int kind) {
    if (kind < 0 || kind >= 4) return;
    for (int i = 0; i < 4; ++i) {
        if (priceLabels_[i]) priceLabels_[i]->setString(kBoosterKinds[kind].prices[i]);
    }
}

void PurchaseLayer::setMenuIsSelected(Menu* menu, bool dark) {
    if (!menu) return;
    // The kind comes from the menu's own tag, so the result does not depend on which kind is
    // currently stored.
    const int kind = menu->getTag() - kFirstBoosterKindTag;
    if (kind < 0 || kind >= 4) return;
    auto* item = dynamic_cast<MenuItemSprite*>(menu->getChildByTag(kItemTag));
    if (!item) return;
    item->setNormalImage(
        Sprite::create(dark ? kBoosterKinds[kind].darkImage : kBoosterKinds[kind].image));
}

std::string PurchaseLayer::productIdWithPrefix(const std::string& suffix) {
    // No separator is inserted, so the suffix must bring its leading dot.
    return kProductPrefix + suffix;
}

void PurchaseLayer::onBecameVisible() {
    Layer::onBecameVisible();
    // Set before the early return below, so that every appearance restarts the purchase delay, not
    // just the first one.
    shownAt_ = engine::Director::shared().getTotalTime();
    if (isStoreOpened) return;
    isStoreOpened = true;
    HostStore::storeOpening();
}
