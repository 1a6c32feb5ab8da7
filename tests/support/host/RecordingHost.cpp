/*
 * Answers host calls from maps in memory and logs them through record, which also tells the
 * observer. A call is logged before it takes effect, so an observer that looks up a balance sees
 * the one from before the change. balance and keptRecord read without logging, and the fire
 * methods go straight to HostStoreEvents, adding no call and changing no balance themselves.
 */
#include "tests/support/host/RecordingHost.h"

#include <algorithm>

#include "game/host/HostStoreEvents.h"

namespace testhost {

void RecordingHost::record(const HostCall& call) {
    calls_.push_back(call);
    // The call is already in the list here, so an observer that reads calls() finds it as the last
    // one.
    if (observer_) observer_(calls_.back());
}

void RecordingHost::initialize(bool enable) { record({"initialize", enable ? "true" : "false"}); }

void RecordingHost::storeOpening() { record({"storeOpening", ""}); }

void RecordingHost::buyCurrencyPack(const std::string& productId) {
    record({"buyCurrencyPack", productId});
}

void RecordingHost::getTapjoyFreeCash() { record({"getTapjoyFreeCash", ""}); }

void RecordingHost::easyJavaCall(const std::string& action) { record({"easyJavaCall", action}); }

std::string RecordingHost::easyJavaStringCall(const std::string& action) {
    record({"easyJavaStringCall", action});
    auto found = replies_.find(action);
    return found == replies_.end() ? std::string() : found->second;
}

int64_t RecordingHost::getCurrencyBalance(const std::string& itemId) {
    record({"getCurrencyBalance", itemId});
    return balance(itemId);
}

int64_t RecordingHost::addCurrencyAmount(const std::string& itemId, int64_t amount) {
    record({"addCurrencyAmount", itemId, amount});
    // An unknown item starts at 0. The sum is not clamped, unlike in the two methods below.
    return balances_[itemId] += amount;
}

int64_t RecordingHost::removeCurrencyAmount(const std::string& itemId, int64_t amount) {
    record({"removeCurrencyAmount", itemId, amount});
    int64_t& held = balances_[itemId];
    // With 30 held, removing 50 leaves and returns 0, while the logged amount stays 50.
    held = std::max<int64_t>(0, held - amount);
    return held;
}

bool RecordingHost::changeBalancesKeepingRecord(const BalanceChanges& changes,
                                                const std::string& key, const std::string& kept) {
    for (const auto& [itemId, delta] : changes) {
        // One entry per changed balance, all under the same name, so count() gives the number of
        // changes rather than of calls. With no changes nothing is logged, though the record below
        // is still updated.
        record({"changeBalancesKeepingRecord", itemId, delta});
        int64_t& held = balances_[itemId];
        held = std::max<int64_t>(0, held + delta);
    }
    // An empty text drops the record; keptRecord answers "" for a missing key, so a reader sees
    // the same either way.
    if (kept.empty()) {
        records_.erase(key);
    } else {
        records_[key] = kept;
    }
    return true;
}

std::string RecordingHost::keptRecord(const std::string& key) {
    auto found = records_.find(key);
    return found == records_.end() ? std::string() : found->second;
}

std::vector<std::string> RecordingHost::callNames() const {
    std::vector<std::string> names;
    for (const HostCall& call : calls_) names.push_back(call.name);
    return names;
}

std::size_t RecordingHost::count(const std::string& name) const {
    return std::count_if(calls_.begin(), calls_.end(),
                         [&](const HostCall& call) { return call.name == name; });
}

std::size_t RecordingHost::count(const std::string& name, const std::string& argument) const {
    return std::count_if(calls_.begin(), calls_.end(), [&](const HostCall& call) {
        return call.name == name && call.argument == argument;
    });
}

int64_t RecordingHost::balance(const std::string& itemId) const {
    auto found = balances_.find(itemId);
    return found == balances_.end() ? 0 : found->second;
}

void RecordingHost::firePurchase(const std::string& itemId) {
    HostStoreEvents::marketPurchase(itemId);
}

void RecordingHost::fireRefund(const std::string& itemId) { HostStoreEvents::marketRefund(itemId); }

std::shared_ptr<RecordingHost> installRecordingHost() {
    auto host = std::make_shared<RecordingHost>();
    setHostBackend(host);
    return host;
}

}  // namespace testhost
