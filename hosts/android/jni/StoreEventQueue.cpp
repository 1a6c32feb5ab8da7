/*
 * Passes store events between threads through one mutex-guarded vector.
 */
#include "hosts/android/jni/StoreEventQueue.h"

#include <utility>

void StoreEventQueue::post(StoreEvent event) {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(std::move(event));
}

std::vector<StoreEvent> StoreEventQueue::take() {
    std::vector<StoreEvent> taken;
    std::lock_guard<std::mutex> lock(mutex_);
    // Swapping with an empty vector empties events_ without copying under the lock.
    taken.swap(events_);
    return taken;
}
