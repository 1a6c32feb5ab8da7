#pragma once
// The desktop's local host: an in-app store whose coin and booster balances persist in their own
// SQLite file, "host_store.sqlite" in the data directory, apart from the game's saved values. A
// purchase credits the pack from the catalogue (product id → items and amounts) and sends
// marketPurchase on the main thread at the next frame, as a real store does. The offer wall
// credits the catalogue's free cash, at most kOfferWallPaysPerDay times in any 24 hours (the times
// of its pays are kept in the store file). The device identifier is random, made once and kept.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/io/KeyValueStore.h"
#include "game/host/HostBackend.h"

namespace engine {
class Dictionary;
}

/// What the store sells: each product id with the items and amounts it credits.
struct HostCatalogue {
    using Items = std::vector<std::pair<std::string, int64_t>>;
    std::map<std::string, Items> products;
    Items freeCash;  ///< what the offer wall credits

    /// Reads a catalogue plist: "Products" (product id → {item id → amount}) and "FreeCash"
    /// ({item id → amount}). Unknown item ids and amounts that are not positive are skipped with
    /// a log line; a missing or damaged file gives an empty catalogue (logged).
    static HostCatalogue load(const std::string& file);
    static HostCatalogue fromDictionary(const engine::Dictionary* root, const std::string& source);
};

class DesktopHostStore : public HostBackend {
  public:
    static constexpr char kStoreFileName[] = "host_store.sqlite";
    static constexpr char kCatalogueFileName[] = "host_catalogue.plist";
    /// The store key of a record kept beside the balances.
    static constexpr char kRecordPrefix[] = "record-";
    static constexpr int kOfferWallPaysPerDay = 3;
    static constexpr double kOfferWallWindow = 24 * 60 * 60;

    /// Opens (or creates) the store file in dataDir with the given catalogue.
    DesktopHostStore(const std::string& dataDir, HostCatalogue catalogue);

    /// Traces every host call ("host: showbannerads", the adverts as they come) and the store's
    /// routine steps as log lines; off by default, so the console shows notable events only.
    void setTraceCalls(bool trace) { traceCalls_ = trace; }
    /// What the action "quitgame" (the player chose to leave the game) runs: the program ends.
    void setQuitHandler(std::function<void()> quit) { quit_ = std::move(quit); }

    void initialize(bool enable) override;
    void storeOpening() override;
    /// Credits the pack and sends marketPurchase(productId) at the next frame; an unknown
    /// product id is logged and credits nothing.
    void buyCurrencyPack(const std::string& productId) override;
    /// Credits the catalogue's free cash and sends marketPurchase at the next frame, unless the
    /// offer wall has paid kOfferWallPaysPerDay times in the last 24 hours (logged).
    void getTapjoyFreeCash() override;
    void easyJavaCall(const std::string& action) override;
    /// "deviceid": the identifier of this installation; "offerwallwait": whole seconds until the
    /// offer wall pays again ("0" now); anything else: empty text (logged).
    std::string easyJavaStringCall(const std::string& action) override;

    /// Balances of the five items; an unknown item id reads 0 and changes nothing (logged).
    int64_t getCurrencyBalance(const std::string& itemId) override;
    int64_t addCurrencyAmount(const std::string& itemId, int64_t amount) override;
    /// Removing more than the balance leaves 0 (logged).
    int64_t removeCurrencyAmount(const std::string& itemId, int64_t amount) override;
    /// The balance and the record (kept as "record-" + key) go in one transaction.
    bool changeBalancesKeepingRecord(const BalanceChanges& changes, const std::string& key,
                                     const std::string& record) override;
    std::string keptRecord(const std::string& key) override;

  private:
    bool traceCalls_ = false;
    std::function<void()> quit_;
    bool isKnownItem(const std::string& itemId) const;
    int64_t setBalance(const std::string& itemId, int64_t balance);
    /// Adds the items (catalogue amounts, all positive) and commits once.
    void credit(const HostCatalogue::Items& items);
    void commit();
    void deliverPurchaseNextFrame(const std::string& itemId);
    /// Seconds until the offer wall pays again (0: now), and the slot its next pay is kept in.
    double offerWallWait(int* slot) const;

    std::unique_ptr<engine::KeyValueStore> store_;
    HostCatalogue catalogue_;
    unsigned nextDelivery_ = 0;
};
