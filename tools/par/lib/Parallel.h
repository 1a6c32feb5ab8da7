#pragma once
// Runs jobs 0 … count-1 on up to `threads` threads (the calling one included), each thread taking
// the next job from a shared counter; each job writes only its own result, so the caller merges
// them in job order and the outcome does not depend on the number of threads.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace par {

/// The machine's cores (at least 1): the default number of threads.
inline unsigned defaultThreads() { return std::max(1u, std::thread::hardware_concurrency()); }

/// Threads kept for many rounds of jobs (`run` returns when a round is done). Worker 0 is the
/// thread that calls `run`; a job learns which worker runs it, so per-thread scratch needs no lock.
class WorkerPool {
  public:
    explicit WorkerPool(unsigned threads) : workers_(std::max(1u, threads)) {
        helpers_.reserve(workers_ - 1);
        for (unsigned worker = 1; worker < workers_; ++worker)
            helpers_.emplace_back([this, worker] { helperLoop(worker); });
    }
    ~WorkerPool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& helper : helpers_) helper.join();
    }
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    unsigned workers() const { return workers_; }

    /// job(index, worker) for index 0 … count-1.
    template <typename Job>
    void run(std::size_t count, const Job& job) {
        if (count == 0) return;
        if (workers_ == 1 || count == 1) {
            for (std::size_t index = 0; index < count; ++index) job(index, 0u);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job_ = &job;
            call_ = [](const void* context, std::size_t index, unsigned worker) {
                (*static_cast<const Job*>(context))(index, worker);
            };
            count_ = count;
            next_.store(0, std::memory_order_relaxed);
            busy_ = static_cast<unsigned>(helpers_.size());
            ++round_;
        }
        wake_.notify_all();
        work(0);
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return busy_ == 0; });
    }

  private:
    void work(unsigned worker) {
        for (std::size_t index = next_++; index < count_; index = next_++)
            call_(job_, index, worker);
    }
    void helperLoop(unsigned worker) {
        uint64_t seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return stop_ || round_ != seen; });
                if (stop_) return;
                seen = round_;
            }
            work(worker);
            std::lock_guard<std::mutex> lock(mutex_);
            if (--busy_ == 0) done_.notify_one();
        }
    }

    const unsigned workers_;
    std::vector<std::thread> helpers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const void* job_ = nullptr;
    void (*call_)(const void*, std::size_t, unsigned) = nullptr;
    std::size_t count_ = 0;
    std::atomic<std::size_t> next_{0};
    unsigned busy_ = 0;
    uint64_t round_ = 0;
    bool stop_ = false;
};

/// One round of jobs on a pool of its own: job(index) for index 0 … count-1.
template <typename Job>
void parallelFor(std::size_t count, unsigned threads, const Job& job) {
    WorkerPool pool(static_cast<unsigned>(std::min<std::size_t>(std::max(1u, threads), count)));
    pool.run(count, [&](std::size_t index, unsigned) { job(index); });
}

}  // namespace par
