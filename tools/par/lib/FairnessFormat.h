#pragma once
// The fairness run beside the exact report: as text, and as the "fairness" object of the JSON
// report (every figure the text shows, and the counts and curve the page plots).

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "tools/par/lib/Fairness.h"
#include "tools/par/lib/ParCalculator.h"

namespace par {

struct FairnessRun {
    FairnessReport report;
    std::string source;  ///< what the outcomes were drawn from
    std::optional<uint64_t> seed;
    unsigned threads = 1;
};

/// A simulated share with its 99 % interval, and whether the exact figure lies inside it.
struct ShareCheck {
    double value = 0, low = 0, high = 0, exact = 0;
    bool inside() const { return exact >= low && exact <= high; }
};
ShareCheck shareCheck(uint64_t count, uint64_t trials, double exact);

/// Whether every test of the run passes at 99 %, and the exact return lies in its interval.
bool fairnessPasses(const FairnessRun& run, const ParReport& exact);

nlohmann::ordered_json fairnessJson(const FairnessRun& run, const ParReport& exact);
std::string formatFairnessText(const FairnessRun& run, const ParReport& exact);

}  // namespace par
