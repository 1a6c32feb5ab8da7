#pragma once
// The in-memory half of every key-value store: typed entries, readers that convert between the
// number types, and the set of keys changed since the last successful flush. A persistent store
// derives from it and writes those changes in writeChanges().

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/io/KeyValueStore.h"

namespace engine {

/// The kind of a stored value; the numbers are what a store file keeps, so they never change.
enum class StoredType : int { Bool = 0, Int = 1, Int64 = 2, Double = 3, Text = 4 };

struct StoredValue {
    StoredType type = StoredType::Int;
    int64_t integer = 0;  ///< Bool, Int, Int64
    double real = 0.0;    ///< Double
    std::string text;     ///< Text
};

/// One pending change: a value to write, or a removal when value is null.
struct StoredChange {
    const std::string* key;
    const StoredValue* value;
};

class CachedKeyValueStore : public KeyValueStore {
  public:
    bool getBool(const std::string& key, bool fallback = false) const override;
    int getInt(const std::string& key, int fallback = 0) const override;
    int64_t getInt64(const std::string& key, int64_t fallback = 0) const override;
    double getDouble(const std::string& key, double fallback = 0.0) const override;
    std::string getString(const std::string& key, const std::string& fallback = {}) const override;
    bool contains(const std::string& key) const override;

    void setBool(const std::string& key, bool value) override;
    void setInt(const std::string& key, int value) override;
    void setInt64(const std::string& key, int64_t value) override;
    void setDouble(const std::string& key, double value) override;
    void setString(const std::string& key, const std::string& value) override;
    void remove(const std::string& key) override;

    /// Hands the changes to writeChanges(); they stay pending when it fails.
    bool flush() override;

    /// Keys changed since the last successful flush.
    size_t pendingCount() const { return dirty_.size(); }

  protected:
    /// Persists the changes as one unit; true when they are safely stored.
    virtual bool writeChanges(const std::vector<StoredChange>& changes) = 0;
    /// Puts a value read from storage into memory without marking it changed.
    void load(const std::string& key, StoredValue value) { values_[key] = std::move(value); }

  private:
    const StoredValue* find(const std::string& key) const;
    void store(const std::string& key, StoredValue value);

    std::map<std::string, StoredValue> values_;
    std::set<std::string> dirty_;  // changed or removed keys
};

}  // namespace engine
