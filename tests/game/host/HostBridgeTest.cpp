/*
 * Checks the thin layer between the game's static host calls and the installed backend, in three
 * states: no backend, one that records its calls, and one that throws. Calls go through HostStore
 * and HostInventory to the backend set by setHostBackend, and a missing or failing backend must
 * give 0 or an empty string and never an exception in the game. Events travel the other way,
 * through HostStoreEvents, to one handler that refreshes the balances. Backend and handler are
 * global, so both are cleared after each test.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "game/host/HostBackend.h"
#include "game/host/HostItems.h"
#include "game/host/HostStore.h"
#include "game/host/HostStoreEvents.h"
#include "tests/support/host/RecordingHost.h"
#include "tests/support/stage/TestStage.h"

using testhost::HostCall;
using testhost::RecordingHost;

namespace {

class HostBridge : public ::testing::Test {
  protected:
    void TearDown() override {
        setHostBackend(nullptr);
        HostStoreEvents::setBalancesChangedHandler(nullptr);
    }
    // Captures the log for the length of each test. Tests that check log lines open a capture of
    // their own, which starts empty at that point.
    teststage::LogCapture quiet_;
};

// A host whose every call fails, as a JNI host does when the Java side throws.
class ThrowingHost : public RecordingHost {
  public:
    int64_t getCurrencyBalance(const std::string&) override {
        throw std::runtime_error("no store");
    }
    std::string easyJavaStringCall(const std::string&) override {
        throw std::runtime_error("no value");
    }
    // An int is thrown and not a std::exception, so the bridge also has to catch values that carry
    // no message.
    void buyCurrencyPack(const std::string&) override { throw 42; }
};

}  // namespace

TEST_F(HostBridge, WithoutHostCallsAreSkippedAndReadsGiveZeroOrEmpty) {
    setHostBackend(nullptr);
    HostStore::initialize(true);
    HostStore::buyCurrencyPack("com.vantorsoft.luckburrow.coins1");
    HostStore::easyJavaCall(HostAction::kShowBannerAds);
    EXPECT_EQ(HostInventory::getCurrencyBalance(HostItem::kCoins), 0);
    // The result is the balance after the call and not the amount asked for, so without a host
    // even an added 3000 reads as 0.
    EXPECT_EQ(HostInventory::addCurrencyAmount(HostItem::kCoins, 3000), 0);
    EXPECT_EQ(HostInventory::removeCurrencyAmount(HostItem::kCoins, 10), 0);
    EXPECT_EQ(HostStore::easyJavaStringCall(HostAction::kDeviceId), "");
}

TEST_F(HostBridge, EveryCallReachesTheHostWithItsArgument) {
    auto host = testhost::installRecordingHost();
    // Sets the balance on the recording host directly, so it does not appear among the calls
    // expected below.
    host->setBalance(HostItem::kBooster5x, 7);

    HostStore::initialize(true);
    HostStore::storeOpening();
    HostStore::buyCurrencyPack("com.vantorsoft.luckburrow.x5boosters100");
    HostStore::getTapjoyFreeCash();
    HostStore::easyJavaCall(HostAction::kShowChartboost);
    EXPECT_EQ(HostStore::easyJavaStringCall(HostAction::kDeviceId), "test-device");
    EXPECT_EQ(HostInventory::getCurrencyBalance(HostItem::kBooster5x), 7);
    // The recording host keeps balances as well: the coins go from 0 to 3000, and 12 less makes
    // 2988.
    EXPECT_EQ(HostInventory::addCurrencyAmount(HostItem::kCoins, 3000), 3000);
    EXPECT_EQ(HostInventory::removeCurrencyAmount(HostItem::kCoins, 12), 2988);

    // The whole list is compared in order, so a call that is lost, doubled or sent to another
    // method fails. Flags and actions are recorded as text, and amounts in a field of their own.
    const std::vector<HostCall> expected = {
        {"initialize", "true"},
        {"storeOpening", ""},
        {"buyCurrencyPack", "com.vantorsoft.luckburrow.x5boosters100"},
        {"getTapjoyFreeCash", ""},
        {"easyJavaCall", "showchartboost"},
        {"easyJavaStringCall", "deviceid"},
        {"getCurrencyBalance", "currency_booster5x"},
        {"addCurrencyAmount", "currency_coins", 3000},
        {"removeCurrencyAmount", "currency_coins", 12},
    };
    EXPECT_EQ(host->calls(), expected);
}

TEST_F(HostBridge, HostFailuresAreLoggedAndReadAsZeroOrEmpty) {
    setHostBackend(std::make_shared<ThrowingHost>());
    // Opened before the first failing call, so it holds the lines of all three. The first two
    // carry the text of the exception; the third can only name the call.
    teststage::LogCapture log;
    EXPECT_EQ(HostInventory::getCurrencyBalance(HostItem::kCoins), 0);
    EXPECT_EQ(HostStore::easyJavaStringCall(HostAction::kDeviceId), "");
    HostStore::buyCurrencyPack("com.vantorsoft.luckburrow.coins2");
    EXPECT_TRUE(log.contains("getCurrencyBalance failed: no store"));
    EXPECT_TRUE(log.contains("easyJavaStringCall failed: no value"));
    EXPECT_TRUE(log.contains("buyCurrencyPack failed"));
}

TEST_F(HostBridge, PurchaseAndRefundRefreshTheLabelsOtherEventsOnlyLog) {
    int refreshes = 0;
    // The handler refers to a local counter, so it must not outlive this test; TearDown removes
    // it.
    HostStoreEvents::setBalancesChangedHandler([&] { ++refreshes; });
    teststage::LogCapture log;

    RecordingHost::firePurchase("com.vantorsoft.luckburrow.coins6");
    RecordingHost::fireRefund("com.vantorsoft.luckburrow.coins6");
    EXPECT_EQ(refreshes, 2);

    HostStoreEvents::marketPurchaseStarted("com.vantorsoft.luckburrow.coins6");
    HostStoreEvents::billingSupported();
    HostStoreEvents::billingNotSupported();
    HostStoreEvents::storeOpened();
    HostStoreEvents::storeClosed();
    HostStoreEvents::unexpectedError("billing service gone");
    HostStoreEvents::goodsBought(HostItem::kCoins);
    HostStoreEvents::goodEquipped(HostItem::kBooster2x);
    EXPECT_EQ(refreshes, 2);
    // One line for each event: the purchase and the refund from before, and the eight that only
    // log.
    EXPECT_EQ(log.lines().size(), 10u);
    EXPECT_TRUE(log.contains("billing service gone"));
}
