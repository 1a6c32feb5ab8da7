/*
 * Wraps a key-value store and a host so that each flush and each balance change is also reported
 * to a CommitCounter, which kills the process when the chosen number is reached. runKilledAfter
 * forks, hands a counter to the scenario in the child and turns the way the child ended into a
 * ChildEnd. A scenario that passes this one counter to both countingStore and countingHost gets
 * its flushes and balance changes numbered in a single sequence. The wrappers hold the counter by
 * reference, so it has to outlive them.
 */
#include "tests/support/host/CommitKills.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace testhost {

// Counts before comparing, so a killAfter of 0 is never met: the first commit already makes the
// count 1. SIGKILL cannot be caught, so no destructor or exit handler writes anything more after
// the chosen commit.
void CommitCounter::committed() {
    count_ += 1;
    if (count_ == killAfter_) raise(SIGKILL);
}

namespace {

class CountingStore : public engine::KeyValueStore {
  public:
    CountingStore(std::unique_ptr<engine::KeyValueStore> store, CommitCounter& counter)
        : store_(std::move(store)), counter_(counter) {}

    bool getBool(const std::string& key, bool fallback) const override {
        return store_->getBool(key, fallback);
    }
    int getInt(const std::string& key, int fallback) const override {
        return store_->getInt(key, fallback);
    }
    int64_t getInt64(const std::string& key, int64_t fallback) const override {
        return store_->getInt64(key, fallback);
    }
    double getDouble(const std::string& key, double fallback) const override {
        return store_->getDouble(key, fallback);
    }
    std::string getString(const std::string& key, const std::string& fallback) const override {
        return store_->getString(key, fallback);
    }
    bool contains(const std::string& key) const override { return store_->contains(key); }
    void setBool(const std::string& key, bool value) override { store_->setBool(key, value); }
    void setInt(const std::string& key, int value) override { store_->setInt(key, value); }
    void setInt64(const std::string& key, int64_t value) override { store_->setInt64(key, value); }
    void setDouble(const std::string& key, double value) override { store_->setDouble(key, value); }
    void setString(const std::string& key, const std::string& value) override {
        store_->setString(key, value);
    }
    void remove(const std::string& key) override { store_->remove(key); }
    bool flush() override {
        // The result is held back until the flush is counted: at the chosen number the wrapped
        // store has finished its flush, but the caller never gets the answer. A flush that returns
        // false counts as well.
        const bool written = store_->flush();
        counter_.committed();
        return written;
    }

  private:
    std::unique_ptr<engine::KeyValueStore> store_;
    CommitCounter& counter_;
};

class CountingHost : public HostBackend {
  public:
    CountingHost(std::shared_ptr<HostBackend> host, CommitCounter& counter)
        : host_(std::move(host)), counter_(counter) {}

    void initialize(bool enable) override { host_->initialize(enable); }
    void storeOpening() override { host_->storeOpening(); }
    void buyCurrencyPack(const std::string& productId) override {
        host_->buyCurrencyPack(productId);
    }
    void getTapjoyFreeCash() override { host_->getTapjoyFreeCash(); }
    void easyJavaCall(const std::string& action) override { host_->easyJavaCall(action); }
    std::string easyJavaStringCall(const std::string& action) override {
        return host_->easyJavaStringCall(action);
    }
    int64_t getCurrencyBalance(const std::string& itemId) override {
        return host_->getCurrencyBalance(itemId);
    }
    int64_t addCurrencyAmount(const std::string& itemId, int64_t amount) override {
        const int64_t balance = host_->addCurrencyAmount(itemId, amount);
        counter_.committed();
        return balance;
    }
    int64_t removeCurrencyAmount(const std::string& itemId, int64_t amount) override {
        const int64_t balance = host_->removeCurrencyAmount(itemId, amount);
        counter_.committed();
        return balance;
    }
    bool changeBalancesKeepingRecord(const BalanceChanges& changes, const std::string& key,
                                     const std::string& record) override {
        // One commit however many balances the changes name, since they go to the host with the
        // record in a single call; a false result is counted too.
        const bool kept = host_->changeBalancesKeepingRecord(changes, key, record);
        counter_.committed();
        return kept;
    }
    std::string keptRecord(const std::string& key) override { return host_->keptRecord(key); }

  private:
    std::shared_ptr<HostBackend> host_;
    CommitCounter& counter_;
};

}  // namespace

std::unique_ptr<engine::KeyValueStore> countingStore(std::unique_ptr<engine::KeyValueStore> store,
                                                     CommitCounter& counter) {
    return std::make_unique<CountingStore>(std::move(store), counter);
}

std::shared_ptr<HostBackend> countingHost(std::shared_ptr<HostBackend> host,
                                          CommitCounter& counter) {
    return std::make_shared<CountingHost>(std::move(host), counter);
}

ChildEnd runKilledAfter(int killAfter, const std::function<void(CommitCounter&)>& scenario) {
    // The child works on a copy of the memory, so what the scenario changes in captured variables
    // does not reach the parent; files and the exit status do.
    const pid_t child = fork();
    if (child == 0) {
        CommitCounter counter(killAfter);
        scenario(counter);
        // No destructors, no test framework: the parent reads the count from the status.
        _exit(std::min(counter.count(), 200));
    }
    ChildEnd end;
    int status = 0;
    // A failed fork gives -1, and waitpid on -1 would wait for any child, so the sign is checked
    // first.
    const bool reaped = child >= 0 && waitpid(child, &status, 0) == child;
    if (reaped && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
        end.killed = true;
    } else if (reaped && WIFEXITED(status) && WEXITSTATUS(status) <= 200) {
        // An exit status keeps only 8 bits, hence the cap: 5 commits come back as 5, but 300 as
        // 200. With killAfter 3 the same 5-commit scenario ends at its third, with killed set and
        // commits left at 0.
        end.commits = WEXITSTATUS(status);
    } else {
        end.failed = true;
    }
    return end;
}

}  // namespace testhost
