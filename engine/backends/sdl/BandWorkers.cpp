/*
 * Hands one job at a time to parked threads by raising a job number under the mutex; a worker
 * compares it with the last number it saw, so a spurious wake starts nothing. The callable is lent
 * by pointer, which holds because run returns only once pending_ is 0. The job fields are shared,
 * so calls to run must not overlap.
 */
#include "engine/backends/sdl/BandWorkers.h"

#include <algorithm>

namespace engine {

BandWorkers::BandWorkers(int threads) {
    for (int i = 1; i < threads; ++i) workers_.emplace_back([this, i] { work(i); });
}

BandWorkers::~BandWorkers() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void BandWorkers::run(int parts, const std::function<void(int)>& part) {
    parts = std::min(parts, threads());
    if (parts <= 0) return;
    if (parts > 1) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            part_ = &part;
            parts_ = parts;
            pending_ = parts - 1;
            ++job_;
        }
        wake_.notify_all();
    }
    part(0);
    if (parts == 1) return;
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return pending_ == 0; });
    part_ = nullptr;
}

void BandWorkers::work(int index) {
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || job_ != seen; });
        if (stopping_) return;
        seen = job_;
        // Workers beyond the job's parts are not included in pending_ and must not lower it.
        if (index >= parts_) continue;
        const std::function<void(int)>* part = part_;
        // The lock is released while drawing, or the parts would run one after another.
        lock.unlock();
        (*part)(index);
        lock.lock();
        if (--pending_ == 0) done_.notify_one();
    }
}

}  // namespace engine
