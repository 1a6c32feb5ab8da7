#pragma once
// A small fixed pool of threads for drawing one frame in horizontal bands: made once, parked on a
// condition variable between jobs (an idle pool costs no CPU), each job split into numbered parts
// of which the calling thread does the first. Depends on the standard library only.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class BandWorkers {
  public:
    /// threads - 1 workers beside the calling thread (none for 1 or less).
    explicit BandWorkers(int threads);
    ~BandWorkers();
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    /// The calling thread and the workers.
    int threads() const { return static_cast<int>(workers_.size()) + 1; }
    /// Runs part(0) .. part(parts - 1), at most threads() of them, part 0 on the calling thread,
    /// and returns when all are done.
    void run(int parts, const std::function<void(int)>& part);

  private:
    void work(int index);

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* part_ = nullptr;
    int parts_ = 0;
    int pending_ = 0;
    std::uint64_t job_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace engine
