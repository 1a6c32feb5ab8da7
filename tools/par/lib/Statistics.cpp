/*
 * Turns counts and running sums into test statistics and p-values, and keeps no state between
 * calls. The chi-square tests end in chiSquareUpperTail, the correlation and runs tests in
 * normalTwoSided, and both take their tails from boost. Input that cannot decide anything, such as
 * an empty table or a sequence without spread, gives a p-value of 1, which passes.
 */
#include "tools/par/lib/Statistics.h"

#include <algorithm>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/normal.hpp>
#include <cmath>

namespace par {

double chiSquareUpperTail(double statistic, double degreesOfFreedom) {
    // A table with only one row or column in use has 0 degrees of freedom, which boost does not
    // accept; there is nothing to test, so p is 1.
    if (degreesOfFreedom <= 0) return 1;
    if (statistic <= 0) return 1;
    boost::math::chi_squared_distribution<double> distribution(degreesOfFreedom);
    // The complement is computed directly, since 1 - cdf would lose very small tails to rounding.
    return boost::math::cdf(boost::math::complement(distribution, statistic));
}

double normalTwoSided(double z) {
    // An infinite z is as far out as can be and gives 0; NaN says nothing and gives 1.
    if (!std::isfinite(z)) return std::isnan(z) ? 1 : 0;
    boost::math::normal_distribution<double> normal;
    return 2 * boost::math::cdf(boost::math::complement(normal, std::fabs(z)));
}

TestResult uniformChiSquare(const std::vector<uint64_t>& counts) {
    TestResult result;
    double total = 0;
    for (uint64_t count : counts) total += static_cast<double>(count);
    // One cell always fits its own share, and a total of 0 would make expected a zero divisor.
    if (counts.size() < 2 || total == 0) return result;
    const double expected = total / static_cast<double>(counts.size());
    for (uint64_t count : counts) {
        // Counts 10, 20 and 30 expect 20 each: 5 + 0 + 5 gives a statistic of 10 with 2 degrees of
        // freedom and p about 0.0067, a failure at 99 %.
        const double d = static_cast<double>(count) - expected;
        result.statistic += d * d / expected;
    }
    result.degreesOfFreedom = static_cast<double>(counts.size() - 1);
    result.pValue = chiSquareUpperTail(result.statistic, result.degreesOfFreedom);
    return result;
}

TestResult independenceChiSquare(const std::vector<uint64_t>& joint, int rows, int columns) {
    TestResult result;
    const auto cell = [&](int row, int column) {
        return static_cast<double>(joint[static_cast<size_t>(row) * static_cast<size_t>(columns) +
                                         static_cast<size_t>(column)]);
    };
    std::vector<double> rowSums(static_cast<size_t>(rows)),
        columnSums(static_cast<size_t>(columns));
    double total = 0;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const double count = cell(row, column);
            rowSums[static_cast<size_t>(row)] += count;
            columnSums[static_cast<size_t>(column)] += count;
            total += count;
        }
    if (total == 0) return result;
    // Σ O² / E - total, with E = row · column / total; empty rows and columns take no part.
    double sum = 0;
    for (int row = 0; row < rows; ++row) {
        const double rowSum = rowSums[static_cast<size_t>(row)];
        if (rowSum == 0) continue;
        for (int column = 0; column < columns; ++column) {
            const double columnSum = columnSums[static_cast<size_t>(column)];
            if (columnSum == 0) continue;
            const double count = cell(row, column);
            // For the table 30, 10 / 10, 30 all margins are 40 and the total is 80: the sum is
            // 2000 · 80 / 1600 = 100, so the statistic is 20 with 1 degree of freedom.
            sum += count * count * total / (rowSum * columnSum);
        }
    }
    const auto used = [](const std::vector<double>& sums) {
        return static_cast<double>(
            std::count_if(sums.begin(), sums.end(), [](double s) { return s > 0; }));
    };
    // A table that fits the product of its margins exactly can come out slightly negative through
    // rounding.
    result.statistic = std::max(0.0, sum - total);
    result.degreesOfFreedom = (used(rowSums) - 1) * (used(columnSums) - 1);
    result.pValue = chiSquareUpperTail(result.statistic, result.degreesOfFreedom);
    return result;
}

TestResult serialCorrelation(const SerialSums& s, double* r) {
    TestResult result;
    *r = 0;
    if (s.n < 3) return result;
    const double n = static_cast<double>(s.n);
    const double mean = s.sum / n;
    const double spread = s.square - n * mean * mean;  // Σ (x - mean)²
    // A constant sequence has no spread to divide by; r stays 0 and the test passes.
    if (spread <= 0) return result;
    // Σ (x_i - mean)(x_(i+1) - mean) over the n - 1 neighbours.
    const double lagged =
        s.lagged - mean * ((s.sum - s.last) + (s.sum - s.first)) + (n - 1) * mean * mean;
    *r = lagged / spread;
    // Subtracts the mean -1/n and divides by the deviation 1/√n: r = 0.02 over 10000 values gives
    // 0.0201 · 100 = 2.01.
    result.statistic = (*r + 1 / n) * std::sqrt(n);
    result.pValue = normalTwoSided(result.statistic);
    return result;
}

TestResult runsTest(uint64_t low, uint64_t high, uint64_t runs, double* expected) {
    TestResult result;
    const double n1 = static_cast<double>(low), n2 = static_cast<double>(high), n = n1 + n2;
    *expected = n > 0 ? 2 * n1 * n2 / n + 1 : 0;
    // With only one value present there is one run whatever the order. *expected is already set,
    // so the caller can read it after this return too.
    if (low == 0 || high == 0 || n < 3) return result;
    const double variance = (*expected - 1) * (*expected - 2) / (n - 1);
    if (variance <= 0) return result;
    // 50 low and 50 high stops expect 51 runs with variance 50 · 49 / 99, about 24.75; 40 runs
    // then give z of about -2.21. Too few runs make z negative, too many positive.
    result.statistic = (static_cast<double>(runs) - *expected) / std::sqrt(variance);
    result.pValue = normalTwoSided(result.statistic);
    return result;
}

bool holmPasses(std::vector<double> pValues, double level) {
    // The list was taken by value, so sorting it leaves the caller's order alone.
    std::sort(pValues.begin(), pValues.end());
    const double alpha = 1 - level;
    for (size_t i = 0; i < pValues.size(); ++i)
        if (pValues[i] < alpha / static_cast<double>(pValues.size() - i)) return false;
    return true;
}

}  // namespace par
