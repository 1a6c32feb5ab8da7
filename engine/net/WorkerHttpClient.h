#pragma once
// An HTTP client whose requests run one at a time on a worker thread of its own, the transfer
// itself left to a subclass (perform): libcurl on the desktop, the host's HTTP stack on a device.
// Finished responses go to a locked queue that deliverCompletions() drains on the main thread.
// The worker sees only copies of requests and responses: handlers and targets never leave the
// main thread, because reference counts are not thread-safe.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "engine/net/HttpClient.h"

namespace engine {

struct HttpClientOptions {
    std::string caFile;  ///< PEM file of the trusted CAs; empty (with caPem) = the system's
    std::string caPem;   ///< trusted CAs as PEM text; takes the place of caFile when set
    /// Limits for every request: a request's own value applies when positive and not larger.
    double connectTimeoutSeconds = 10;
    double totalTimeoutSeconds = 20;
    size_t maxResponseBytes = 1 << 20;
};

/// The options with every limit positive: a bad one is logged and replaced by its default.
HttpClientOptions checkedHttpOptions(HttpClientOptions options);
/// A request's own time-out when it is positive and within the client's limit, else the limit,
/// in whole milliseconds (at least 1, at most a day).
long effectiveTimeoutMilliseconds(double requested, double limit);
/// A request's own reply cap when it is positive and not larger than the client's, else the
/// client's.
size_t effectiveReplyCap(size_t requested, size_t limit);
/// Why a request must not be sent ("invalid method": not all capitals; "invalid header": a
/// name with ':' or a line break, a value with a line break or NUL), or "" when it may.
std::string requestFault(const HttpRequest& request);
/// Whether the request has the header (names compared without case).
bool hasHeader(const HttpRequest& request, const char* name);

class WorkerHttpClient : public HttpClient {
  public:
    /// Shuts down. A subclass calls shutdown() in its own destructor first, so the worker never
    /// runs perform on a half-destroyed object.
    ~WorkerHttpClient() override;
    WorkerHttpClient(const WorkerHttpClient&) = delete;
    WorkerHttpClient& operator=(const WorkerHttpClient&) = delete;

    void cancel(uint64_t id) override;
    bool isPending(uint64_t id) const override { return pending_.count(id) != 0; }
    void deliverCompletions() override;
    size_t pendingCount() const override { return pending_.size(); }
    void shutdown() override;
    bool waitForCompletions(double maxSeconds) override;

  protected:
    explicit WorkerHttpClient(const HttpClientOptions& options);
    /// Starts the worker once the subclass is ready to perform; until then, or when the thread
    /// cannot start (logged), every request fails with "HTTP client unavailable".
    void startWorker();
    const HttpClientOptions& options() const { return options_; }

    /// One request's whole transfer, on the worker thread. A long transfer ends early once
    /// stopping() or runningCancelled() is true (its reply is dropped either way).
    virtual HttpResponse perform(const HttpRequest& request) = 0;
    /// Wakes a transfer waiting inside perform (the client shuts down, a request is cancelled);
    /// called from the main thread.
    virtual void wakeTransfer() {}
    /// On the worker thread, before its first request and after its last.
    virtual void workerStarting() {}
    virtual void workerEnding() {}
    bool stopping() const { return stopping_; }
    bool runningCancelled() const { return cancelledRunning_ != 0; }

    uint64_t enqueue(HttpRequest request, HttpHandler handler, Ref* target,
                     TargetHold hold) override;

  private:
    struct Job {
        uint64_t id = 0;
        HttpRequest request;
    };
    struct Completion {
        uint64_t id = 0;
        HttpResponse response;
    };
    // What the main thread keeps for a request until its handler has run. The handler is
    // declared last so it is destroyed before the target is released.
    struct Pending {
        std::string tag;
        bool hasTarget = false;
        WeakPtr<Ref> target;
        RefPtr<Ref> keepAlive;  // only with TargetHold::KeepAlive
        HttpHandler handler;
    };

    void run();

    const HttpClientOptions options_;
    bool available_ = false;

    // Main thread only.
    std::unordered_map<uint64_t, Pending> pending_;
    uint64_t nextId_ = 1;
    bool shutDown_ = false;

    // Shared with the worker under mutex_.
    std::mutex mutex_;
    std::condition_variable jobReady_;
    std::condition_variable completionReady_;
    std::deque<Job> jobs_;
    std::deque<Completion> completions_;
    uint64_t runningId_ = 0;                     // the job the worker runs, 0 when none
    std::atomic<uint64_t> cancelledRunning_{0};  // the running job's id once it is cancelled
    std::atomic<bool> stopping_{false};
    std::thread worker_;
};

}  // namespace engine
