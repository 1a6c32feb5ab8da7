/*
 * Judges a fairness run against the machine's exact figures and writes the result as JSON or as
 * plain text. The statistical tests are held to one level, and the simulated return and rates are
 * compared with the exact ones by 99 % confidence intervals. The JSON and the text are built
 * separately from the same report and the same helpers, so a changed figure or rule has to be
 * carried into both. The report is read and never altered.
 */
#include "tools/par/lib/FairnessFormat.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace par {

namespace {

// The confidence level of the tests: failures() counts a p-value below 1 - 0.99 = 0.01.
constexpr double kLevel = 0.99;
// The page's curve: the return after geometrically spaced numbers of spins, this many a decade.
constexpr double kCurvePointsPerDecade = 120;

// The arguments reach snprintf as doubles, so a pattern may use floating conversions only; counts
// are printed with %.0f. Arguments the pattern does not use are ignored, and text beyond 255
// characters is cut off.
std::string format(const char* pattern, double a = 0, double b = 0, double c = 0) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, pattern, a, b, c);
    return buffer;
}

// Tells testJson whether degrees of freedom belong in the output: a chi-square has them, a z value
// does not.
enum class Statistic { ChiSquare, Z };

nlohmann::ordered_json testJson(const TestResult& test, Statistic kind) {
    nlohmann::ordered_json out;
    out["statistic"] = test.statistic;
    if (kind == Statistic::ChiSquare) out["degrees_of_freedom"] = test.degreesOfFreedom;
    out["p_value"] = test.pValue;
    out["pass"] = test.passes(kLevel);
    return out;
}

nlohmann::ordered_json shareJson(const ShareCheck& check) {
    nlohmann::ordered_json out;
    out["simulated"] = check.value;
    out["ci99_low"] = check.low;
    out["ci99_high"] = check.high;
    out["exact"] = check.exact;
    out["exact_inside"] = check.inside();
    return out;
}

// The p-value and its outcome as they end each test's line in the text.
std::string verdict(const TestResult& test) {
    return format("p = %.4f  ", test.pValue) + (test.passes(kLevel) ? "pass" : "FAIL");
}

// Counts each test by itself, with no allowance for their number. Three tests for each of five
// reels and one for each of ten pairs make 25.
int failures(const FairnessReport& report) {
    int failed = 0;
    for (double p : report.pValues()) failed += p < 1 - kLevel;
    return failed;
}

// Half the width of the 99 % band for the mean return of that many spins, from the exact deviation
// and not the simulated one. It shrinks with the square root, so four times the spins halve it.
// spins must be above 0.
double exactRtpHalfWidth(const ParReport& exact, uint64_t spins) {
    return kZ99 * exact.sd / std::sqrt(static_cast<double>(spins));
}

}  // namespace

// Normal approximation for a share. A count of 2,500 in 10,000 trials gives 0.25 with a standard
// error of sqrt(0.25 * 0.75 / 10000), about 0.0043, and kZ99 times that on either side. Without
// trials only the exact figure is set. A count of 0, or of every trial, gives an interval of no
// width.
ShareCheck shareCheck(uint64_t count, uint64_t trials, double exact) {
    ShareCheck check;
    check.exact = exact;
    if (trials == 0) return check;
    const double n = static_cast<double>(trials);
    check.value = static_cast<double>(count) / n;
    const double halfWidth = kZ99 * std::sqrt(check.value * (1 - check.value) / n);
    check.low = check.value - halfWidth;
    check.high = check.value + halfWidth;
    return check;
}

// Needs every single test to pass and the exact return to lie in the simulated interval, ends
// included. Holm's correction, the hit frequency and the trigger rates are reported elsewhere but
// do not decide here.
bool fairnessPasses(const FairnessRun& run, const ParReport& exact) {
    const FairnessReport& r = run.report;
    return failures(r) == 0 && exact.rtp >= r.ci99Low && exact.rtp <= r.ci99High;
}

// Keys appear in the order they are added, since ordered_json keeps insertion order.
nlohmann::ordered_json fairnessJson(const FairnessRun& run, const ParReport& exact) {
    const FairnessReport& r = run.report;
    nlohmann::ordered_json out;
    out["spins"] = r.spins;
    out["spins_drawn"] = r.spinsDrawn;
    out["source"] = run.source;
    // The key is left out, not written as null, when the run had no seed.
    if (run.seed) out["seed"] = *run.seed;
    out["threads"] = run.threads;
    out["level"] = kLevel;

    // ordered_json stores its members in a vector, so adding a key to out can invalidate this
    // reference. The array must be complete before the next key is added; the same holds for the
    // other references into out below.
    nlohmann::ordered_json& reels = out["reels"];
    for (int reel = 0; reel < kReelCount; ++reel) {
        const ReelFairness& each = r.reels[reel];
        nlohmann::ordered_json item;
        // Reels are numbered from 0 in the report and from 1 in the output, here and in the pairs.
        item["reel"] = reel + 1;
        item["stops"] = each.counts.size();
        item["counts"] = each.counts;
        item["chi_square"] = testJson(each.uniformity, Statistic::ChiSquare);
        item["serial_correlation"] = testJson(each.serial, Statistic::Z);
        // The correlation itself and, below, the run counts join the object testJson made, next to
        // its z statistic.
        item["serial_correlation"]["r"] = each.serialR;
        item["runs"] = testJson(each.runsTest, Statistic::Z);
        item["runs"]["runs"] = each.runs;
        item["runs"]["expected"] = each.expectedRuns;
        reels.push_back(item);
    }
    nlohmann::ordered_json& pairs = out["cross_reel"];
    for (const PairFairness& pair : r.pairs) {
        nlohmann::ordered_json item;
        item["reels"] = {pair.first + 1, pair.second + 1};
        item["independence"] = testJson(pair.independence, Statistic::ChiSquare);
        pairs.push_back(item);
    }
    const std::vector<double> pValues = r.pValues();
    nlohmann::ordered_json& tests = out["tests"];
    tests["count"] = pValues.size();
    tests["failed"] = failures(r);
    tests["all_pass"] = failures(r) == 0;
    // Holm's correction judges the p-values together, so this can be true while all_pass is false.
    tests["holm_pass"] = holmPasses(pValues, kLevel);

    nlohmann::ordered_json& rtp = out["return"];
    rtp["simulated"] = r.rtp;
    rtp["ci99_low"] = r.ci99Low;
    rtp["ci99_high"] = r.ci99High;
    rtp["exact"] = exact.rtp;
    // The same comparison as in fairnessPasses; the two must stay alike for the output to agree
    // with the verdict.
    rtp["exact_inside"] = exact.rtp >= r.ci99Low && exact.rtp <= r.ci99High;
    out["hit_frequency"] = shareJson(shareCheck(r.hits, r.spins, exact.hitFrequency));
    out["free_spins_rate"] =
        shareJson(shareCheck(r.freeSpinTriggers, r.spins, exact.freeSpinsRate));
    out["bonus_rate"] = shareJson(shareCheck(r.bonusTriggers, r.spins, exact.bonusRate));
    // Nested braces of a string and a value become an object, whereas the two plain numbers under
    // "reels" above become an array.
    out["volatility"] = {{"sd", r.sd}, {"exact", exact.sd}};
    nlohmann::ordered_json& sizes = out["win_sizes"];
    for (int size = 0; size < kWinSizes; ++size) {
        nlohmann::ordered_json item;
        item["size"] = kWinSizeNames[size];
        item["spins"] = r.winSizes[size];
        // Shares are of paid spins, and a run without any gives 0 instead of dividing by 0.
        item["share"] = r.spins ? static_cast<double>(r.winSizes[size]) / r.spins : 0.0;
        sizes.push_back(item);
    }
    out["largest_win"] = {
        {"total_bets", r.largestWin},
        {"spins", r.largestWinSpins},
        {"probability", r.spins ? static_cast<double>(r.largestWinSpins) / r.spins : 0.0},
        {"exact_top_award", exact.topAward},
        {"exact_top_award_odds", exact.topAwardOdds}};
    // The exact mean gap is the inverse of the rate: a rate of 0.01 means one trigger in 100 paid
    // spins. A feature that never triggers has rate 0 and is written as 0.
    out["mean_spins_between_free_spins"] = {
        {"simulated", r.meanSpinsBetweenFreeSpins},
        {"exact", exact.freeSpinsRate > 0 ? 1 / exact.freeSpinsRate : 0.0}};
    out["mean_spins_between_bonus_games"] = {
        {"simulated", r.meanSpinsBetweenBonusGames},
        {"exact", exact.bonusRate > 0 ? 1 / exact.bonusRate : 0.0}};

    // The curve at geometrically spaced points (and the last), with the band in which the return
    // of that many spins falls 99 times in 100 around the exact figure.
    nlohmann::ordered_json& curve = out["convergence"];
    // Set to an array at once, so that a run without points gives an empty list and not null.
    curve = nlohmann::ordered_json::array();
    // Starts at 0 so that the first point is always kept.
    double next = 0;
    for (size_t i = 0; i < r.convergence.size(); ++i) {
        const ConvergencePoint& point = r.convergence[i];
        const bool last = i + 1 == r.convergence.size();
        // Skips points closer than one step to the last one kept, except the final one, which
        // carries the return of the whole run.
        if (static_cast<double>(point.spins) < next && !last) continue;
        // One step is a factor of 10^(1/120), about 1.019. Points lie 1,024 spins apart, so up to
        // roughly 53,000 spins each is kept, and beyond that they thin out.
        next = static_cast<double>(point.spins) * std::pow(10.0, 1 / kCurvePointsPerDecade);
        // A point covers at least one spin, so the division inside is never by 0.
        const double band = exactRtpHalfWidth(exact, point.spins);
        curve.push_back({{"spins", point.spins},
                         {"rtp", point.rtp},
                         {"band_low", exact.rtp - band},
                         {"band_high", exact.rtp + band}});
    }
    out["seconds"] = r.seconds;
    out["spins_per_second"] = r.spinsPerSecond;
    return out;
}

// Lays out the report in fixed columns. The widths in the patterns and the runs of spaces line up
// with each other, so changing one label or width shifts its neighbours.
std::string formatFairnessText(const FairnessRun& run, const ParReport& exact) {
    const FairnessReport& r = run.report;
    std::string out = "\nFairness (the game's own stop drawing and evaluation)\n";
    out += "  source             " + run.source + "\n";
    out +=
        format("  paid spins         %.0f (%.0f spins drawn, free spins included), %.0f threads\n",
               static_cast<double>(r.spins), static_cast<double>(r.spinsDrawn), run.threads);
    // Appended as it stands and not used as a pattern, so the percent sign is single here and
    // doubled in the format calls.
    out += "  tests at 99 %, of every spin's stops in the order drawn:\n";
    for (int reel = 0; reel < kReelCount; ++reel) {
        const ReelFairness& each = r.reels[reel];
        out +=
            format("  reel %.0f, %.0f stops\n", reel + 1, static_cast<double>(each.counts.size()));
        out += format("    stop frequencies   chi-square %10.2f, %3.0f df   ",
                      each.uniformity.statistic, each.uniformity.degreesOfFreedom) +
               verdict(each.uniformity) + "\n";
        out += format("    serial correlation r %+.6f, z %+6.2f          ", each.serialR,
                      each.serial.statistic) +
               verdict(each.serial) + "\n";
        out += format("    runs               %.0f (%.1f expected), z %+6.2f  ",
                      static_cast<double>(each.runs), each.expectedRuns, each.runsTest.statistic) +
               verdict(each.runsTest) + "\n";
    }
    out += "  cross-reel independence (contingency chi-square)\n";
    for (const PairFairness& pair : r.pairs)
        out += format("    reels %.0f and %.0f    ", pair.first + 1, pair.second + 1) +
               format("chi-square %10.2f, %4.0f df  ", pair.independence.statistic,
                      pair.independence.degreesOfFreedom) +
               verdict(pair.independence) + "\n";
    const std::vector<double> pValues = r.pValues();
    const int failed = failures(r);
    // Tests passed are all tests less the failed ones: 25 with 1 failure prints 24 of 25.
    out += format("  verdict            %.0f of %.0f tests pass at 99 %%", pValues.size() - failed,
                  pValues.size());
    out += std::string("; with Holm's correction for the ") + std::to_string(pValues.size()) +
           " tests: " + (holmPasses(pValues, kLevel) ? "pass" : "FAIL") + "\n";

    const bool inside = exact.rtp >= r.ci99Low && exact.rtp <= r.ci99High;
    out += format("  return             %8.4f %%   99 %% interval %.4f %% ... %.4f %%", 100 * r.rtp,
                  100 * r.ci99Low, 100 * r.ci99High) +
           format(", exact %.4f %%: ", 100 * exact.rtp) + (inside ? "inside" : "OUTSIDE") + "\n";
    // name is itself the pattern: it must hold one floating conversion, for the share in percent,
    // and write a literal percent sign doubled.
    const auto share = [&](const char* name, const ShareCheck& check) {
        out += format(name, 100 * check.value) +
               format("99 %% interval %.4f %% ... %.4f %%", 100 * check.low, 100 * check.high) +
               format(", exact %.4f %%: ", 100 * check.exact) +
               (check.inside() ? "inside" : "OUTSIDE") + "\n";
    };
    share("  hit frequency      %8.4f %%   ", shareCheck(r.hits, r.spins, exact.hitFrequency));
    share("  free spins         %8.4f %%   ",
          shareCheck(r.freeSpinTriggers, r.spins, exact.freeSpinsRate));
    share("  bonus game         %8.4f %%   ",
          shareCheck(r.bonusTriggers, r.spins, exact.bonusRate));
    out +=
        format("  volatility         %8.4f x total bet (sd of a paid spin's return), exact %.4f\n",
               r.sd, exact.sd);
    out += "  win sizes (paid spins with their features, in total bets)\n";
    // Names are padded to 14 columns: "40x and over" has 12 characters and gets 2 spaces. A name
    // may not be longer than 14, because the unsigned subtraction would wrap to a huge length.
    for (int size = 0; size < kWinSizes; ++size)
        out +=
            std::string("    ") + kWinSizeNames[size] +
            std::string(14 - std::string(kWinSizeNames[size]).size(), ' ') +
            format("%8.4f %%  (%.0f spins)\n", r.spins ? 100.0 * r.winSizes[size] / r.spins : 0.0,
                   static_cast<double>(r.winSizes[size]));
    // The probability is the observed share of paid spins that reached the largest win, not an
    // exact figure.
    out += format("  largest win        %.2f x total bet, %.0f spin(s): probability %.3g\n",
                  r.largestWin, static_cast<double>(r.largestWinSpins),
                  r.spins ? static_cast<double>(r.largestWinSpins) / r.spins : 0.0);
    // The exact gaps are inverse rates, with 0 for a rate of 0, as in the JSON.
    out += format("  mean spins between free spins %.1f (exact %.1f), bonus games ",
                  r.meanSpinsBetweenFreeSpins,
                  exact.freeSpinsRate > 0 ? 1 / exact.freeSpinsRate : 0.0) +
           format("%.1f (exact %.1f)\n", r.meanSpinsBetweenBonusGames,
                  exact.bonusRate > 0 ? 1 / exact.bonusRate : 0.0);
    out += format("  speed              %.2f million paid spins per second (%.2f s)\n",
                  r.spinsPerSecond / 1e6, r.seconds);
    return out;
}

}  // namespace par
