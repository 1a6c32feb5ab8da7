// luckburrow-par: the exact par report of a machine data file, optionally checked by simulation
// and by a fairness run of the game's own outcome stream.

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "tools/par/lib/Fairness.h"
#include "tools/par/lib/FairnessFormat.h"
#include "tools/par/lib/FairnessPage.h"
#include "tools/par/lib/MachineMath.h"
#include "tools/par/lib/ParCalculator.h"
#include "tools/par/lib/ParFormat.h"
#include "tools/par/lib/Parallel.h"
#include "tools/par/lib/Simulator.h"
#include "version/Version.h"

namespace {

// The status for a bad command line or a data file that cannot be loaded or computed. Status 1 is
// kept for a failed fairness test or a page that could not be written.
constexpr int kExitUsage = 2;

// Changes the machine only after all three counts have passed, and adds a warning to it so that
// the override leaves a trace.
bool parseFreeSpins(const std::string& text, par::MachineMath* machine) {
    int a = 0, b = 0, c = 0;
    char tail = 0;
    // The final %c catches anything after the third number: "5,10,20" fills three fields,
    // "5,10,20x" four and "5,10" two, so only exactly 3 is accepted.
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
    // strtoull would itself skip leading blanks and take a sign, so only plain digits may reach
    // it.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // strtoull sets errno on overflow but does not clear it on success, so an old error would
    // reject a good number. 18446744073709551615 passes; one more fails.
    errno = 0;
    *out = std::strtoull(text.c_str(), nullptr, 10);
    return errno == 0;
}

const CLI::Validator kCount(
    [](std::string& text) {
        // CLI11 takes an empty string as valid and other text as the error message. The value is
        // only tested here: the option stays text, and main parses it again.
        unsigned long long value = 0;
        return parseCount(text, &value)
                   ? std::string()
                   : "takes a whole number from 0 to 2^64 - 1, not \"" + text + "\"";
    },
    "");

// 1 to a few times the cores: more threads only wait and take memory.
const CLI::Validator kThreads(
    [](std::string& text) {
        unsigned long long value = 0;
        // The range is checked on the 64-bit value, before CLI11 converts the text to unsigned.
        // With 8 cores, 1 to 32 pass.
        if (parseCount(text, &value) && value >= 1 && value <= par::maxThreads())
            return std::string();
        return "takes 1 to " + std::to_string(par::maxThreads()) + " (4 x the machine's " +
               std::to_string(par::defaultThreads()) + " cores), not \"" + text + "\"";
    },
    "");

}  // namespace

// Parses the options, loads the machine, checks the options that depend on each other, then
// computes the exact report, plays the optional runs and prints. The order matters: --free-spins
// must change the machine before computePar, so that the exact figures, the simulation and the
// fairness run all describe the same game.
int main(int argc, char** argv) {
    std::string file;
    std::string simulateText, seedText = "1", fairnessText, htmlFile;
    bool json = false;
    std::string freeSpins;
    unsigned threads = par::defaultThreads();

    CLI::App app(
        "The exact par report of a machine data file, optionally checked by simulation "
        "and by a fairness run of the game's outcome stream.",
        "luckburrow-par");
    app.add_option("FILE", file,
                   "a slot data file (root \"LEVEL\") or the tournament data file (\"MatchMode\")")
        ->required();
    app.add_option("--simulate", simulateText,
                   "also play N paid spins and compare the return with the exact figure")
        ->type_name("N")
        ->check(kCount);
    app.add_option("--fairness", fairnessText,
                   "also draw N paid spins through the game's outcome stream and test the stops "
                   "and the wins; the status is 1 when a test fails at 99 %")
        ->type_name("N")
        ->check(kCount);
    // The option is kept because its count tells whether --seed was given, which the default text
    // "1" cannot show.
    CLI::Option* seedOption =
        app.add_option("--seed", seedText,
                       "seed of the simulation (default 1) and of the fairness run (default: "
                       "the system's generator, as the game plays)")
            ->type_name("S")
            ->check(kCount);
    CLI::Option* htmlOption =
        app.add_option("--html", htmlFile, "write the fairness run as one HTML page with plots")
            ->type_name("FILE");
    app.add_flag("--json", json, "one JSON object instead of the text report");
    app.add_option("--free-spins", freeSpins,
                   "free spins for 3, 4 and 5 scatters, in place of the file's FreeSpin3/4/5")
        ->type_name("A,B,C");
    app.add_option("--threads", threads,
                   "threads for the simulation, the fairness run and the exact report (default: "
                   "the machine's cores, at most 4 x as many); the figures are the same for any "
                   "number")
        ->type_name("N")
        ->check(kThreads);
    app.set_version_flag("--version", lb::versionLine("luckburrow-par"),
                         "print the version and the commit, then stop");
    // Help and version requests are exceptions derived from ParseError in CLI11, so their handlers
    // must come before the general one, or asking for help would end as a usage error.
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
    // Drained before the result is looked at, so a failed load releases its values too.
    engine::AutoreleasePool::current().drain();  // the file's values: everything is copied out
    if (!loaded) {
        std::fprintf(stderr, "luckburrow-par: %s: %s\n", file.c_str(), error.c_str());
        return kExitUsage;
    }
    unsigned long long fairnessSpins = 0;
    // kCount lets 0 through, so it is refused here. After this check, fairnessSpins of 0 can only
    // mean that no fairness run was asked for.
    if (!fairnessText.empty() &&
        (!parseCount(fairnessText, &fairnessSpins) || fairnessSpins == 0)) {
        std::fprintf(stderr, "luckburrow-par: --fairness wants 1 paid spin or more\n");
        return kExitUsage;
    }
    if (htmlOption->count() > 0 && fairnessText.empty()) {
        std::fprintf(stderr, "luckburrow-par: --html draws the fairness run: give --fairness N\n");
        return kExitUsage;
    }
    if (!freeSpins.empty() && !parseFreeSpins(freeSpins, &machine)) {
        std::fprintf(stderr, "luckburrow-par: --free-spins wants three counts, as 5,10,20\n");
        return kExitUsage;
    }

    par::ParReport report;
    // This comes after the option checks, so a bad combination of options stops before the long
    // work starts.
    if (!par::computePar(machine, &report, &error, threads)) {
        std::fprintf(stderr, "luckburrow-par: %s: %s\n", file.c_str(), error.c_str());
        return kExitUsage;
    }
    std::optional<par::SimulationReport> simulation;
    unsigned long long spins = 0, seed = 0;
    // An empty text means no simulation, while --simulate 0 still gives a report, with its rates
    // at 0. Without --seed the seed is 1, so plain runs repeat.
    if (!simulateText.empty() && parseCount(simulateText, &spins) && parseCount(seedText, &seed))
        simulation = par::simulate(machine, spins, seed, threads);

    std::optional<par::FairnessRun> fairness;
    if (fairnessSpins > 0) {
        std::optional<uint64_t> fairnessSeed;
        // Only a seed given on the command line is passed on: --seed 1 and no --seed are the same
        // to the simulation but not here, where no seed leaves fairnessSeed empty.
        if (seedOption->count() > 0 && parseCount(seedText, &seed)) fairnessSeed = seed;
        fairness.emplace();
        fairness->source = par::gameOutcomesName(fairnessSeed);
        fairness->seed = fairnessSeed;
        fairness->threads = threads;
        fairness->report = par::runFairness(machine, fairnessSpins,
                                            par::gameOutcomes(machine, fairnessSeed), threads);
    }
    // Points into the optional above, so fairness must not be reset while this is in use; null
    // tells the formatters to leave out the fairness section.
    const par::FairnessRun* fairnessRun = fairness ? &*fairness : nullptr;

    std::string text = json ? par::formatJson(report, simulation, fairnessRun)
                            : par::formatText(file, machine, report, simulation, fairnessRun);
    std::fputs(text.c_str(), stdout);
    // The page is built from the JSON form even when text was printed. The report is already on
    // stdout by now, so a page that cannot be written does not lose it.
    if (htmlOption->count() > 0 &&
        !par::writeFairnessPage(par::formatJson(report, simulation, fairnessRun), htmlFile,
                                &error)) {
        std::fprintf(stderr, "luckburrow-par: %s: %s\n", htmlFile.c_str(), error.c_str());
        return 1;
    }
    // Only the fairness run can fail the program here: without one the status is 0, and a
    // simulation that strays from the exact return does not change it.
    return fairness && !par::fairnessPasses(*fairness, report) ? 1 : 0;
}
