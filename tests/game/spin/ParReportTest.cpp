/*
 * Checks a slot machine's par figures, computed exactly or by simulation, against counts made in
 * other ways. Machines are read from a property list or a dictionary, or set up by hand, and then
 * go to computeSpinMoments, computePar or simulate. The brute-force helpers run the stop
 * combinations through evaluateSpin and collect the same moments, which expectSameMoments compares
 * within rounding. Further tests compare thread counts, hand-counted machines, target ranges and
 * the reader's error messages. Where engine objects were made for reading, the autorelease pool is
 * drained once the plain MachineMath has been filled.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Values.h"
#include "tools/par/lib/MachineMath.h"
#include "tools/par/lib/ParCalculator.h"
#include "tools/par/lib/Simulator.h"

namespace {

const char kTinyMachine[] = LB_SOURCE_DIR "/tests/game/spin/fixtures/TinyMachine.plist";

// Uses EXPECT because gtest's ASSERT macros need a function that returns void. A failed load is
// therefore recorded but still returns a machine, and the test goes on with it.
par::MachineMath loadTiny() {
    par::MachineMath machine;
    std::string error;
    EXPECT_TRUE(par::loadMachineFile(kTinyMachine, &machine, &error)) << error;
    engine::AutoreleasePool::current().drain();
    return machine;
}

// The bonus game by brute force: every ordered choice of count - 1 distinct cells of nine.
void bruteBonus(const par::MachineMath& machine, int picks, int depth, unsigned used, double sum,
                double* total, double* square, double* ways) {
    // A leaf is one complete ordered choice. The three results are added to, never reset, so the
    // caller has to pass them as zeros. Two picks give 9 * 8 = 72 ways.
    if (depth == picks) {
        *total += sum;
        *square += sum * sum;
        *ways += 1;
        return;
    }
    for (int cell = 0; cell < par::kBonusCells; ++cell) {
        // Bit number cell marks a cell already picked. The mask is passed by value, so a pick made
        // in one branch does not block its siblings.
        if (used & (1u << cell)) continue;
        bruteBonus(machine, picks, depth + 1, used | (1u << cell), sum + machine.bonusScores[cell],
                   total, square, ways);
    }
}

// Every stop combination of the five reels, evaluated by the game's own spin evaluation.
par::SpinMoments bruteForce(const par::MachineMath& machine) {
    std::map<int, std::pair<double, double>> bonus;
    for (int count = 3; count <= 5; ++count) {
        double total = 0, square = 0, ways = 0;
        bruteBonus(machine, count - 1, 0, 0, 0, &total, &square, &ways);
        // Keeps the mean pay and the mean squared pay for a count of bonus symbols; three symbols
        // give two picks. Both are needed, since the square of the mean would leave out the spread
        // of the picks.
        bonus[count] = {total / ways, square / ways};
    }
    par::SpinMoments m;
    // Starts at 1 as the product of the strip lengths; at the end it is the divisor that turns the
    // sums into averages.
    m.combinations = 1;
    for (const auto& strip : machine.strips) m.combinations *= static_cast<double>(strip.size());
    int n[kReelCount];
    for (int reel = 0; reel < kReelCount; ++reel)
        n[reel] = static_cast<int>(machine.strips[reel].size());
    int stops[kReelCount] = {0, 0, 0, 0, 0};
    for (;;) {
        int window[kRowCount][kReelCount];
        for (int reel = 0; reel < kReelCount; ++reel) {
            // A column holds one reel's symbols from top to bottom, while the window is indexed by
            // row first, hence the copy.
            auto column = machine.column(reel, stops[reel]);
            for (int row = 0; row < kRowCount; ++row) window[row][reel] = column[row];
        }
        SpinOutcome spin = evaluateSpin(window, machine.payTable, machine.lines, machine.lines);
        double line = spin.linePay;
        // Looked up only when the bonus game starts, because operator[] on the map would otherwise
        // insert an entry for a count that has none.
        auto [bonusMean, bonusSquare] =
            spin.startsBonusGame() ? bonus[spin.bonusCount] : std::pair<double, double>{0, 0};
        double spins = spin.startsFreeSpins() ? machine.freeSpinsFor(spin.scatterCount) : 0;
        m.meanLine += line;
        m.meanLineSquare += line * line;
        m.meanBonus += bonusMean;
        m.meanX += line + bonusMean;
        // The line pay is fixed by the stops and the bonus pay B is random, so the mean of (line +
        // B)^2 is line^2 + 2 * line * mean(B) + mean(B^2). With a line pay of 10 and a bonus of 5
        // or 15, equally likely: 100 + 200 + 125 = 425, the average of 15^2 and 25^2.
        m.meanXSquare += line * line + 2 * line * bonusMean + bonusSquare;
        m.meanXN += (line + bonusMean) * spins;
        m.meanN += spins;
        m.meanNSquare += spins * spins;
        // The comparison adds 1 or 0, so this and the sums below count combinations until the
        // division at the end makes them probabilities.
        m.lineHitProbability += line > 0;
        m.hitProbability += line > 0 || spin.scatterCount >= 3 || spin.startsBonusGame();
        m.freeSpinsProbability += spin.startsFreeSpins();
        m.bonusProbability += spin.startsBonusGame();
        m.bothProbability += spin.startsBonusGame() && spin.scatterCount >= 3;
        // A higher pay restarts the count at zero, and the equality check that follows then counts
        // this combination as its first.
        if (line > m.topLinePay) {
            m.topLinePay = line;
            m.topLineProbability = 0;
        }
        if (line == m.topLinePay) m.topLineProbability += 1;

        // Steps the stops like an odometer with the last reel fastest: a reel that reaches its
        // length returns to 0 and carries to the reel on its left. With eight stops per reel, 0 0
        // 0 0 7 becomes 0 0 0 1 0. A carry past the first reel means all combinations are done.
        int reel = kReelCount - 1;
        while (reel >= 0 && ++stops[reel] == n[reel]) stops[reel--] = 0;
        if (reel < 0) break;
    }
    // The top line pay is a maximum and the number of combinations is the divisor, so both stay
    // out of this list. A new summed moment has to be added here, or it would remain a sum.
    for (double* value :
         {&m.meanLine, &m.meanLineSquare, &m.meanBonus, &m.meanX, &m.meanXSquare, &m.meanXN,
          &m.meanN, &m.meanNSquare, &m.lineHitProbability, &m.hitProbability,
          &m.freeSpinsProbability, &m.bonusProbability, &m.bothProbability, &m.topLineProbability})
        *value /= m.combinations;
    return m;
}

void expectSameMoments(const par::SpinMoments& exact, const par::SpinMoments& brute) {
    auto near = [](double a, double b) {
        // The two sides add in different orders and so round differently. The tolerance is
        // relative for values above 1 and absolute below: 1000 may differ by 1e-6, while 0.001 may
        // differ by 1e-9.
        return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b));
    };
    EXPECT_EQ(exact.combinations, brute.combinations);
    EXPECT_PRED2(near, exact.meanLine, brute.meanLine);
    EXPECT_PRED2(near, exact.meanLineSquare, brute.meanLineSquare);
    EXPECT_PRED2(near, exact.meanBonus, brute.meanBonus);
    EXPECT_PRED2(near, exact.meanX, brute.meanX);
    EXPECT_PRED2(near, exact.meanXSquare, brute.meanXSquare);
    EXPECT_PRED2(near, exact.meanXN, brute.meanXN);
    EXPECT_PRED2(near, exact.meanN, brute.meanN);
    EXPECT_PRED2(near, exact.meanNSquare, brute.meanNSquare);
    EXPECT_PRED2(near, exact.lineHitProbability, brute.lineHitProbability);
    EXPECT_PRED2(near, exact.hitProbability, brute.hitProbability);
    EXPECT_PRED2(near, exact.freeSpinsProbability, brute.freeSpinsProbability);
    EXPECT_PRED2(near, exact.bonusProbability, brute.bonusProbability);
    EXPECT_PRED2(near, exact.bothProbability, brute.bothProbability);
    EXPECT_PRED2(near, exact.topLinePay, brute.topLinePay);
    EXPECT_PRED2(near, exact.topLineProbability, brute.topLineProbability);
}

}  // namespace

TEST(ParReport, TinyMachineExactFiguresMatchBruteForce) {
    par::MachineMath machine = loadTiny();
    // Checks that the fixture is the expected one before the long enumeration; loadTiny alone
    // would not stop the test after a failed load.
    ASSERT_EQ(machine.strips[1].size(), 8u);
    ASSERT_EQ(machine.freeSpin5, 3);
    par::SpinMoments brute = bruteForce(machine);
    // The fixture exercises every part: wins, both features, their overlap and retriggers.
    ASSERT_GT(brute.meanLine, 0);
    // Without features that really occur, the comparison would match zeros with zeros and prove
    // little.
    ASSERT_GT(brute.bonusProbability, 0.01);
    ASSERT_GT(brute.freeSpinsProbability, 0.01);
    ASSERT_GT(brute.bothProbability, 0);
    ASSERT_GT(brute.meanN, 0.1);
    expectSameMoments(par::computeSpinMoments(machine), brute);

    // The same with fewer lines and the wild's five worth nothing: other merges, other ties.
    machine.lines = 7;
    machine.payTable.setPay(kWildSymbol, 5, 0);
    // Both sides are computed from the changed machine, so the comparison needs no stored figures.
    expectSameMoments(par::computeSpinMoments(machine), bruteForce(machine));
}

TEST(ParReport, EverySpinWithThreeScattersWinsFreeSpinsAlsoWithTheBonusGame) {
    par::MachineMath machine = loadTiny();
    // Counted here from the scatters alone, stop by stop.
    int n[kReelCount];
    for (int reel = 0; reel < kReelCount; ++reel)
        n[reel] = static_cast<int>(machine.strips[reel].size());
    double combinations = 0, scatterSpins = 0, freeSpins = 0, both = 0;
    int stops[kReelCount] = {0, 0, 0, 0, 0};
    for (;;) {
        int window[kRowCount][kReelCount];
        int scatters = 0;
        for (int reel = 0; reel < kReelCount; ++reel) {
            auto column = machine.column(reel, stops[reel]);
            for (int row = 0; row < kRowCount; ++row) {
                window[row][reel] = column[row];
                // Counts the scatters straight from the visible symbols, so the expected free
                // spins do not depend on the scatter count or the feature choice of evaluateSpin.
                // Only the bonus count is taken from it.
                scatters += column[row] == kScatterSymbol;
            }
        }
        SpinOutcome spin = evaluateSpin(window, machine.payTable, machine.lines, machine.lines);
        combinations += 1;
        if (scatters >= 3) {
            scatterSpins += 1;
            // Adds the spins won, not the number of wins; divided by all combinations it gives the
            // mean per spin, with spins that win none counting as 0.
            freeSpins += machine.freeSpinsFor(scatters);
            both += spin.bonusCount >= 3;
        }
        int reel = kReelCount - 1;
        while (reel >= 0 && ++stops[reel] == n[reel]) stops[reel--] = 0;
        if (reel < 0) break;
    }
    ASSERT_GT(both, 0) << "the fixture lands both features together";
    const par::SpinMoments exact = par::computeSpinMoments(machine);
    EXPECT_NEAR(exact.freeSpinsProbability, scatterSpins / combinations, 1e-12);
    EXPECT_NEAR(exact.meanN, freeSpins / combinations, 1e-12);
    EXPECT_NEAR(exact.bothProbability, both / combinations, 1e-12) << "a figure of its own";
}

TEST(ParReport, ExactFiguresMatchBruteForceOnEveryPathAndThreadCount) {
    // The tiny machine on several threads.
    par::MachineMath tiny = loadTiny();
    expectSameMoments(par::computeSpinMoments(tiny, 3), bruteForce(tiny));

    // 70 symbols: too many for the per-symbol outcome tables, so every column moves every state
    // on its own. Reel 1 holds 59 symbols of its own, whose runs go on through wilds only.
    par::MachineMath many;
    const std::vector<int> shared = {kWildSymbol, 1, 2, 3, kBonusSymbol, kScatterSymbol};
    // With 59 more symbols added below, the strips have 65, 7, 6, 6 and 6 stops: 98,280
    // combinations, still few enough for brute force.
    many.strips[0] = shared;
    for (int own = 0; own < 59; ++own) many.strips[0].push_back(1000 + own);
    many.strips[1] = {1, kWildSymbol, 2, kBonusSymbol, 3, kScatterSymbol, 1};
    many.strips[2] = {kScatterSymbol, 2, 1, kWildSymbol, 3, kBonusSymbol};
    many.strips[3] = {3, kBonusSymbol, kWildSymbol, 1, kScatterSymbol, 2};
    many.strips[4] = {2, 3, kScatterSymbol, 1, kBonusSymbol, kWildSymbol};
    for (int symbol : {1, 2, 3}) {
        // The pay is the symbol times the run squared, so four of symbol 3 pay 3 * 16 = 48. No two
        // pairs of symbol and run share a pay here, so a mixed-up symbol or run changes the
        // figures.
        for (int run = 2; run <= 5; ++run) many.payTable.setPay(symbol, run, symbol * run * run);
    }
    for (int own = 0; own < 59; ++own) {
        // The remainder gives many of these symbols equal pays: numbers 1 and 8 both pay 4 for a
        // run of three.
        for (int run = 2; run <= 5; ++run) many.payTable.setPay(1000 + own, run, run + own % 7);
    }
    // Three wilds pay 50 while four of symbol 1 pay 16, so a line that opens with wilds can be
    // read in two ways that pay differently.
    many.payTable.setPay(kWildSymbol, 3, 50);
    many.payTable.setPay(kScatterSymbol, 3, 4);
    for (int cell = 0; cell < par::kBonusCells; ++cell) many.bonusScores[cell] = 10 * cell + 5;
    many.freeSpin3 = 1;
    many.freeSpin4 = 2;
    many.freeSpin5 = 3;
    const par::SpinMoments brute = bruteForce(many);
    ASSERT_GT(brute.bonusProbability, 0.01);
    ASSERT_GT(brute.bothProbability, 0);
    const par::SpinMoments one = par::computeSpinMoments(many, 1);
    expectSameMoments(one, brute);
    const par::SpinMoments four = par::computeSpinMoments(many, 4);
    // Compared exactly, not within a tolerance: floating-point sums depend on the order of
    // addition, so one and four threads must merge their parts in the same order.
    EXPECT_EQ(one.meanXSquare, four.meanXSquare);
    EXPECT_EQ(one.statesVisited, four.statesVisited);
}

TEST(ParReport, SimulationOfTheTinyMachineAgreesWithTheExactReport) {
    par::MachineMath machine = loadTiny();
    par::ParReport exact;
    std::string error;
    ASSERT_TRUE(par::computePar(machine, &exact, &error)) << error;
    // The return splits into lines, bonus game and free spins with nothing left over or counted
    // twice.
    EXPECT_NEAR(exact.rtp, exact.rtpLines + exact.rtpBonus + exact.rtpFreeSpins, 1e-12);

    // The fixed seed 7 makes the run repeatable, so the checks below pass or fail the same way
    // each time.
    par::SimulationReport simulated = par::simulate(machine, 400000, 7);
    // The exact return must lie within the simulation's 99 percent interval. A change to how
    // random numbers are drawn can push it outside by chance, in about one seed of a hundred,
    // without either side being wrong.
    EXPECT_LE(simulated.ci99Low, exact.rtp);
    EXPECT_GE(simulated.ci99High, exact.rtp);
    EXPECT_NEAR(simulated.sd, exact.sd, 0.03 * exact.sd);
    EXPECT_NEAR(simulated.hitFrequency, exact.hitFrequency, 0.005);
    EXPECT_NEAR(simulated.freeSpinsRate, exact.freeSpinsRate, 0.003);
    EXPECT_NEAR(simulated.bonusRate, exact.bonusRate, 0.003);
    // Free spins per paid spin: E[N] / (1 - E[N]) with retriggers.
    double perPaid = exact.freeSpinsPerSpin / (1 - exact.freeSpinsPerSpin);
    // A free spin wins further free spins at the same rate E, so the total is E + E^2 + E^3 and so
    // on, which is E / (1 - E) for E below 1. With E = 0.2 a paid spin brings 0.25 free spins.
    EXPECT_NEAR(simulated.freeSpinsPlayed / 400000.0, perPaid, 0.02 * perPaid);
}

TEST(ParReport, FiguresAreTheSameForOneAndFourThreads) {
    par::MachineMath machine;
    std::string error;
    ASSERT_TRUE(par::loadMachineFile(
        LB_SOURCE_DIR "/assets/Slot18_iPhoneRetina3.5/Slot18Data.plist", &machine, &error))
        << error;
    engine::AutoreleasePool::current().drain();

    // The simulation: several chunks, the last one short, exactly the same sums.
    const uint64_t spins = 3 * par::kSimulationChunk + 123;
    // The last two arguments are the seed and the thread count. Equal results mean the random
    // numbers of a chunk do not depend on which thread ran it, nor the sums on which chunk
    // finished first.
    const par::SimulationReport one = par::simulate(machine, spins, 18, 1);
    const par::SimulationReport four = par::simulate(machine, spins, 18, 4);
    EXPECT_EQ(one.rtp, four.rtp);
    EXPECT_EQ(one.sd, four.sd);
    EXPECT_EQ(one.hitFrequency, four.hitFrequency);
    EXPECT_EQ(one.freeSpinsRate, four.freeSpinsRate);
    EXPECT_EQ(one.bonusRate, four.bonusRate);
    EXPECT_EQ(one.freeSpinsPlayed, four.freeSpinsPlayed);
    // Guards the equalities above: a simulation that ignored its seed would pass them too.
    EXPECT_NE(par::simulate(machine, spins, 19, 4).rtp, one.rtp) << "the seed matters";

    // The exact report: the states merged in the same order whatever the threads.
    par::ParReport exactOne, exactFour;
    // The one error string is reused by both calls and is read only if the call it was passed to
    // fails.
    ASSERT_TRUE(par::computePar(machine, &exactOne, &error, 1)) << error;
    ASSERT_TRUE(par::computePar(machine, &exactFour, &error, 4)) << error;
    EXPECT_EQ(exactOne.rtp, exactFour.rtp);
    EXPECT_EQ(exactOne.sd, exactFour.sd);
    EXPECT_EQ(exactOne.hitFrequency, exactFour.hitFrequency);
    EXPECT_EQ(exactOne.freeSpinsRate, exactFour.freeSpinsRate);
    EXPECT_EQ(exactOne.bonusRate, exactFour.bonusRate);
    EXPECT_EQ(exactOne.topAward, exactFour.topAward);
    EXPECT_EQ(exactOne.topAwardOdds, exactFour.topAwardOdds);
    EXPECT_EQ(exactOne.moments.statesVisited, exactFour.moments.statesVisited);
}

TEST(ParReport, TheShippedMachineMeetsItsTargets) {
    par::MachineMath machine;
    std::string error;
    ASSERT_TRUE(par::loadMachineFile(
        LB_SOURCE_DIR "/assets/Slot18_iPhoneRetina3.5/Slot18Data.plist", &machine, &error))
        << error;
    engine::AutoreleasePool::current().drain();
    // A missing free spin count is only a warning when the data is read, so the shipped file is
    // held to having none.
    EXPECT_TRUE(machine.warnings.empty());
    par::ParReport report;
    ASSERT_TRUE(par::computePar(machine, &report, &error)) << error;
    // Changes to the strips, the pays or the bonus scores have to keep the return between 94 and
    // 97 percent.
    EXPECT_GE(report.rtp, 0.94);
    EXPECT_LE(report.rtp, 0.97);
    EXPECT_GE(report.hitFrequency, 0.25);
    EXPECT_LE(report.hitFrequency, 0.45);
    // Free spins, and likewise the bonus game below, must be won between once in 300 spins and
    // once in 80.
    EXPECT_GE(report.freeSpinsRate, 1.0 / 300);
    EXPECT_LE(report.freeSpinsRate, 1.0 / 80);
    EXPECT_GE(report.bonusRate, 1.0 / 300);
    EXPECT_LE(report.bonusRate, 1.0 / 80);

    // A second opinion on the exact return: the simulation plays the same machine, and its
    // interval has to contain the computed figure.
    par::SimulationReport simulated = par::simulate(machine, 500000, 18);
    EXPECT_LE(simulated.ci99Low, report.rtp);
    EXPECT_GE(simulated.ci99High, report.rtp);
}

TEST(ParReport, HandCountedMachines) {
    par::MachineMath machine;
    // Any stop fills the window with symbol 1, so the single line pays its five of a kind, 40, on
    // each spin. That gives certain hits, no deviation and odds of 1 for the top award.
    for (auto& strip : machine.strips) strip = {1, 1};
    machine.lines = 1;
    machine.payTable.setPay(1, 5, 40);
    par::ParReport report;
    std::string error;
    ASSERT_TRUE(par::computePar(machine, &report, &error)) << error;
    EXPECT_DOUBLE_EQ(report.rtp, 40);
    EXPECT_DOUBLE_EQ(report.hitFrequency, 1);
    EXPECT_DOUBLE_EQ(report.sd, 0);
    EXPECT_DOUBLE_EQ(report.topAward, 40);
    EXPECT_DOUBLE_EQ(report.topAwardOdds, 1);

    // One reel in two shows a bonus on the middle line: three bonus symbols in 1 of 8 spins,
    // two picks of the scores 1 ... 9 (mean 5 each).
    machine.payTable = PayTable();
    machine.strips = {
        std::vector<int>{100, 1, 1, 2}, {100, 2, 2, 3}, {100, 3, 3, 1}, {4, 4}, {5, 5}};
    for (int cell = 0; cell < par::kBonusCells; ++cell) machine.bonusScores[cell] = cell + 1;
    ASSERT_TRUE(par::computePar(machine, &report, &error)) << error;
    // The first three strips hold the bonus symbol at one stop of four, and the single line runs
    // through the middle row, so all three show it in 1/4 * 1/4 * 1/4 of the spins.
    EXPECT_DOUBLE_EQ(report.bonusRate, 1.0 / 64);
    // Two picks averaging 5 pay 10 for a bonus game, won once in 64 spins.
    EXPECT_DOUBLE_EQ(report.rtp, 10.0 / 64);
    // The pay table was emptied, so the whole return comes from the bonus game, and the hit
    // frequency below equals its rate.
    EXPECT_DOUBLE_EQ(report.rtpBonus, report.rtp);
    EXPECT_DOUBLE_EQ(report.hitFrequency, 1.0 / 64);
}

TEST(ParReport, FreeSpinsThatNeverEndAreRefused) {
    par::MachineMath machine;
    for (auto& strip : machine.strips) strip = {kScatterSymbol, kScatterSymbol};
    // Every spin shows fifteen scatters and wins fifteen free spins.
    par::ParReport report;
    std::string error;
    // The sum over retriggers is finite only while a spin wins fewer than one free spin on
    // average. At 15 there is no return to report, so the call has to fail with a message instead
    // of giving a number.
    EXPECT_FALSE(par::computePar(machine, &report, &error));
    EXPECT_NE(error.find("never end"), std::string::npos);
}

namespace {

// Builds the smallest data the reader accepts without an error or a warning, with numbers written
// as strings. Tests then damage one entry at a time, so a refusal can be traced to that entry.
engine::Dictionary* machineDictionary() {
    auto* data = engine::Dictionary::create();
    auto* reels = engine::Dictionary::create();
    for (int reel = 1; reel <= kReelCount; ++reel) {
        auto* strip = engine::Array::create();
        for (const char* symbol : {"1", "2", "0", "100", "200"})
            strip->addObject(engine::String::create(symbol));
        // The keys count reels from 1 while MachineMath counts strips from 0, so reel1 becomes
        // strips[0].
        reels->setObject(strip, "reel" + std::to_string(reel));
    }
    data->setObject(reels, "REELS");
    auto* pays = engine::Dictionary::create();
    auto* one = engine::Dictionary::create();
    for (const char* run : {"2inaR", "3inaR", "4inaR", "5inaR"})
        one->setObject(engine::String::create("3"), run);
    pays->setObject(one, "1");
    data->setObject(pays, "PAYTABLE");
    // Cells have the keys 1 to 9 and score ten times their key, which lets the test see that key 1
    // lands in bonusScores[0] and key 9 in bonusScores[8].
    auto* bonus = engine::Dictionary::create();
    for (int cell = 1; cell <= 9; ++cell)
        bonus->setObject(engine::String::create(std::to_string(cell * 10)), std::to_string(cell));
    data->setObject(bonus, "BonusGame");
    for (const char* key : {"FreeSpin3", "FreeSpin4", "FreeSpin5"})
        data->setObject(engine::String::create("5"), key);
    data->setObject(engine::String::create("20"), "line");
    return data;
}

}  // namespace

TEST(ParReport, MachineDataIsCheckedWhenRead) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; one that
        // captured a variable would not convert.
        void (*damage)(engine::Dictionary*);
        const char* errorMentions;  // nullptr: readable
    };
    const Case cases[] = {
        {"complete", [](engine::Dictionary*) {}, nullptr},
        {"no reel 3",
         [](engine::Dictionary* d) {
             d->get<engine::Dictionary>("REELS")->removeObjectForKey("reel3");
         },
         "reel3"},
        {"a strip of one",
         [](engine::Dictionary* d) {
             // Replaces the whole strip by one with a single entry, which the reader must refuse.
             auto* strip = engine::Array::create();
             strip->addObject(engine::String::create("1"));
             d->get<engine::Dictionary>("REELS")->setObject(strip, "reel5");
         },
         "reel5"},
        {"a strip entry that is no id",
         [](engine::Dictionary* d) {
             // Appends to an otherwise good strip, so the reader has to check the entries to the
             // end and not just the first few.
             d->get<engine::Dictionary>("REELS")->get<engine::Array>("reel2")->addObject(
                 engine::String::create("cherry"));
         },
         "reel2"},
        {"no REELS", [](engine::Dictionary* d) { d->removeObjectForKey("REELS"); }, "REELS"},
        {"line 0", [](engine::Dictionary* d) { d->setObject(engine::String::create("0"), "line"); },
         "line"},
        {"line 21",
         [](engine::Dictionary* d) { d->setObject(engine::String::create("21"), "line"); }, "line"},
        {"no line", [](engine::Dictionary* d) { d->removeObjectForKey("line"); }, "line"},
        // The game refuses these, so the report does too.
        {"a bonus score missing",
         [](engine::Dictionary* d) {
             d->get<engine::Dictionary>("BonusGame")->removeObjectForKey("9");
         },
         "\"BonusGame/9\" is missing"},
        {"a quarter line bet",
         [](engine::Dictionary* d) {
             d->get<engine::Dictionary>("PAYTABLE")
                 ->get<engine::Dictionary>("1")
                 ->setObject(engine::String::create("0.25"), "3inaR");
         },
         "\"PAYTABLE/1/3inaR\" must be a whole number of line bets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets fresh data, since the damage is done in place and would otherwise carry
        // over to the next case.
        engine::Dictionary* data = machineDictionary();
        c.damage(data);
        par::MachineMath machine;
        std::string error;
        bool ok = par::readMachineMath(data, &machine, &error);
        EXPECT_EQ(ok, c.errorMentions == nullptr);
        if (c.errorMentions) {
            // The message must name the damaged entry, not merely report failure, so that whoever
            // edits the data can find it.
            EXPECT_NE(error.find(c.errorMentions), std::string::npos) << error;
        }
    }
    engine::Dictionary* data = machineDictionary();
    // Unlike the entries in the table above, a missing free spin count does not stop the reading:
    // it becomes 0 and leaves one warning.
    data->removeObjectForKey("FreeSpin4");
    par::MachineMath machine;
    std::string error;
    ASSERT_TRUE(par::readMachineMath(data, &machine, &error));
    EXPECT_EQ(machine.freeSpin3, 5);
    EXPECT_EQ(machine.freeSpin4, 0);
    EXPECT_EQ(machine.bonusScores[0], 10);
    EXPECT_EQ(machine.bonusScores[8], 90);
    EXPECT_EQ(machine.warnings.size(), 1u) << "the tournament's data holds no free spins";
    EXPECT_EQ(machine.payTable.pay(1, 4), 3);
    // The rows are the entries before, at and after the stop. Before stop 0 the strip wraps to its
    // last entry, 200.
    EXPECT_EQ(machine.column(0, 0), (std::array<int, kRowCount>{200, 1, 2}));
    // At the last stop the wrap goes the other way: the bottom row shows the first entry, 1.
    EXPECT_EQ(machine.column(0, 4), (std::array<int, kRowCount>{100, 200, 1}));
    // Drained last, after the final read of the dictionaries built in this test.
    engine::AutoreleasePool::current().drain();
}
