#pragma once
// Two scene dumps compared node by node: texts, flags, keys and the number of children must be
// equal; numbers may differ by a tolerance in design points. Used by compare_dumps and by the
// screens' golden-dump tests.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace dumps {

/// Each difference with its place (a JSON pointer), at most `limit`; empty when they agree.
std::vector<std::string> compareDumps(const nlohmann::json& golden, const nlohmann::json& actual,
                                      double tolerance = 0.01, std::size_t limit = 20);

}  // namespace dumps
