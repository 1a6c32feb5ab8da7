#pragma once
// Runs jobs 0 … count-1 on up to `threads` threads (the calling one included), each thread taking
// the next job from a shared counter; each job writes only its own result, so the caller merges
// them in job order and the outcome does not depend on the number of threads.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace par {

/// The machine's cores (at least 1): the default number of threads.
inline unsigned defaultThreads() { return std::max(1u, std::thread::hardware_concurrency()); }
/// The most threads worth asking for: more only add memory and waiting.
inline unsigned maxThreads() { return 4 * defaultThreads(); }

/// Threads kept for many rounds of jobs (`run` returns when a round's jobs are done). Worker 0 is
/// the thread that calls `run`; a job learns which worker runs it, so per-thread scratch needs no
/// lock. A round ends when its last job ends: a worker that wakes late (a busy machine) finds the
/// jobs taken and goes back to sleep, and nobody waits for it.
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
        // A round of its own for every call: a helper still holding the last one finds its
        // counter spent and never takes a job of this one with the last one's job.
        auto round = std::make_shared<Round>();
        round->job = &job;
        round->call = [](const void* context, std::size_t index, unsigned worker) {
            (*static_cast<const Job*>(context))(index, worker);
        };
        round->count = count;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            current_ = round;
            ++generation_;
        }
        wake_.notify_all();
        work(*round, 0);
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return round->done.load(std::memory_order_acquire) == count; });
    }

  private:
    struct Round {
        const void* job = nullptr;
        void (*call)(const void*, std::size_t, unsigned) = nullptr;
        std::size_t count = 0;
        std::atomic<std::size_t> next{0};
        std::atomic<std::size_t> done{0};
    };

    void work(Round& round, unsigned worker) {
        // The job is only called for an index below count, so the round is not done and its
        // caller is still waiting: the job it points at is alive.
        std::size_t finished = 0;
        for (std::size_t index = round.next++; index < round.count; index = round.next++) {
            round.call(round.job, index, worker);
            ++finished;
        }
        if (finished == 0) return;
        if (round.done.fetch_add(finished, std::memory_order_acq_rel) + finished == round.count) {
            std::lock_guard<std::mutex> lock(mutex_);
            done_.notify_all();
        }
    }
    void helperLoop(unsigned worker) {
        uint64_t seen = 0;
        for (;;) {
            std::shared_ptr<Round> round;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
                if (stop_) return;
                seen = generation_;
                round = current_;
            }
            work(*round, worker);
        }
    }

    const unsigned workers_;
    std::vector<std::thread> helpers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::shared_ptr<Round> current_;
    uint64_t generation_ = 0;
    bool stop_ = false;
};

/// One round of jobs on a pool of its own: job(index) for index 0 … count-1.
template <typename Job>
void parallelFor(std::size_t count, unsigned threads, const Job& job) {
    WorkerPool pool(static_cast<unsigned>(std::min<std::size_t>(std::max(1u, threads), count)));
    pool.run(count, [&](std::size_t index, unsigned) { job(index); });
}

}  // namespace par
