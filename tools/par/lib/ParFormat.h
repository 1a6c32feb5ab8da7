#pragma once
// The par report as text for people and as one JSON object for tools.

#include <optional>
#include <string>

#include "tools/par/lib/ParCalculator.h"
#include "tools/par/lib/Simulator.h"

namespace par {

struct FairnessRun;

/// With a fairness run, its section follows the report's (the text's last, the JSON's
/// "fairness").
std::string formatText(const std::string& source, const MachineMath& machine,
                       const ParReport& report, const std::optional<SimulationReport>& simulation,
                       const FairnessRun* fairness = nullptr);
std::string formatJson(const ParReport& report, const std::optional<SimulationReport>& simulation,
                       const FairnessRun* fairness = nullptr);

}  // namespace par
