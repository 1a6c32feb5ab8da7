// A spin's outcome is decided when its wager is taken, on a stream of its own: before the press
// nothing in the scene shows it, a refused press draws nothing, and what the player changes
// between spins (bet, lines, max bet) cannot change it.

#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "tests/game/slot/SlotModelFixture.h"

namespace slotmodel {
namespace {

constexpr Stops kBonusEverywhere = {kBonus, kBonus, kBonus, kBonus, kBonus};

/// Counts the draws made from it; draws come from a seeded stream.
class CountingSource : public engine::RandomSource {
  public:
    explicit CountingSource(uint64_t seed) : seeded_(seed) {}
    uint32_t next() override {
        ++draws;
        return seeded_.next();
    }
    int draws = 0;

  private:
    engine::SeededRandomSource seeded_;
};

class FairOutcomesTest : public SlotModelTest {
  protected:
    /// The sprites of the scene that show the bonus symbol (the fixture's prefix is "Mini").
    /// Plays out whatever the last spin started (free spins, a bonus game left at once).
    void playOut() {
        for (int frame = 0; frame < 60 * 120; ++frame) {
            if (!model()->isFeatureRunning() && !model()->anyReelSpinning()) return;
            stage.advanceFrames(1);
            engine::Director& director = engine::Director::shared();
            if (director.getRunningScene() != layer->getParent()) {
                director.popScene();
                stage.advanceFrames(1);
            }
        }
        ADD_FAILURE() << "the feature did not end";
    }

    size_t bonusSprites() const {
        size_t count = 0;
        for (engine::Sprite* sprite : stage.findAll<engine::Sprite>())
            count += sprite->frameName() == "Mini100.png" ? 1 : 0;
        return count;
    }
};

TEST_F(FairOutcomesTest, NoSpriteShowsTheNextOutcomeBeforeItsWager) {
    ASSERT_NE(openMachine(kLosing), nullptr);
    queueStops(kBonusEverywhere);  // set ahead, the way a seed's next draw is known in advance
    EXPECT_EQ(bonusSprites(), 0u) << "before the first spin";
    spin(kLosing);
    EXPECT_EQ(bonusSprites(), 0u) << "after a spin, while the next one's stops wait to be taken";
    stage.advance(5);
    EXPECT_EQ(bonusSprites(), 0u);

    queueStops(kLosing);
    model()->spin();
    EXPECT_EQ(bonusSprites(), 5u) << "the wager puts them in the columns, above the screen";
    for (int i = 0; i < kReelCount; ++i) {
        // Later reels anticipate the bonus game: their columns are longer for this spin.
        auto* coming = reel(i)->getSymbolArray()->at<engine::Sprite>(
            static_cast<size_t>(reel(i)->getSpinLength() - 3));
        EXPECT_EQ(coming->frameName(), "Mini100.png");
        EXPECT_GT(coming->getPositionY(), 640) << "reel " << i + 1;
    }
}

TEST_F(FairOutcomesTest, StopsAreDrawnAsTheWagerIsTakenAndCommittedWithIt) {
    ASSERT_NE(openMachine(kLosing), nullptr);
    outcomeStream().clearQueuedStops();
    auto outcomes = std::make_shared<CountingSource>(7);
    outcomeStream().setSource(outcomes);
    spin::OutcomeStream replay;
    replay.setSource(std::make_shared<engine::SeededRandomSource>(7));

    host->setBalance(HostItem::kCoins, 2);  // the total bet is 3
    model()->spin();
    EXPECT_EQ(outcomes->draws, 0) << "a refused spin draws nothing";
    EXPECT_EQ(ui().calls.back(), "buyButton()");

    host->setBalance(HostItem::kCoins, 1000);
    stage.advance(2);
    EXPECT_EQ(outcomes->draws, 0) << "nothing is drawn ahead of a press";
    engine::setRandomSource(std::make_shared<engine::SeededRandomSource>(5));
    model()->spin();
    EXPECT_EQ(outcomes->draws, kReelCount);
    const spin::Stops drawn = replay.drawStops(model()->getRules().stripLengths());
    EXPECT_EQ(model()->getSpinStops(), drawn);
    // The bet leaves the coins in the same commit as the record of those stops.
    EXPECT_EQ(coins(), 997);
    std::optional<spin::SpinRecord> kept = spin::SpinRecord::decode(host->keptRecord("slot-spin"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->stops, drawn);
}

TEST_F(FairOutcomesTest, ChangingTheBetBetweenSpinsCannotChangeWhatTheNextSpinDraws) {
    struct Play {
        const char* what;
        void (*between)(Reelvane*);
    };
    const Play plays[] = {
        {"as it is", [](Reelvane*) {}},
        {"another bet", [](Reelvane* m) { m->nextBet(); }},
        {"one line",
         [](Reelvane* m) {
             while (m->getCurBetLinesCount() != 1) m->nextLineId();
         }},
        {"max bet", [](Reelvane* m) { m->setMaxBet(); }},
    };
    std::vector<spin::Stops> seconds;
    for (const Play& play : plays) {
        SCOPED_TRACE(play.what);
        ASSERT_NE(openMachine(kLosing), nullptr);
        outcomeStream().clearQueuedStops();
        outcomeStream().setSource(std::make_shared<engine::SeededRandomSource>(2024));
        engine::setRandomSource(std::make_shared<engine::SeededRandomSource>(5));
        host->setBalance(HostItem::kCoins, 100000);
        model()->spin();
        playOut();
        play.between(model());
        model()->spin();
        seconds.push_back(model()->getSpinStops());
        playOut();
    }
    for (const spin::Stops& stops : seconds) EXPECT_EQ(stops, seconds.front());
}

}  // namespace
}  // namespace slotmodel
