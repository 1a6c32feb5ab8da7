/*
 * Turns a finished par report into text for reading or JSON for scripts. Both formatters take the
 * computed figures and only scale, invert or cast them, so the two outputs describe the same run.
 * The text is built up in one string through a printf-style helper, while the JSON is built as an
 * ordered object and dumped at the end. Simulation and fairness results are optional in both, and
 * each adds its section after the exact figures only when supplied.
 */
#include "tools/par/lib/ParFormat.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "tools/par/lib/FairnessFormat.h"

namespace par {

namespace {

// The attribute makes the compiler check the arguments against the format string, as it does for
// printf. One call adds at most 511 characters; longer text is cut there.
void appendf(std::string* out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string* out, const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // vsnprintf returns the length the full text would have had, not what it stored: for 600
    // characters it returns 600 while the buffer holds 511 and the terminator. The min keeps the
    // append inside the buffer, and a negative result (a formatting error) adds nothing.
    if (written > 0) out->append(buffer, std::min(static_cast<size_t>(written), sizeof buffer - 1));
}

// A probability of 0.008 gives "1 in 125.0". Zero is answered first, since the division would
// otherwise print an infinity.
std::string oneIn(double probability) {
    if (probability <= 0) return "never";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "1 in %.1f", 1.0 / probability);
    return buffer;
}

}  // namespace

std::string formatText(const std::string& source, const MachineMath& machine, const ParReport& r,
                       const std::optional<SimulationReport>& simulation,
                       const FairnessRun* fairness) {
    std::string out;
    appendf(&out, "Par report: %s\n", source.c_str());
    appendf(&out,
            "Strips %zu / %zu / %zu / %zu / %zu stops, %.0f combinations, %d lines, all active, no "
            "booster\n",
            machine.strips[0].size(), machine.strips[1].size(), machine.strips[2].size(),
            machine.strips[3].size(), machine.strips[4].size(), r.combinations, machine.lines);
    appendf(&out, "Free spins for 3 / 4 / 5 scatters: %d / %d / %d\n", machine.freeSpin3,
            machine.freeSpin4, machine.freeSpin5);
    for (const std::string& warning : machine.warnings)
        appendf(&out, "Note: %s\n", warning.c_str());
    out += "\nReturn to player (per unit of total bet, paid spins)\n";
    // Returns and rates are held as fractions and scaled only here, so 0.95 prints as 95.0000 %.
    appendf(&out, "  line wins          %8.4f %%\n", 100 * r.rtpLines);
    appendf(&out, "  free spins         %8.4f %%   (with retriggers and their bonus games)\n",
            100 * r.rtpFreeSpins);
    appendf(&out, "  bonus game         %8.4f %%\n", 100 * r.rtpBonus);
    appendf(&out, "  total              %8.4f %%\n", 100 * r.rtp);
    out += "\nFrequencies (paid spins)\n";
    appendf(&out, "  hit frequency      %8.4f %%   (a line win or a feature)\n",
            100 * r.hitFrequency);
    appendf(&out, "  line wins          %8.4f %%\n", 100 * r.moments.lineHitProbability);
    appendf(&out, "  free spins         %8.5f %%   %s; %.3f free spins per trigger\n",
            100 * r.freeSpinsRate, oneIn(r.freeSpinsRate).c_str(), r.freeSpinsPerTrigger);
    appendf(&out, "  bonus game         %8.5f %%   %s\n", 100 * r.bonusRate,
            oneIn(r.bonusRate).c_str());
    appendf(&out,
            "  both at once       %8.5f %%   %s (the bonus game, then the scatters' free spins)\n",
            100 * r.bothFeaturesRate, oneIn(r.bothFeaturesRate).c_str());
    // The odds are already "one in N", so they are turned back into a probability for oneIn: 50000
    // becomes 0.00002 and prints as "1 in 50000.0". Odds of 0 pass through as 0 and print "never".
    appendf(&out, "  top award          %.2f x total bet (line wins of one spin), %s\n", r.topAward,
            oneIn(r.topAwardOdds > 0 ? 1.0 / r.topAwardOdds : 0).c_str());
    out += "\nVolatility\n";
    appendf(
        &out,
        "  standard deviation %8.4f x total bet per paid spin (free spins and bonus included)\n",
        r.sd);
    appendf(&out, "  free spins won per spin %.6f\n", r.freeSpinsPerSpin);
    appendf(&out, "\nExact enumeration: %.3f s, %llu merged states\n", r.seconds,
            static_cast<unsigned long long>(r.moments.statesVisited));
    if (simulation) {
        const SimulationReport& s = *simulation;
        // Both ends of the interval count as inside, and the comparison uses the unrounded
        // fractions, not the printed percentages.
        bool inside = r.rtp >= s.ci99Low && r.rtp <= s.ci99High;
        out += "\nSimulation\n";
        appendf(&out, "  paid spins         %llu (%llu free spins played)\n",
                static_cast<unsigned long long>(s.spins),
                static_cast<unsigned long long>(s.freeSpinsPlayed));
        appendf(
            &out,
            "  return             %8.4f %%   99 %% interval %.4f %% ... %.4f %%: exact figure %s\n",
            100 * s.rtp, 100 * s.ci99Low, 100 * s.ci99High, inside ? "inside" : "OUTSIDE");
        appendf(&out, "  hit frequency      %8.4f %%\n", 100 * s.hitFrequency);
        appendf(&out, "  free spins         %8.5f %%   bonus game %.5f %%\n", 100 * s.freeSpinsRate,
                100 * s.bonusRate);
        appendf(&out, "  standard deviation %8.4f\n", s.sd);
        appendf(&out, "  speed              %.2f million paid spins per second (%.2f s)\n",
                s.spinsPerSecond / 1e6, s.seconds);
    }
    if (fairness) out += formatFairnessText(*fairness, r);
    return out;
}

// Rates stay fractions here, 0.95 where the text shows 95.0000 %. The "simulation" and "fairness"
// keys are absent, not null, when there is no such result.
std::string formatJson(const ParReport& r, const std::optional<SimulationReport>& simulation,
                       const FairnessRun* fairness) {
    nlohmann::ordered_json out;  // keys in this order, as scripts read them
    out["rtp"] = r.rtp;
    out["rtp_lines"] = r.rtpLines;
    out["rtp_free_spins"] = r.rtpFreeSpins;
    out["rtp_bonus"] = r.rtpBonus;
    out["hit_frequency"] = r.hitFrequency;
    out["sd"] = r.sd;
    out["free_spins_rate"] = r.freeSpinsRate;
    out["bonus_rate"] = r.bonusRate;
    out["top_award_odds"] = r.topAwardOdds;
    out["top_award"] = r.topAward;
    out["both_features_rate"] = r.bothFeaturesRate;
    out["free_spins_per_trigger"] = r.freeSpinsPerTrigger;
    // Left as a double, it would be dumped with a decimal point, as 33554432.0.
    out["combinations"] = static_cast<std::uint64_t>(r.combinations);  // a whole number
    out["seconds"] = r.seconds;
    if (simulation) {
        const SimulationReport& s = *simulation;
        // The reference points into the storage of `out`, which may move when another key is
        // added, so `sim` must be filled before `out` grows again.
        nlohmann::ordered_json& sim = out["simulation"];
        sim["spins"] = s.spins;
        sim["rtp"] = s.rtp;
        sim["ci99_low"] = s.ci99Low;
        sim["ci99_high"] = s.ci99High;
        sim["sd"] = s.sd;
        sim["hit_frequency"] = s.hitFrequency;
        sim["free_spins_rate"] = s.freeSpinsRate;
        sim["bonus_rate"] = s.bonusRate;
        sim["seconds"] = s.seconds;
        sim["spins_per_second"] = s.spinsPerSecond;
    }
    if (fairness) out["fairness"] = fairnessJson(*fairness, r);
    // Without an indent argument dump() writes everything on one line, so the output is a single
    // newline-terminated record.
    return out.dump() + "\n";
}

}  // namespace par
