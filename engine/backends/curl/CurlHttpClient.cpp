// The HTTP client on libcurl. One worker thread runs the queued requests one at a time through a
// curl multi handle (so shutdown can wake it and connections are reused); finished responses go
// to a locked queue that deliverCompletions() drains on the main thread. The worker sees only
// copies of requests and responses: handlers and targets never leave the main thread, because
// reference counts are not thread-safe. Depends on libcurl and engine/base.

#include "engine/net/CurlHttpClient.h"

#include <curl/curl.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr double kDefaultConnectTimeoutSeconds = 10;
constexpr double kDefaultTotalTimeoutSeconds = 20;
constexpr size_t kDefaultMaxResponseBytes = 1 << 20;
constexpr double kLongestTimeoutSeconds = 24 * 3600;
constexpr int kWorkerPollMilliseconds = 1000;
const char* const kAllowedProtocols = "http,https";

// A request as the worker sees it.
struct Job {
    uint64_t id = 0;
    HttpRequest request;
};

struct Completion {
    uint64_t id = 0;
    HttpResponse response;
};

// What the main thread keeps for a request until its handler has run. The handler is declared
// last so it is destroyed before the target is released.
struct Pending {
    std::string tag;
    bool hasTarget = false;
    WeakPtr<Ref> target;
    RefPtr<Ref> keepAlive;  // only with TargetHold::KeepAlive
    HttpHandler handler;
};

// The body being received, with the cap the write callback enforces.
struct ReplySink {
    std::string body;
    size_t cap = 0;
    bool overCap = false;
};

size_t writeReply(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<ReplySink*>(user);
    size_t bytes = size * count;
    if (bytes > sink->cap - sink->body.size()) {
        sink->overCap = true;
        return 0;  // anything but `bytes` aborts the transfer
    }
    sink->body.append(data, bytes);
    return bytes;
}

// A request's own time-out when it is positive and within the client's limit, else the limit.
long timeoutMilliseconds(double requested, double limit) {
    double seconds = requested > 0 && requested < limit ? requested : limit;
    return static_cast<long>(std::clamp(seconds * 1000.0, 1.0, kLongestTimeoutSeconds * 1000.0));
}

bool isHeaderSafe(const std::string& name, const std::string& value) {
    if (name.empty() || name.find_first_of(":\r\n", 0, 3) != std::string::npos) return false;
    return value.find_first_of("\r\n\0", 0, 3) == std::string::npos;
}

bool isMethodSafe(const std::string& method) {
    return !method.empty() &&
           std::all_of(method.begin(), method.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool hasHeader(const HttpRequest& request, const char* name) {
    for (const auto& [key, value] : request.headers) {
        if (key.size() == std::char_traits<char>::length(name) &&
            std::equal(key.begin(), key.end(), name, [](unsigned char a, unsigned char b) {
                return std::tolower(a) == std::tolower(b);
            }))
            return true;
    }
    return false;
}

std::string trimmed(const char* text) {
    std::string out = text;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

HttpClientOptions checkedOptions(HttpClientOptions options) {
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

bool initialiseCurl() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return ready;
}

class CurlHttpClient final : public HttpClient {
  public:
    explicit CurlHttpClient(const HttpClientOptions& options);
    ~CurlHttpClient() override;

    void cancel(uint64_t id) override;
    bool isPending(uint64_t id) const override { return pending_.count(id) != 0; }
    void deliverCompletions() override;
    size_t pendingCount() const override { return pending_.size(); }
    void shutdown() override;
    bool waitForCompletions(double maxSeconds) override;

  protected:
    uint64_t enqueue(HttpRequest request, HttpHandler handler, Ref* target,
                     TargetHold hold) override;

  private:
    void run();
    HttpResponse perform(const HttpRequest& request);
    std::string configure(CURL* easy, const HttpRequest& request, ReplySink& sink, char* errorText,
                          curl_slist** headers) const;
    CURLcode transfer(CURL* easy, std::string& failure);

    const HttpClientOptions options_;
    CURLM* multi_ = nullptr;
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

CurlHttpClient::CurlHttpClient(const HttpClientOptions& options)
    : options_(checkedOptions(options)) {
    if (!initialiseCurl()) {
        log("http: libcurl failed to initialise; every request will fail");
        return;
    }
    multi_ = curl_multi_init();
    if (!multi_) {
        log("http: could not create a curl multi handle; every request will fail");
        return;
    }
    try {
        worker_ = std::thread([this] { run(); });
        available_ = true;
    } catch (const std::system_error& e) {
        log("http: could not start the worker thread (%s); every request will fail", e.what());
    }
}

CurlHttpClient::~CurlHttpClient() {
    shutdown();
    if (multi_) curl_multi_cleanup(multi_);
}

uint64_t CurlHttpClient::enqueue(HttpRequest request, HttpHandler handler, Ref* target,
                                 TargetHold hold) {
    uint64_t id = nextId_++;
    if (shutDown_) {
        log("http %s: dropped, the client is shut down", request.tag.c_str());
        return id;
    }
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
            completions_.push_back(Completion{id, std::move(failed)});
        }
    }
    jobReady_.notify_one();
    completionReady_.notify_all();
    return id;
}

void CurlHttpClient::cancel(uint64_t id) {
    auto found = pending_.find(id);
    if (found == pending_.end()) return;
    log("http %s: cancelled", found->second.tag.c_str());
    Pending record = std::move(found->second);
    pending_.erase(found);
    {
        std::lock_guard lock(mutex_);
        std::erase_if(jobs_, [id](const Job& job) { return job.id == id; });
        std::erase_if(completions_, [id](const Completion& done) { return done.id == id; });
        if (runningId_ == id) cancelledRunning_ = id;
    }
    if (multi_) curl_multi_wakeup(multi_);
}

void CurlHttpClient::deliverCompletions() {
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
            if (completions_.empty()) return;
            completion = std::move(completions_.front());
            completions_.pop_front();
        }
        auto found = pending_.find(completion.id);
        if (found == pending_.end()) continue;
        Pending record = std::move(found->second);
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

void CurlHttpClient::shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    jobReady_.notify_all();
    completionReady_.notify_all();
    if (multi_) curl_multi_wakeup(multi_);
    if (worker_.joinable()) worker_.join();
    {
        std::lock_guard lock(mutex_);
        completions_.clear();
    }
    if (!pending_.empty())
        log("http: shut down, %zu unfinished request(s) dropped", pending_.size());
    pending_.clear();
}

bool CurlHttpClient::waitForCompletions(double maxSeconds) {
    std::unique_lock lock(mutex_);
    if (maxSeconds > 0) {
        double seconds = std::min(maxSeconds, kLongestTimeoutSeconds);
        completionReady_.wait_for(lock, std::chrono::duration<double>(seconds),
                                  [this] { return !completions_.empty() || stopping_; });
    }
    return !completions_.empty();
}

void CurlHttpClient::run() {
    // A peer closing the connection must give an error, not end the process.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            jobReady_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            runningId_ = job.id;
        }
        HttpResponse response = perform(job.request);
        {
            std::lock_guard lock(mutex_);
            runningId_ = 0;
            if (stopping_) return;
            // A cancelled transfer's reply has no one to go to.
            if (cancelledRunning_.exchange(0) != job.id)
                completions_.push_back(Completion{job.id, std::move(response)});
        }
        completionReady_.notify_all();
    }
}

HttpResponse CurlHttpClient::perform(const HttpRequest& request) {
    HttpResponse response;
    CURL* easy = curl_easy_init();
    if (!easy) {
        response.error = "could not create a curl handle";
        return response;
    }
    ReplySink sink;
    char errorText[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    std::string failure = configure(easy, request, sink, errorText, &headers);
    CURLcode result = CURLE_OK;
    if (failure.empty()) result = transfer(easy, failure);

    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (failure.empty() && result == CURLE_OK) {
        response.status = status;
        response.body = std::move(sink.body);
        response.succeeded = status >= 200 && status < 300;
        if (!response.succeeded) response.error = "HTTP status " + std::to_string(status);
    } else if (failure.empty()) {
        if (sink.overCap || result == CURLE_FILESIZE_EXCEEDED)
            response.error = "reply larger than " + std::to_string(sink.cap) + " bytes";
        else
            response.error = trimmed(errorText[0] ? errorText : curl_easy_strerror(result));
    } else {
        response.error = failure;
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    return response;
}

// Sets every option of one transfer; returns why the request cannot be sent, or "".
std::string CurlHttpClient::configure(CURL* easy, const HttpRequest& request, ReplySink& sink,
                                      char* errorText, curl_slist** headers) const {
    bool ok = true;
    auto set = [&ok](CURLcode code) { ok = ok && code == CURLE_OK; };

    sink.cap = request.maxResponseBytes > 0
                   ? std::min(request.maxResponseBytes, options_.maxResponseBytes)
                   : options_.maxResponseBytes;

    set(curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText));
    set(curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str()));
    set(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kAllowedProtocols));
    set(curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols));
    set(curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L));
    set(curl_easy_setopt(
        easy, CURLOPT_CONNECTTIMEOUT_MS,
        timeoutMilliseconds(request.connectTimeoutSeconds, options_.connectTimeoutSeconds)));
    set(curl_easy_setopt(
        easy, CURLOPT_TIMEOUT_MS,
        timeoutMilliseconds(request.totalTimeoutSeconds, options_.totalTimeoutSeconds)));
    set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L));
    set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L));
    set(curl_easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2)));
    if (!options_.caPem.empty()) {
        curl_blob blob{const_cast<char*>(options_.caPem.data()), options_.caPem.size(),
                       CURL_BLOB_COPY};
        set(curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob));
        set(curl_easy_setopt(easy, CURLOPT_CAPATH, static_cast<char*>(nullptr)));
    } else if (!options_.caFile.empty()) {
        set(curl_easy_setopt(easy, CURLOPT_CAINFO, options_.caFile.c_str()));
        set(curl_easy_setopt(easy, CURLOPT_CAPATH, static_cast<char*>(nullptr)));
    }
    set(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeReply));
    set(curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink));
    // Refuses a declared length over the cap at once; the write callback catches the rest.
    set(curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(sink.cap)));
    if (!ok) return "could not configure the transfer";

    if (!isMethodSafe(request.method)) return "invalid method";
    if (request.method == "GET") {
        set(curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L));
    } else if (request.method == "HEAD") {
        set(curl_easy_setopt(easy, CURLOPT_NOBODY, 1L));
    } else {
        if (request.method != "POST")
            set(curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str()));
        if (request.method == "POST" || !request.body.empty()) {
            set(curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                                 static_cast<curl_off_t>(request.body.size())));
            set(curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data()));
        }
    }

    for (const auto& [name, value] : request.headers) {
        if (!isHeaderSafe(name, value)) return "invalid header";
        std::string line = name;
        line.append(": ").append(value);
        *headers = curl_slist_append(*headers, line.c_str());
        if (!*headers) return "out of memory";
    }
    // Without this curl may wait for a "100 Continue" before sending a larger body.
    if (!hasHeader(request, "Expect")) {
        *headers = curl_slist_append(*headers, "Expect:");
        if (!*headers) return "out of memory";
    }
    set(curl_easy_setopt(easy, CURLOPT_HTTPHEADER, *headers));
    return ok ? "" : "could not configure the transfer";
}

// Runs one transfer on the multi handle until it ends or shutdown wakes the worker.
CURLcode CurlHttpClient::transfer(CURL* easy, std::string& failure) {
    if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
        failure = "could not start the transfer";
        return CURLE_FAILED_INIT;
    }
    CURLcode result = CURLE_OK;
    bool done = false;
    for (;;) {
        int running = 0;
        CURLMcode code = curl_multi_perform(multi_, &running);
        if (code == CURLM_OK && running == 0) break;
        if (code == CURLM_OK)
            code = curl_multi_poll(multi_, nullptr, 0, kWorkerPollMilliseconds, nullptr);
        if (code != CURLM_OK) {
            failure = curl_multi_strerror(code);
            break;
        }
        if (stopping_) {
            failure = "client shut down";
            break;
        }
        if (cancelledRunning_ != 0) {
            failure = "cancelled";
            break;
        }
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
            result = message->data.result;
            done = true;
        }
    }
    curl_multi_remove_handle(multi_, easy);
    if (!done && failure.empty()) failure = "transfer ended without a result";
    return result;
}

}  // namespace

std::shared_ptr<HttpClient> createCurlHttpClient(const HttpClientOptions& options) {
    return std::make_shared<CurlHttpClient>(options);
}

}  // namespace engine
