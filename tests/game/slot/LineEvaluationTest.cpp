/*
 * Checks how the symbols of one line become a payout. evaluateLine turns five symbols and a pay
 * table into a type, a paying symbol, a count and a win, and isKeptLine then decides from that
 * outcome whether the line is kept. A table of cases covers runs, wilds, bonus and scatter lines;
 * separate tests cover missing pay entries, the LineResult built from an outcome, and the free
 * spins for a scatter count. Each test that evaluates lines has its own pay table, so an entry
 * changed in one does not reach the others.
 */
#include <gtest/gtest.h>

#include "game/slot/LineResult.h"
#include "game/spin/LineEvaluation.h"
#include "tests/game/slot/SlotTestTables.h"

using namespace slot_test;

namespace {

struct LineCase {
    const char* name;
    int symbols[kReelCount];
    lineResultType type;
    int symbolId;
    int count;
    double win;
    // In these cases a line is kept when it pays or when it is a bonus line, even one that pays 0;
    // a scatter line without pay is not kept.
    bool kept;
};

// Runs start at the first reel, and wilds stand in for the first other symbol. Two or more leading
// wilds are also priced as a run of their own, and the higher pay wins: in W W W A B four A pay 11
// and three wilds 30, so the wilds win. For bonus and scatter lines the count is of the symbols
// themselves, not the run: W W 100 100 100 pays 19 but counts 3.
const LineCase kLineCases[] = {
    {"A A A B A pays three A", {A, A, A, B, A}, LineResultNormal, A, 3, 5, true},
    {"A W A A B: the wild continues the run", {A, W, A, A, B}, LineResultNormal, A, 4, 11, true},
    {"W A A A A: one leading wild, no comparison",
     {W, A, A, A, A},
     LineResultNormal,
     A,
     5,
     40,
     true},
    {"W W A A A: five A beat two wilds", {W, W, A, A, A}, LineResultNormal, A, 5, 40, true},
    {"W W C C C: two wilds beat five C", {W, W, C, C, C}, LineResultNormal, W, 2, 7, true},
    {"W W D D D: a tie keeps the symbol's run", {W, W, D, D, D}, LineResultNormal, D, 5, 7, true},
    {"W W W A B: three wilds beat four A", {W, W, W, A, B}, LineResultNormal, W, 3, 30, true},
    {"W W W B A: four B beat three wilds", {W, W, W, B, A}, LineResultNormal, B, 4, 35, true},
    {"W W W W A: four wilds beat five A", {W, W, W, W, A}, LineResultNormal, W, 4, 120, true},
    {"A B ...: no run", {A, B, A, A, A}, LineResultNormal, kNoSymbol, 1, 0, false},
    {"five wilds pay the wild's five", {W, W, W, W, W}, LineResultNormal, W, 5, 900, true},
    {"A A W W W: trailing wilds complete the run",
     {A, A, W, W, W},
     LineResultNormal,
     A,
     5,
     40,
     true},
    {"A A B B B: the first break ends the run", {A, A, B, B, B}, LineResultNormal, A, 2, 2, true},
    {"W B C: a run of two that pays nothing", {W, B, C, A, A}, LineResultNormal, B, 2, 0, false},
    {"100 A 100 B 100: a bonus line, not adjacent",
     {Bo, A, Bo, B, Bo},
     LineResultBonus,
     Bo,
     3,
     0,
     true},
    {"100 100 100 A B: a bonus line keeps its run's pay",
     {Bo, Bo, Bo, A, B},
     LineResultBonus,
     Bo,
     3,
     4,
     true},
    {"W W 100 100 100: the run of bonus symbols beats two wilds",
     {W, W, Bo, Bo, Bo},
     LineResultBonus,
     Bo,
     3,
     19,
     true},
    {"100 100 A A A: two bonus symbols are an ordinary line",
     {Bo, Bo, A, A, A},
     LineResultNormal,
     Bo,
     2,
     0,
     false},
    {"200 200 200 A B: a scatter line with its run's pay",
     {S, S, S, A, B},
     LineResultScatter,
     S,
     3,
     6,
     true},
    {"200 A 200 B 200: a scatter line that pays nothing",
     {S, A, S, B, S},
     LineResultScatter,
     S,
     3,
     0,
     false},
    {"W 200 200 200 200: wilds continue scatters",
     {W, S, S, S, S},
     LineResultScatter,
     S,
     4,
     50,
     true},
};

}  // namespace

TEST(LineEvaluation, ProcessingLineCases) {
    const PayTable table = testPayTable();
    for (const LineCase& c : kLineCases) {
        SCOPED_TRACE(c.name);
        LineOutcome outcome = evaluateLine(c.symbols, table);
        EXPECT_EQ(outcome.type, c.type);
        EXPECT_EQ(outcome.symbolId, c.symbolId);
        EXPECT_EQ(outcome.symbolCount, c.count);
        EXPECT_DOUBLE_EQ(outcome.winCoins, c.win);
        EXPECT_EQ(isKeptLine(outcome), c.kept);
    }
}

// A zero entry for five wilds does not fall back to the 120 that four wilds pay; the line still
// reports five wilds, and is dropped.
TEST(LineEvaluation, FiveWildsPayNothingWhenTheWildHasNoFive) {
    PayTable table = testPayTable();
    table.setPay(W, 5, 0);
    const int wilds[kReelCount] = {W, W, W, W, W};
    LineOutcome outcome = evaluateLine(wilds, table);
    EXPECT_EQ(outcome.symbolId, W);
    EXPECT_EQ(outcome.symbolCount, 5);
    EXPECT_EQ(outcome.winCoins, 0);
    EXPECT_FALSE(isKeptLine(outcome));
}

TEST(LineEvaluation, SymbolsWithoutAnEntryPayNothing) {
    const PayTable table = testPayTable();
    const int unknown[kReelCount] = {9, 9, 9, 9, 9};
    EXPECT_EQ(evaluateLine(unknown, table).winCoins, 0);
    // Two leading wilds before an unknown symbol still pay the wilds' own run.
    const int wildsFirst[kReelCount] = {W, W, 9, 9, 9};
    // The run of five 9s is worth 0, so the pair of wilds wins the comparison with 7.
    LineOutcome outcome = evaluateLine(wildsFirst, table);
    EXPECT_EQ(outcome.symbolId, W);
    EXPECT_EQ(outcome.symbolCount, 2);
    EXPECT_EQ(outcome.winCoins, 7);
}

TEST(LineEvaluation, LineResultCarriesTheOutcomeAndTheSymbols) {
    const PayTable table = testPayTable();
    // Four B (35) beat three wilds (30), so the paying symbol is B, while the symbols read back
    // per reel stay as they landed, wilds included.
    const int symbols[kReelCount] = {W, W, W, B, A};
    LineResult* result = LineResult::makeWithOutcome(evaluateLine(symbols, table), 8);
    result->setSymbolType(symbols);
    EXPECT_EQ(result->getResultType(), LineResultNormal);
    EXPECT_EQ(result->getLineId(), 8);
    EXPECT_EQ(result->getSymbolId(), B);
    EXPECT_EQ(result->getSymbolCount(), 4);
    EXPECT_EQ(result->getWinCoins(), 35);
    for (int reel = 0; reel < kReelCount; ++reel)
        EXPECT_EQ(result->getSymbolTypeAt(reel), symbols[reel]);
    // Reels are indexed 0 to 4; an index past the last one gives kNoSymbol.
    EXPECT_EQ(result->getSymbolTypeAt(5), kNoSymbol);
    EXPECT_EQ(result->getSymbolPositionAt(0), 1);  // line 8 starts in the top row
    EXPECT_EQ(result->getSymbolPositionAt(4), 3);
}

// The arguments 5, 10 and 20 are the awards for three, four and five scatters. The other counts
// tested come back unchanged: 2 gives 2 and 6 gives 6.
TEST(LineEvaluation, FreeSpinsForScatterCounts) {
    const int table[][2] = {{0, 0}, {2, 2}, {3, 5}, {4, 10}, {5, 20}, {6, 6}, {9, 9}};
    for (const auto& row : table)
        EXPECT_EQ(freeSpinsForScatters(row[0], 5, 10, 20), row[1]) << row[0];
}
