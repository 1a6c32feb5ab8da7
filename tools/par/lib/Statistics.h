#pragma once
// The tests of a stream of reel stops, from counts alone: each gives its statistic and a p-value
// (the chance of a result at least this far from expectation if the stops are uniform and
// independent). The distributions are boost's.

#include <cstdint>
#include <vector>

namespace par {

/// The standard normal's 99.5 % point: mean ± kZ99 sd is a 99 % interval.
inline constexpr double kZ99 = 2.5758293035489004;

struct TestResult {
    double statistic = 0;         ///< chi-square, or the standard normal z of the test
    double degreesOfFreedom = 0;  ///< chi-square tests only
    double pValue = 1;
    /// Passes at the 99 % level: p at least 0.01.
    bool passes(double level = 0.99) const { return pValue >= 1 - level; }
};

/// P(chi-square with `degreesOfFreedom` >= statistic).
double chiSquareUpperTail(double statistic, double degreesOfFreedom);
/// P(|Z| >= |z|) for a standard normal Z.
double normalTwoSided(double z);

/// Goodness of fit of counts to equal shares: chi-square with counts - 1 degrees of freedom.
TestResult uniformChiSquare(const std::vector<uint64_t>& counts);

/// Independence of two reels from their joint counts (rows × columns, row-major): the
/// contingency chi-square against the product of the observed margins, with
/// (rows - 1)(columns - 1) degrees of freedom less one for each empty row or column.
TestResult independenceChiSquare(const std::vector<uint64_t>& joint, int rows, int columns);

/// The sums a lag-1 serial correlation needs over a sequence x1 … xn.
struct SerialSums {
    uint64_t n = 0;
    double sum = 0, square = 0;  ///< Σx, Σx²
    double lagged = 0;           ///< Σ x_i x_(i+1)
    double first = 0, last = 0;
};
/// The lag-1 autocorrelation r of the sequence and its test: under independence r is about
/// normal with mean -1/n and variance 1/n. statistic is that z; r is returned in *r.
TestResult serialCorrelation(const SerialSums& sums, double* r);

/// Wald and Wolfowitz's runs test of a two-valued sequence (low and high stops): `low` and `high`
/// values, `runs` maximal runs of one value. *expected gets the expected number of runs.
TestResult runsTest(uint64_t low, uint64_t high, uint64_t runs, double* expected);

/// Holm's step-down correction: true when every p-value passes at `level` for the family.
bool holmPasses(std::vector<double> pValues, double level = 0.99);

}  // namespace par
