/*
 * Runs HTTP requests one at a time on a worker thread and hands the replies to the thread that
 * calls deliverCompletions(). Handler and target stay in pending_, which the worker loop does not
 * touch; only the request moves through jobs_, and its reply returns through completions_ under
 * the same id. mutex_ guards those two queues and stopping_. pending_ and shutDown_ are used
 * without it, so sending, cancelling, delivering and shutting down must happen on one thread.
 */
#include "engine/net/WorkerHttpClient.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <system_error>

#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr double kDefaultConnectTimeoutSeconds = 10;
constexpr double kDefaultTotalTimeoutSeconds = 20;
constexpr size_t kDefaultMaxResponseBytes = 1 << 20;
constexpr double kLongestTimeoutSeconds = 24 * 3600;

bool isHeaderSafe(const std::string& name, const std::string& value) {
    if (name.empty() || name.find_first_of(":\r\n", 0, 3) != std::string::npos) return false;
    // The length 3 is given so that the zero byte belongs to the set; a plain C string would end
    // before it. A line break would end the header early.
    return value.find_first_of("\r\n\0", 0, 3) == std::string::npos;
}

bool isMethodSafe(const std::string& method) {
    return !method.empty() &&
           std::all_of(method.begin(), method.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

}  // namespace

HttpClientOptions checkedHttpOptions(HttpClientOptions options) {
    // Written as a negation so that NaN is replaced too.
    if (!(options.connectTimeoutSeconds > 0)) {
        log("http: connect time-out must be positive, using %g s", kDefaultConnectTimeoutSeconds);
        options.connectTimeoutSeconds = kDefaultConnectTimeoutSeconds;
    }
    if (!(options.totalTimeoutSeconds > 0)) {
        log("http: total time-out must be positive, using %g s", kDefaultTotalTimeoutSeconds);
        options.totalTimeoutSeconds = kDefaultTotalTimeoutSeconds;
    }
    if (options.maxResponseBytes == 0) {
        log("http: reply size cap must be positive, using %zu bytes", kDefaultMaxResponseBytes);
        options.maxResponseBytes = kDefaultMaxResponseBytes;
    }
    return options;
}

long effectiveTimeoutMilliseconds(double requested, double limit) {
    // A request can shorten the limit but not extend it: with a limit of 20, asking for 5 gives
    // 5000 ms, while 0, NaN or 60 gives 20000.
    const double seconds = requested > 0 && requested < limit ? requested : limit;
    // The lower bound keeps a tiny value such as 0.0004 s from being cut to 0, which libcurl does
    // not take as an immediate time-out. The upper one keeps the result within a long.
    return static_cast<long>(std::clamp(seconds * 1000.0, 1.0, kLongestTimeoutSeconds * 1000.0));
}

size_t effectiveReplyCap(size_t requested, size_t limit) {
    return requested > 0 ? std::min(requested, limit) : limit;
}

std::string requestFault(const HttpRequest& request) {
    if (!isMethodSafe(request.method)) return "invalid method";
    for (const auto& [name, value] : request.headers)
        if (!isHeaderSafe(name, value)) return "invalid header";
    return "";
}

bool hasHeader(const HttpRequest& request, const char* name) {
    for (const auto& [key, value] : request.headers) {
        // Equal sizes are needed before the comparison, which reads as many characters from name
        // as the key has. Case is ignored, as HTTP header names require.
        if (key.size() == std::char_traits<char>::length(name) &&
            std::equal(key.begin(), key.end(), name, [](unsigned char a, unsigned char b) {
                return std::tolower(a) == std::tolower(b);
            }))
            return true;
    }
    return false;
}

WorkerHttpClient::WorkerHttpClient(const HttpClientOptions& options)
    : options_(checkedHttpOptions(options)) {}

WorkerHttpClient::~WorkerHttpClient() { shutdown(); }

void WorkerHttpClient::startWorker() {
    try {
        worker_ = std::thread([this] { run(); });
        // Set only once the thread exists. Otherwise enqueue() answers with a failed reply instead
        // of leaving the request in a queue that nobody reads.
        available_ = true;
    } catch (const std::system_error& e) {
        log("http: could not start the worker thread (%s); every request will fail", e.what());
    }
}

uint64_t WorkerHttpClient::enqueue(HttpRequest request, HttpHandler handler, Ref* target,
                                   TargetHold hold) {
    uint64_t id = nextId_++;
    if (shutDown_) {
        log("http %s: dropped, the client is shut down", request.tag.c_str());
        return id;
    }
    // The tag is copied here because the request itself is moved away below. hasTarget records
    // that a target was given, so that one which has died can be told from none at all.
    Pending record{request.tag, target != nullptr, WeakPtr<Ref>(target),
                   RefPtr<Ref>(hold == TargetHold::KeepAlive ? target : nullptr),
                   std::move(handler)};
    pending_.emplace(id, std::move(record));
    {
        std::lock_guard lock(mutex_);
        if (available_) {
            jobs_.push_back(Job{id, std::move(request)});
        } else {
            HttpResponse failed;
            failed.error = "HTTP client unavailable";
            // The failure takes the normal route, so the handler runs in a later
            // deliverCompletions() and not inside send().
            completions_.push_back(Completion{id, std::move(failed)});
        }
    }
    jobReady_.notify_one();
    completionReady_.notify_all();
    return id;
}

void WorkerHttpClient::cancel(uint64_t id) {
    auto found = pending_.find(id);
    if (found == pending_.end()) return;
    log("http %s: cancelled", found->second.tag.c_str());
    // Moved out so that the handler and any held target are destroyed at the end of the function,
    // when pending_ and the queues no longer hold the request.
    Pending record = std::move(found->second);
    pending_.erase(found);
    {
        // A request may be queued, running or finished. All three places are handled under one
        // lock, so it cannot move between them unseen.
        std::lock_guard lock(mutex_);
        std::erase_if(jobs_, [id](const Job& job) { return job.id == id; });
        std::erase_if(completions_, [id](const Completion& done) { return done.id == id; });
        if (runningId_ == id) cancelledRunning_ = id;
    }
    wakeTransfer();
}

void WorkerHttpClient::deliverCompletions() {
    // Only what had finished when the call began; later completions wait for the next frame. One
    // completion is taken at a time so a throwing handler leaves the rest queued.
    size_t ready;
    {
        std::lock_guard lock(mutex_);
        ready = completions_.size();
    }
    for (size_t i = 0; i < ready && !shutDown_; ++i) {
        Completion completion;
        {
            std::lock_guard lock(mutex_);
            // A handler run earlier in this loop may have cancelled requests and shortened the
            // queue.
            if (completions_.empty()) return;
            completion = std::move(completions_.front());
            completions_.pop_front();
        }
        auto found = pending_.find(completion.id);
        if (found == pending_.end()) continue;
        Pending record = std::move(found->second);
        // Erased before the handler runs, so the request no longer counts as pending and the
        // handler can send or cancel others without upsetting this iterator. The local record
        // keeps a held target alive until the handler returns.
        pending_.erase(found);
        // A weak target that is gone takes its handler with it.
        if (record.hasTarget && !record.target) continue;
        const HttpResponse& response = completion.response;
        if (!response.succeeded) {
            if (response.status != 0)
                log("http %s: status %ld", record.tag.c_str(), response.status);
            else
                log("http %s: failed: %s", record.tag.c_str(), response.error.c_str());
        }
        if (record.handler) record.handler(response);
    }
}

void WorkerHttpClient::shutdown() {
    if (shutDown_) return;
    // Set first, so that a second call, such as the destructor's, returns at once.
    shutDown_ = true;
    {
        std::lock_guard lock(mutex_);
        // Changed under the lock so that the worker cannot miss it between testing its condition
        // and going to sleep.
        stopping_ = true;
        jobs_.clear();
    }
    jobReady_.notify_all();
    completionReady_.notify_all();
    wakeTransfer();
    // The join comes before completions_ is cleared, so the worker cannot add a reply afterwards.
    if (worker_.joinable()) worker_.join();
    {
        std::lock_guard lock(mutex_);
        completions_.clear();
    }
    if (!pending_.empty())
        log("http: shut down, %zu unfinished request(s) dropped", pending_.size());
    pending_.clear();
}

bool WorkerHttpClient::waitForCompletions(double maxSeconds) {
    std::unique_lock lock(mutex_);
    // Zero, a negative value or NaN only looks at the queue without waiting. Shutdown also ends
    // the wait, and the result still depends on whether a reply is there.
    if (maxSeconds > 0) {
        double seconds = std::min(maxSeconds, kLongestTimeoutSeconds);
        completionReady_.wait_for(lock, std::chrono::duration<double>(seconds),
                                  [this] { return !completions_.empty() || stopping_; });
    }
    return !completions_.empty();
}

void WorkerHttpClient::run() {
    workerStarting();
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            jobReady_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Stopping takes priority over jobs still queued.
            if (stopping_) break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            runningId_ = job.id;
        }
        // Runs without the lock, so other calls can queue or cancel requests during the transfer.
        HttpResponse response = perform(job.request);
        {
            std::lock_guard lock(mutex_);
            // Cleared under the same lock that adds the reply, so cancel() finds the request
            // either running or finished. The exchange below also resets the cancel mark for the
            // next job.
            runningId_ = 0;
            if (stopping_) break;
            // A cancelled transfer's reply has no one to go to.
            if (cancelledRunning_.exchange(0) != job.id)
                completions_.push_back(Completion{job.id, std::move(response)});
        }
        completionReady_.notify_all();
    }
    workerEnding();
}

}  // namespace engine
