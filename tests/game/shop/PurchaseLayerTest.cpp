// The shop on the test stage: its two pages, the product ids it hands to the host's store, the
// first opening of the process and the closing guard.

#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/shop/PurchaseLayer.h"
#include "tests/game/lobby/LobbyFixture.h"

namespace {

// Drives the shop with taps and reads the outcome from the recording host. Its helpers look the
// shop up on the stage each time instead of keeping a pointer, since tests close and reopen it.
class PurchaseLayerTest : public lobbytest::LobbyTest {
  protected:
    /// A screen below, and the shop pushed over it on a page.
    PurchaseLayer* openShop(int page) {
        // A screen is started only when none is running, so a test can supply its own and a second
        // opening keeps the one below.
        if (!engine::Director::shared().getRunningScene()) stage.run(engine::Scene::create());
        engine::Director::shared().pushScene(PurchaseLayer::scene(page));
        stage.advanceFrames(1);
        // Buy buttons ignore taps until this delay has passed; without the wait, every purchase
        // test would record nothing.
        stage.advance(PurchaseLayer::kPurchaseArmDelay);
        return shop();
    }
    // Null once the shop has been closed, so helpers that go through it, such as page() and
    // prices(), need it open.
    PurchaseLayer* shop() const { return stage.findByType<PurchaseLayer>(); }
    engine::Node* page() const { return shop()->getChildByTag(PurchaseLayer::kPageTag); }
    /// The normal image of the item of a menu.
    static std::string imageOf(engine::Node* menu) {
        // The grey of 180 in each channel marks the tab that is not chosen; adding \" tinted\" to
        // the name lets one string check both the picture and its state.
        auto* item = dynamic_cast<engine::MenuItemSprite*>(lobbytest::itemOf(menu));
        auto* sprite = item ? dynamic_cast<engine::Sprite*>(item->getNormalImage()) : nullptr;
        if (!sprite) return "<none>";
        return sprite->textureName() +
               (sprite->getColor() == engine::Color3B{180, 180, 180} ? " tinted" : "");
    }
    std::vector<std::string> prices() const {
        std::vector<std::string> all;
        all.reserve(4);
        for (int i = 0; i < 4; ++i) all.push_back(shop()->getPriceLabel(i)->getString());
        return all;
    }
    // The product ids in the order they were bought since the last clearCalls(); other calls to
    // the host are skipped.
    std::vector<std::string> purchases() const {
        std::vector<std::string> ids;
        for (const auto& call : host->calls())
            if (call.name == "buyCurrencyPack") ids.push_back(call.argument);
        return ids;
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so a missing menu is
    // reported and the test goes on.
    void tapMenu(int tag) {
        engine::Node* menu = stage.findByTag(tag);
        ASSERT_NE(menu, nullptr) << tag;
        tapOn(lobbytest::itemOf(menu));
    }
};

// Tags 601 to 606 run down the page while the pack numbers run the other way: the row with tag 603
// sells coins4. The largest pack is therefore at the top and the smallest at the bottom.
TEST_F(PurchaseLayerTest, TheCoinRowsSendTheirPacksTopToBottom) {
    ASSERT_NE(openShop(kCoinView), nullptr);
    EXPECT_EQ(imageOf(stage.findByTag(PurchaseLayer::kCoinTabTag)), "coins.png");
    EXPECT_EQ(imageOf(stage.findByTag(PurchaseLayer::kBoosterTabTag)), "boosters@2x.png tinted");
    stage.audio().clear();
    for (int tag = 601; tag <= 606; ++tag) tapMenu(tag);
    const std::vector<std::string> expected = {
        "com.vantorsoft.luckburrow.coins6", "com.vantorsoft.luckburrow.coins5",
        "com.vantorsoft.luckburrow.coins4", "com.vantorsoft.luckburrow.coins3",
        "com.vantorsoft.luckburrow.coins2", "com.vantorsoft.luckburrow.coins1"};
    EXPECT_EQ(purchases(), expected);
    EXPECT_EQ(stage.audio().count("playEffect", "ButtonNormal.wav"), 6u);
    for (const char* text : {"250,000+", "500,000", "2,000+", "2,200", "$49.99", "$0.99"}) {
        EXPECT_NE(stage.findIf<engine::Label>(
                      [text](engine::Label* l) { return l->getString() == text; }),
                  nullptr)
            << text;
    }
}

// Taps at points on the stage instead of on a menu item, which would hit its target by
// construction. This way the touch area itself is tested, and a button reaching over its row's
// picture or total would show up as a purchase.
TEST_F(PurchaseLayerTest, OnlyARowsBuyButtonBuys) {
    ASSERT_NE(openShop(kCoinView), nullptr);
    struct Case {
        const char* where{};
        engine::Point at;
        const char* bought{};  // nullptr: nothing
    };
    const Case cases[] = {
        {"the top row's coin picture", {95, 495}, nullptr},
        {"the fourth row's coin picture", {95, 250}, nullptr},
        {"the top row's badge", {336, 508}, nullptr},
        {"the top row's total", {575, 505}, nullptr},
        {"between the second row's total and its BUY", {700, 420}, nullptr},
        {"the top row's BUY", {790, 502}, "com.vantorsoft.luckburrow.coins6"},
        {"the bottom row's BUY", {790, 88}, "com.vantorsoft.luckburrow.coins1"},
    };
    for (const Case& c : cases) {
        // The recorded calls are cleared for each point, so a purchase is charged to the tap that
        // caused it.
        host->clearCalls();
        stage.tap(c.at);
        if (c.bought)
            EXPECT_EQ(purchases(), std::vector<std::string>{c.bought}) << c.where;
        else
            EXPECT_EQ(purchases(), std::vector<std::string>{}) << c.where;
    }
}

// Opens the shop by hand, because openShop() would wait the delay out. The taps come one frame
// after opening, 0.3 s later and another 0.1 s later; only the last one may buy, so a single
// purchase is recorded.
TEST_F(PurchaseLayerTest, ABuyButtonTakesNoTapInTheShopsFirstFourTenthsOfASecond) {
    for (int page : {kCoinView, kBoosterView}) {
        SCOPED_TRACE(page);
        host->clearCalls();
        stage.run(engine::Scene::create());
        engine::Director::shared().pushScene(PurchaseLayer::scene(page));
        stage.advanceFrames(1);
        // One buy button from each page: a coin row, or the second quantity of the booster page.
        const int buy = page == kCoinView ? 603 : 702;
        tapMenu(buy);  // the tap that was aimed at the screen below
        stage.advance(0.3);
        tapMenu(buy);
        EXPECT_EQ(purchases(), std::vector<std::string>{});
        stage.advance(0.1);
        tapMenu(buy);
        EXPECT_EQ(purchases().size(), 1u);
    }
}

// The chosen kind shows its lit picture and the other three their dark ones; x2 is chosen without
// a tap.
TEST_F(PurchaseLayerTest, TheBoosterPageOpensOnX2WithItsPrices) {
    ASSERT_NE(openShop(kBoosterView), nullptr);
    EXPECT_EQ(shop()->getCurBoosterType(), kBuyBooster2x);
    EXPECT_EQ(imageOf(stage.findByTag(801)), "x2@2x.png");
    EXPECT_EQ(imageOf(stage.findByTag(802)), "x3dark@2x.png");
    EXPECT_EQ(imageOf(stage.findByTag(803)), "x5dark@2x.png");
    EXPECT_EQ(imageOf(stage.findByTag(804)), "x10dark@2x.png");
    EXPECT_EQ(prices(), (std::vector<std::string>{"0.99", "2.99", "4.99", "7.99"}));
    EXPECT_EQ(imageOf(stage.findByTag(PurchaseLayer::kCoinTabTag)), "coins.png tinted");
}

// Kind and quantity are separate choices: 801 to 804 pick the kind, 701 to 704 buy 10, 50, 100 or
// 200 of it. With x10 chosen, 703 buys 100 and 701 buys 10; after 802 the kind is x3, so 704 buys
// 200 of those.
TEST_F(PurchaseLayerTest, ChoosingAKindChangesThePricesAndThePackBought) {
    ASSERT_NE(openShop(kBoosterView), nullptr);
    tapMenu(804);
    EXPECT_EQ(shop()->getCurBoosterType(), kBuyBooster10x);
    EXPECT_EQ(imageOf(stage.findByTag(804)), "x10@2x.png");
    EXPECT_EQ(imageOf(stage.findByTag(801)), "x2dark@2x.png");
    EXPECT_EQ(prices(), (std::vector<std::string>{"4.99", "14.99", "24.99", "39.99"}));
    tapMenu(703);
    tapMenu(701);
    tapMenu(802);
    tapMenu(704);
    EXPECT_EQ(purchases(), (std::vector<std::string>{"com.vantorsoft.luckburrow.x10boosters100",
                                                     "com.vantorsoft.luckburrow.x10boosters10",
                                                     "com.vantorsoft.luckburrow.x3boosters200"}));
}

// Goes through all 4 * 4 pairs and builds each expected id from its multiplier and quantity. The
// ids come in kind order, so index 9 is 2 * 4 + 1: the third kind, x5, with the second quantity,
// 50.
TEST_F(PurchaseLayerTest, EveryKindAndQuantityNamesItsPack) {
    ASSERT_NE(openShop(kBoosterView), nullptr);
    const int multipliers[] = {2, 3, 5, 10};
    const int quantities[] = {10, 50, 100, 200};
    std::vector<std::string> expected;
    for (int kind = 0; kind < 4; ++kind) {
        shop()->changeBoosterView(kind);
        for (int i = 0; i < 4; ++i) {
            tapMenu(701 + i);
            expected.push_back("com.vantorsoft.luckburrow.x" + std::to_string(multipliers[kind]) +
                               "boosters" + std::to_string(quantities[i]));
        }
    }
    EXPECT_EQ(purchases(), expected);
    EXPECT_EQ(purchases()[9], "com.vantorsoft.luckburrow.x5boosters50");
}

// Choosing the current kind still makes the click sound but leaves the prices alone. A kind
// outside 0 to 3 is ignored, so the earlier choice stands.
TEST_F(PurchaseLayerTest, PressingTheChosenKindAgainOnlyClicks) {
    ASSERT_NE(openShop(kBoosterView), nullptr);
    stage.audio().clear();
    tapMenu(801);
    EXPECT_EQ(stage.audio().count("playEffect", "ButtonNormal.wav"), 1u);
    EXPECT_EQ(prices(), (std::vector<std::string>{"0.99", "2.99", "4.99", "7.99"}));
    shop()->changeBoosterView(7);  // no such kind: nothing changes
    EXPECT_EQ(shop()->getCurBoosterType(), kBuyBooster2x);
}

TEST_F(PurchaseLayerTest, SwitchingPagesShowsOneSetOfThePageAndOnlyItsButtonsRespond) {
    ASSERT_NE(openShop(kCoinView), nullptr);
    // The kind is set to x5 while the coin page is showing, so the booster page must remember it
    // while hidden and through the switches below.
    shop()->changeBoosterView(2);
    tapMenu(PurchaseLayer::kBoosterTabTag);
    EXPECT_EQ(shop()->getCurrentView(), kBoosterView);
    tapMenu(PurchaseLayer::kCoinTabTag);
    tapMenu(PurchaseLayer::kCoinTabTag);  // the page already shown: nothing
    EXPECT_EQ(shop()->getCurrentView(), kCoinView);
    EXPECT_EQ(imageOf(stage.findByTag(PurchaseLayer::kCoinTabTag)), "coins.png");
    EXPECT_EQ(imageOf(stage.findByTag(PurchaseLayer::kBoosterTabTag)), "boosters@2x.png tinted");

    // The hidden page still exists but has no parent, so its buttons cannot be found on the stage
    // or tapped.
    EXPECT_EQ(shop()->getBoosterView()->getParent(), nullptr);
    ASSERT_EQ(page(), shop()->getCoinView());
    int rows = 0;
    // Adds 1 for each child with a row's tag. A page filled again on every visit would give 12
    // instead of 6.
    for (const auto& child : page()->getChildren())
        rows += child->getTag() >= 601 && child->getTag() <= 606;
    EXPECT_EQ(rows, 6) << "one set of rows";
    EXPECT_EQ(stage.findByTag(701), nullptr);

    tapMenu(PurchaseLayer::kBoosterTabTag);
    EXPECT_EQ(shop()->getCurBoosterType(), kBuyBooster5x) << "the chosen kind survives the switch";
    EXPECT_EQ(prices()[0], "2.99");
    int kinds = 0;
    for (const auto& child : page()->getChildren())
        kinds += child->getTag() >= 801 && child->getTag() <= 804;
    EXPECT_EQ(kinds, 4);
    tapOn(lobbytest::itemOf(stage.findByTag(702)));
    EXPECT_EQ(purchases(), (std::vector<std::string>{"com.vantorsoft.luckburrow.x5boosters50"}));
}

// isStoreOpened belongs to the class and not to one shop, so it outlasts the closed layer and the
// second opening does not tell the store again.
TEST_F(PurchaseLayerTest, TheStoreIsToldOnceAProcessThatItOpens) {
    ASSERT_NE(openShop(kCoinView), nullptr);
    EXPECT_EQ(host->count("storeOpening"), 1u);
    EXPECT_TRUE(PurchaseLayer::isStoreOpened);
    shop()->closeView();
    // The scene change takes effect on the next frame; before that the closed shop would still be
    // found.
    stage.advanceFrames(1);
    ASSERT_EQ(shop(), nullptr);
    ASSERT_NE(openShop(kBoosterView), nullptr);
    EXPECT_EQ(host->count("storeOpening"), 1u);
}

// Closing pops a scene, so a second pop during the leave would take away the screen below as well.
// The second call must therefore do nothing, not even click.
TEST_F(PurchaseLayerTest, ASecondCloseWhileLeavingDoesNothing) {
    // Runs its own screen first, so that its pointer can be compared after the shop has closed;
    // openShop() then leaves that screen in place.
    stage.run(engine::Scene::create());
    engine::Scene* below = engine::Director::shared().getRunningScene();
    ASSERT_NE(openShop(kCoinView), nullptr);
    stage.audio().clear();
    shop()->closeView();
    shop()->closeView();
    EXPECT_EQ(stage.audio().count("playEffect", "ButtonNormal.wav"), 1u);
    stage.advanceFrames(2);
    EXPECT_EQ(engine::Director::shared().getRunningScene(), below);
    EXPECT_EQ(engine::Director::shared().sceneCount(), 1u);
}

// Images are looked up as a page is shown, so both pages have to be visited before the list of
// missing ones means anything.
TEST_F(PurchaseLayerTest, EveryImageOfBothPagesIsInTheAssets) {
    ASSERT_NE(openShop(kCoinView), nullptr);
    tapMenu(PurchaseLayer::kBoosterTabTag);
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(stage.missingAssets().empty()) << stage.missingAssets().front();
}

// Both ways ask the host for the offer wall, which makes two requests, but only getFreeCoins()
// makes the click sound; the static call is silent.
TEST_F(PurchaseLayerTest, FreeCoinsOpenTheOfferWall) {
    ASSERT_NE(openShop(kCoinView), nullptr);
    stage.audio().clear();
    shop()->getFreeCoins();
    PurchaseLayer::showTapjoyOffer();
    EXPECT_EQ(host->count("getTapjoyFreeCash"), 2u);
    EXPECT_EQ(stage.audio().count("playEffect", "ButtonNormal.wav"), 1u);
}

}  // namespace
