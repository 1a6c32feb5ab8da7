/*
 * Holds typed values in a map, next to a set of the keys touched since the last successful flush.
 * The setters wrap their argument in a StoredValue and pass it to store(), which ignores a write
 * that changes nothing. The getters convert whatever type they find to the one asked for and use
 * the fallback only when the key is absent. flush() pairs the touched keys with their current
 * values for the derived class's writeChanges(), so several writes to one key become a single
 * change.
 */
#include "engine/io/CachedKeyValueStore.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace engine {

namespace {

// Saturates instead of wrapping: with a 32-bit int, 3000000000 becomes 2147483647.
template <class T>
T clampTo(int64_t value) {
    if (value < std::numeric_limits<T>::min()) return std::numeric_limits<T>::min();
    if (value > std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

// Truncates toward zero and saturates; NaN reads as 0.
int64_t realToInt64(double value) {
    if (std::isnan(value)) return 0;
    // The bounds are plus and minus 2^63. The largest int64_t, 2^63 - 1, has no exact double, so
    // the upper test compares with 2^63 itself; casting a double outside the range would be
    // undefined behaviour.
    if (value <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    if (value >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(value);
}

// Text reads as a number the way C's strtoll and strtod read it: leading digits, else 0.
int64_t textToInt64(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }
double textToDouble(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// Bool, Int and Int64 share the integer field, which the default case returns. Text is read as an
// integer, so "1e3" gives 1 here but 1000 through getDouble().
int64_t asInt64(const StoredValue& v) {
    switch (v.type) {
        case StoredType::Double:
            return realToInt64(v.real);
        case StoredType::Text:
            return textToInt64(v.text);
        default:
            return v.integer;
    }
}

bool sameValue(const StoredValue& a, const StoredValue& b) {
    // The type counts too: storing Int64 5 over Int 5 is a change.
    if (a.type != b.type) return false;
    switch (a.type) {
        case StoredType::Double:
            // The sign test tells 0.0 from -0.0, which == treats as equal. NaN never equals
            // itself, so storing it again marks the key as changed.
            return a.real == b.real && std::signbit(a.real) == std::signbit(b.real);
        case StoredType::Text:
            return a.text == b.text;
        default:
            return a.integer == b.integer;
    }
}

StoredValue makeInteger(StoredType type, int64_t value) {
    StoredValue v;
    v.type = type;
    v.integer = value;
    return v;
}

}  // namespace

// The pointer leads into the map and is good until that entry is erased.
const StoredValue* CachedKeyValueStore::find(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool CachedKeyValueStore::getBool(const std::string& key, bool fallback) const {
    const StoredValue* v = find(key);
    if (!v) return fallback;
    switch (v->type) {
        case StoredType::Double:
            return v->real != 0.0;
        case StoredType::Text:
            // "YES" and "0.5" are true; "0" and "on" are false.
            return strcasecmp(v->text.c_str(), "true") == 0 ||
                   strcasecmp(v->text.c_str(), "yes") == 0 || textToDouble(v->text) != 0.0;
        default:
            return v->integer != 0;
    }
}

int CachedKeyValueStore::getInt(const std::string& key, int fallback) const {
    const StoredValue* v = find(key);
    return v ? clampTo<int>(asInt64(*v)) : fallback;
}

int64_t CachedKeyValueStore::getInt64(const std::string& key, int64_t fallback) const {
    const StoredValue* v = find(key);
    return v ? asInt64(*v) : fallback;
}

double CachedKeyValueStore::getDouble(const std::string& key, double fallback) const {
    const StoredValue* v = find(key);
    if (!v) return fallback;
    switch (v->type) {
        case StoredType::Double:
            return v->real;
        case StoredType::Text:
            return textToDouble(v->text);
        default:
            return static_cast<double>(v->integer);
    }
}

std::string CachedKeyValueStore::getString(const std::string& key,
                                           const std::string& fallback) const {
    const StoredValue* v = find(key);
    if (!v) return fallback;
    switch (v->type) {
        case StoredType::Text:
            return v->text;
        case StoredType::Bool:
            return v->integer ? "true" : "false";
        case StoredType::Double: {
            char buffer[40];
            // Seventeen significant digits are enough to read the same double back, so 0.1 becomes
            // 0.10000000000000001.
            std::snprintf(buffer, sizeof buffer, "%.17g", v->real);
            return buffer;
        }
        default:
            return std::to_string(v->integer);
    }
}

bool CachedKeyValueStore::contains(const std::string& key) const { return find(key) != nullptr; }

void CachedKeyValueStore::store(const std::string& key, StoredValue value) {
    auto it = values_.find(key);
    // The comparison is with the value in memory, not the one last flushed: going from 1 to 2 and
    // back to 1 leaves the key pending.
    if (it != values_.end() && sameValue(it->second, value)) return;
    values_[key] = std::move(value);
    dirty_.insert(key);
}

void CachedKeyValueStore::setBool(const std::string& key, bool value) {
    store(key, makeInteger(StoredType::Bool, value ? 1 : 0));
}

void CachedKeyValueStore::setInt(const std::string& key, int value) {
    store(key, makeInteger(StoredType::Int, value));
}

void CachedKeyValueStore::setInt64(const std::string& key, int64_t value) {
    store(key, makeInteger(StoredType::Int64, value));
}

void CachedKeyValueStore::setDouble(const std::string& key, double value) {
    StoredValue v;
    v.type = StoredType::Double;
    v.real = value;
    store(key, std::move(v));
}

void CachedKeyValueStore::setString(const std::string& key, const std::string& value) {
    StoredValue v;
    v.type = StoredType::Text;
    v.text = value;
    store(key, std::move(v));
}

void CachedKeyValueStore::remove(const std::string& key) {
    // The erased key stays in dirty_, where flush() finds no value for it and so passes a removal.
    // Setting it again before the flush turns that into a normal write.
    if (values_.erase(key) > 0) dirty_.insert(key);
}

bool CachedKeyValueStore::flush() {
    if (dirty_.empty()) return true;
    std::vector<StoredChange> changes;
    changes.reserve(dirty_.size());
    // The changes only borrow pointers into dirty_ and values_, so writeChanges() must not keep
    // them after it returns.
    for (const std::string& key : dirty_) changes.push_back({&key, find(key)});
    if (!writeChanges(changes)) return false;
    dirty_.clear();
    return true;
}

}  // namespace engine
