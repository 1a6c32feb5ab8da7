#pragma once
// The host store's events, posted from any thread (billing runs on threads of its own) and
// delivered on the game's thread at the start of the next frame, in the order they came.

#include <mutex>
#include <string>
#include <vector>

struct StoreEvent {
    enum Kind {
        kPurchase,
        kRefund,
        kPurchaseStarted,
        kBillingSupported,
        kBillingNotSupported,
        kStoreOpened,
        kStoreClosed,
        kUnexpectedError,
        kGoodsBought,
        kGoodEquipped,
    };
    Kind kind;
    std::string text;  ///< the item id, or the error message; empty for the others
};

class StoreEventQueue {
  public:
    /// Any thread.
    void post(StoreEvent event);
    /// Everything posted so far, oldest first; the queue is left empty.
    std::vector<StoreEvent> take();
    /// Whether anything waits to be taken.
    bool hasEvents() const;

  private:
    mutable std::mutex mutex_;
    std::vector<StoreEvent> events_;
};
