/*
 * Passes the game's store and inventory calls to whichever host backend is installed, so that
 * callers need no null checks and no exception handling. Each facade method wraps its backend call
 * in a lambda and gives it to callHost, directly or through callHostVoid, together with a name for
 * the log and the value to return on failure. The backend and the flag for the missing-host
 * message sit in one slot of the game context and are reset together.
 */
#include "game/host/HostStore.h"

#include <exception>
#include <utility>

#include "engine/base/Log.h"
#include "game/context/GameContext.h"
#include "game/host/HostBackend.h"

namespace {

struct HostSlot {
    std::shared_ptr<HostBackend> backend;
    // Goes back to false when the context is reset, so the first call skipped after that is logged
    // again.
    bool missingHostReported = false;
};

std::shared_ptr<HostBackend>& installedBackend() { return gameContext().get<HostSlot>().backend; }

// Runs call on the installed host. Without a host the call is skipped (logged once per process);
// a host that throws is logged. Both give fallback.
template <class Result, class Call>
Result callHost(const char* name, Result fallback, Call&& call) {
    // A copy, not a reference: it keeps the backend alive until the call returns, even if the call
    // itself installs another host.
    std::shared_ptr<HostBackend> backend = installedBackend();
    if (!backend) {
        // Bound by reference, so that setting it below changes the slot and later skipped calls
        // stay quiet.
        if (bool& reported = gameContext().get<HostSlot>().missingHostReported; !reported) {
            reported = true;
            engine::log("host: no host installed, %s and later host calls are skipped", name);
        }
        return fallback;
    }
    try {
        return call(*backend);
    } catch (const std::exception& error) {
        engine::log("host: %s failed: %s", name, error.what());
    } catch (...) {
        // Catches what does not derive from std::exception; there is no text to log, only the name
        // of the call.
        engine::log("host: %s failed", name);
    }
    return fallback;
}

template <class Call>
void callHostVoid(const char* name, Call&& call) {
    // callHost needs a result type, so a dummy 0 stands for "done" and is thrown away.
    callHost(name, 0, [&](HostBackend& backend) {
        call(backend);
        return 0;
    });
}

}  // namespace

void setHostBackend(std::shared_ptr<HostBackend> backend) {
    installedBackend() = std::move(backend);
}

std::shared_ptr<HostBackend> hostBackend() { return installedBackend(); }

void HostStore::initialize(bool enable) {
    callHostVoid("initialize", [&](HostBackend& host) { host.initialize(enable); });
}

void HostStore::storeOpening() {
    callHostVoid("storeOpening", [](HostBackend& host) { host.storeOpening(); });
}

void HostStore::buyCurrencyPack(const std::string& productId) {
    callHostVoid("buyCurrencyPack", [&](HostBackend& host) { host.buyCurrencyPack(productId); });
}

void HostStore::getTapjoyFreeCash() {
    callHostVoid("getTapjoyFreeCash", [](HostBackend& host) { host.getTapjoyFreeCash(); });
}

void HostStore::easyJavaCall(const std::string& action) {
    callHostVoid("easyJavaCall", [&](HostBackend& host) { host.easyJavaCall(action); });
}

std::string HostStore::easyJavaStringCall(const std::string& action) {
    return callHost("easyJavaStringCall", std::string(),
                    [&](HostBackend& host) { return host.easyJavaStringCall(action); });
}

int64_t HostInventory::getCurrencyBalance(const std::string& itemId) {
    return callHost("getCurrencyBalance", int64_t{0},
                    [&](HostBackend& host) { return host.getCurrencyBalance(itemId); });
}

int64_t HostInventory::addCurrencyAmount(const std::string& itemId, int64_t amount) {
    // A result of 0 is ambiguous: it may be the real new balance, or the fallback for a call that
    // was skipped or threw.
    return callHost("addCurrencyAmount", int64_t{0},
                    [&](HostBackend& host) { return host.addCurrencyAmount(itemId, amount); });
}

int64_t HostInventory::removeCurrencyAmount(const std::string& itemId, int64_t amount) {
    return callHost("removeCurrencyAmount", int64_t{0},
                    [&](HostBackend& host) { return host.removeCurrencyAmount(itemId, amount); });
}

bool HostInventory::changeBalancesKeepingRecord(
    const std::vector<std::pair<std::string, int64_t>>& changes, const std::string& key,
    const std::string& record) {
    // False does not mean that the balances are unchanged: a host that uses the interface's
    // default applies the changes one by one and also returns false.
    return callHost("changeBalancesKeepingRecord", false, [&](HostBackend& host) {
        return host.changeBalancesKeepingRecord(changes, key, record);
    });
}

std::string HostInventory::keptRecord(const std::string& key) {
    return callHost("keptRecord", std::string(),
                    [&](HostBackend& host) { return host.keptRecord(key); });
}
