#pragma once
// A typed key-value store (bool, int, 64-bit int, double, text) with flush. Absent keys read as 0,
// false or empty text. On SQLite a flush is one transaction, so a crash never leaves half a save.
// A store that cannot be opened or written logs one line and keeps working in memory.

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class KeyValueStore {
  public:
    virtual ~KeyValueStore() = default;

    virtual bool getBool(const std::string& key, bool fallback = false) const = 0;
    virtual int getInt(const std::string& key, int fallback = 0) const = 0;
    virtual int64_t getInt64(const std::string& key, int64_t fallback = 0) const = 0;
    virtual double getDouble(const std::string& key, double fallback = 0.0) const = 0;
    virtual std::string getString(const std::string& key,
                                  const std::string& fallback = {}) const = 0;
    virtual bool contains(const std::string& key) const = 0;

    virtual void setBool(const std::string& key, bool value) = 0;
    virtual void setInt(const std::string& key, int value) = 0;
    virtual void setInt64(const std::string& key, int64_t value) = 0;
    virtual void setDouble(const std::string& key, double value) = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    virtual void remove(const std::string& key) = 0;

    /// Writes every change since the last flush in one transaction; false when it could not.
    virtual bool flush() = 0;
};

/// A store on SQLite at path (created when missing); falls back to memory when it cannot open.
std::unique_ptr<KeyValueStore> openSqliteStore(const std::string& path);
/// A store that only lives in memory.
std::unique_ptr<KeyValueStore> makeMemoryStore();

/// The process's store (the game's saved values). A memory store until one is installed.
KeyValueStore& userDefaults();
void setUserDefaults(std::unique_ptr<KeyValueStore> store);
/// The installed store itself; the engine context replaces it.
std::unique_ptr<KeyValueStore>& installedUserDefaults();

}  // namespace engine
