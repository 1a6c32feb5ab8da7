// The embedded store: one SQLite file in WAL mode with synchronous FULL, so a commit that has
// returned survives a power cut. One writing connection, used by one thread at a time, and a pool
// of read-only connections for the leaderboard and the settlement check, which WAL lets read
// beside the writer; every statement prepared with bound parameters.

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "server/src/Rules.h"
#include "server/src/Store.h"

namespace scores {

namespace {

// The schema, one step per version: a file made by an older build is brought up to date step by
// step at open, each step in the transaction that records its version (PRAGMA user_version).
// Step 1 is the first schema, written so that it also adopts a file made before versions were
// recorded.
constexpr const char* kMigrations[] = {
    R"(
CREATE TABLE IF NOT EXISTS days (
  day INTEGER PRIMARY KEY,
  total_bets INTEGER NOT NULL DEFAULT 0,
  settled INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS scores (
  day INTEGER NOT NULL,
  player TEXT NOT NULL,
  name TEXT NOT NULL,
  best INTEGER NOT NULL,
  reached INTEGER NOT NULL,
  PRIMARY KEY (day, player)
);
CREATE INDEX IF NOT EXISTS scores_by_rank ON scores (day, best DESC, reached ASC);
CREATE TABLE IF NOT EXISTS prizes (
  day INTEGER NOT NULL,
  player TEXT NOT NULL,
  amount INTEGER NOT NULL,
  claimed INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (day, player)
);
CREATE INDEX IF NOT EXISTS prizes_unclaimed ON prizes (player, claimed);
CREATE TABLE IF NOT EXISTS sequence (id INTEGER PRIMARY KEY CHECK (id = 1), next INTEGER NOT NULL);
INSERT OR IGNORE INTO sequence (id, next) VALUES (1, 1);
)",
    // Matches booked by id, and claims answered by id, so that a request sent again counts once.
    R"(
CREATE TABLE matches (
  player TEXT NOT NULL,
  match_id TEXT NOT NULL,
  day INTEGER NOT NULL,
  PRIMARY KEY (player, match_id)
);
CREATE INDEX matches_by_day ON matches (day);
CREATE TABLE claims (
  player TEXT NOT NULL,
  claim_id TEXT NOT NULL,
  amount INTEGER NOT NULL,
  day INTEGER NOT NULL,
  PRIMARY KEY (player, claim_id)
);
CREATE INDEX claims_by_day ON claims (day);
)",
    // The count of the day's best scores under each prefix of their hexadecimal digits, so that
    // a rank is a sum over at most 15 neighbours on each of 8 levels (see RankCounts).
    R"(
CREATE TABLE rank_counts (
  day INTEGER NOT NULL,
  level INTEGER NOT NULL,
  prefix INTEGER NOT NULL,
  n INTEGER NOT NULL,
  PRIMARY KEY (day, level, prefix)
) WITHOUT ROWID;
INSERT INTO rank_counts SELECT day, 0, best, COUNT(*) FROM scores GROUP BY day, best;
INSERT INTO rank_counts SELECT day, 1, best >> 4, COUNT(*) FROM scores GROUP BY day, best >> 4;
INSERT INTO rank_counts SELECT day, 2, best >> 8, COUNT(*) FROM scores GROUP BY day, best >> 8;
INSERT INTO rank_counts SELECT day, 3, best >> 12, COUNT(*) FROM scores GROUP BY day, best >> 12;
INSERT INTO rank_counts SELECT day, 4, best >> 16, COUNT(*) FROM scores GROUP BY day, best >> 16;
INSERT INTO rank_counts SELECT day, 5, best >> 20, COUNT(*) FROM scores GROUP BY day, best >> 20;
INSERT INTO rank_counts SELECT day, 6, best >> 24, COUNT(*) FROM scores GROUP BY day, best >> 24;
INSERT INTO rank_counts SELECT day, 7, best >> 28, COUNT(*) FROM scores GROUP BY day, best >> 28;
)",
};

// Owns one prepared statement and turns SQLite's error codes into StoreError. Parameters count
// from 1 and result columns from 0. The methods below declare their statements after the
// Transaction, so these are finalized before it can roll back.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, int64_t value) {
        check(sqlite3_bind_int64(stmt_, index, value));
        return *this;
    }
    Statement& bind(int index, const std::string& value) {
        // The length is passed, so a NUL inside the text does not end it. SQLITE_TRANSIENT has
        // SQLite copy the bytes, so the string need not outlive the call.
        check(sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    /// true while a row is available.
    bool step() {
        int result = sqlite3_step(stmt_);
        if (result == SQLITE_ROW) return true;
        if (result == SQLITE_DONE) return false;
        throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db_));
    }
    // A statement that has been stepped must be reset before it takes new bindings, or the bind
    // fails. The result is not checked because it only repeats the error of the last step(), which
    // has already thrown; on a fresh statement the call does nothing.
    void reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string text(int column) const {
        // The text is fetched before its byte count, since fetching may convert the value and
        // change its length. SQL NULL gives a null pointer and so an empty string.
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return data ? std::string(data, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
                    : std::string();
    }

  private:
    void check(int result) {
        if (result != SQLITE_OK) throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// How many of a day's players have a best above a score, in logarithmic time: best scores are
// 31-bit numbers written in 8 hexadecimal digits, and rank_counts holds, per level L, how many
// bests share each prefix best >> 4L. The bests above b are, level by level, those whose prefix
// is one of the up to 15 digits above b's under the same parent prefix.
constexpr int kRankLevels = 8;
constexpr int kRankDigitBits = 4;

class RankCounts {
  public:
    explicit RankCounts(sqlite3* db)
        : add_(db,
               "INSERT INTO rank_counts (day, level, prefix, n) VALUES (?1, ?2, ?3, ?4) "
               "ON CONFLICT (day, level, prefix) DO UPDATE SET n = n + ?4"),
          drop_(db,
                "DELETE FROM rank_counts WHERE day = ?1 AND level = ?2 AND prefix = ?3 "
                "AND n <= 0") {}

    /// Counts one more (by +1) or one fewer (by -1) best of `best` on the day.
    void change(int64_t day, int64_t best, int64_t by) {
        for (int level = 0; level < kRankLevels; ++level) {
            int64_t prefix = best >> (kRankDigitBits * level);
            add_.reset();
            add_.bind(1, day).bind(2, level).bind(3, prefix).bind(4, by).step();
            if (by < 0) {
                drop_.reset();
                drop_.bind(1, day).bind(2, level).bind(3, prefix).step();
            }
        }
    }

    /// The day's bests above `best`.
    static int64_t above(sqlite3* db, int64_t day, int64_t best) {
        Statement sum(db,
                      "SELECT COALESCE(SUM(n), 0) FROM rank_counts "
                      "WHERE day = ?1 AND level = ?2 AND prefix BETWEEN ?3 AND ?4");
        int64_t count = 0;
        for (int level = 0; level < kRankLevels; ++level) {
            int64_t prefix = best >> (kRankDigitBits * level);
            int64_t lastSibling = prefix | ((int64_t{1} << kRankDigitBits) - 1);
            if (prefix == lastSibling) continue;
            sum.reset();
            sum.bind(1, day).bind(2, level).bind(3, prefix + 1).bind(4, lastSibling).step();
            count += sum.integer(0);
        }
        return count;
    }

  private:
    Statement add_;
    Statement drop_;
};

void execOn(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        throw StoreError("sqlite: " + message);
    }
}

// Read-only connections, opened as they are needed and kept for the next reader.
class Readers {
  public:
    explicit Readers(std::string path) : path_(std::move(path)) {}
    ~Readers() {
        for (sqlite3* db : idle_) sqlite3_close(db);
    }

    /// One connection for the lease's life, inside one read transaction: a consistent view.
    class Lease {
      public:
        explicit Lease(Readers& readers) : readers_(readers), db_(readers.acquire()) {
            try {
                execOn(db_, "BEGIN");
            } catch (...) {
                sqlite3_close(db_);
                throw;
            }
        }
        ~Lease() {
            sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
            readers_.release(db_);
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        sqlite3* db() const { return db_; }

      private:
        Readers& readers_;
        sqlite3* db_;
    };

  private:
    sqlite3* acquire() {
        {
            std::lock_guard lock(mutex_);
            if (!idle_.empty()) {
                sqlite3* db = idle_.back();
                idle_.pop_back();
                return db;
            }
        }
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            std::string message = db ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close(db);
            throw StoreError("sqlite: cannot open " + path_ + " to read: " + message);
        }
        sqlite3_busy_timeout(db, 5000);
        return db;
    }
    void release(sqlite3* db) {
        std::lock_guard lock(mutex_);
        idle_.push_back(db);
    }

    std::string path_;
    std::mutex mutex_;
    std::vector<sqlite3*> idle_;
};

class SqliteStore final : public Store {
  public:
    SqliteStore(const std::string& path, int keepDays) : keepDays_(keepDays), readers_(path) {
        if (sqlite3_open_v2(path.c_str(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                            nullptr) != SQLITE_OK) {
            std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw StoreError("cannot open " + path + ": " + message);
        }
        sqlite3_busy_timeout(db_, 5000);
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=FULL");
        migrate();
    }
    ~SqliteStore() override { sqlite3_close(db_); }

    Booking report(int64_t now, const Match& match) override {
        int64_t day = dayOf(now);
        std::lock_guard lock(mutex_);
        Transaction transaction(*this);
        if (!match.matchId.empty()) {
            Statement seen(db_, "SELECT 1 FROM matches WHERE player = ?1 AND match_id = ?2");
            if (seen.bind(1, match.player).bind(2, match.matchId).step()) return Booking::duplicate;
        }
        Statement settled(db_, "SELECT 1 FROM days WHERE day = ?1 AND settled = 1");
        if (settled.bind(1, day).step()) return Booking::dayClosed;
        Statement addDay(db_,
                         "INSERT INTO days (day, total_bets) VALUES (?1, ?2) "
                         "ON CONFLICT (day) DO UPDATE SET total_bets = total_bets + ?2");
        addDay.bind(1, day).bind(2, match.bet).step();
        Statement previous(db_, "SELECT best FROM scores WHERE day = ?1 AND player = ?2");
        bool had = previous.bind(1, day).bind(2, match.player).step();
        int64_t oldBest = had ? previous.integer(0) : 0;
        if (!had || match.win > oldBest) {
            RankCounts counts(db_);
            if (had) counts.change(day, oldBest, -1);
            counts.change(day, match.win, +1);
        }
        Statement next(db_, "UPDATE sequence SET next = next + 1 WHERE id = 1 RETURNING next - 1");
        next.step();
        int64_t reached = next.integer(0);
        while (next.step()) {
        }
        // A better win replaces the best and its time; a tie or a worse one only renames.
        Statement upsert(db_,
                         "INSERT INTO scores (day, player, name, best, reached) "
                         "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (day, player) DO UPDATE SET "
                         "name = excluded.name, "
                         "reached = CASE WHEN excluded.best > best THEN excluded.reached "
                         "ELSE reached END, "
                         "best = MAX(best, excluded.best)");
        upsert.bind(1, day)
            .bind(2, match.player)
            .bind(3, match.name)
            .bind(4, match.win)
            .bind(5, reached)
            .step();
        if (!match.matchId.empty()) {
            Statement book(db_, "INSERT INTO matches (player, match_id, day) VALUES (?1, ?2, ?3)");
            book.bind(1, match.player).bind(2, match.matchId).bind(3, day).step();
        }
        transaction.commit();
        return Booking::booked;
    }

    Board board(int64_t day, const std::string& player, int rows) override {
        Readers::Lease reader(readers_);
        sqlite3* db = reader.db();
        Board board;
        Statement top(db,
                      "SELECT name, best FROM scores WHERE day = ?1 "
                      "ORDER BY best DESC, reached ASC LIMIT ?2");
        top.bind(1, day).bind(2, rows);
        while (top.step())
            board.top.push_back(
                Row{top.text(0), top.integer(1), static_cast<int64_t>(board.top.size()) + 1});
        Statement mine(db, "SELECT best, reached FROM scores WHERE day = ?1 AND player = ?2");
        mine.bind(1, day).bind(2, player);
        if (mine.step()) {
            board.ranked = true;
            board.best = mine.integer(0);
            // Those with a better best, then those who reached the same best first.
            Statement tiedAhead(db,
                                "SELECT COUNT(*) FROM scores "
                                "WHERE day = ?1 AND best = ?2 AND reached < ?3");
            tiedAhead.bind(1, day).bind(2, board.best).bind(3, mine.integer(1)).step();
            board.rank = RankCounts::above(db, day, board.best) + tiedAhead.integer(0) + 1;
        }
        Statement bets(db, "SELECT total_bets FROM days WHERE day = ?1");
        bets.bind(1, day);
        if (bets.step()) board.totalBets = bets.integer(0);
        return board;
    }

    int settleBefore(int64_t firstOpen) override {
        {
            // Most requests find nothing to settle: a reader answers that beside the writer.
            Readers::Lease reader(readers_);
            Statement pending(reader.db(),
                              "SELECT 1 FROM days WHERE day < ?1 AND settled = 0 LIMIT 1");
            pending.bind(1, firstOpen);
            if (!pending.step()) return 0;
        }
        std::lock_guard lock(mutex_);
        Transaction transaction(*this);
        Statement days(db_, "SELECT day, total_bets FROM days WHERE day < ?1 AND settled = 0");
        days.bind(1, firstOpen);
        Statement winners(db_,
                          "SELECT player FROM scores WHERE day = ?1 "
                          "ORDER BY best DESC, reached ASC LIMIT ?2");
        Statement pay(db_,
                      "INSERT OR IGNORE INTO prizes (day, player, amount) VALUES (?1, ?2, ?3)");
        Statement done(db_, "UPDATE days SET settled = 1 WHERE day = ?1");
        int settled = 0;
        while (days.step()) {
            int64_t day = days.integer(0);
            int64_t pool = prizePool(days.integer(1));
            winners.reset();
            winners.bind(1, day).bind(2, static_cast<int64_t>(rules::kRankSharePercent.size()));
            int64_t rank = 0;
            while (winners.step()) {
                int64_t prize = rankPrize(pool, ++rank);
                if (prize <= 0) continue;
                pay.reset();
                pay.bind(1, day).bind(2, winners.text(0)).bind(3, prize).step();
            }
            done.reset();
            done.bind(1, day).step();
            ++settled;
        }
        forgetBefore(firstOpen - keepDays_);
        transaction.commit();
        return settled;
    }

    int64_t claim(int64_t now, const std::string& player, const std::string& claimId) override {
        std::lock_guard lock(mutex_);
        Transaction transaction(*this);
        if (!claimId.empty()) {
            Statement answered(db_,
                               "SELECT amount FROM claims WHERE player = ?1 AND claim_id = ?2");
            if (answered.bind(1, player).bind(2, claimId).step()) return answered.integer(0);
        }
        Statement sum(db_,
                      "SELECT COALESCE(SUM(amount), 0) FROM prizes "
                      "WHERE player = ?1 AND claimed = 0");
        sum.bind(1, player).step();
        int64_t total = sum.integer(0);
        if (total > 0) {
            Statement mark(db_, "UPDATE prizes SET claimed = 1 WHERE player = ?1 AND claimed = 0");
            mark.bind(1, player).step();
            // A claim that found nothing is not kept: the same id may still collect a prize
            // settled later.
            if (!claimId.empty()) {
                Statement keep(db_,
                               "INSERT INTO claims (player, claim_id, amount, day) "
                               "VALUES (?1, ?2, ?3, ?4)");
                keep.bind(1, player).bind(2, claimId).bind(3, total).bind(4, dayOf(now)).step();
            }
        }
        transaction.commit();
        return total;
    }

    std::vector<Entry> listDay(int64_t day) override {
        Readers::Lease reader(readers_);
        Statement rows(reader.db(),
                       "SELECT player, name, best FROM scores WHERE day = ?1 "
                       "ORDER BY best DESC, reached ASC");
        rows.bind(1, day);
        std::vector<Entry> entries;
        while (rows.step())
            entries.push_back({static_cast<int64_t>(entries.size()) + 1, rows.text(0), rows.text(1),
                               rows.integer(2)});
        return entries;
    }

    bool removeResult(int64_t day, const std::string& player) override {
        std::lock_guard lock(mutex_);
        Transaction transaction(*this);
        Statement remove(db_, "DELETE FROM scores WHERE day = ?1 AND player = ?2 RETURNING best");
        bool removed = remove.bind(1, day).bind(2, player).step();
        int64_t best = removed ? remove.integer(0) : 0;
        while (remove.step()) {
        }
        if (removed) RankCounts(db_).change(day, best, -1);
        Statement prize(db_, "DELETE FROM prizes WHERE day = ?1 AND player = ?2 AND claimed = 0");
        prize.bind(1, day).bind(2, player).step();
        transaction.commit();
        return removed;
    }

    bool rename(int64_t day, const std::string& player, const std::string& name) override {
        std::lock_guard lock(mutex_);
        Transaction transaction(*this);
        Statement change(db_, "UPDATE scores SET name = ?3 WHERE day = ?1 AND player = ?2");
        change.bind(1, day).bind(2, player).bind(3, name).step();
        bool renamed = sqlite3_changes(db_) > 0;
        transaction.commit();
        return renamed;
    }

    // SQLite's online backup: the copy is one consistent state of the file, taken while the
    // service goes on writing.
    void backup(const std::string& path) override {
        sqlite3* target = nullptr;
        if (sqlite3_open_v2(path.c_str(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr) != SQLITE_OK) {
            std::string message = target ? sqlite3_errmsg(target) : "out of memory";
            sqlite3_close(target);
            throw StoreError("cannot write the backup " + path + ": " + message);
        }
        std::lock_guard lock(mutex_);
        sqlite3_backup* copy = sqlite3_backup_init(target, "main", db_, "main");
        int result = copy ? sqlite3_backup_step(copy, -1) : SQLITE_ERROR;
        if (copy) sqlite3_backup_finish(copy);
        std::string message = sqlite3_errmsg(target);
        sqlite3_close(target);
        if (result != SQLITE_DONE) throw StoreError("backup to " + path + " failed: " + message);
    }

  private:
    // Everything of days before `day`: results, prizes claimed or not, match and claim ids.
    void forgetBefore(int64_t day) {
        for (const char* sql :
             {"DELETE FROM scores WHERE day < ?1", "DELETE FROM rank_counts WHERE day < ?1",
              "DELETE FROM prizes WHERE day < ?1", "DELETE FROM matches WHERE day < ?1",
              "DELETE FROM claims WHERE day < ?1",
              "DELETE FROM days WHERE day < ?1 AND settled = 1"}) {
            Statement forget(db_, sql);
            forget.bind(1, day).step();
        }
    }

    // BEGIN IMMEDIATE takes the write lock at once, so two instances on one file never deadlock
    // upgrading a read; a transaction left without commit() rolls back.
    class Transaction {
      public:
        explicit Transaction(SqliteStore& store, bool write = true) : store_(store) {
            store_.exec(write ? "BEGIN IMMEDIATE" : "BEGIN");
        }
        ~Transaction() {
            // Calls SQLite directly because exec() throws, and an exception leaving a destructor
            // would end the process.
            if (!done_) sqlite3_exec(store_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        void commit() {
            store_.exec("COMMIT");
            // Set only once COMMIT has succeeded, so a failed commit is still rolled back.
            done_ = true;
        }

      private:
        SqliteStore& store_;
        bool done_ = false;
    };

    // Each step runs in the write transaction that records its version, so two instances
    // opening one file at once never run a step twice.
    void migrate() {
        constexpr int kVersion = static_cast<int>(std::size(kMigrations));
        while (true) {
            Transaction transaction(*this);
            int version = userVersion();
            if (version > kVersion)
                throw StoreError("the store's schema is version " + std::to_string(version) +
                                 ", newer than this service's " + std::to_string(kVersion));
            if (version == kVersion) return;
            exec(kMigrations[version]);
            exec(("PRAGMA user_version = " + std::to_string(version + 1)).c_str());
            transaction.commit();
        }
    }

    int userVersion() {
        Statement version(db_, "PRAGMA user_version");
        version.step();
        return static_cast<int>(version.integer(0));
    }

    void exec(const char* sql) { execOn(db_, sql); }

    int keepDays_;
    sqlite3* db_ = nullptr;
    std::mutex mutex_;  ///< one writer at a time on db_
    Readers readers_;
};

// The file holds every player's prizes: only the service's user may read it, like the key.
// SQLite gives its -wal and -shm files the mode of the database file.
void restrictToOwner(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    for (const char* suffix : {"", "-wal", "-shm"}) ::chmod((path + suffix).c_str(), 0600);
}

}  // namespace

std::unique_ptr<Store> openSqliteStore(const std::string& path, int keepDays) {
    restrictToOwner(path);
    return std::make_unique<SqliteStore>(path, keepDays);
}

}  // namespace scores
