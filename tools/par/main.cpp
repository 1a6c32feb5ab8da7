// luckburrow-par: the exact par report of a machine data file, optionally checked by simulation.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "tools/par/lib/MachineMath.h"
#include "tools/par/lib/ParCalculator.h"
#include "tools/par/lib/ParFormat.h"
#include "tools/par/lib/Simulator.h"

namespace {

const char kUsage[] =
    "usage: luckburrow-par FILE [--simulate N] [--seed S] [--json] [--free-spins A,B,C]\n"
    "  FILE          a slot data file (root \"LEVEL\") or the tournament data file "
    "(\"MatchMode\")\n"
    "  --simulate N  also play N paid spins and compare the return with the exact figure\n"
    "  --seed S      seed of the simulation (default 1)\n"
    "  --json        one JSON object instead of the text report\n"
    "  --free-spins  free spins for 3, 4 and 5 scatters, in place of the file's FreeSpin3/4/5\n";

bool parseCount(const char* text, unsigned long long* out) {
    if (!text || !*text || *text == '-') return false;
    errno = 0;
    char* end = nullptr;
    *out = std::strtoull(text, &end, 10);
    return errno == 0 && end && *end == '\0';
}

bool parseFreeSpins(const char* text, par::MachineMath* machine) {
    int a = 0, b = 0, c = 0;
    char tail = 0;
    if (!text || std::sscanf(text, "%d,%d,%d%c", &a, &b, &c, &tail) != 3) return false;
    if (a < 0 || b < 0 || c < 0) return false;
    machine->freeSpin3 = a;
    machine->freeSpin4 = b;
    machine->freeSpin5 = c;
    machine->warnings.emplace_back("free spins for 3 / 4 / 5 scatters set on the command line");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string file;
    std::optional<unsigned long long> simulateSpins;
    unsigned long long seed = 1;
    bool json = false;
    const char* freeSpins = nullptr;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        unsigned long long value = 0;
        if (arg == "--json") {
            json = true;
        } else if (arg == "--simulate" && i + 1 < argc && parseCount(argv[i + 1], &value)) {
            simulateSpins = value;
            ++i;
        } else if (arg == "--seed" && i + 1 < argc && parseCount(argv[i + 1], &value)) {
            seed = value;
            ++i;
        } else if (arg == "--free-spins" && i + 1 < argc) {
            freeSpins = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (file.empty() && !arg.empty() && arg[0] != '-') {
            file = arg;
        } else {
            std::fprintf(stderr, "luckburrow-par: unexpected argument \"%s\"\n%s", arg.c_str(),
                         kUsage);
            return 2;
        }
    }
    if (file.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    par::MachineMath machine;
    std::string error;
    bool loaded = par::loadMachineFile(file, &machine, &error);
    engine::AutoreleasePool::current().drain();  // the file's values: everything is copied out
    if (!loaded) {
        std::fprintf(stderr, "luckburrow-par: %s: %s\n", file.c_str(), error.c_str());
        return 2;
    }
    if (freeSpins && !parseFreeSpins(freeSpins, &machine)) {
        std::fprintf(stderr, "luckburrow-par: --free-spins wants three counts, as 5,10,20\n");
        return 2;
    }

    par::ParReport report;
    if (!par::computePar(machine, &report, &error)) {
        std::fprintf(stderr, "luckburrow-par: %s: %s\n", file.c_str(), error.c_str());
        return 2;
    }
    std::optional<par::SimulationReport> simulation;
    if (simulateSpins) simulation = par::simulate(machine, *simulateSpins, seed);

    std::string text = json ? par::formatJson(report, simulation)
                            : par::formatText(file, machine, report, simulation);
    std::fputs(text.c_str(), stdout);
    return 0;
}
