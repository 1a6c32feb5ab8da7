// compare_dumps GOLDEN ACTUAL [TOLERANCE]: compares two scene dumps node by node. Texts, flags,
// keys and the number of children must be equal; numbers may differ by TOLERANCE (default 0.01
// design points). Prints each difference with its place (a JSON pointer), at most 20; exit
// status 0 when they agree, 1 when they differ, 2 when a file cannot be read.
//
// After a deliberate change of the scene, the new dump becomes the golden one by copying it:
//   cp build/release/tests/e2e-spin5/spin5.json tests/e2e/golden/spin5.json

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using Json = nlohmann::json;

struct Comparison {
    double tolerance = 0.01;
    int differences = 0;

    void differ(const std::string& where, const std::string& what) {
        if (++differences <= 20)
            std::printf("%s: %s\n", where.empty() ? "/" : where.c_str(), what.c_str());
    }

    void compare(const Json& golden, const Json& actual, const std::string& where) {
        if (golden.is_number() && actual.is_number()) {
            const double a = golden.get<double>(), b = actual.get<double>();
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
                const std::string place = where + "/" + key;
                if (!actual.contains(key))
                    differ(place, "missing");
                else
                    compare(value, actual[key], place);
            }
            for (const auto& [key, value] : actual.items())
                if (!golden.contains(key)) differ(where + "/" + key, "not in the golden dump");
        } else if (golden.is_array()) {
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

bool load(const char* path, Json* out) {
    std::ifstream in(path, std::ios::binary);
    *out = Json::parse(in, nullptr, false);
    if (in && !out->is_discarded()) return true;
    std::fprintf(stderr, "compare_dumps: cannot read a dump from \"%s\"\n", path);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: compare_dumps GOLDEN ACTUAL [TOLERANCE]\n");
        return 2;
    }
    Json golden, actual;
    if (!load(argv[1], &golden) || !load(argv[2], &actual)) return 2;
    Comparison comparison;
    if (argc == 4) comparison.tolerance = std::strtod(argv[3], nullptr);
    comparison.compare(golden, actual, "");
    if (comparison.differences == 0) {
        std::printf("compare_dumps: %s agrees with %s\n", argv[2], argv[1]);
        return 0;
    }
    std::printf("compare_dumps: %d differences from %s\n", comparison.differences, argv[1]);
    return 1;
}
