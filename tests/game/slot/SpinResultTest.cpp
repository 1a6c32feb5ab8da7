/*
 * Holds two routes to a spin's result against each other: evaluateSpin, which returns plain
 * values, and the SpinResult built from LineResult objects and their sprites. Both read the same
 * window of rows by reels and the pay table from testPayTable. processSpin takes the object route,
 * evaluating line by line, keeping the active lines worth keeping and handing them to SpinResult
 * with the sprite columns. Hand-written windows fix the scatter and bonus rules, and random ones
 * compare the two routes field by field. The object route leaves its objects to the autorelease
 * pool, so its results must not be used after a drain.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Random.h"
#include "game/slot/LineResult.h"
#include "game/slot/SpinResult.h"
#include "tests/game/slot/SlotTestTables.h"

using namespace slot_test;

namespace {

// Stand-ins for the symbol sprites: each reel's column, bottom to top, of named objects.
struct Columns {
    // Owning pointers, so the columns outlive the pool drains that happen in the middle of the
    // random test.
    engine::RefPtr<engine::Array> reels[kReelCount];
    Columns() {
        for (int reel = 0; reel < kReelCount; ++reel) {
            reels[reel] = engine::Array::create();
            // Counting rows down stores the bottom row first: with three rows, row 2 lands at
            // index 0 and row 0 at index 2.
            for (int row = kRowCount - 1; row >= 0; --row)
                reels[reel]->addObject(engine::String::create(name(row, reel)));
            // Sits at index 3, beyond the visible rows. A lookup that is off by one would bring
            // this name into a result, where it would not match.
            reels[reel]->addObject(engine::String::create("above"));
        }
    }
    // Row 0 is the top row and reels count from 0, so r0c4 is the top symbol of the last reel.
    static std::string name(int row, int reel) {
        return "r" + std::to_string(row) + "c" + std::to_string(reel);
    }
    // The result holds plain pointers, so this Columns object must stay alive while they are in
    // use.
    SpinResult::ReelColumns view() const {
        SpinResult::ReelColumns out{};
        for (int reel = 0; reel < kReelCount; ++reel) out[reel] = reels[reel].get();
        return out;
    }
};

// The model's evaluation of a spin: every line evaluated, the active lines' kept results with
// their sprites (sprite 3 - position of each reel's column), then the SpinResult.
SpinResult* processSpin(const int window[kRowCount][kReelCount], const PayTable& table,
                        int activeLines, const Columns& columns) {
    auto* kept = engine::Array::create();
    // Lines are visited in rising id order, and kept lines stay in that order. The comparison with
    // evaluateSpin by index depends on it, as does the tie rule that prefers the lower id.
    for (int lineId = 1; lineId <= kMaxLineCount; ++lineId) {
        int symbols[kReelCount];
        readLineSymbols(window, lineId, symbols);
        LineOutcome outcome = evaluateLine(symbols, table);
        // A line is dropped if it has nothing to keep or if the player has not activated it; ids
        // start at 1, so with 2 active lines, 1 and 2 can stay.
        if (!isKeptLine(outcome) || lineId > activeLines) continue;
        // Payline positions count from 1 at the top, while columns are stored from the bottom.
        // Position 3 therefore gives index 0, the bottom row, and position 1 gives index 2.
        LineResult* line = LineResult::makeWithOutcome(outcome, lineId);
        for (int reel = 0; reel < kReelCount; ++reel)
            line->getSymbolSpriteArray()->addObject(
                columns.reels[reel]->objectAtIndex(3 - paylinePosition(lineId, reel)));
        line->setSymbolType(symbols);
        kept->addObject(line);
    }
    return SpinResult::makeWithLineResults(kept, window, nullptr, columns.view());
}

// The cast holds because the sprites in these tests are the strings that Columns made.
std::vector<std::string> names(engine::Array* sprites) {
    std::vector<std::string> out;
    for (const engine::RefPtr<engine::Ref>& sprite : *sprites)
        out.push_back(static_cast<engine::String*>(sprite.get())->text());
    return out;
}

class SpinResultTest : public ::testing::Test {
  protected:
    // Releases what the test left in the pool, so objects do not build up from one test to the
    // next.
    void TearDown() override { engine::AutoreleasePool::current().drain(); }
    const PayTable table_ = testPayTable();
    Columns columns_;
};

}  // namespace

TEST_F(SpinResultTest, BonusOnAnInactiveLineStartsNothingWhileScattersAlwaysCount) {
    const int window[kRowCount][kReelCount] = {
        {Bo, Bo, Bo, D, S},  // line 2: three bonus symbols
        {A, B, C, D, A},     // line 1: nothing
        {S, C, S, A, B},
    };
    SpinOutcome one = evaluateSpin(window, table_, kMaxLineCount, 1);
    EXPECT_EQ(one.bonusCount, 0);
    EXPECT_EQ(one.bonusLineId, -1);
    EXPECT_EQ(one.keptCount, 0);
    EXPECT_EQ(one.scatterCount, 3);
    EXPECT_FALSE(one.startsBonusGame());
    EXPECT_TRUE(one.startsFreeSpins());

    SpinResult* result = processSpin(window, table_, 1, columns_);
    EXPECT_EQ(result->getBonusCount(), 0);
    EXPECT_EQ(result->getMaxBonusCountLineId(), -1);
    EXPECT_EQ(result->getScatterCount(), 3);
    EXPECT_TRUE(result->startsFreeSpins());
    // Scatter sprites are listed row by row from the top, and by reel within a row.
    EXPECT_EQ(names(result->getScatterSpriteArray()),
              (std::vector<std::string>{"r0c4", "r2c0", "r2c2"}));
    EXPECT_TRUE(result->getBonusSpriteArray()->empty());
    // The row comes first and the reel second, as in the window array.
    EXPECT_EQ(result->getWindowSymbol(0, 4), S);

    // With line 2 active the bonus game comes first; the scatters still win their free spins.
    SpinOutcome two = evaluateSpin(window, table_, kMaxLineCount, 2);
    EXPECT_EQ(two.bonusCount, 3);
    EXPECT_EQ(two.bonusLineId, 2);
    EXPECT_TRUE(two.startsBonusGame());
    EXPECT_TRUE(two.startsFreeSpins());
}

TEST_F(SpinResultTest, TheLineWithMoreBonusSymbolsWinsAndTiesKeepTheLowerId) {
    const int window[kRowCount][kReelCount] = {
        {Bo, Bo, Bo, A, B},   // line 2: three
        {A, B, C, D, A},      // line 1: nothing
        {Bo, Bo, C, Bo, Bo},  // line 3: four (line 8 has four as well)
    };
    SpinResult* three = processSpin(window, table_, 3, columns_);
    EXPECT_EQ(three->getLineResults()->count(), 2u);
    EXPECT_EQ(three->getBonusCount(), 4);
    EXPECT_EQ(three->getMaxBonusCountLineId(), 3);
    // Reel 2 shows C on this line, so r2c2 is missing: only the bonus symbols' sprites are listed,
    // not the whole line's.
    EXPECT_EQ(names(three->getBonusSpriteArray()),
              (std::vector<std::string>{"r2c0", "r2c1", "r2c3", "r2c4"}));

    SpinResult* all = processSpin(window, table_, kMaxLineCount, columns_);
    EXPECT_EQ(all->getBonusCount(), 4);
    EXPECT_EQ(all->getMaxBonusCountLineId(), 3);
    SpinOutcome outcome = evaluateSpin(window, table_, kMaxLineCount, kMaxLineCount);
    EXPECT_EQ(outcome.bonusCount, 4);
    EXPECT_EQ(outcome.bonusLineId, 3);
}

TEST_F(SpinResultTest, EvaluateSpinAgreesWithTheModelsObjects) {
    // Random windows over a few symbols, wilds and specials: the pure evaluation and the objects
    // the model builds must tell the same story.
    engine::SeededRandomSource random(20240601);
    // A and B are listed twice, so each comes up in 2 of 9 draws against 1 of 9 for the others,
    // which makes paying runs more frequent.
    const int symbols[] = {W, A, B, C, D, Bo, S, A, B};
    for (int round = 0; round < 3000; ++round) {
        int window[kRowCount][kReelCount];
        for (auto& row : window)
            for (int& cell : row)
                cell = symbols[random.next() % (sizeof symbols / sizeof symbols[0])];
        // The remainder plus 1 covers 1 to kMaxLineCount, so a round never has zero active lines.
        int active = 1 + static_cast<int>(random.next() % kMaxLineCount);
        SpinOutcome outcome = evaluateSpin(window, table_, kMaxLineCount, active);
        SpinResult* result = processSpin(window, table_, active, columns_);
        // Must stop the test on a mismatch, because the loop below uses one count to index both
        // lists.
        ASSERT_EQ(static_cast<size_t>(outcome.keptCount), result->getLineResults()->count());
        double pay = 0;
        for (int i = 0; i < outcome.keptCount; ++i) {
            auto* line = result->getLineResults()->at<LineResult>(static_cast<size_t>(i));
            EXPECT_EQ(line->getLineId(), outcome.kept[i].lineId);
            EXPECT_EQ(line->getWinCoins(), outcome.kept[i].winCoins);
            EXPECT_EQ(line->getResultType(), outcome.kept[i].type);
            EXPECT_EQ(line->getSymbolId(), outcome.kept[i].symbolId);
            EXPECT_EQ(line->getSymbolCount(), outcome.kept[i].symbolCount);
            pay += line->getWinCoins();
        }
        // linePay has to equal the sum over the kept lines, so nothing from an inactive line may
        // leak into it.
        EXPECT_DOUBLE_EQ(outcome.linePay, pay);
        EXPECT_EQ(outcome.scatterCount, result->getScatterCount());
        EXPECT_EQ(outcome.bonusCount, result->getBonusCount());
        EXPECT_EQ(outcome.bonusLineId, result->getMaxBonusCountLineId());
        // Drains at the end of every hundredth round, once that round's result is no longer used,
        // so that 3000 rounds of objects do not pile up in the pool.
        if (round % 100 == 0) engine::AutoreleasePool::current().drain();
    }
}

TEST_F(SpinResultTest, ABonusLineThatPaysNothingIsKept) {
    const int window[kRowCount][kReelCount] = {
        {Bo, A, Bo, B, Bo},  // line 2: 100 A 100 B 100
        {A, B, C, D, A},
        {C, D, A, C, B},
    };
    SpinOutcome outcome = evaluateSpin(window, table_, kMaxLineCount, 2);
    ASSERT_EQ(outcome.keptCount, 1);
    EXPECT_EQ(outcome.kept[0].lineId, 2);
    EXPECT_EQ(outcome.kept[0].type, LineResultBonus);
    EXPECT_EQ(outcome.kept[0].winCoins, 0);
    EXPECT_EQ(outcome.linePay, 0);
    EXPECT_TRUE(outcome.startsBonusGame());
    EXPECT_EQ(processSpin(window, table_, 2, columns_)->getBonusCount(), 3);
}

TEST_F(SpinResultTest, WithoutLineResultsOnlyScattersAreCounted) {
    const int window[kRowCount][kReelCount] = {
        {S, S, S, S, S}, {S, S, S, S, S}, {Bo, Bo, Bo, Bo, Bo}};
    // Two full rows of scatters give 10, counted from the window itself. The bottom row is all
    // bonus symbols, but bonuses are taken from line results, so without any the count stays 0.
    SpinResult* result = SpinResult::makeWithLineResults(nullptr, window, nullptr);
    EXPECT_EQ(result->getScatterCount(), 10);
    EXPECT_EQ(result->getBonusCount(), 0);
    EXPECT_TRUE(result->getScatterSpriteArray()->empty());  // no columns given
}
