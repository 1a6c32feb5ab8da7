/*
 * Draws the twenty paylines as pictures and checks the line reader, the position lookup and
 * LineResult against that one table. The test window gives every cell a number that names its own
 * row and reel, so a misread cell shows up as the wrong number. Ids outside the table must read
 * nothing and leave earlier contents as they were.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/slot/LineResult.h"
#include "game/spin/Paylines.h"

namespace {

// Each line drawn over the window: X marks the cell it reads on each reel (top, middle, bottom).
struct Shape {
    int lineId;
    const char* rows[3];
};

// Each column of a shape has exactly one X; the tests below rely on that to find a reel's row.
const Shape kShapes[] = {
    {1, {".....", "XXXXX", "....."}},  {2, {"XXXXX", ".....", "....."}},
    {3, {".....", ".....", "XXXXX"}},  {4, {"X...X", ".X.X.", "..X.."}},
    {5, {"..X..", ".X.X.", "X...X"}},  {6, {".XXX.", "X...X", "....."}},
    {7, {".....", "X...X", ".XXX."}},  {8, {"XX...", "..X..", "...XX"}},
    {9, {"...XX", "..X..", "XX..."}},  {10, {"...X.", "X.X.X", ".X..."}},
    {11, {".X...", "X.X.X", "...X."}}, {12, {"X...X", ".XXX.", "....."}},
    {13, {".....", ".XXX.", "X...X"}}, {14, {"X.X.X", ".X.X.", "....."}},
    {15, {".....", ".X.X.", "X.X.X"}}, {16, {".X.X.", "X.X.X", "....."}},
    {17, {".....", "X.X.X", ".X.X."}}, {18, {"X..X.", "..X..", ".X..X"}},
    {19, {".X..X", "..X..", "X..X."}}, {20, {".X.X.", "..X..", "X...X"}},
};

// Every cell holds its own id: 10 * row + reel.
void numberedWindow(int window[kRowCount][kReelCount]) {
    for (int row = 0; row < kRowCount; ++row)
        for (int reel = 0; reel < kReelCount; ++reel) window[row][reel] = 10 * row + reel;
}

}  // namespace

TEST(Paylines, EveryShapeReadsItsCells) {
    int window[kRowCount][kReelCount];
    numberedWindow(window);
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE("line " + std::to_string(shape.lineId));
        // No cell holds -1, so an entry the reader leaves unwritten cannot pass.
        int symbols[kReelCount] = {-1, -1, -1, -1, -1};
        ASSERT_TRUE(readLineSymbols(window, shape.lineId, symbols));
        for (int reel = 0; reel < kReelCount; ++reel) {
            int markedRow = -1;
            for (int row = 0; row < kRowCount; ++row)
                if (shape.rows[row][reel] == 'X') markedRow = row;
            EXPECT_EQ(symbols[reel], 10 * markedRow + reel) << "reel " << reel + 1;
            // Positions count from 1 at the top to 3 at the bottom, which leaves 0 free for "no
            // position".
            EXPECT_EQ(paylinePosition(shape.lineId, reel), markedRow + 1);
        }
    }
}

TEST(Paylines, LineResultTakesTheShapesPositions) {
    for (const Shape& shape : kShapes) {
        LineResult* result =
            LineResult::makeWithResultType(LineResultNormal, shape.lineId, 1, 3, 5.0);
        for (int reel = 0; reel < kReelCount; ++reel) {
            int expected = shape.rows[0][reel] == 'X' ? 1 : shape.rows[1][reel] == 'X' ? 2 : 3;
            EXPECT_EQ(result->getSymbolPositionAt(reel), expected)
                << "line " << shape.lineId << " reel " << reel + 1;
        }
        EXPECT_EQ(result->getLineId(), shape.lineId);
        ASSERT_NE(result->getSymbolSpriteArray(), nullptr);
        EXPECT_TRUE(result->getSymbolSpriteArray()->empty());
    }
}

TEST(Paylines, UnknownLineIdsReadNothing) {
    int window[kRowCount][kReelCount];
    numberedWindow(window);
    for (int lineId : {0, -1, 21, 1000}) {
        // The filler shows that a refused id leaves the caller's array untouched.
        int symbols[kReelCount] = {-7, -7, -7, -7, -7};
        EXPECT_FALSE(readLineSymbols(window, lineId, symbols));
        for (int symbol : symbols) EXPECT_EQ(symbol, -7);
        EXPECT_EQ(paylinePosition(lineId, 0), 0);
    }
    // Reels are indexed 0 to 4, so 5 and -1 are the nearest indexes outside on a known line.
    EXPECT_EQ(paylinePosition(1, 5), 0);
    EXPECT_EQ(paylinePosition(1, -1), 0);

    LineResult* result = LineResult::makeWithResultType(LineResultNormal, 4, 1, 3, 5.0);
    result->getSymbolPositonDataWithLineId(21);  // unknown: the positions of line 4 stay
    EXPECT_EQ(result->getSymbolPositionAt(2), 3);
    EXPECT_EQ(result->getSymbolPositionAt(5), 0);
}
