#pragma once
// The host the game runs in (its in-app store, ad and offer-wall services, named actions), as one
// interface. HostStore and HostInventory forward every call to the installed backend: the JNI
// bridge on Android, the local store on the desktop, a recorder in tests. With none installed the
// calls are skipped and reads give 0 or empty text.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class HostBackend {
  public:
    virtual ~HostBackend() = default;

    virtual void initialize(bool enable) = 0;
    virtual void storeOpening() = 0;
    /// Starts a purchase and returns at once; the host credits the pack and then sends
    /// HostStoreEvents::marketPurchase on the main thread.
    virtual void buyCurrencyPack(const std::string& productId) = 0;
    virtual void getTapjoyFreeCash() = 0;
    virtual void easyJavaCall(const std::string& action) = 0;
    virtual std::string easyJavaStringCall(const std::string& action) = 0;

    virtual int64_t getCurrencyBalance(const std::string& itemId) = 0;
    /// Both return the new balance.
    virtual int64_t addCurrencyAmount(const std::string& itemId, int64_t amount) = 0;
    virtual int64_t removeCurrencyAmount(const std::string& itemId, int64_t amount) = 0;

    /// Item balances changed by amounts (a removal leaves at least 0).
    using BalanceChanges = std::vector<std::pair<std::string, int64_t>>;
    /// Changes balances and keeps record under key (an empty record drops it), in one commit, so
    /// that a kill keeps all of it or none. True when the record is kept; a host that keeps no
    /// records changes the balances alone, one by one.
    virtual bool changeBalancesKeepingRecord(const BalanceChanges& changes,
                                             [[maybe_unused]] const std::string& key,
                                             [[maybe_unused]] const std::string& record) {
        for (const auto& [itemId, delta] : changes) {
            if (delta > 0) addCurrencyAmount(itemId, delta);
            if (delta < 0) removeCurrencyAmount(itemId, -delta);
        }
        return false;
    }
    /// The record kept under key; empty when there is none.
    virtual std::string keptRecord([[maybe_unused]] const std::string& key) { return {}; }
};

/// Installs the process's host (nullptr: none, every call is skipped).
void setHostBackend(std::shared_ptr<HostBackend> backend);
/// The installed host, or nullptr.
std::shared_ptr<HostBackend> hostBackend();
