// A spin's wager and its record go into the host's store in one commit, and its win with what it
// still owes in another: a process that ends at any moment leaves the spin to be paid at the next
// start, exactly once. "restart" below is a new process on the same device: the game forgotten,
// the host's store kept.

#include <gtest/gtest.h>

#include "game/slot/SpinLedger.h"
#include "tests/game/slot/SlotModelFixture.h"

namespace slotmodel {
namespace {

constexpr Stops kAAABB = {kA, kA, kA, kB, kB};  // middle line A A A: 4 per line bet
constexpr Stops kThreeScatters = {kScatter, kScatter, kScatter, kA, kB};
constexpr Stops kThreeBonus = {kBonus, kBonus, kBonus, kA, kB};  // 2 picks

spin::Stops asStops(const Stops& stops) {
    spin::Stops out{};
    for (size_t reel = 0; reel < out.size(); ++reel) out[reel] = static_cast<int>(stops[reel]);
    return out;
}

class InterruptedSpinTest : public SlotModelTest {
  protected:
    /// The process ends here; a new one starts on the same device.
    void restart() {
        layer = nullptr;
        engine::Director::shared().purge();
        forgetGame();
        outcomeStream().setSource(outcomesDry);
    }
    std::optional<spin::SpinRecord> record() const { return SpinLedger::kept(); }
};

TEST_F(InterruptedSpinTest, TheWagerIsKeptWithTheStopsItDrewAndWhatTheyPay) {
    ASSERT_NE(openMachine(kAAABB), nullptr);
    EXPECT_EQ(record(), std::nullopt);
    queueStops(kLosing);
    model()->spin();
    EXPECT_EQ(coins(), 997);
    std::optional<spin::SpinRecord> kept = record();
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->booked);
    EXPECT_EQ(kept->stops, asStops(kAAABB));
    EXPECT_EQ(kept->win, 4);
    EXPECT_EQ(kept->bet, 1);
    EXPECT_EQ(kept->activeLines, 3);
    // The bet and the record are one change of the store.
    EXPECT_EQ(host->callNames().back(), "changeBalancesKeepingRecord");

    finishSpin();
    EXPECT_EQ(coins(), 1001);
    EXPECT_EQ(record(), std::nullopt) << "a spin that owes nothing leaves no record";
}

TEST_F(InterruptedSpinTest, ASpinCutShortIsPaidOnceAtTheNextStart) {
    ASSERT_NE(openMachine(kAAABB), nullptr);
    queueStops(kLosing);
    model()->spin();
    stage.advance(0.5);  // the reels still turn
    restart();

    teststage::LogCapture log;
    settleUnfinishedSpin();
    EXPECT_EQ(coins(), 1001);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0],
              "slot: an unfinished spin on machine 18 is paid: 4 coins (0 free spins, 0 bonus "
              "games)");
    EXPECT_EQ(record(), std::nullopt);

    settleUnfinishedSpin();
    EXPECT_EQ(coins(), 1001) << "paid once";
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(InterruptedSpinTest, ASpinBookedBeforeTheEndIsNotPaidAgain) {
    ASSERT_NE(openMachine(kAAABB), nullptr);
    spin();
    restart();
    teststage::LogCapture log;
    settleUnfinishedSpin();
    EXPECT_EQ(coins(), 1001);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(InterruptedSpinTest, OwedFreeSpinsArePlayedOutAtTheNextStart) {
    struct Case {
        const char* what;
        double seconds;  // how long the spin ran before the end
    };
    // Before the stop the record holds the spin and the two free spins it wins; after it, the two
    // free spins alone.
    for (const Case& c : {Case{"mid-spin", 0.5}, Case{"during the presentation", 2.5}}) {
        SCOPED_TRACE(c.what);
        host->setBalance(HostItem::kCoins, 1000);
        ASSERT_NE(openMachine(kThreeScatters), nullptr);
        queueStops(kLosing);
        model()->spin();
        // The later reels anticipate the third scatter: the stop comes that much later.
        stage.advance(c.seconds > 2 ? c.seconds + anticipationSeconds() : c.seconds);
        ASSERT_TRUE(record());
        EXPECT_EQ(record()->booked, c.seconds > 2);
        restart();
        outcomeStream().setNextStops(asStops(kAAABB));
        outcomeStream().setNextStops(asStops(kAAABB));
        teststage::LogCapture log;
        settleUnfinishedSpin();
        EXPECT_EQ(coins(), 997 + 4 + 4);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("8 coins (2 free spins, 0 bonus games)"), std::string::npos)
            << log.lines()[0];
        EXPECT_EQ(outcomeStream().queuedStops(), 0u);
    }
}

TEST_F(InterruptedSpinTest, AnOwedBonusGameIsPickedAtRandomAtTheNextStart) {
    ASSERT_NE(openMachine(kThreeBonus), nullptr);
    spin();  // booked; the presentation leads to the bonus game
    ASSERT_TRUE(record());
    EXPECT_EQ(record()->bonusPicks, std::vector<int>{2});
    restart();
    // The picks: cell 0 of nine (score 10), then cell 0 of the eight left (score 20).
    outcomesDry->push({0, 0});
    teststage::LogCapture log;
    settleUnfinishedSpin();
    EXPECT_EQ(coins(), 997 + 30);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("30 coins (0 free spins, 1 bonus games)"), std::string::npos);
}

TEST_F(InterruptedSpinTest, TheBonusGamesPayClearsWhatIsOwed) {
    ASSERT_NE(openMachine(kThreeBonus), nullptr);
    spin();
    ASSERT_TRUE(record());
    model()->payBonusGame(30);
    EXPECT_EQ(coins(), 997 + 30);
    EXPECT_EQ(record(), std::nullopt);
}

TEST_F(InterruptedSpinTest, ADamagedRecordIsDroppedWithOneLine) {
    host->changeBalancesKeepingRecord({}, SpinLedger::kRecordKey, "spin1 slot eighteen");
    teststage::LogCapture log;
    settleUnfinishedSpin();
    EXPECT_EQ(coins(), 1000);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("damaged"), std::string::npos);
    EXPECT_EQ(host->keptRecord(SpinLedger::kRecordKey), "");
}

}  // namespace
}  // namespace slotmodel
