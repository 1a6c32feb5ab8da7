// luckburrow-par: the exact par report of a machine data file, optionally checked by simulation.

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "tools/par/lib/MachineMath.h"
#include "tools/par/lib/ParCalculator.h"
#include "tools/par/lib/ParFormat.h"
#include "tools/par/lib/Parallel.h"
#include "tools/par/lib/Simulator.h"
#include "version/Version.h"

namespace {

constexpr int kExitUsage = 2;

bool parseFreeSpins(const std::string& text, par::MachineMath* machine) {
    int a = 0, b = 0, c = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d,%d,%d%c", &a, &b, &c, &tail) != 3) return false;
    if (a < 0 || b < 0 || c < 0) return false;
    machine->freeSpin3 = a;
    machine->freeSpin4 = b;
    machine->freeSpin5 = c;
    machine->warnings.emplace_back("free spins for 3 / 4 / 5 scatters set on the command line");
    return true;
}

// A count or seed: a whole number of 0 or more that fits 64 bits ("-5" must not wrap around).
bool parseCount(const std::string& text, unsigned long long* out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    *out = std::strtoull(text.c_str(), nullptr, 10);
    return errno == 0;
}

const CLI::Validator kCount(
    [](std::string& text) {
        unsigned long long value = 0;
        return parseCount(text, &value)
                   ? std::string()
                   : "takes a whole number from 0 to 2^64 - 1, not \"" + text + "\"";
    },
    "");

}  // namespace

int main(int argc, char** argv) {
    std::string file;
    std::string simulateText, seedText = "1";
    bool json = false;
    std::string freeSpins;
    unsigned threads = par::defaultThreads();

    CLI::App app("The exact par report of a machine data file, optionally checked by simulation.",
                 "luckburrow-par");
    app.add_option("FILE", file,
                   "a slot data file (root \"LEVEL\") or the tournament data file (\"MatchMode\")")
        ->required();
    app.add_option("--simulate", simulateText,
                   "also play N paid spins and compare the return with the exact figure")
        ->type_name("N")
        ->check(kCount);
    app.add_option("--seed", seedText, "seed of the simulation (default 1)")
        ->type_name("S")
        ->check(kCount);
    app.add_flag("--json", json, "one JSON object instead of the text report");
    app.add_option("--free-spins", freeSpins,
                   "free spins for 3, 4 and 5 scatters, in place of the file's FreeSpin3/4/5")
        ->type_name("A,B,C");
    app.add_option("--threads", threads,
                   "threads for the simulation and the exact report (default: the machine's "
                   "cores); the figures are the same for any number")
        ->type_name("N")
        ->check(CLI::Range(1u, 1024u));
    app.set_version_flag("--version", lb::versionLine("luckburrow-par"),
                         "print the version and the commit, then stop");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help);
    } catch (const CLI::CallForVersion& version) {
        return app.exit(version);
    } catch (const CLI::ParseError& error) {
        std::fprintf(stderr, "luckburrow-par: %s\n%s", error.what(), app.help().c_str());
        return kExitUsage;
    }

    par::MachineMath machine;
    std::string error;
    bool loaded = par::loadMachineFile(file, &machine, &error);
    engine::AutoreleasePool::current().drain();  // the file's values: everything is copied out
    if (!loaded) {
        std::fprintf(stderr, "luckburrow-par: %s: %s\n", file.c_str(), error.c_str());
        return kExitUsage;
    }
    if (!freeSpins.empty() && !parseFreeSpins(freeSpins, &machine)) {
        std::fprintf(stderr, "luckburrow-par: --free-spins wants three counts, as 5,10,20\n");
        return kExitUsage;
    }

    par::ParReport report;
    if (!par::computePar(machine, &report, &error, threads)) {
        std::fprintf(stderr, "luckburrow-par: %s: %s\n", file.c_str(), error.c_str());
        return kExitUsage;
    }
    std::optional<par::SimulationReport> simulation;
    unsigned long long spins = 0, seed = 0;
    if (!simulateText.empty() && parseCount(simulateText, &spins) && parseCount(seedText, &seed))
        simulation = par::simulate(machine, spins, seed, threads);

    std::string text = json ? par::formatJson(report, simulation)
                            : par::formatText(file, machine, report, simulation);
    std::fputs(text.c_str(), stdout);
    return 0;
}
