// A second machine from data alone (tests/game/spin/fixtures/NineLineMachine.plist): other
// strips, another pay table, 9 lines and a bonus symbol on four reels, so that a bonus game comes
// with at most four symbols. It plays through the spin engine and the par report with no code of
// its own.

#include <gtest/gtest.h>

#include <deque>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Values.h"
#include "engine/io/Plist.h"
#include "game/spin/MachineFile.h"
#include "game/spin/SpinRecord.h"
#include "tools/par/lib/MachineMath.h"
#include "tools/par/lib/ParCalculator.h"
#include "tools/par/lib/ParFormat.h"
#include "tools/par/lib/Simulator.h"

namespace {

const std::string kNineLines = LB_SOURCE_DIR "/tests/game/spin/fixtures/NineLineMachine.plist";

class Queued : public engine::RandomSource {
  public:
    explicit Queued(std::initializer_list<uint32_t> values) : values_(values) {}
    uint32_t next() override {
        if (values_.empty()) return 0;
        const uint32_t value = values_.front();
        values_.pop_front();
        return value;
    }

  private:
    std::deque<uint32_t> values_;
};

spin::MachineData readNineLines() {
    spin::MachineData data;
    engine::Dictionary* root = engine::readPlistDictionary(kNineLines);
    EXPECT_NE(root, nullptr);
    const std::string fault =
        spin::readMachine(root ? root->get<engine::Dictionary>("LEVEL") : nullptr,
                          spin::kThemePart | spin::kRulesPart, &data);
    EXPECT_EQ(fault, "");
    engine::AutoreleasePool::current().drain();
    return data;
}

TEST(SecondMachine, ItsDataReadsAsTypedRules) {
    const spin::MachineData data = readNineLines();
    EXPECT_EQ(data.theme.prefix, "Nine");
    EXPECT_EQ(data.theme.reelLength, 10);
    EXPECT_EQ(data.rules.lines, 9);
    EXPECT_EQ(data.rules.stripLengths(), (spin::StripLengths{12, 10, 11, 9, 13}));
    EXPECT_EQ(data.rules.freeSpinsFor(4), 6);
    EXPECT_EQ(data.rules.bonusScores[8], 45);
}

TEST(SecondMachine, ItsSpinsPayItsNineLinesAndItsBonusGameComesWithFourSymbols) {
    const spin::MachineRules rules = readNineLines().rules;
    // Middle row 4 4 4 1 3 pays 20 on line 1; line 6 reads 4 W 2 4 3: two 4s, 1 line bet.
    const SpinOutcome plain = rules.evaluate({4, 5, 4, 1, 1}, 9);
    EXPECT_DOUBLE_EQ(plain.linePay, 21);
    EXPECT_EQ(plain.keptCount, 2);
    EXPECT_DOUBLE_EQ(rules.evaluate({4, 5, 4, 1, 1}, 1).linePay, 20) << "one active line";

    // Bonus symbols in the middle row of reels 1-4: a bonus game of 3 picks.
    const SpinOutcome bonus = rules.evaluate({3, 2, 1, 2, 0}, 9);
    ASSERT_TRUE(bonus.startsBonusGame());
    EXPECT_EQ(bonus.bonusCount, 4);
    spin::SpinRecord record;
    record.slotId = 7;
    record.bet = 2;
    record.activeLines = 9;
    record.booked = true;
    record.bonusPicks = {bonus.bonusCount - 1};
    spin::OutcomeStream outcomes;
    // Cells 8 (score 45), then 0 (5), then 0 of those left (10).
    outcomes.setSource(std::make_shared<Queued>(std::initializer_list<uint32_t>{8, 0, 0}));
    const spin::Settlement paid = spin::settle(record, rules, outcomes);
    EXPECT_EQ(paid.coins, (45 + 5 + 10) * 2);
    EXPECT_EQ(paid.bonusGames, 1);
}

TEST(SecondMachine, ThePayReportDescribesIt) {
    par::MachineMath machine;
    std::string error;
    ASSERT_TRUE(par::loadMachineFile(kNineLines, &machine, &error)) << error;
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(machine.lines, 9);
    par::ParReport exact;
    ASSERT_TRUE(par::computePar(machine, &exact, &error)) << error;
    EXPECT_GT(exact.bonusRate, 0);
    EXPECT_GT(exact.freeSpinsRate, 0);
    const par::SimulationReport simulated = par::simulate(machine, 300000, 11);
    EXPECT_LE(simulated.ci99Low, exact.rtp);
    EXPECT_GE(simulated.ci99High, exact.rtp);
    EXPECT_NEAR(simulated.bonusRate, exact.bonusRate, 0.003);
    // Spins with both features play the bonus game and then the free spins, as the text says.
    const std::string text = par::formatText(kNineLines, machine, exact, simulated);
    EXPECT_NE(text.find("(the bonus game, then the scatters' free spins)"), std::string::npos);
    EXPECT_EQ(text.find("the scatters win nothing"), std::string::npos);
}

}  // namespace
