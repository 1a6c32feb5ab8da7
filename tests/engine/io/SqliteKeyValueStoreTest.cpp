// What only the SQLite store does: persistence, one transaction per flush, and carrying on in
// memory when the file cannot be opened or written.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cmath>
#include <csignal>
#include <filesystem>

#include "engine/backends/sqlite/SqliteKeyValueStore.h"
#include "tests/engine/io/IoTestSupport.h"
#include "tests/engine/io/SqliteTestSupport.h"

using namespace engine;
using iotest::LogCapture;

namespace {

// The cases drive the SQLite store through its public calls, then judge it by reopening the same
// path or by reading the file over a separate raw connection. Inner scopes matter: a store that
// goes out of scope flushes and closes, so the code after the block sees what was really saved.
// Failures are staged with a refusing trigger, damaged bytes, a file-size limit in a forked child
// and removed permissions. The number of captured log lines then shows that a lasting failure is
// reported once.
class SqliteStoreTest : public ::testing::Test {
  protected:
    iotest::TempDir dir_;
    // Members are initialised in declaration order, so dir_ must stay above path_, which calls
    // dir_.file().
    std::string path_ = dir_.file("UserDefault.db");
};

TEST_F(SqliteStoreTest, ValuesSurviveReopening) {
    // Capturing starts before the first store, so a complaint from opening, saving or reopening
    // would fail the last check.
    LogCapture log;
    {
        SqliteKeyValueStore store(path_);
        EXPECT_TRUE(store.persistent());
        store.setBool("launchedBefore", true);
        store.setInt("launchCount", 7);
        store.setInt64("lastBonusTime", 1700000000);
        store.setDouble("AC_spin", 12.5);
        store.setString("username", "Ann");
        store.setString("gone", "soon");
        ASSERT_TRUE(store.flush());
        // The first flush has already written this key, so the second one must delete a stored
        // row, not just drop a pending change.
        store.remove("gone");
        ASSERT_TRUE(store.flush());
    }
    SqliteKeyValueStore reopened(path_);
    EXPECT_TRUE(reopened.getBool("launchedBefore"));
    EXPECT_EQ(reopened.getInt("launchCount"), 7);
    EXPECT_EQ(reopened.getInt64("lastBonusTime"), 1700000000);
    EXPECT_EQ(reopened.getDouble("AC_spin"), 12.5);
    EXPECT_EQ(reopened.getString("username"), "Ann");
    EXPECT_FALSE(reopened.contains("gone"));
    EXPECT_TRUE(log.lines.empty()) << log.joined();
}

TEST_F(SqliteStoreTest, OnlyFlushedChangesReachTheFileAndClosingFlushes) {
    // Held by pointer so that reset() can close the store at a chosen point, after another store
    // has read the file.
    auto store = std::make_unique<SqliteKeyValueStore>(path_);
    store->setInt("kept", 1);
    store->flush();
    store->setInt("pending", 2);
    // The flush brought the count back to zero, so only "pending" is counted.
    EXPECT_EQ(store->pendingCount(), 1u);
    {
        SqliteKeyValueStore other(path_);
        EXPECT_TRUE(other.contains("kept"));
        EXPECT_FALSE(other.contains("pending"));
    }
    store.reset();
    SqliteKeyValueStore reopened(path_);
    EXPECT_EQ(reopened.getInt("pending"), 2);
}

TEST_F(SqliteStoreTest, TheFileHoldsOneTypedRowPerKeyInWalMode) {
    {
        SqliteKeyValueStore store(path_);
        store.setDouble("AC_x", 1.5);
        store.setString("username", "Ann");
        // SQLite turns a bound NaN into NULL, and reading NULL as a double gives 0.0, so the store
        // has to treat this value specially to return NaN after reopening.
        store.setDouble("nan", std::nan(""));
        store.flush();
        // Opened while the store still has the file open, so the raw connection reads beside a
        // live writer.
        iotest::RawDatabase raw(path_);
        EXPECT_EQ(raw.text("PRAGMA journal_mode"), "wal");
        // Type and value are joined by a colon: a double is stored under type 3, hence "3:1.5".
        // Files already saved depend on that number.
        EXPECT_EQ(raw.text("SELECT type || ':' || value FROM kv WHERE key = 'AC_x'"), "3:1.5");
        EXPECT_EQ(raw.text("SELECT typeof(value) FROM kv WHERE key = 'username'"), "text");
    }
    SqliteKeyValueStore reopened(path_);
    EXPECT_TRUE(std::isnan(reopened.getDouble("nan")));
}

TEST_F(SqliteStoreTest, AFailedFlushWritesNothingAndKeepsTheChangesForTheNextOne) {
    {
        SqliteKeyValueStore store(path_);
        store.setInt("a", 1);
        store.setInt("b", 1);
        store.flush();
    }
    // A trigger makes the last write of the next flush fail, after the others went through.
    iotest::RawDatabase raw(path_);
    // RAISE(ABORT) undoes only the failing statement. The writes of a and b stay in the open
    // transaction, so they reach the file unless the store rolls the whole transaction back.
    raw.execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON kv WHEN NEW.key = 'z' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");

    LogCapture log;
    SqliteKeyValueStore store(path_);
    store.setInt("a", 2);
    store.setInt("b", 2);
    store.setInt("z", 2);
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(store.flush());
    ASSERT_EQ(log.lines.size(), 1u) << log.joined();  // a failing disk is reported once
    EXPECT_NE(log.lines[0].find("refused"), std::string::npos) << log.lines[0];
    // Each row gives its key followed by its value. A flush that kept its first two writes would
    // read "a2,b2" here.
    EXPECT_EQ(raw.text("SELECT group_concat(key || value, ',') FROM kv"), "a1,b1");
    EXPECT_EQ(store.getInt("a"), 2);

    raw.execute("DROP TRIGGER refuse");
    // Nothing is set again after the failures, so this flush can only write changes the store has
    // kept.
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(raw.text("SELECT group_concat(key || value, ',') FROM kv"), "a2,b2,z2");
    EXPECT_EQ(store.pendingCount(), 0u);
}

TEST_F(SqliteStoreTest, AnUnopenablePathLogsOnceAndWorksInMemory) {
    // A regular file stands where the path needs a folder, so the folder cannot be created, not
    // even by root.
    iotest::writeFile(dir_.file("a-file"), "x");
    LogCapture log;
    auto store = openSqliteStore(dir_.file("a-file/UserDefault.db"));
    ASSERT_EQ(log.lines.size(), 1u) << log.joined();
    EXPECT_NE(log.lines[0].find("a-file/UserDefault.db"), std::string::npos) << log.lines[0];
    store->setInt("launchCount", 3);
    EXPECT_EQ(store->getInt("launchCount"), 3);
    // In memory mode a flush returns false because nothing is saved, and it adds no line to the
    // one from opening.
    EXPECT_FALSE(store->flush());
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(log.lines.size(), 1u) << log.joined();
}

TEST_F(SqliteStoreTest, OpeningCreatesTheDataFolder) {
    std::string nested = dir_.file("new/data/UserDefault.db");
    auto store = openSqliteStore(nested);
    store->setInt("x", 1);
    EXPECT_TRUE(store->flush());
    EXPECT_TRUE(std::filesystem::exists(nested));
}

// One way to spoil a store file: apply leaves a damaged file at the path, and name labels the
// failures.
struct Damage {
    const char* name;
    std::function<void(const std::string& path)> apply;
};

TEST_F(SqliteStoreTest, ADamagedFileIsMovedAsideAndANewOneStarted) {
    auto makeStore = [](const std::string& path) {
        SqliteKeyValueStore store(path);
        // 400 values of 100 bytes make over 40,000 bytes, about ten pages of 4096, so there are
        // later pages to damage or cut off.
        for (int i = 0; i < 400; ++i)
            store.setString("key" + std::to_string(i), std::string(100, 'v'));
        store.flush();
    };
    const Damage damages[] = {
        {"garbage",
         [](const std::string& path) { iotest::writeFile(path, std::string(5000, 'G')); }},
        {"scribbled pages",
         [&](const std::string& path) {
             makeStore(path);
             std::string bytes = iotest::readFile(path);
             // Starting at byte 12288 leaves the header whole. The file still looks like a
             // database, and the damage shows only when later pages are read.
             for (size_t i = 4096 * 3; i < bytes.size(); i += 7) bytes[i] = '\x5a';
             iotest::writeFile(path, bytes);
         }},
        {"cut short",
         [&](const std::string& path) {
             makeStore(path);
             std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
         }},
    };
    for (const auto& damage : damages) {
        iotest::TempDir dir;
        std::string path = dir.file("UserDefault.db");
        damage.apply(path);
        // Read before the store opens, because opening moves the file away.
        std::string damaged = iotest::readFile(path);
        LogCapture log;
        {
            SqliteKeyValueStore store(path);
            // The line is there as soon as the constructor returns, so damage is found on opening
            // and not at the first read or flush.
            ASSERT_EQ(log.lines.size(), 1u) << damage.name << "\n" << log.joined();
            EXPECT_NE(log.lines[0].find(".corrupt"), std::string::npos) << log.lines[0];
            EXPECT_TRUE(store.persistent()) << damage.name;
            EXPECT_FALSE(store.contains("key1")) << damage.name;
            store.setInt("fresh", 1);
            EXPECT_TRUE(store.flush());
        }
        EXPECT_EQ(iotest::readFile(path + ".corrupt"), damaged) << damage.name;
        SqliteKeyValueStore reopened(path);
        EXPECT_EQ(reopened.getInt("fresh"), 1) << damage.name;
        EXPECT_EQ(log.lines.size(), 1u) << damage.name << "\n" << log.joined();
    }
}

TEST_F(SqliteStoreTest, ASecondDamagedFileDoesNotReplaceTheFirst) {
    LogCapture log;
    iotest::writeFile(path_, std::string(5000, '1'));
    { SqliteKeyValueStore store(path_); }
    iotest::writeFile(path_, std::string(5000, '2'));
    { SqliteKeyValueStore store(path_); }
    // Each damaged file gives its own line. The second finds ".corrupt" taken and goes to
    // ".corrupt.1".
    EXPECT_EQ(log.lines.size(), 2u) << log.joined();
    EXPECT_EQ(iotest::readFile(path_ + ".corrupt"), std::string(5000, '1'));
    EXPECT_EQ(iotest::readFile(path_ + ".corrupt.1"), std::string(5000, '2'));
}

TEST_F(SqliteStoreTest, RowsOfAnUnknownTypeAreSkippedWithOneLine) {
    {
        SqliteKeyValueStore store(path_);
        store.setInt("good", 5);
        store.flush();
    }
    {
        iotest::RawDatabase raw(path_);
        // One type is too high and one is negative. Both rows are counted in a single line.
        raw.execute("INSERT INTO kv VALUES('odd', 99, 1), ('odder', -1, 2)");
    }
    LogCapture log;
    SqliteKeyValueStore store(path_);
    EXPECT_EQ(store.getInt("good"), 5);
    EXPECT_FALSE(store.contains("odd"));
    ASSERT_EQ(log.lines.size(), 1u) << log.joined();
    EXPECT_NE(log.lines[0].find("skipped 2"), std::string::npos) << log.lines[0];
}

// A full disk, made real with a file-size limit in a child process: the flush fails with one log
// line, the values stay readable in memory, and the file keeps its earlier save.
TEST_F(SqliteStoreTest, AFullDiskKeepsTheEarlierSaveAndTheValuesInMemory) {
    {
        SqliteKeyValueStore store(path_);
        store.setString("username", "Ann");
        ASSERT_TRUE(store.flush());
    }
    // The limit would bind the whole test process, so it is set in a child. Expectations failing
    // there would not reach the parent, so each check has its own exit code.
    int status = iotest::runInChild([this] {
        std::vector<std::string> lines;
        engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
        // Opened before the limit is set, so only the flush can run into it.
        SqliteKeyValueStore store(path_);
        ::signal(SIGXFSZ, SIG_IGN);
        // The limit is 64 KiB and the huge value is 1 MiB. With SIGXFSZ ignored, a write past the
        // limit returns an error instead of killing the child.
        rlimit limit{64 * 1024, 64 * 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        store.setString("username", "Bea");
        store.setString("huge", std::string(1 << 20, 'h'));
        if (store.flush()) return 11;
        if (store.flush()) return 12;
        if (lines.size() != 1) return 13;
        if (store.getString("username") != "Bea" || store.getString("huge").size() != 1u << 20)
            return 14;
        return 0;
    });
    ASSERT_EQ(status, 0);
    LogCapture log;
    SqliteKeyValueStore store(path_);
    // "Bea" alone would have fitted, but it shared a transaction with the huge value.
    EXPECT_EQ(store.getString("username"), "Ann");
    EXPECT_FALSE(store.contains("huge"));
    EXPECT_TRUE(log.lines.empty()) << log.joined();
}

TEST_F(SqliteStoreTest, AReadOnlyFileIsReadAndChangesStayInMemory) {
    if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
    {
        SqliteKeyValueStore store(path_);
        store.setInt("launchCount", 4);
        store.flush();
    }
    ::chmod(path_.c_str(), 0444);
    ::chmod(dir_.path().c_str(), 0555);
    // File and folder are both read-only by now, so SQLite can neither change the file nor create
    // its journal files beside it.
    LogCapture log;
    {
        SqliteKeyValueStore store(path_);
        EXPECT_EQ(store.getInt("launchCount"), 4);
        store.setInt("launchCount", 5);
        EXPECT_FALSE(store.flush());
        EXPECT_EQ(store.getInt("launchCount"), 5);
    }
    ::chmod(dir_.path().c_str(), 0755);
    // Opening and the failed flush give one line between them.
    EXPECT_EQ(log.lines.size(), 1u) << log.joined();
}

}  // namespace
