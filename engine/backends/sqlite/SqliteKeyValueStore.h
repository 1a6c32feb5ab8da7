#pragma once
// The key-value store on an SQLite file: table kv(key, type, value), WAL journal, synchronous FULL.
// Every value is held in memory; flush() writes the changed keys in one transaction, so a killed
// process leaves the last complete flush. A file that cannot be opened or written costs one log
// line and the store goes on in memory; a damaged file is moved aside (".corrupt") first.

#include <memory>
#include <string>

#include "engine/io/CachedKeyValueStore.h"

struct sqlite3;

namespace engine {

class SqliteKeyValueStore final : public CachedKeyValueStore {
  public:
    explicit SqliteKeyValueStore(const std::string& path);
    /// Flushes what is still pending.
    ~SqliteKeyValueStore() override;

    /// True when flushes reach the file (false when it could not be opened or written).
    bool persistent() const;
    const std::string& path() const { return path_; }

  protected:
    bool writeChanges(const std::vector<StoredChange>& changes) override;

  private:
    struct Database;  // the connection and its prepared statements

    void open();
    /// WAL with full syncs, the table, the prepared writes; the error text, or empty on success.
    static std::string prepareForWriting(Database& database);
    /// Reads every row into memory; the error text, or empty on success.
    std::string loadAll(sqlite3* db);
    std::string loadSnapshot();

    std::string path_;
    std::unique_ptr<Database> database_;
    bool writeFailureLogged_ = false;
};

}  // namespace engine
