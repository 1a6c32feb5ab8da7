// A spin refused for lack of coins: the notice, its offer of the highest bet the coins cover, the
// shop after it, and no experience stars for the spin that did not happen.

#include "game/shop/PurchaseLayer.h"
#include "game/slotscreen/CoinsNotice.h"
#include "tests/game/slotscreen/SlotScreenFixture.h"

namespace slotscreen {
namespace {

class CoinsNoticeTest : public SlotScreenTest {
  protected:
    std::size_t stars() const {
        std::size_t count = 0;
        // Stars are recognised by their texture name; the comparison adds 1 for a match and 0
        // otherwise.
        for (engine::Sprite* sprite : stage.findAll<engine::Sprite>())
            count += sprite->textureName() == "expstar@2x.png";
        return count;
    }
    std::string caption(const std::string& menu) const {
        engine::MenuItem* item = button(menu);
        auto* text = item ? dynamic_cast<engine::Label*>(item->getChildByName("caption")) : nullptr;
        return text ? text->getString() : "<none>";
    }
};

TEST_F(CoinsNoticeTest, TheHighestBetTheCoinsCoverAtTheSameLines) {
    ASSERT_NE(openMachine(kLosing, 6), nullptr);  // 20 lines; the bets run up to 500
    struct Case {
        double coins;
        int bet;
    };
    // A bet is affordable when 20 times it fits the coins: 19 coins do not cover 20 x 1, so the
    // answer is 0, and 1,999 miss 20 x 100 by one coin, which leaves 50. However many coins there
    // are, the result stops at the highest bet, 500.
    for (const Case& c :
         {Case{0, 0}, Case{19, 0}, Case{20, 1}, Case{1999, 50}, Case{2000, 100}, Case{1e9, 500}}) {
        EXPECT_EQ(CoinsNotice::highestAffordableBet(*model(), c.coins), c.bet) << c.coins;
    }
}

TEST_F(CoinsNoticeTest, ARefusedMaxBetOffersABetAndTakingItChangesNothingElse) {
    ASSERT_NE(openMachine(kLosing, 2), nullptr);
    // Enough for 20 x 100 = 2,000 but not for the 10,000 of the max bet, so there is a lower bet
    // to offer.
    host->setBalance(HostItem::kCoins, 2500);
    stage.tap(centreOf("maxBetButton"));  // 20 x 500 = 10,000
    EXPECT_EQ(model()->getState(), ReelvaneStateIdle) << "refused";
    EXPECT_EQ(stars(), 0u) << "no stars for a spin that did not happen";
    EXPECT_EQ(ui().getSpinPressCount(), 1) << "the press still counts";
    ASSERT_NE(named("coinsNotice"), nullptr);
    EXPECT_EQ(text("message"), "Your coins do not cover a total bet of 10,000.");
    EXPECT_EQ(caption("coinsNoticeBet"), "BET 100");
    EXPECT_EQ(stage.findByType<PurchaseLayer>(), nullptr) << "the notice comes first";

    stage.tap(centreOf("coinsNoticeBet"));
    EXPECT_EQ(named("coinsNotice"), nullptr);
    EXPECT_EQ(model()->getBet(), 100);
    EXPECT_EQ(text("betLabel"), "100");
    EXPECT_EQ(text("totalBetLabel"), "2,000");
    EXPECT_EQ(user()->getUserCoins(), 2500) << "nothing paid";
    // Time is allowed to pass so that a shop opening with a delay would be seen too.
    stage.advance(5);
    EXPECT_EQ(stage.findByType<PurchaseLayer>(), nullptr) << "no shop after taking the offer";

    // The 2,500 coins cover the offered total of 2,000, so this press goes through and sends the
    // five stars the refused one did not.
    queueStops(kLosing);
    stage.tap(spinCentre());
    EXPECT_EQ(model()->getState(), ReelvaneStateSpinning) << "the offered bet spins";
    EXPECT_EQ(stars(), 5u);
}

TEST_F(CoinsNoticeTest, WithNothingAffordableOnlyTheShopIsOffered) {
    ASSERT_NE(openMachine(kLosing, 2), nullptr);
    // Below 20 x 1, the cheapest spin on 20 lines, so no bet is affordable and the notice has no
    // bet button.
    host->setBalance(HostItem::kCoins, 5);
    stage.tap(spinCentre());
    ASSERT_NE(named("coinsNotice"), nullptr);
    EXPECT_EQ(named("coinsNoticeBet"), nullptr);
    stage.tap(centreOf("coinsNoticeShop"));
    stage.advanceFrames(1);
    EXPECT_NE(stage.findByType<PurchaseLayer>(), nullptr);
    // One sound in total for both taps, the refused spin and the shop button.
    EXPECT_EQ(effects("ButtonNormal.wav"), 1u);
}

TEST_F(CoinsNoticeTest, TheNoticeWaitsForAChoiceAndCloseLeavesTheMachineAsItWas) {
    ASSERT_NE(openMachine(kLosing, 2), nullptr);
    host->setBalance(HostItem::kCoins, 2500);
    stage.tap(centreOf("maxBetButton"));
    ASSERT_NE(named("coinsNotice"), nullptr);
    // Half a minute without a touch: neither the notice nor the shop may act on a timer.
    stage.advance(30);
    EXPECT_NE(named("coinsNotice"), nullptr) << "still waiting";
    EXPECT_EQ(stage.findByType<PurchaseLayer>(), nullptr);

    stage.tap(centreOf("coinsNoticeClose"));
    stage.advance(1);
    EXPECT_EQ(named("coinsNotice"), nullptr);
    EXPECT_EQ(stage.findByType<PurchaseLayer>(), nullptr);
    // The max bet press raised the bet before the spin was refused, and closing the notice does
    // not bring the old bet back.
    EXPECT_EQ(model()->getBet(), 500) << "the bet is left alone";
    EXPECT_EQ(user()->getUserCoins(), 2500);
    EXPECT_TRUE(enabled("spinButton"));
}

}  // namespace
}  // namespace slotscreen
