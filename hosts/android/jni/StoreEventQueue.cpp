/*
 * One mutex guards the vector in every method, so posting and draining never overlap.
 */
#include "hosts/android/jni/StoreEventQueue.h"

#include <utility>

void StoreEventQueue::post(StoreEvent event) {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(std::move(event));
}

bool StoreEventQueue::hasEvents() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !events_.empty();
}

std::vector<StoreEvent> StoreEventQueue::take() {
    std::vector<StoreEvent> taken;
    std::lock_guard<std::mutex> lock(mutex_);
    // A swap moves no events, so posters wait only briefly.
    taken.swap(events_);
    return taken;
}
