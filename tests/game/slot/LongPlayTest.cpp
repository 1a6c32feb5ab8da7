// Ten thousand paid spins of the fixture machine on a fixed sequence of stops: what they book
// (coins, lifetime win, free spins played, bonus games opened) is a fingerprint of the spin cycle's
// rules, so a rework of the cycle that changes any of them shows here.

#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "game/spin/StopDrawing.h"
#include "tests/game/slot/SlotModelFixture.h"

namespace slotmodel {
namespace {

class LongPlayTest : public SlotModelTest {
  protected:
    LongPlayTest() : bonus(std::make_shared<StandInBonusGame>()) { setNavigation(bonus); }

  public:
    ~LongPlayTest() override { setNavigation(nullptr); }

  protected:
    /// The player leaves a bonus game at once.
    void leaveBonusGame() {
        engine::Director& director = engine::Director::shared();
        if (director.getRunningScene() != layer->getParent()) {
            director.popScene();
            stage.advanceFrames(1);
        }
    }

    std::shared_ptr<StandInBonusGame> bonus;
    static constexpr int kPaidSpins = 10000;

    /// The next spin's stops from a fixed sequence (every spin, paid or free, takes one).
    Stops nextStops() {
        spin::Stops drawn = spin::drawStops({12, 12, 12, 12, 16}, sequence_);
        Stops stops{};
        for (int reel = 0; reel < kReelCount; ++reel)
            stops[static_cast<size_t>(reel)] =
                static_cast<uint32_t>(drawn[static_cast<size_t>(reel)]);
        ++stopsTaken;
        return stops;
    }

    engine::SeededRandomSource sequence_{20240601};
    int stopsTaken = 0;
};

TEST_F(LongPlayTest, TenThousandSetSpinsBookTheSameAsEver) {
    host->setBalance(HostItem::kCoins, 100000000);
    openMachine(nextStops());
    model()->setTurbo(true);
    for (int paid = 0; paid < kPaidSpins; ++paid) {
        // The stops of the spin after this one are drawn when this one stops.
        queueStops(nextStops());
        model()->spin();
        model()->stopReelsNow();
        // Free spins and features play out; every spin after the first one takes its stops.
        for (int frame = 0; frame < 60 * 600 && model()->isFeatureRunning(); ++frame) {
            if (stage.random().remaining() == 0) queueStops(nextStops());
            stage.advanceFrames(1);
            leaveBonusGame();
            if (model()->anyReelSpinning()) model()->stopReelsNow();
        }
        ASSERT_FALSE(model()->isFeatureRunning()) << "spin " << paid;
    }
    // One set waits for the next spin; one column build draws the stop and 50 filler
    // symbols (the four kept sprites of each column are not drawn again).
    const int queued = static_cast<int>(stage.random().remaining() / (kReelCount + 50));
    const int spinsPlayed = stopsTaken - 1 - queued;
    const int freeSpins = spinsPlayed - kPaidSpins;
    const int bonusGames = bonus->opened;
    // Figures recorded before the spin cycle was reworked.
    EXPECT_EQ(coins(), 99984627);
    EXPECT_EQ(user()->getTotalWinCoins(), 14627);
    EXPECT_EQ(freeSpins, 7129);
    EXPECT_EQ(bonusGames, 223);
}

}  // namespace
}  // namespace slotmodel
