// The par tool's worker pool: every job of every round runs once, whoever wakes late.

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "tools/par/lib/Parallel.h"

namespace {

TEST(WorkerPool, EveryJobOfManySmallRoundsRunsOnceOnItsOwnRound) {
    // Rounds with fewer jobs than workers end before most helpers wake, so helpers of one round
    // are still about when the next begins: none may take a job of the new round for the old.
    par::WorkerPool pool(8);
    std::vector<std::atomic<int>> runs(16);
    for (int round = 0; round < 5000; ++round) {
        const std::size_t count = 1 + round % 11;
        for (auto& counter : runs) counter.store(0);
        std::atomic<int> wrongRound{0};
        pool.run(count, [&, round](std::size_t index, unsigned worker) {
            if (worker >= pool.workers()) wrongRound.fetch_add(1);
            runs[index].fetch_add(1 + round % 3);
        });
        ASSERT_EQ(wrongRound.load(), 0);
        for (std::size_t index = 0; index < runs.size(); ++index)
            ASSERT_EQ(runs[index].load(), index < count ? 1 + round % 3 : 0)
                << "round " << round << ", job " << index;
    }
}

TEST(WorkerPool, EachWorkerRunsItsJobsOneAtATime) {
    // Per-worker scratch needs no lock: a worker number is never in two jobs at once.
    par::WorkerPool pool(4);
    std::vector<std::atomic<int>> inside(pool.workers());
    std::atomic<int> overlaps{0};
    for (int round = 0; round < 200; ++round)
        pool.run(64, [&](std::size_t, unsigned worker) {
            if (inside[worker].fetch_add(1) != 0) overlaps.fetch_add(1);
            volatile int spin = 0;
            for (int i = 0; i < 200; ++i) spin = spin + i;
            inside[worker].fetch_sub(1);
        });
    EXPECT_EQ(overlaps.load(), 0);
}

}  // namespace
