#pragma once
// Shared test data for the payline tests: symbol names and a pay table with distinct values.

#include "game/spin/LineEvaluation.h"

namespace slot_test {

constexpr int W = kWildSymbol;
constexpr int A = 1;
constexpr int B = 2;
constexpr int C = 3;
constexpr int D = 4;
constexpr int Bo = kBonusSymbol;
constexpr int S = kScatterSymbol;

/// Payouts for runs of 2, 3, 4, 5. C's five pays less than two wilds, D's five the same.
inline PayTable testPayTable() {
    PayTable table;
    const int rows[][5] = {
        {W, 7, 30, 120, 900}, {A, 2, 5, 11, 40}, {B, 0, 8, 35, 60}, {C, 1, 13, 23, 5},
        {D, 3, 6, 9, 7},      {Bo, 0, 4, 9, 19}, {S, 0, 6, 14, 50},
    };
    for (const auto& row : rows)
        for (int run = 2; run <= 5; ++run) table.setPay(row[0], run, row[run - 1]);
    return table;
}

}  // namespace slot_test
