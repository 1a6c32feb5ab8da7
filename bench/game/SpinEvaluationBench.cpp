// Speed of the payline evaluation, of the par report's simulation and exact enumeration, and of
// the fairness run beside the simulation.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "game/slot/LineResult.h"
#include "game/slot/SpinResult.h"
#include "tools/par/lib/Fairness.h"
#include "tools/par/lib/MachineMath.h"
#include "tools/par/lib/ParCalculator.h"
#include "tools/par/lib/Simulator.h"

namespace {

// The shipped machine when its data file is there, otherwise strips of the same shape.
const par::MachineMath& benchMachine() {
    // Built on the first call and kept for the process, so the benchmarks share one machine and
    // later calls cost next to nothing.
    static par::MachineMath machine = [] {
        par::MachineMath loaded;
        std::string error;
        if (par::loadMachineFile(LB_SOURCE_DIR "/assets/Slot18_iPhoneRetina3.5/Slot18Data.plist",
                                 &loaded, &error)) {
            // Releases what loading left in the autorelease pool, so that no benchmark's own drain
            // pays for it.
            engine::AutoreleasePool::current().drain();
            return loaded;
        }
        // A fixed seed gives the same fallback strips on every run, which keeps timings
        // comparable.
        par::FastRandom random(5);
        // Symbols listed twice are drawn twice as often: 1 to 6 each take about 2 of 18 cells, the
        // others 1 of 18.
        const int symbols[] = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 8, 9, 0, 100, 200};
        for (auto& strip : loaded.strips) {
            strip.clear();
            for (int i = 0; i < 48; ++i)
                strip.push_back(symbols[random.below(sizeof symbols / sizeof symbols[0])]);
        }
        // Every run of two or more pays something, and longer runs pay more: three of symbol 9 pay
        // 3 * 3 + 9 % 7 = 11.
        for (int symbol : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 100, 200})
            for (int run = 2; run <= 5; ++run)
                loaded.payTable.setPay(symbol, run, run * run + symbol % 7);
        loaded.freeSpin3 = 5;
        loaded.freeSpin4 = 10;
        loaded.freeSpin5 = 20;
        for (int cell = 0; cell < par::kBonusCells; ++cell)
            loaded.bonusScores[cell] = 5.0 * (cell + 1);
        return loaded;
    }();
    return machine;
}

// Windows (window[row][reel]) drawn once, so the benchmarks measure the evaluation alone.
struct Window {
    int cells[kRowCount][kReelCount];
};
constexpr size_t kWindowCount = 4096;  // a power of two: the benchmarks cycle through them

std::vector<Window> randomWindows() {
    const par::MachineMath& machine = benchMachine();
    // Seeded afresh on each call, so the benchmarks that use windows evaluate the same ones in the
    // same order.
    par::FastRandom random(11);
    std::vector<Window> windows(kWindowCount);
    for (Window& window : windows) {
        for (int reel = 0; reel < kReelCount; ++reel) {
            // Each reel stops at its own random position on its strip, so the strips must not be
            // empty. The column is then copied from reel-first to the row-first layout the
            // evaluation takes.
            auto column = machine.column(
                reel,
                static_cast<int>(random.below(static_cast<uint32_t>(machine.strips[reel].size()))));
            for (int row = 0; row < kRowCount; ++row) window.cells[row][reel] = column[row];
        }
    }
    return windows;
}

void BM_EvaluateSpin(benchmark::State& state) {
    const par::MachineMath& machine = benchMachine();
    const std::vector<Window> windows = randomWindows();
    size_t i = 0;
    for (auto _ : state) {
        // The mask stands in for a modulo: after window 4095, index 4096 wraps to 0. It works only
        // while kWindowCount is a power of two.
        const auto& window = windows[i++ & (kWindowCount - 1)].cells;
        SpinOutcome outcome = evaluateSpin(window, machine.payTable, kMaxLineCount, kMaxLineCount);
        // Without a use of the result the compiler could drop the evaluation.
        benchmark::DoNotOptimize(outcome.linePay);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateSpin);

// What the model builds per spin: every line evaluated, the kept ones as LineResult objects with
// their symbols, and the SpinResult.
void BM_SpinResultObjects(benchmark::State& state) {
    const par::MachineMath& machine = benchMachine();
    const std::vector<Window> windows = randomWindows();
    size_t i = 0;
    for (auto _ : state) {
        const auto& window = windows[i++ & (kWindowCount - 1)].cells;
        auto* kept = engine::Array::create();
        // Line ids start at 1, not 0.
        for (int lineId = 1; lineId <= kMaxLineCount; ++lineId) {
            int symbols[kReelCount];
            readLineSymbols(window, lineId, symbols);
            LineOutcome outcome = evaluateLine(symbols, machine.payTable);
            // Lines that are not kept cost an evaluation but no object, so the time depends on how
            // many lines of the drawn windows win.
            if (!isKeptLine(outcome)) continue;
            LineResult* line = LineResult::makeWithOutcome(outcome, lineId);
            line->setSymbolType(symbols);
            kept->addObject(line);
        }
        SpinResult* result = SpinResult::makeWithLineResults(kept, window, nullptr);
        benchmark::DoNotOptimize(result);
        // Drained in every iteration, or the pool would grow with the iteration count. The cost of
        // freeing the objects is therefore part of the measured time, and kept and result must not
        // be used after this.
        engine::AutoreleasePool::current().drain();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpinResultObjects);

// The simulation: one paid spin with everything it wins; items are paid spins.
void BM_SimulatePaidSpin(benchmark::State& state) {
    // One simulator serves the whole loop, so its free spin count adds up over all iterations.
    par::Simulator simulator(benchMachine(), 3);
    for (auto _ : state) benchmark::DoNotOptimize(simulator.playPaidSpin());
    state.SetItemsProcessed(state.iterations());
    // Read after the loop, when both totals are final: 250 free spins over 1,000 paid ones give
    // 1.25.
    state.counters["spins_per_paid_spin"] = 1.0 + static_cast<double>(simulator.freeSpinsPlayed()) /
                                                      static_cast<double>(state.iterations());
}
BENCHMARK(BM_SimulatePaidSpin);

void BM_ExactReport(benchmark::State& state) {
    for (auto _ : state) {
        // A new report each time, so that no iteration starts from the results of the one before.
        par::ParReport report;
        std::string error;
        benchmark::DoNotOptimize(par::computePar(benchMachine(), &report, &error));
    }
}
BENCHMARK(BM_ExactReport)->Unit(benchmark::kMillisecond);

// 10 million paid spins on 8 threads: the plain simulation, and the fairness run of the same spins
// through the game's outcome stream (seeded) with every test's counts (goal: within 2 x). Items
// are paid spins.
constexpr uint64_t kRunSpins = 10'000'000;
constexpr unsigned kRunThreads = 8;

void BM_SimulationRun(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(par::simulate(benchMachine(), kRunSpins, 1, kRunThreads).rtp);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRunSpins));
}
BENCHMARK(BM_SimulationRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_FairnessRun(benchmark::State& state) {
    const par::OutcomeSources sources = par::gameOutcomes(benchMachine(), 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            par::runFairness(benchMachine(), kRunSpins, sources, kRunThreads).rtp);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRunSpins));
}
BENCHMARK(BM_FairnessRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
