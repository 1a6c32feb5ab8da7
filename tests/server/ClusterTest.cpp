// Redis Cluster failing over under load: with --redis-wait 1 every result answered 200 is on the
// replica that takes over from a killed primary.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/server/ScoreServiceFixture.h"

using namespace scoretest;

namespace {

// Eight threads report ever higher wins to one service on a Redis Cluster while the primary that
// holds the day's ranking is killed. Each thread notes its last win answered with 200 in a map
// shared under a mutex, and counts other outcomes as failed. Once a replica has taken over and the
// threads have joined, each player's best is read back and must not be below the noted win.
TEST(ScoreServiceClusterTest, APrimaryKilledUnderLoadLosesNoResultAnswered200) {
    if (findProgram("redis-server").empty() || findProgram("redis-cli").empty())
        GTEST_SKIP() << "redis-server is not installed: no Redis Cluster";
    RedisCluster cluster;
    ASSERT_TRUE(cluster.running());
    TempDir dir("failover");
    long offset = offsetFromNoon(0);
    Service service(dir, cluster.url(), offset, kKey,
                    {"--redis-wait", "1", "--device-reports", "0", "--address-reports", "0"});
    ASSERT_TRUE(service.running());
    long day = (static_cast<long>(std::time(nullptr)) + offset) / kDay;
    // The cluster picks the slot from the tag in braces, so this names the node that serves the
    // day's keys, the one whose loss matters.
    int primary = cluster.primaryOf("lbscores:{day:" + std::to_string(day) + "}:rank");
    ASSERT_GT(primary, 0);

    constexpr int kPlayers = 8;
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::map<std::string, long> acknowledged;
    std::atomic<int> failed{0};
    std::vector<std::thread> players;
    players.reserve(kPlayers);
    for (int i = 0; i < kPlayers; ++i)
        players.emplace_back([&, i] {
            std::string player = "player-" + std::to_string(i);
            for (long win = 1; !stop; ++win) {
                auto result =
                    service.client()->Post(kReport, form(reportFields(player, "P", 1000, win * 10)),
                                           "application/x-www-form-urlencoded");
                if (result && result->status == 200) {
                    std::lock_guard lock(mutex);
                    // Wins only grow, so the last one noted is also the player's highest
                    // acknowledged one.
                    acknowledged[player] = win * 10;
                } else {
                    ++failed;
                }
            }
        });
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_TRUE(cluster.killAndFailOver(primary)) << "no replica took over";
    std::this_thread::sleep_for(std::chrono::seconds(1));
    stop = true;
    for (auto& thread : players) thread.join();

    auto result = service.client()->Post(kRank, form(standingFields("player-0")),
                                         "application/x-www-form-urlencoded");
    ASSERT_TRUE(result);
    auto lines = service.process().lines();
    ASSERT_EQ(result->status, 200) << (lines.empty() ? "" : lines.back());
    Leaderboard board = readLeaderboard(result->body);
    ASSERT_EQ(board.rows.size(), size_t(kPlayers));
    for (int i = 0; i < kPlayers; ++i) {
        std::string player = "player-" + std::to_string(i);
        auto mine = service.client()->Post(kRank, form(standingFields(player)),
                                           "application/x-www-form-urlencoded");
        ASSERT_TRUE(mine);
        // At least, not equal: a report can be stored though its reply was lost. With 200 noted
        // and 210 stored unanswered, the best is 210. The map is read without the lock because the
        // threads have ended.
        EXPECT_GE(readLeaderboard(mine->body).best, acknowledged[player]) << player;
    }
    std::printf("failover: %d requests failed while the primary was down\n", failed.load());
}

}  // namespace
