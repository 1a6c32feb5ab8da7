// Crash safety: children save a whole profile and flush in a loop until they are killed with
// SIGKILL at a random moment. Every store must open afterwards and hold one complete save (all
// keys of one generation), at least as new as the last save the child reported done.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <random>

#include "engine/backends/sqlite/SqliteKeyValueStore.h"
#include "tests/engine/io/IoTestSupport.h"

using namespace engine;

namespace {

constexpr int kKills = 240;
constexpr int kStoreFiles = 6;  // each file is killed and reopened many times over
constexpr int64_t kMaxGenerations = 1000000;

// The profile of generation g: every key says g in its own type.
void saveProfile(KeyValueStore& store, int64_t g) {
    store.setInt64("generation", g);
    store.setDouble("User_UserExp", static_cast<double>(g) * 1.5);
    store.setInt("User_Level", static_cast<int>(g % 1000));
    store.setBool("odd", g % 2 == 1);
    store.setString("username", "player-" + std::to_string(g));
    // Large enough that one save spans several database pages.
    store.setString("history",
                    std::string(6000, static_cast<char>('a' + g % 26)) + std::to_string(g));
    store.setInt64("zz_lastKey", -g);
}

// Empty when the store holds one complete profile of one generation, else what is wrong.
std::string checkProfile(const KeyValueStore& store, int64_t& generation) {
    generation = store.getInt64("generation", -1);
    if (generation < 0) return "no generation";
    int64_t g = generation;
    if (store.getDouble("User_UserExp") != static_cast<double>(g) * 1.5) return "User_UserExp";
    if (store.getInt("User_Level") != static_cast<int>(g % 1000)) return "User_Level";
    if (store.getBool("odd") != (g % 2 == 1)) return "odd";
    if (store.getString("username") != "player-" + std::to_string(g)) return "username";
    if (store.getString("history") !=
        std::string(6000, static_cast<char>('a' + g % 26)) + std::to_string(g))
        return "history";
    if (store.getInt64("zz_lastKey") != -g) return "zz_lastKey";
    return {};
}

// The child: continue from what the file holds, report every completed flush on the pipe.
[[noreturn]] void saveUntilKilled(const std::string& path, int reportFd) {
    SqliteKeyValueStore store(path);
    int64_t g = store.getInt64("generation", 0);
    for (int64_t n = 0; n < kMaxGenerations; ++n) {
        saveProfile(store, ++g);
        if (!store.flush()) ::_exit(3);
        if (::write(reportFd, &g, sizeof g) != sizeof g) ::_exit(4);
    }
    ::_exit(0);
}

bool readGeneration(int fd, int64_t& g) {
    size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(&g);
    while (got < sizeof g) {
        ssize_t n = ::read(fd, bytes + got, sizeof g - got);
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

TEST(SqliteCrash, EveryKilledSaveLeavesOneCompleteProfile) {
    iotest::TempDir dir;
    std::mt19937 random(20240611);
    std::vector<int64_t> confirmed(kStoreFiles, 0);
    volatile uint64_t spin = 0;

    for (int kill = 0; kill < kKills; ++kill) {
        int file = kill % kStoreFiles;
        std::string path = dir.file("profile" + std::to_string(file) + ".db");
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(report[0]);
            saveUntilKilled(path, report[1]);
        }
        ::close(report[1]);

        // Let it complete a few saves, then strike somewhere inside a later one.
        int saves = std::uniform_int_distribution<int>(1, 3)(random);
        int64_t g = 0;
        for (int i = 0; i < saves; ++i) {
            ASSERT_TRUE(readGeneration(report[0], g)) << "child stopped early, kill " << kill;
            ASSERT_GT(g, confirmed[file]);
            confirmed[file] = g;
        }
        unsigned strikeAfter = std::uniform_int_distribution<unsigned>(0, 400000)(random);
        for (unsigned i = 0; i < strikeAfter; ++i) spin = spin + i;
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << kill << " status " << status;
        // Saves that finished after the ones read above are still in the pipe.
        while (readGeneration(report[0], g)) confirmed[file] = g;
        ::close(report[0]);

        iotest::LogCapture log;
        SqliteKeyValueStore store(path);
        ASSERT_TRUE(store.persistent()) << log.joined();
        int64_t found = 0;
        std::string problem = checkProfile(store, found);
        ASSERT_EQ(problem, "") << "kill " << kill << ": a mixed save, generation " << found;
        // Durable: the last save the child saw finish, or the one it was making when it died.
        ASSERT_GE(found, confirmed[file]) << "kill " << kill;
        ASSERT_LE(found, confirmed[file] + 1) << "kill " << kill;
        confirmed[file] = found;
        EXPECT_TRUE(log.lines.empty()) << log.joined();
    }
}

}  // namespace
