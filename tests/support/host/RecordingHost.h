#pragma once
// A host for tests: records every call (name and argument), keeps the balances in memory, lets a
// test set balances and string replies, and fires the store's events as the host would.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/host/HostBackend.h"

namespace testhost {

struct HostCall {
    std::string name;  ///< the host method, e.g. "buyCurrencyPack"
    std::string
        argument;        ///< its text argument ("" when it has none; "true"/"false" for initialize)
    int64_t amount = 0;  ///< the amount of addCurrencyAmount / removeCurrencyAmount
    bool operator==(const HostCall&) const = default;
};

class RecordingHost : public HostBackend {
  public:
    void initialize(bool enable) override;
    void storeOpening() override;
    void buyCurrencyPack(const std::string& productId) override;
    void getTapjoyFreeCash() override;
    void easyJavaCall(const std::string& action) override;
    std::string easyJavaStringCall(const std::string& action) override;
    int64_t getCurrencyBalance(const std::string& itemId) override;
    int64_t addCurrencyAmount(const std::string& itemId, int64_t amount) override;
    /// Takes the amount off, never below 0.
    int64_t removeCurrencyAmount(const std::string& itemId, int64_t amount) override;
    bool changeBalancesKeepingRecord(const BalanceChanges& changes, const std::string& key,
                                     const std::string& kept) override;
    std::string keptRecord(const std::string& key) override;

    const std::vector<HostCall>& calls() const { return calls_; }
    /// The names of the calls in order.
    std::vector<std::string> callNames() const;
    /// How many calls of that name (and, when given, that argument) were made.
    std::size_t count(const std::string& name) const;
    std::size_t count(const std::string& name, const std::string& argument) const;
    void clearCalls() { calls_.clear(); }
    /// Runs for every call as it is recorded (e.g. to merge it into a test's own event list).
    void setObserver(std::function<void(const HostCall&)> observer) {
        observer_ = std::move(observer);
    }

    /// Balances, without recording a call.
    void setBalance(const std::string& itemId, int64_t balance) { balances_[itemId] = balance; }
    int64_t balance(const std::string& itemId) const;

    /// What easyJavaStringCall answers for an action ("deviceid" answers "test-device" until set).
    void setStringReply(const std::string& action, const std::string& reply) {
        replies_[action] = reply;
    }

    /// The store's events, as the host delivers them.
    static void firePurchase(const std::string& itemId);
    static void fireRefund(const std::string& itemId);

  private:
    void record(const HostCall& call);

    std::vector<HostCall> calls_;
    std::map<std::string, int64_t> balances_;
    std::map<std::string, std::string> records_;
    std::map<std::string, std::string> replies_{{"deviceid", "test-device"}};
    std::function<void(const HostCall&)> observer_;
};

/// A new recording host, installed as the process's host.
std::shared_ptr<RecordingHost> installRecordingHost();

}  // namespace testhost
