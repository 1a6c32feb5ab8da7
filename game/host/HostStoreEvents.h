#pragma once
// Events the host's store sends to the game, on the main thread. A purchase or a refund changes
// balances the host holds, so the game only refreshes what it shows (nothing is credited here);
// every other event is only logged.

#include <functional>
#include <string>

class HostStoreEvents {
  public:
    /// What runs after a purchase or refund: the composition root wires the game object's
    /// refreshUserLabel at launch.
    using BalancesChangedHandler = std::function<void()>;
    /// Replaces the handler (an empty one: nothing is refreshed).
    static void setBalancesChangedHandler(BalancesChangedHandler handler);

    static void marketPurchase(const std::string& itemId);
    static void marketRefund(const std::string& itemId);

    static void marketPurchaseStarted(const std::string& itemId);
    static void billingSupported();
    static void billingNotSupported();
    static void storeOpened();
    static void storeClosed();
    static void unexpectedError(const std::string& message);
    static void goodsBought(const std::string& itemId);
    static void goodEquipped(const std::string& itemId);
};
