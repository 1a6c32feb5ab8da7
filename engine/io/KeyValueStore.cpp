/*
 * Holds the process's key-value store in one static pointer that the accessors share, starting
 * with a store that lives only in memory.
 */
#include "engine/io/KeyValueStore.h"

#include "engine/io/CachedKeyValueStore.h"

namespace engine {

namespace {

class MemoryKeyValueStore final : public CachedKeyValueStore {
  protected:
    // Nothing to persist, so a flush has no way to fail here.
    bool writeChanges(const std::vector<StoredChange>&) override { return true; }
};

std::unique_ptr<KeyValueStore>& installedStore() { return installedUserDefaults(); }

}  // namespace

std::unique_ptr<KeyValueStore>& installedUserDefaults() {
    static std::unique_ptr<KeyValueStore> store = makeMemoryStore();
    return store;
}

std::unique_ptr<KeyValueStore> makeMemoryStore() { return std::make_unique<MemoryKeyValueStore>(); }

KeyValueStore& userDefaults() {
    std::unique_ptr<KeyValueStore>& store = installedStore();
    // The pointer can be set to null; the next use then starts an empty memory store.
    if (!store) store = makeMemoryStore();
    return *store;
}

void setUserDefaults(std::unique_ptr<KeyValueStore> store) { installedStore() = std::move(store); }

}  // namespace engine
