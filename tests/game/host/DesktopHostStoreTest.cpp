/*
 * Drives the desktop host's store through the static calls the game itself makes, which reach
 * whichever store was last handed to setHostBackend. A purchase or an offer wall payment changes
 * the balance at once, while the refresh event waits for a frame of the running director, so tests
 * step the stage before they count events. Balances, the device id and the offer wall's payments
 * are kept in the data directory, which outlives the single store, and tests prove this by opening
 * a second store on it. What a product credits comes from the catalogue.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/io/Plist.h"
#include "game/host/HostItems.h"
#include "game/host/HostStore.h"
#include "game/host/HostStoreEvents.h"
#include "hosts/desktop/store/DesktopHostStore.h"
#include "tests/support/host/TestProcess.h"
#include "tests/support/stage/TestStage.h"

namespace {

// This is the catalogue in the assets, not a copy for tests, so changing a pack there has to be
// matched by the amounts below.
const std::string kCatalogue = std::string(LB_SOURCE_DIR) + "/assets/host_catalogue.plist";
// The common start of the product ids. Tests append the pack's suffix, as in ".coins6".
const std::string kProduct = "com.vantorsoft.luckburrow";

class DesktopHost : public ::testing::Test {
  protected:
    void SetUp() override {
        // The handler holds a pointer to this fixture, so TearDown has to take it off before the
        // fixture is destroyed.
        HostStoreEvents::setBalancesChangedHandler([this] { ++refreshes_; });
    }
    void TearDown() override {
        HostStoreEvents::setBalancesChangedHandler(nullptr);
        // Gives up the backend's share of the store, so the next test does not start with this
        // one's host.
        setHostBackend(nullptr);
    }

    // Each call builds a new store on the same directory and makes it the backend. A second call
    // in one test therefore sees only what the first store saved, as a restarted game would.
    std::shared_ptr<DesktopHostStore> open() {
        auto host =
            std::make_shared<DesktopHostStore>(dir_.path(), HostCatalogue::load(kCatalogue));
        setHostBackend(host);
        return host;
    }
    void nextFrame() { stage_.advanceFrames(1); }
    bool logged(const std::string& text) { return stage_.logs().contains(text); }

    teststage::Stage stage_;
    testhost::TempDataDir dir_;
    // Counts the balance events since SetUp. It is not set back within a test, so expectations are
    // running totals.
    int refreshes_ = 0;
};

}  // namespace

TEST_F(DesktopHost, PurchaseCreditsThePackAndIsDeliveredAtTheNextFrame) {
    open();
    HostStore::buyCurrencyPack(kProduct + ".coins6");
    EXPECT_EQ(HostInventory::getCurrencyBalance(HostItem::kCoins), 500000);
    EXPECT_EQ(refreshes_, 0) << "a store reports a purchase after the call has returned";

    nextFrame();
    EXPECT_EQ(refreshes_, 1);
    nextFrame();
    nextFrame();
    EXPECT_EQ(refreshes_, 1) << "one purchase, one event";
}

TEST_F(DesktopHost, PurchaseIsNotDeliveredWhileTheGameIsInTheBackground) {
    open();
    HostStore::buyCurrencyPack(kProduct + ".x2boosters10");
    // The stopped director plays the game in the background. The frame that passes meanwhile
    // delivers nothing, yet the event is kept and comes with the first frame after the restart.
    engine::Director::shared().stopAnimation();
    nextFrame();
    EXPECT_EQ(refreshes_, 0);
    engine::Director::shared().startAnimation();
    nextFrame();
    EXPECT_EQ(refreshes_, 1);
}

TEST_F(DesktopHost, UnknownProductIsLoggedAndCreditsNothing) {
    open();
    // One past the highest coin pack, coins6, and then an empty id: neither is in the catalogue.
    HostStore::buyCurrencyPack(kProduct + ".coins7");
    HostStore::buyCurrencyPack("");
    nextFrame();
    EXPECT_TRUE(logged("unknown product com.vantorsoft.luckburrow.coins7"));
    // Every item is checked, so a credit that went to the wrong one would show too.
    for (const char* item : HostItem::kAll)
        EXPECT_EQ(HostInventory::getCurrencyBalance(item), 0) << item;
    EXPECT_EQ(refreshes_, 0);
}

TEST_F(DesktopHost, CatalogueHoldsEveryPackTheShopSells) {
    struct Pack {
        std::string suffix;
        const char* item;
        int64_t amount;
    };
    std::vector<Pack> packs = {
        {".coins6", HostItem::kCoins, 500000}, {".coins5", HostItem::kCoins, 180000},
        {".coins4", HostItem::kCoins, 45000},  {".coins3", HostItem::kCoins, 18200},
        {".coins2", HostItem::kCoins, 7200},   {".coins1", HostItem::kCoins, 2200},
    };
    const std::vector<std::pair<int, const char*>> kinds = {{2, HostItem::kBooster2x},
                                                            {3, HostItem::kBooster3x},
                                                            {5, HostItem::kBooster5x},
                                                            {10, HostItem::kBooster10x}};
    // Four multipliers by four quantities make 16 booster packs, and with the six coin packs 22 in
    // all. Multiplier 10 and quantity 50 give the suffix ".x10boosters50".
    for (const auto& [multiplier, item] : kinds) {
        for (int quantity : {10, 50, 100, 200}) {
            packs.push_back(
                {".x" + std::to_string(multiplier) + "boosters" + std::to_string(quantity), item,
                 quantity});
        }
    }

    const HostCatalogue catalogue = HostCatalogue::load(kCatalogue);
    // The equal count together with the lookups below works both ways: no pack is missing, and the
    // catalogue holds no product that is absent from this list.
    EXPECT_EQ(catalogue.products.size(), packs.size());
    for (const Pack& pack : packs) {
        auto found = catalogue.products.find(kProduct + pack.suffix);
        ASSERT_NE(found, catalogue.products.end()) << pack.suffix;
        // The whole item list is compared, so a pack that credits a second item as well fails.
        const HostCatalogue::Items expected = {{pack.item, pack.amount}};
        EXPECT_EQ(found->second, expected) << pack.suffix;
    }
    EXPECT_EQ(catalogue.freeCash, (HostCatalogue::Items{{HostItem::kCoins, 500}}));
}

TEST_F(DesktopHost, BalancesAndDeviceIdSurviveReopening) {
    std::string deviceId;
    {
        auto host = open();
        HostInventory::addCurrencyAmount(HostItem::kCoins, 3000);
        HostInventory::addCurrencyAmount(HostItem::kBooster10x, 5);
        HostInventory::removeCurrencyAmount(HostItem::kCoins, 120);
        HostStore::buyCurrencyPack(kProduct + ".x10boosters100");
        deviceId = HostStore::easyJavaStringCall(HostAction::kDeviceId);
        // The local pointer and the backend both own the store. Letting go of both ends it before
        // the reopening below, so the values can only come from the disk.
        setHostBackend(nullptr);
    }
    EXPECT_EQ(deviceId.size(), 32u);
    EXPECT_EQ(deviceId.find_first_not_of("0123456789abcdef"), std::string::npos) << deviceId;

    open();
    // 3000 added less 120 removed. The boosters are the 5 added by hand and the 100 from the pack.
    EXPECT_EQ(HostInventory::getCurrencyBalance(HostItem::kCoins), 2880);
    EXPECT_EQ(HostInventory::getCurrencyBalance(HostItem::kBooster10x), 105);
    EXPECT_EQ(HostStore::easyJavaStringCall(HostAction::kDeviceId), deviceId);

    testhost::TempDataDir otherInstallation;
    // Called directly and never installed as the backend, so the reopened store stays in place. An
    // empty catalogue will do, since the device id does not depend on products.
    DesktopHostStore other(otherInstallation.path(), {});
    EXPECT_NE(other.easyJavaStringCall(HostAction::kDeviceId), deviceId);
}

TEST_F(DesktopHost, BalancesNeverGoNegativeAndUnknownItemsHoldNothing) {
    open();
    HostInventory::addCurrencyAmount(HostItem::kBooster3x, 4);
    // Both calls return the balance after the change: taking 9 from 4 stops at 0.
    EXPECT_EQ(HostInventory::removeCurrencyAmount(HostItem::kBooster3x, 9), 0);
    EXPECT_EQ(HostInventory::addCurrencyAmount(HostItem::kBooster3x, -7), 0);
    // Removing a negative amount must not turn into a credit of 7.
    EXPECT_EQ(HostInventory::removeCurrencyAmount(HostItem::kBooster3x, -7), 0);
    EXPECT_EQ(HostInventory::addCurrencyAmount("currency_gems", 10), 0);
    EXPECT_EQ(HostInventory::getCurrencyBalance("currency_gems"), 0);
    EXPECT_TRUE(logged("unknown item currency_gems"));
}

TEST_F(DesktopHost, OfferWallCreditsItsCoinsAndRefreshesAtTheNextFrame) {
    open();
    HostInventory::addCurrencyAmount(HostItem::kCoins, 100);
    HostStore::getTapjoyFreeCash();
    // The 100 already held and the 500 of the catalogue's FreeCash entry.
    EXPECT_EQ(HostInventory::getCurrencyBalance(HostItem::kCoins), 600);
    nextFrame();
    EXPECT_EQ(refreshes_, 1);
}

TEST_F(DesktopHost, NamedActionsAreTracedOnlyWhenAskedOtherStringValuesAreEmpty) {
    std::shared_ptr<DesktopHostStore> host = open();
    HostStore::easyJavaCall("showbannerads");
    EXPECT_FALSE(logged("showbannerads")) << "routine calls stay off the console";
    host->setTraceCalls(true);
    HostStore::easyJavaCall("showbannerads");
    EXPECT_TRUE(logged("host: showbannerads"));
    EXPECT_EQ(HostStore::easyJavaStringCall("advertisingid"), "");
}

TEST_F(DesktopHost, DamagedCatalogueEntriesAreSkipped) {
    // Damage costs as little as possible. A product that is not a dictionary is dropped whole,
    // while inside badItems only the unknown item, the negative amount and the text amount go, and
    // the two boosters of 5x stay. Two products are left.
    const char* plist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>Products</key><dict>
    <key>good</key><dict><key>currency_coins</key><integer>10</integer></dict>
    <key>notADict</key><string>currency_coins</string>
    <key>badItems</key><dict>
      <key>currency_gold</key><integer>10</integer>
      <key>currency_booster2x</key><integer>-3</integer>
      <key>currency_booster3x</key><string>many</string>
      <key>currency_booster5x</key><integer>2</integer>
    </dict>
  </dict>
</dict></plist>)";
    auto* root = dynamic_cast<engine::Dictionary*>(engine::readPlistData(plist, "catalogue"));
    ASSERT_NE(root, nullptr);
    const HostCatalogue catalogue = HostCatalogue::fromDictionary(root, "catalogue");
    EXPECT_EQ(catalogue.products.size(), 2u);
    EXPECT_EQ(catalogue.products.at("good"), (HostCatalogue::Items{{HostItem::kCoins, 10}}));
    EXPECT_EQ(catalogue.products.at("badItems"), (HostCatalogue::Items{{HostItem::kBooster5x, 2}}));
    EXPECT_TRUE(catalogue.freeCash.empty());
    EXPECT_TRUE(logged("has no \"FreeCash\""));
}

TEST_F(DesktopHost, MissingCatalogueSellsNothing) {
    // The file does not exist, and loading it still gives a usable, empty catalogue: both the
    // purchase and the offer wall then credit nothing.
    auto host = std::make_shared<DesktopHostStore>(dir_.path(),
                                                   HostCatalogue::load(dir_.file("none.plist")));
    setHostBackend(host);
    HostStore::buyCurrencyPack(kProduct + ".coins1");
    HostStore::getTapjoyFreeCash();
    EXPECT_EQ(HostInventory::getCurrencyBalance(HostItem::kCoins), 0);
    EXPECT_TRUE(logged("no catalogue"));
}

TEST_F(DesktopHost, NewInstallationMakesItsDataDirectory) {
    // Neither "home" nor the directory inside it exists yet, so the store has to make both levels.
    const std::string fresh = dir_.file("home/.luckburrow");
    // The unnamed store is destroyed at the end of this statement, so the next line reads the 3000
    // from the disk.
    DesktopHostStore(fresh, {}).addCurrencyAmount(HostItem::kCoins, 3000);
    EXPECT_EQ(DesktopHostStore(fresh, {}).getCurrencyBalance(HostItem::kCoins), 3000);
}

TEST_F(DesktopHost, TheOfferWallPaysAFewTimesADayAndSaysWhenItPaysAgain) {
    const double start = 1700000000;
    stage_.setClock(start);
    open();
    EXPECT_EQ(HostStore::easyJavaStringCall(HostAction::kOfferWallWait), "0");
    // The three payments fall at 600, 1200 and 1800 s after the start. Each counts for one day
    // from its own time, not until midnight.
    for (int pay = 1; pay <= DesktopHostStore::kOfferWallPaysPerDay; ++pay) {
        stage_.setClock(start + 600 * pay);
        HostStore::getTapjoyFreeCash();
        EXPECT_EQ(HostInventory::getCurrencyBalance(HostItem::kCoins), 500 * pay);
    }
    stage_.setClock(start + 3600);
    HostStore::getTapjoyFreeCash();
    EXPECT_EQ(HostInventory::getCurrencyBalance(HostItem::kCoins), 1500) << "no fourth pay";
    // The first payment, at 600 s, stops counting at 600 + 86400 = 87000 s. At 3600 s that is
    // 83400 s away.
    EXPECT_TRUE(logged("it pays again in 83400 s"));
    EXPECT_EQ(HostStore::easyJavaStringCall(HostAction::kOfferWallWait), "83400")
        << "a day after the first of the three";

    open();  // kept in the store file
    EXPECT_EQ(HostStore::easyJavaStringCall(HostAction::kOfferWallWait), "83400");
    // Exactly one day after the first payment is already enough: its place is free and the wall
    // pays a fourth 500. The oldest one left is from 1200 s, so the next wait is 600 s.
    stage_.setClock(start + 600 + DesktopHostStore::kOfferWallWindow);
    HostStore::getTapjoyFreeCash();
    EXPECT_EQ(HostInventory::getCurrencyBalance(HostItem::kCoins), 2000);
    EXPECT_EQ(HostStore::easyJavaStringCall(HostAction::kOfferWallWait), "600")
        << "the second pay is a day old ten minutes later";
}
