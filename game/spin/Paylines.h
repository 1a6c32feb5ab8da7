#pragma once
// The 20 payline shapes over the 3 x 5 window and how a line's five symbols are read from it.

inline constexpr int kReelCount = 5;
inline constexpr int kRowCount = 3;
inline constexpr int kMaxLineCount = 20;

/// Position of each payline on reels 1 ... 5: 1 top row, 2 middle, 3 bottom. Line id i is row i
/// - 1.
inline constexpr int kPaylinePositions[kMaxLineCount][kReelCount] = {
    {2, 2, 2, 2, 2}, {1, 1, 1, 1, 1}, {3, 3, 3, 3, 3}, {1, 2, 3, 2, 1}, {3, 2, 1, 2, 3},
    {2, 1, 1, 1, 2}, {2, 3, 3, 3, 2}, {1, 1, 2, 3, 3}, {3, 3, 2, 1, 1}, {2, 3, 2, 1, 2},
    {2, 1, 2, 3, 2}, {1, 2, 2, 2, 1}, {3, 2, 2, 2, 3}, {1, 2, 1, 2, 1}, {3, 2, 3, 2, 3},
    {2, 1, 2, 1, 2}, {2, 3, 2, 3, 2}, {1, 3, 2, 1, 3}, {3, 1, 2, 3, 1}, {3, 1, 2, 1, 3},
};

inline bool isValidLineId(int lineId) { return lineId >= 1 && lineId <= kMaxLineCount; }

/// The position (1 ... 3) of a line on reel 0 ... 4, or 0 when the line id or reel is out of range.
int paylinePosition(int lineId, int reel);

/// Writes the five symbols of a line, reel 1 first: out[k] = window[position - 1][k]. The window
/// is row 0 top, row 2 bottom. A line id outside 1 ... 20 writes nothing and returns false.
bool readLineSymbols(const int window[kRowCount][kReelCount], int lineId, int out[kReelCount]);
