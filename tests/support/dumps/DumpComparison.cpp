/*
 * Walks two JSON trees in parallel and records where they part. compareDumps starts the recursion
 * at the root with an empty path, compare extends that path by a key or an index at each step
 * down, and differ collects the messages.
 */
#include "tests/support/dumps/DumpComparison.h"

#include <algorithm>
#include <cmath>

namespace dumps {
namespace {

using Json = nlohmann::json;

struct Comparison {
    double tolerance;
    std::size_t limit;
    std::vector<std::string> differences;

    // Once limit is reached further differences are dropped, though the walk goes on. The root's
    // empty path is shown as "/".
    void differ(const std::string& where, const std::string& what) {
        if (differences.size() < limit)
            differences.push_back((where.empty() ? "/" : where) + ": " + what);
    }

    void compare(const Json& golden, const Json& actual, const std::string& where) {
        // Numbers come before the type check because an integer 1 and a float 1.0 have different
        // JSON types but should agree.
        if (golden.is_number() && actual.is_number()) {
            const double a = golden.get<double>(), b = actual.get<double>();
            // Written as a negated <= so that NaN counts as a difference. With tolerance 0.01, 1.0
            // against 1.005 passes and 1.0 against 1.02 does not.
            if (!(std::fabs(a - b) <= tolerance))
                differ(where, golden.dump() + " became " + actual.dump());
            return;
        }
        if (golden.type() != actual.type()) {
            differ(where, golden.dump().substr(0, 80) + " became " + actual.dump().substr(0, 80));
            return;
        }
        if (golden.is_object()) {
            for (const auto& [key, value] : golden.items()) {
                std::string place = where;
                place += "/";
                place += key;
                // The const operator[] below needs an existing key, so presence is tested first.
                if (!actual.contains(key))
                    differ(place, "missing");
                else
                    compare(value, actual[key], place);
            }
            for (const auto& [key, value] : actual.items())
                if (!golden.contains(key)) {
                    std::string place = where;
                    place += "/";
                    place += key;
                    differ(place, "not in the golden dump");
                }
        } else if (golden.is_array()) {
            // A length difference is reported once, then the entries both arrays share are still
            // compared.
            if (golden.size() != actual.size())
                differ(where, std::to_string(golden.size()) + " entries became " +
                                  std::to_string(actual.size()));
            for (std::size_t i = 0; i < std::min(golden.size(), actual.size()); ++i)
                compare(golden[i], actual[i], where + "/" + std::to_string(i));
        } else if (golden != actual) {
            differ(where, golden.dump() + " became " + actual.dump());
        }
    }
};

}  // namespace

std::vector<std::string> compareDumps(const Json& golden, const Json& actual, double tolerance,
                                      std::size_t limit) {
    Comparison comparison{tolerance, limit, {}};
    comparison.compare(golden, actual, "");
    // A member of a local is not moved implicitly on return; without std::move the vector would be
    // copied.
    return std::move(comparison.differences);
}

}  // namespace dumps
