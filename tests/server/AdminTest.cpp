// The operator's commands (luckburrow-scores admin) against a running service, on both stores;
// retention, the online backup and the schema's migrations on SQLite.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "server/src/Rules.h"
#include "tests/server/ScoreServiceFixture.h"

using namespace scoretest;

namespace {

// Runs the service binary's admin command as a child process on the data directory and store of a
// running service, then checks the exit code, the printed lines and what the service answers
// afterwards. Results go in through report() and come back through leaderboard() and prize(), and
// restarting the service with an offset of whole days makes earlier days settle. The SQLite tests
// also work on the database file itself, for backup, retention and migration. The Redis migration
// test fills a server with old keys through redis-cli before it starts a service on it.
struct AdminRun {
    int code = -1;
    std::vector<std::string> lines;
};

class AdminTest : public ScoreServiceTest {
  protected:
    AdminRun admin(const std::vector<std::string>& command) {
        std::vector<std::string> arguments = {serviceBinary(), "admin",   "--data-dir",
                                              dataDir_,        "--store", store_};
        arguments.insert(arguments.end(), command.begin(), command.end());
        Child child(arguments, {}, true);
        Exit exit = child.wait();
        // A child's exit and the reading of its output are separate events, so a further bounded
        // wait comes before its lines are taken.
        child.waitForLine("", 5);
        return {exit.exited ? exit.code : -1, child.lines()};
    }
    // "YYYY-MM-DD" of the service's day `days` after today's.
    std::string date(long days = 0) const {
        // The service runs with the same offset, so the date names its day and not the machine's.
        // The offset stays as it was when a test restarts the service some days ahead, so date()
        // goes on naming the first day.
        time_t seconds = std::time(nullptr) + noonOffset_ + days * kDay;
        std::tm day{};
        gmtime_r(&seconds, &day);
        char text[16];
        std::strftime(text, sizeof text, "%Y-%m-%d", &day);
        return text;
    }
};

TEST_P(AdminTest, ListsRenamesAndRemovesAPlayersResult) {
    report("a", "Ada", 1000, 700);
    report("b", "Rude word", 1000, 500);
    report("c", "Cy", 1000, 300);
    AdminRun list = admin({"list", date()});
    EXPECT_EQ(list.code, 0);
    EXPECT_EQ(list.lines, (std::vector<std::string>{"1\ta\tAda\t700", "2\tb\tRude word\t500",
                                                    "3\tc\tCy\t300"}));

    AdminRun renamed = admin({"rename", date(), "b", "Player 2"});
    EXPECT_EQ(renamed.code, 0);
    ASSERT_EQ(renamed.lines.size(), 1u);
    EXPECT_NE(renamed.lines[0].find("renamed the result of b on " + date()), std::string::npos);
    // The three bytes are U+FFFE, which XML text may not hold. A refused argument exits with 2, a
    // player without a result with 1.
    EXPECT_EQ(admin({"rename", date(), "b", "bad\xef\xbf\xbe"}).code, 2);
    EXPECT_EQ(admin({"rename", date(), "nobody", "X"}).code, 1);

    AdminRun removed = admin({"remove", date(), "a"});
    EXPECT_EQ(removed.code, 0);
    ASSERT_EQ(removed.lines.size(), 1u);
    EXPECT_NE(removed.lines[0].find("removed the result of a from " + date()), std::string::npos);
    EXPECT_EQ(admin({"remove", date(), "a"}).code, 1);
    // February has no 30th, so the date is refused as an argument instead of giving an empty list.
    EXPECT_EQ(admin({"list", "2027-02-30"}).code, 2);

    Leaderboard board = leaderboard("a");
    EXPECT_FALSE(board.ranked);
    ASSERT_EQ(board.rows.size(), 2u);
    EXPECT_EQ(board.rows[0].name, "Player 2");
    EXPECT_EQ(board.pool, scores::prizePool(3000)) << "the pool keeps the bets";

    // A day later the first day is settled without the removed player: b moves up to rank 1 and c
    // to rank 2, both paid from the pool of all three bets.
    start(kDay);
    long pool = scores::prizePool(3000);
    EXPECT_EQ(prize("a"), -1);
    EXPECT_EQ(prize("b"), scores::rankPrize(pool, 1));
    EXPECT_EQ(prize("c"), scores::rankPrize(pool, 2));
}

TEST_P(AdminTest, RemovingASettledResultTakesItsUnclaimedPrize) {
    report("cheat", "C", 1000, 900);
    report("fair", "F", 1000, 800);
    start(kDay);
    // The day was settled with both players in it, so this one holds rank 2, and removing the
    // winner afterwards does not move it up.
    EXPECT_EQ(prize("fair"), scores::rankPrize(scores::prizePool(2000), 2));
    EXPECT_EQ(admin({"remove", date(), "cheat"}).code, 0);
    EXPECT_EQ(prize("cheat"), -1);
}

INSTANTIATE_TEST_SUITE_P(Stores, AdminTest, ::testing::Values("sqlite", "redis", "cluster"),
                         [](const auto& info) { return info.param; });

// A suite of its own, so that tests which need the database file can be instantiated for SQLite
// alone.
class SqliteAdminTest : public AdminTest {};

TEST_P(SqliteAdminTest, BacksUpWhileTheServiceRuns) {
    report("a", "Ada", 1000, 700);
    std::string copyDir = dataDir_ + "-copy";
    std::filesystem::create_directories(copyDir);
    // The copy takes the file name the service uses in its data directory, so a second service can
    // be started straight on the copy.
    AdminRun backup = admin({"backup", copyDir + "/scores.sqlite"});
    EXPECT_EQ(backup.code, 0) << testing::PrintToString(backup.lines);
    // With 800 against 700 this result would lead the restored board if it had reached the copy.
    report("b", "After the backup", 1000, 800);
    Service restored(copyDir, "sqlite", noonOffset_);
    ASSERT_TRUE(restored.running());
    auto result = restored.client()->Post(kRank, form(standingFields("a")),
                                          "application/x-www-form-urlencoded");
    ASSERT_TRUE(result);
    Leaderboard board = readLeaderboard(result->body);
    ASSERT_EQ(board.rows.size(), 1u);
    EXPECT_EQ(board.rows[0].name, "Ada");
    std::filesystem::remove_all(copyDir);
}

// Each settlement deletes what belongs to days that ended more than --keep-days ago.
TEST_P(SqliteAdminTest, DaysOlderThanTheKeptDaysAreDeletedAtSettlement) {
    report("a", "Ada", 1000, 700);
    // With 40 days kept, the first day is still listed 1 and 40 days later and is gone after 41.
    for (long day : {1L, 40L, 41L}) {
        // Each day has a result, so the next one settles it.
        service_.reset();
        service_ = instance(day * kDay, {"--keep-days", "40"});
        report("b", "B", 20, 40);
        bool kept = day < 41;
        EXPECT_EQ(admin({"list", date()}).lines.size(), kept ? 1u : 0u)
            << "the first day, " << day << " days later";
    }
    // Day 40 got its own result in the loop and is only one day old at the last settlement, so it
    // must survive the deletion of the first day.
    EXPECT_EQ(admin({"list", date(40)}).lines.size(), 1u);
}

// A file written before the schema carried a version is brought up to date, prizes and all.
TEST_P(SqliteAdminTest, AnOlderStoreIsMigratedWithItsPrizes) {
    service_.reset();
    std::filesystem::remove_all(dataDir_);
    std::filesystem::create_directories(dataDir_);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dataDir_ + "/scores.sqlite").c_str(), &db), SQLITE_OK);
    const char* oldSchema = R"(
CREATE TABLE days (day INTEGER PRIMARY KEY, total_bets INTEGER NOT NULL DEFAULT 0,
                   settled INTEGER NOT NULL DEFAULT 0);
CREATE TABLE scores (day INTEGER NOT NULL, player TEXT NOT NULL, name TEXT NOT NULL,
                     best INTEGER NOT NULL, reached INTEGER NOT NULL, PRIMARY KEY (day, player));
CREATE INDEX scores_by_rank ON scores (day, best DESC, reached ASC);
CREATE TABLE prizes (day INTEGER NOT NULL, player TEXT NOT NULL, amount INTEGER NOT NULL,
                     claimed INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (day, player));
CREATE INDEX prizes_unclaimed ON prizes (player, claimed);
CREATE TABLE sequence (id INTEGER PRIMARY KEY CHECK (id = 1), next INTEGER NOT NULL);
INSERT INTO sequence (id, next) VALUES (1, 7);
)";
    ASSERT_EQ(sqlite3_exec(db, oldSchema, nullptr, nullptr, nullptr), SQLITE_OK);
    // Days are stored as whole days since the epoch on the service's clock. Yesterday is entered
    // as settled, with one prize of 5000 not yet claimed.
    long today = (std::time(nullptr) + noonOffset_) / kDay;
    std::string rows = "INSERT INTO days VALUES (" + std::to_string(today - 1) +
                       ", 1000, 1); INSERT INTO prizes VALUES (" + std::to_string(today - 1) +
                       ", 'old', 5000, 0);";
    ASSERT_EQ(sqlite3_exec(db, rows.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    start();
    EXPECT_EQ(prize("old"), 5000);
    // A prize is paid once; -1 means that there is nothing left to claim.
    EXPECT_EQ(prize("old"), -1);
    report("new", "N", 20, 40);
    EXPECT_EQ(leaderboard("new").best, 40);
    service_.reset();
    ASSERT_EQ(sqlite3_open((dataDir_ + "/scores.sqlite").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* version = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &version, nullptr);
    ASSERT_EQ(sqlite3_step(version), SQLITE_ROW);
    // SQLite reports 0 for a file that never set user_version, as the one written above, so 3
    // shows that the migration ran and recorded itself.
    EXPECT_EQ(sqlite3_column_int(version, 0), 3);
    sqlite3_finalize(version);
    sqlite3_close(db);
}

INSTANTIATE_TEST_SUITE_P(Stores, SqliteAdminTest, ::testing::Values("sqlite"),
                         [](const auto& info) { return info.param; });

}  // namespace

namespace {

// A Redis written before the keys carried hash tags is renamed into today's keys at start: its
// unclaimed prizes are paid, its unsettled day is settled and its settled days stay final.
TEST(RedisMigrationTest, KeysOfTheFirstSchemaAreTakenOver) {
    std::string cli = findProgram("redis-cli");
    if (findProgram("redis-server").empty() || cli.empty())
        GTEST_SKIP() << "redis-server is not installed: the Redis store is not tested";
    RedisServer redis;
    ASSERT_TRUE(redis.running());
    long offset = offsetFromNoon(0);
    long today = (static_cast<long>(std::time(nullptr)) + offset) / kDay;
    // Sends one command through redis-cli and returns the first line it prints, or an empty string
    // when it prints none.
    auto run = [&](std::vector<std::string> command) {
        command.insert(command.begin(), {cli, "-p", std::to_string(redis.port())});
        Child child(command, {}, true);
        child.wait();
        child.waitForLine("", 5);
        return child.lines().empty() ? std::string() : child.lines().front();
    };
    // Writes a day with one result in the old key layout. Redis sorts a set by ascending score and
    // then by member, so the negated result puts the best first, and the zero-padded number before
    // the player's name decides ties.
    auto oldDay = [&](long day, const std::string& player, long best) {
        std::string base = "lbscores:day:" + std::to_string(day) + ":";
        std::string member = "00000000000000000005:" + player;
        run({"ZADD", base + "rank", std::to_string(-best), member});
        run({"HSET", base + "member", player, member});
        run({"HSET", base + "name", player, "Old " + player});
        run({"SET", base + "bets", "1000"});
    };
    run({"HSET", "lbscores:prize:old", std::to_string(today - 3), "5000"});
    // This day is left out of the unsettled set, unlike the two after it, so the service must take
    // it as settled and pay nothing for it.
    oldDay(today - 2, "settled", 900);
    oldDay(today - 1, "winner", 700);
    run({"SADD", "lbscores:unsettled", std::to_string(today - 1)});
    oldDay(today, "early", 300);
    run({"SADD", "lbscores:unsettled", std::to_string(today)});
    // The counter stands past the 5 in the old members, so a result reported after the migration
    // sorts behind them when the scores are equal.
    run({"SET", "lbscores:seq", "6"});

    TempDir dir("redis-migration");
    Service service(dir, redis.url(), offset);
    ASSERT_TRUE(service.running());
    auto post = [&](const char* path, const Fields& fields) {
        auto result =
            service.client()->Post(path, form(fields), "application/x-www-form-urlencoded");
        return result ? result->body : std::string();
    };
    EXPECT_EQ(readPrize(post(kWin, standingFields("old"))), 5000);
    EXPECT_EQ(readPrize(post(kWin, standingFields("winner"))),
              scores::rankPrize(scores::prizePool(1000), 1));
    EXPECT_EQ(readPrize(post(kWin, standingFields("settled"))), -1) << "settled before";
    // Redis Cluster hashes only the text between the braces, so the keys that share a day's tag
    // land in one slot.
    EXPECT_EQ(run({"EXISTS", "lbscores:{day:" + std::to_string(today - 2) + "}:settled"}), "1");
    post(kReport, reportFields("late", "Late", 1000, 300));
    Leaderboard board = readLeaderboard(post(kRank, standingFields("late")));
    ASSERT_EQ(board.rows.size(), 2u);
    EXPECT_EQ(board.rows[0].name, "Old early") << "a tie goes to the result reached first";
    EXPECT_EQ(board.rank, 2);
    EXPECT_EQ(run({"EXISTS", "lbscores:prize:old"}), "0");
}

}  // namespace
