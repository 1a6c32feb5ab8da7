#pragma once
// The game's calls into the host, as static facades. Each call is synchronous and made on the
// main thread. A host that is missing (none installed) is skipped, and a host that throws is
// logged; reads then give 0 or empty text.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class HostStore {
  public:
    /// Starts the host's in-app store; the first step of launch, before any balance is read.
    static void initialize(bool enable);
    /// Tells the host that the shop is shown for the first time in this process.
    static void storeOpening();
    /// Starts a purchase of the pack with that product id; returns at once.
    static void buyCurrencyPack(const std::string& productId);
    /// Opens the offer wall; the host credits the coins earned there.
    static void getTapjoyFreeCash();
    /// A named host action ("showchartboost", "showbannerads", ...).
    static void easyJavaCall(const std::string& action);
    /// A named string value of the host ("deviceid"); empty text when there is none.
    static std::string easyJavaStringCall(const std::string& action);
};

class HostInventory {
  public:
    /// The balance of a store item ("currency_coins", ...); 0 when the host cannot say.
    static int64_t getCurrencyBalance(const std::string& itemId);
    /// Both return the new balance (callers may ignore it); 0 when the host cannot say.
    static int64_t addCurrencyAmount(const std::string& itemId, int64_t amount);
    static int64_t removeCurrencyAmount(const std::string& itemId, int64_t amount);
    /// Balance changes and a kept record in one commit (HostBackend::changeBalancesKeepingRecord);
    /// false when the host keeps no records or cannot say.
    static bool changeBalancesKeepingRecord(
        const std::vector<std::pair<std::string, int64_t>>& changes, const std::string& key,
        const std::string& record);
    /// The record kept under key; empty when none.
    static std::string keptRecord(const std::string& key);
};
