// compare_dumps GOLDEN ACTUAL [TOLERANCE]: compares two scene dumps node by node. Texts, flags,
// keys and the number of children must be equal; numbers may differ by TOLERANCE (default 0.01
// design points). Prints each difference with its place (a JSON pointer), at most 20; exit
// status 0 when they agree, 1 when they differ, 2 when a file cannot be read.
//
// After a deliberate change of the scene, the new dump becomes the golden one by copying it:
//   cp build/release/tests/e2e-spin5/spin5.json tests/e2e/golden/spin5.json

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/dumps/DumpComparison.h"

namespace {

using Json = nlohmann::json;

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
    const double tolerance = argc == 4 ? std::strtod(argv[3], nullptr) : 0.01;
    const std::vector<std::string> differences =
        dumps::compareDumps(golden, actual, tolerance, SIZE_MAX);
    for (std::size_t i = 0; i < std::min<std::size_t>(differences.size(), 20); ++i)
        std::printf("%s\n", differences[i].c_str());
    if (differences.empty()) {
        std::printf("compare_dumps: %s agrees with %s\n", argv[2], argv[1]);
        return 0;
    }
    std::printf("compare_dumps: %d differences from %s\n", static_cast<int>(differences.size()),
                argv[1]);
    return 1;
}
