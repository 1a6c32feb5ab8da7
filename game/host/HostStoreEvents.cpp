/*
 * Turns store events into log lines, and for a purchase or a refund also runs the one installed
 * balances-changed handler. The handler sits in a game context slot, so a context reset leaves it
 * empty until it is wired again.
 */
#include "game/host/HostStoreEvents.h"

#include <utility>

#include "engine/base/Log.h"
#include "game/context/GameContext.h"

namespace {

struct HandlerSlot {
    HostStoreEvents::BalancesChangedHandler handler;
};

HostStoreEvents::BalancesChangedHandler& balancesChanged() {
    return gameContext().get<HandlerSlot>().handler;
}

void refreshBalances() {
    // A copy: the handler may replace itself while it runs.
    HostStoreEvents::BalancesChangedHandler handler = balancesChanged();
    // Calling an empty std::function throws, so events that arrive before the handler is wired end
    // here quietly.
    if (handler) handler();
}

}  // namespace

void HostStoreEvents::setBalancesChangedHandler(BalancesChangedHandler handler) {
    balancesChanged() = std::move(handler);
}

void HostStoreEvents::marketPurchase(const std::string& itemId) {
    engine::log("store: purchase of %s", itemId.c_str());
    // The item id is used only for the log; the handler takes no argument and has to read the
    // balances itself.
    refreshBalances();
}

void HostStoreEvents::marketRefund(const std::string& itemId) {
    engine::log("store: refund of %s", itemId.c_str());
    refreshBalances();
}

void HostStoreEvents::marketPurchaseStarted(const std::string& itemId) {
    // No balance has changed at this point, so nothing is refreshed until marketPurchase arrives.
    engine::log("store: purchase of %s started", itemId.c_str());
}

void HostStoreEvents::billingSupported() { engine::log("store: billing supported"); }

void HostStoreEvents::billingNotSupported() { engine::log("store: billing not supported"); }

void HostStoreEvents::storeOpened() { engine::log("store: opened"); }

void HostStoreEvents::storeClosed() { engine::log("store: closed"); }

void HostStoreEvents::unexpectedError(const std::string& message) {
    engine::log("store: error: %s", message.c_str());
}

void HostStoreEvents::goodsBought(const std::string& itemId) {
    engine::log("store: bought %s", itemId.c_str());
}

void HostStoreEvents::goodEquipped(const std::string& itemId) {
    engine::log("store: equipped %s", itemId.c_str());
}
