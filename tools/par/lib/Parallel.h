#pragma once
// Runs jobs 0 … count-1 on up to `threads` threads (the calling one included); each job writes
// only its own result, so the caller merges them in job order and the outcome does not depend on
// the number of threads.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace par {

/// The machine's cores (at least 1): the default number of threads.
inline unsigned defaultThreads() { return std::max(1u, std::thread::hardware_concurrency()); }

template <typename Job>
void parallelFor(std::size_t count, unsigned threads, const Job& job) {
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++) job(i);
    };
    const std::size_t helpers = std::min<std::size_t>(std::max(1u, threads), count) - (count > 0);
    std::vector<std::thread> pool;
    pool.reserve(helpers);
    for (std::size_t t = 0; t < helpers; ++t) pool.emplace_back(work);
    work();
    for (std::thread& thread : pool) thread.join();
}

}  // namespace par
