#pragma once
// Kills between commits: the player's saved values and the host's store are wrapped so that
// every commit (a flush of the saved values, a change of a host balance) is counted, and the
// process stops with SIGKILL right after the k-th. A scenario runs in a child process (fork), so
// the test lives on and restarts the game on the same files afterwards.
//   auto end = testhost::runKilledAfter(3, [&](testhost::CommitCounter& counter) { ... });

#include <functional>
#include <memory>

#include "engine/io/KeyValueStore.h"
#include "game/host/HostBackend.h"

namespace testhost {

class CommitCounter {
  public:
    /// Stops the process after commit killAfter (0: never).
    explicit CommitCounter(int killAfter) : killAfter_(killAfter) {}
    void committed();
    int count() const { return count_; }

  private:
    int killAfter_;
    int count_ = 0;
};

/// The store, with every flush counted after it has been made.
std::unique_ptr<engine::KeyValueStore> countingStore(std::unique_ptr<engine::KeyValueStore> store,
                                                     CommitCounter& counter);
/// The host, with every balance change counted after it has been made.
std::shared_ptr<HostBackend> countingHost(std::shared_ptr<HostBackend> host,
                                          CommitCounter& counter);

struct ChildEnd {
    bool killed = false;  ///< stopped at commit killAfter
    int commits = 0;      ///< the commits made when it ran to its end
    bool failed = false;  ///< it ended some other way
};

/// Runs scenario in a child process with a counter that kills it after commit killAfter.
ChildEnd runKilledAfter(int killAfter, const std::function<void(CommitCounter&)>& scenario);

}  // namespace testhost
