/*
 * Stores typed values by key in one SQLite table, read into memory when the store is opened and
 * written back in transactions. The constructor runs open, which connects, checks the file for
 * damage, sets up the table and statements, and passes each readable row to load. Only when all of
 * that succeeds is database_ set; otherwise persistent() stays false and writeChanges refuses.
 * writeChanges reuses the prepared statements and applies its whole list or none of it. Failures
 * are logged or returned as text or codes, an empty string meaning success.
 */
#include "engine/backends/sqlite/SqliteKeyValueStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {

namespace {

struct DatabaseCloser {
    // sqlite3_close_v2 puts off the actual closing until the connection's last statement is
    // finalized.
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DatabaseHandle = std::unique_ptr<sqlite3, DatabaseCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Resets a statement (and its bindings) when a step is done with it, on every path.
class StatementUse {
  public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    // SQLite rejects new bindings on a statement that has been stepped but not reset. Clearing
    // them also drops the pointers to the caller's strings, which bindText does not copy.
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    sqlite3_stmt* get() const { return statement_; }

  private:
    sqlite3_stmt* statement_;
};

// How long a call waits for another connection's lock before it gives up as busy.
constexpr int kBusyTimeoutMs = 2000;

// Connections here report extended codes, which keep the primary code in the low byte:
// SQLITE_CORRUPT_INDEX is 779, and 779 & 0xFF is 11, SQLITE_CORRUPT.
bool isDamage(int rc) {
    int primary = rc & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// On failure the returned statement is null and rc holds the code, so callers check rc before
// stepping.
Statement prepare(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    return Statement(raw);
}

// Runs a statement without results; SQLITE_OK or the error code.
int execute(sqlite3* db, const char* sql) {
    int rc = SQLITE_OK;
    Statement statement = prepare(db, sql, rc);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The file's own integrity check; a damaged file reports an error code or a text other than "ok".
bool passesQuickCheck(sqlite3* db, std::string& problem) {
    int rc = SQLITE_OK;
    Statement statement = prepare(db, "PRAGMA quick_check", rc);
    // Preparing may already fail on a file that is no database, so rc from either step reaches the
    // damage test below.
    if (rc == SQLITE_OK) rc = sqlite3_step(statement.get());
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement.get(), 0);
        std::string result = text ? reinterpret_cast<const char*>(text) : "";
        if (result == "ok") return true;
        // The first problem, cut short, is enough for a log line.
        problem = result.substr(0, 120);
        return false;
    }
    if (isDamage(rc)) {
        problem = sqlite3_errstr(rc);
        return false;
    }
    return true;  // not damage (locked, unreadable): the open itself reports that
}

// The text stays alive until the statement is reset, so SQLite need not copy it.
void bindText(sqlite3_stmt* statement, int index, const std::string& text) {
    // The length is given explicitly, so a zero byte inside the text does not end it.
    sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

bool fileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// Moves a damaged store file and its journal files out of the way; the name they got, or empty.
std::string moveAside(const std::string& path) {
    // Tries .corrupt, then .corrupt.1 up to .corrupt.99, so earlier damaged files are kept. If all
    // are taken, the rename replaces the last one.
    std::string aside = path + ".corrupt";
    for (int n = 1; n < 100 && fileExists(aside); ++n)
        aside = path + ".corrupt." + std::to_string(n);
    // The main file goes first: if it cannot be moved, the journal files stay beside it.
    if (std::rename(path.c_str(), aside.c_str()) != 0) return {};
    // The journal files belong to the damaged file; a fresh file must not pick them up.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::string journal = path + suffix;
        // SQLite finds a journal by the database's name plus the suffix, so the renamed set still
        // belongs together.
        if (fileExists(journal)) std::rename(journal.c_str(), (aside + suffix).c_str());
    }
    return aside;
}

}  // namespace

// Members are destroyed in reverse order, so the statements are finalized before db closes. Keep
// db first.
struct SqliteKeyValueStore::Database {
    DatabaseHandle db;
    Statement begin, commit, rollback, upsert, erase;
};

namespace {

// Opens a connection; the handle is returned even on failure so that its message can be read.
int openConnection(const std::string& name, int flags, DatabaseHandle& handle) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    handle.reset(raw);
    if (raw) {
        sqlite3_extended_result_codes(raw, 1);
        sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    }
    return rc;
}

// Without a handle, as when SQLite had no memory for one, there is just the general text for the
// code.
std::string errorText(sqlite3* db, int rc) { return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc); }

// A file URI that opens path read-only as a snapshot: for a folder where SQLite cannot make the
// shared-memory file that WAL reading otherwise needs.
std::string snapshotUri(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    // Bytes are taken as unsigned, since isalnum and the table index need values from 0 to 255.
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri.push_back(static_cast<char>(c));
        } else {
            // A raw ?, # or % would change how SQLite reads the URI. A space, 0x20, becomes %20
            // from its two halves 2 and 0.
            uri.push_back('%');
            uri.push_back(kHex[c >> 4]);
            uri.push_back(kHex[c & 15]);
        }
    }
    // immutable promises SQLite that the file will not change, so it reads without locks.
    return uri + "?immutable=1";
}

}  // namespace

SqliteKeyValueStore::SqliteKeyValueStore(const std::string& path) : path_(path) { open(); }

SqliteKeyValueStore::~SqliteKeyValueStore() {
    // This runs in the body because database_ still exists there; members are destroyed after it.
    if (persistent() && pendingCount() > 0) flush();
}

bool SqliteKeyValueStore::persistent() const { return database_ != nullptr; }

void SqliteKeyValueStore::open() {
    // The second round exists for the fresh file that replaces a damaged one. If that one fails
    // the check too, nothing is moved and the store gives up.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto database = std::make_unique<Database>();
        int rc = openConnection(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, database->db);
        sqlite3* db = database->db.get();
        if (rc != SQLITE_OK) {
            log("store: cannot open %s: %s; keeping values in memory only", path_.c_str(),
                errorText(db, rc).c_str());
            return;
        }
        std::string problem;
        if (!passesQuickCheck(db, problem)) {
            database.reset();  // closed before it is renamed
            std::string aside = attempt == 0 ? moveAside(path_) : std::string();
            if (aside.empty()) {
                log("store: %s is damaged (%s) and cannot be moved aside; keeping values in memory "
                    "only",
                    path_.c_str(), problem.c_str());
                return;
            }
            log("store: %s is damaged (%s); moved it to %s and started a new one", path_.c_str(),
                problem.c_str(), aside.c_str());
            continue;
        }

        std::string writeError = prepareForWriting(*database);
        // Runs even when the write setup failed, because a file that cannot be written may still
        // be readable.
        std::string readError = loadAll(db);
        if (writeError.empty() && readError.empty()) {
            database_ = std::move(database);
            return;
        }
        // database_ stays null here, so a file whose values could not be read in full is not
        // written to.
        if (writeError.empty()) {
            log("store: cannot read %s: %s; keeping values in memory only", path_.c_str(),
                readError.c_str());
            return;
        }
        // A read-only file or folder: what can be read is still the player's, so load it, and
        // keep the changes in memory.
        database.reset();
        // The snapshot is a second try at reading, made after the first connection is closed. It
        // never sets database_, so later changes are not saved.
        if (!readError.empty()) readError = loadSnapshot();
        if (readError.empty())
            log("store: cannot write %s: %s; changes stay in memory", path_.c_str(),
                writeError.c_str());
        else
            log("store: cannot read or write %s: %s; keeping values in memory only", path_.c_str(),
                readError.c_str());
        return;
    }
}

std::string SqliteKeyValueStore::loadSnapshot() {
    DatabaseHandle snapshot;
    // Without SQLITE_OPEN_URI the text could be taken for a plain file name. The connection is
    // local and closes on return, after the error text has been copied.
    int rc = openConnection(snapshotUri(path_), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, snapshot);
    if (rc != SQLITE_OK) return errorText(snapshot.get(), rc);
    return loadAll(snapshot.get());
}

std::string SqliteKeyValueStore::prepareForWriting(Database& database) {
    sqlite3* db = database.db.get();
    int rc = execute(db, "PRAGMA journal_mode=WAL");
    // In WAL mode, FULL syncs the log at each commit, so a committed change survives a power cut.
    if (rc == SQLITE_OK) rc = execute(db, "PRAGMA synchronous=FULL");
    // The table must exist before the statements below are prepared, as SQLite looks up its names
    // then. The value column has no declared type, so a text like "12" is not turned into a
    // number.
    if (rc == SQLITE_OK)
        rc =
            execute(db, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, type INTEGER, value)");
    auto prepareInto = [&](Statement& into, const char* sql) {
        // After a failure the remaining statements are skipped, so the message returned at the end
        // is still that of the first error.
        if (rc == SQLITE_OK) into = prepare(db, sql, rc);
    };
    // IMMEDIATE takes the write lock at once, so a conflict with another writer shows before any
    // change is made.
    prepareInto(database.begin, "BEGIN IMMEDIATE");
    prepareInto(database.commit, "COMMIT");
    prepareInto(database.rollback, "ROLLBACK");
    prepareInto(database.upsert,
                "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
                "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
    prepareInto(database.erase, "DELETE FROM kv WHERE key = ?1");
    return rc == SQLITE_OK ? std::string() : sqlite3_errmsg(db);
}

std::string SqliteKeyValueStore::loadAll(sqlite3* db) {
    int rc = SQLITE_OK;
    // A new file that could not be set up has no table: nothing to load.
    Statement exists =
        prepare(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'kv'", rc);
    // A row means the table exists, done means it does not. Any other code skips the select and is
    // returned as an error below.
    if (rc == SQLITE_OK) rc = sqlite3_step(exists.get());
    if (rc == SQLITE_DONE) return {};
    Statement select;
    if (rc == SQLITE_ROW) select = prepare(db, "SELECT key, type, value FROM kv", rc);
    if (rc != SQLITE_OK) return sqlite3_errmsg(db);
    size_t skipped = 0;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = select.get();
        // The text is fetched before its byte count, as the fetch may convert the value and change
        // its length.
        const unsigned char* key = sqlite3_column_text(row, 0);
        int keyBytes = sqlite3_column_bytes(row, 0);
        // Read as 64 bits so that a huge number cannot wrap into a valid type: 4294967296 cut to
        // 32 bits would be 0.
        int64_t type = sqlite3_column_int64(row, 1);
        // SQLite permits NULL in a TEXT primary key, hence the key test. The range is checked
        // before the cast to the enum.
        if (!key || type < 0 || type > static_cast<int>(StoredType::Text)) {
            ++skipped;
            continue;
        }
        StoredValue value;
        value.type = static_cast<StoredType>(type);
        switch (value.type) {
            case StoredType::Double:
                // SQLite keeps NaN as NULL.
                value.real = sqlite3_column_type(row, 2) == SQLITE_NULL
                                 ? std::numeric_limits<double>::quiet_NaN()
                                 : sqlite3_column_double(row, 2);
                break;
            case StoredType::Text: {
                const unsigned char* text = sqlite3_column_text(row, 2);
                if (text)
                    value.text.assign(reinterpret_cast<const char*>(text),
                                      static_cast<size_t>(sqlite3_column_bytes(row, 2)));
                break;
            }
            default:
                value.integer = sqlite3_column_int64(row, 2);
        }
        load(std::string(reinterpret_cast<const char*>(key), static_cast<size_t>(keyBytes)),
             std::move(value));
    }
    // Rows passed to load before an error are not taken back.
    if (rc != SQLITE_DONE) return sqlite3_errmsg(db);
    if (skipped > 0) log("store: %s: skipped %zu entries of unknown type", path_.c_str(), skipped);
    return {};
}

bool SqliteKeyValueStore::writeChanges(const std::vector<StoredChange>& changes) {
    if (!persistent()) return false;
    Database& database = *database_;
    sqlite3* db = database.db.get();

    auto step = [](sqlite3_stmt* statement) {
        // The result of the step is computed before use resets the statement.
        StatementUse use(statement);
        return sqlite3_step(statement);
    };
    auto write = [&](const StoredChange& change) {
        const std::string& key = *change.key;
        // No value means the key is to be erased; erasing a key that is not stored also ends in
        // SQLITE_DONE.
        if (!change.value) {
            StatementUse use(database.erase.get());
            bindText(use.get(), 1, key);
            return sqlite3_step(use.get());
        }
        const StoredValue& value = *change.value;
        StatementUse use(database.upsert.get());
        bindText(use.get(), 1, key);
        sqlite3_bind_int(use.get(), 2, static_cast<int>(value.type));
        switch (value.type) {
            case StoredType::Double:
                // SQLite stores a NaN as NULL, which loadAll turns back into NaN.
                sqlite3_bind_double(use.get(), 3, value.real);
                break;
            case StoredType::Text:
                bindText(use.get(), 3, value.text);
                break;
            default:
                sqlite3_bind_int64(use.get(), 3, value.integer);
        }
        return sqlite3_step(use.get());
    };

    int rc = step(database.begin.get());
    if (rc == SQLITE_DONE) {
        // The first failure stops the loop and leaves rc other than SQLITE_DONE, so the commit is
        // passed over.
        for (const StoredChange& change : changes) {
            rc = write(change);
            if (rc != SQLITE_DONE) break;
        }
    }
    if (rc == SQLITE_DONE) rc = step(database.commit.get());
    if (rc == SQLITE_DONE) {
        // A success rearms the message, so a run of failures is logged once and the next run
        // again.
        writeFailureLogged_ = false;
        return true;
    }
    // Copied before the rollback, which would replace the connection's message.
    std::string error = sqlite3_errmsg(db);
    // Autocommit is off only while a transaction is open. If BEGIN failed, or SQLite already
    // rolled back by itself, there is nothing to undo.
    if (!sqlite3_get_autocommit(db)) step(database.rollback.get());
    if (!writeFailureLogged_)
        log("store: cannot save to %s: %s; changes stay in memory", path_.c_str(), error.c_str());
    writeFailureLogged_ = true;
    return false;
}

std::unique_ptr<KeyValueStore> openSqliteStore(const std::string& path) {
    // The data folder may not exist on a first run; a failure here shows up as a failed open.
    size_t slash = path.find_last_of('/');
    // "saves/a/store.db" makes "saves/a"; a bare file name or one directly under the root needs no
    // folder.
    if (slash != std::string::npos && slash > 0) FileUtils::makeDirectories(path.substr(0, slash));
    // The result is never null: a store that could not be opened still works in memory, with
    // persistent() false.
    return std::make_unique<SqliteKeyValueStore>(path);
}

}  // namespace engine
