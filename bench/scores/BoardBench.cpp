// The leaderboard of a day with 2,000 and with 200,000 players, as the store answers it to the
// player ranked last (the worst case of the rank) and to the first. SQLite in a file on a tmpfs
// (/dev/shm when there is one), so that filling it does not wait on the disk; Redis when
// LB_BENCH_REDIS_PORT names a running redis-server on 127.0.0.1 (one of its own: the bench
// writes into its databases 12 and 14).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "server/src/Rules.h"
#include "server/src/Store.h"

namespace {

constexpr int64_t kNow = 1767268800;  // 2026-01-01 12:00 UTC

std::string folder() {
    std::filesystem::path base =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    return (base / ("scores-bench-" + std::to_string(::getpid()))).string();
}

void fill(scores::Store& store, int players) {
    for (int i = 0; i < players; ++i)
        store.report(kNow, {"player-" + std::to_string(i), "Player " + std::to_string(i), 100,
                            static_cast<int64_t>(players - i) * 10, ""});
}

// One store per backend and size, filled once.
scores::Store* storeFor(const std::string& backend, int players) {
    static std::map<std::pair<std::string, int>, std::unique_ptr<scores::Store>> stores;
    auto& store = stores[{backend, players}];
    if (store) return store.get();
    if (backend == "sqlite") {
        std::string dir = folder() + "-" + std::to_string(players);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        store = scores::openSqliteStore(dir + "/scores.sqlite");
    } else {
        const char* port = std::getenv("LB_BENCH_REDIS_PORT");
        if (!port) return nullptr;
        scores::RedisSettings settings;
        settings.host = "127.0.0.1";
        settings.port = std::atoi(port);
        settings.db = players == 2000 ? 14 : 12;
        settings.volatileOk = true;
        store = scores::openRedisStore(settings);
    }
    fill(*store, players);
    return store.get();
}

void board(benchmark::State& state, const std::string& backend, bool last) {
    int players = static_cast<int>(state.range(0));
    scores::Store* store = storeFor(backend, players);
    if (!store) {
        state.SkipWithError("set LB_BENCH_REDIS_PORT to a running redis-server");
        return;
    }
    std::string player = "player-" + std::to_string(last ? players - 1 : 0);
    for (auto _ : state) {
        scores::Board answer = store->board(scores::dayOf(kNow), player, scores::rules::kTopRows);
        benchmark::DoNotOptimize(answer);
        if (answer.rank != (last ? players : 1)) state.SkipWithError("wrong rank");
    }
}

void SqliteBoardOfTheLast(benchmark::State& state) { board(state, "sqlite", true); }
void SqliteBoardOfTheFirst(benchmark::State& state) { board(state, "sqlite", false); }
void RedisBoardOfTheLast(benchmark::State& state) { board(state, "redis", true); }
void RedisBoardOfTheFirst(benchmark::State& state) { board(state, "redis", false); }

BENCHMARK(SqliteBoardOfTheLast)->Arg(2000)->Arg(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SqliteBoardOfTheFirst)->Arg(2000)->Arg(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(RedisBoardOfTheLast)->Arg(2000)->Arg(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(RedisBoardOfTheFirst)->Arg(2000)->Arg(200000)->Unit(benchmark::kMicrosecond);

}  // namespace
