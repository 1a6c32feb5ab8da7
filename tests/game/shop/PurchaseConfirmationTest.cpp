// A purchase made while the shop is shown is confirmed with the new balance.
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "game/host/HostItems.h"
#include "game/shop/PurchaseConfirmation.h"
#include "game/shop/PurchaseLayer.h"
#include "game/ui/OfferWallNote.h"
#include "tests/game/lobby/LobbyFixture.h"

namespace {

// Opens the shop over an empty screen and reads the text of the confirmation, if there is one.
class PurchaseConfirmationTest : public lobbytest::LobbyTest {
  protected:
    void openShop(int page) {
        stage.run(engine::Scene::create());
        engine::Director::shared().pushScene(PurchaseLayer::scene(page));
        stage.advanceFrames(1);
    }
    std::string message() const {
        auto* label = dynamic_cast<engine::Label*>(stage.findByName("message"));
        return label ? label->getString() : "<none>";
    }
};

TEST_F(PurchaseConfirmationTest, ACoinOrBoosterPurchaseShowsTheNewBalanceUntilOk) {
    openShop(kCoinView);
    EXPECT_EQ(stage.findByName("purchaseConfirmation"), nullptr);
    // The new balance is set before the purchase is announced, because the confirmation shows the
    // balance held at that point and not the amount bought.
    host->setBalance(HostItem::kCoins, 1250000);
    testhost::RecordingHost::firePurchase(HostItem::kCoins);
    stage.advanceFrames(2);
    ASSERT_NE(stage.findByName("purchaseConfirmation"), nullptr);
    EXPECT_EQ(message(), "Your coins: 1,250,000");
    tapOn(lobbytest::itemOf(stage.findByName("okButton")));
    EXPECT_EQ(stage.findByName("purchaseConfirmation"), nullptr);

    host->setBalance(HostItem::kBooster5x, 60);
    testhost::RecordingHost::firePurchase(HostItem::kBooster5x);
    stage.advanceFrames(2);
    EXPECT_EQ(message(), "Your 5\u00d7 boosters: 60");
}

// A purchase message alone is not enough: the balance must also have risen. Here it is set to 1
// first, so there is no gain to confirm.
TEST_F(PurchaseConfirmationTest, ABalanceThatFallsOrStaysShowsNothing) {
    openShop(kBoosterView);
    host->setBalance(HostItem::kCoins, 1);
    testhost::RecordingHost::firePurchase(HostItem::kCoins);  // a refund, say
    stage.advanceFrames(2);
    EXPECT_EQ(stage.findByName("purchaseConfirmation"), nullptr);
}

}  // namespace

namespace {

// While the host reports a wait, the button shows a note and the offer wall is not opened: 18720 s
// = 5 * 3600 + 12 * 60. The note is gone after 3.1 seconds. With a wait of 0 the same button opens
// the wall.
TEST_F(PurchaseConfirmationTest, AnOfferWallThatHasPaidEnoughSaysWhenItPaysAgain) {
    openShop(kCoinView);
    host->setStringReply(HostAction::kOfferWallWait, "18720");  // 5 h 12 min
    tapOn(lobbytest::itemOf(stage.findByName("freeCoinsButton")));
    EXPECT_EQ(host->count("getTapjoyFreeCash"), 0u);
    auto* note = dynamic_cast<engine::Label*>(stage.findByName("offerWallWait"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->getString(), "Free coins again in 5 h 12 min");
    stage.advance(3.1);
    EXPECT_EQ(stage.findByName("offerWallWait"), nullptr);

    host->setStringReply(HostAction::kOfferWallWait, "0");
    tapOn(lobbytest::itemOf(stage.findByName("freeCoinsButton")));
    EXPECT_EQ(host->count("getTapjoyFreeCash"), 1u);
    // Part of a minute counts as a whole one, so 59 seconds reads 1 min and not 0.
    EXPECT_EQ(OfferWallNote::text(59), "Free coins again in 1 min");
}

}  // namespace
