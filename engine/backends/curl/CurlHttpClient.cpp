// The HTTP client on libcurl: the worker client's thread runs each transfer through a curl multi
// handle, so shutdown and cancel can wake it, and connections are reused. TLS is verified, and
// every request has time-outs and a reply size cap. Depends on libcurl and engine/net.

#include "engine/net/CurlHttpClient.h"

#include <curl/curl.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <mutex>
#include <string>

#include "engine/base/Log.h"

namespace engine {

namespace {

// The longest single wait: the stop and cancel checks run again after it even if no wake-up comes.
constexpr int kWorkerPollMilliseconds = 1000;
// Keeps a URL from reaching curl's other schemes, such as file.
const char* const kAllowedProtocols = "http,https";

// The body being received, with the cap the write callback enforces.
struct ReplySink {
    std::string body;
    size_t cap = 0;
    bool overCap = false;
};

size_t writeReply(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<ReplySink*>(user);
    size_t bytes = size * count;
    // body never grows past cap, so the subtraction cannot wrap, while adding the sizes could.
    // With a cap of 100 and 90 bytes held, 10 more are taken and 11 abort.
    if (bytes > sink->cap - sink->body.size()) {
        sink->overCap = true;
        return 0;  // anything but `bytes` aborts the transfer
    }
    sink->body.append(data, bytes);
    return bytes;
}

std::string trimmed(const char* text) {
    std::string out = text;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// curl's global set-up runs once for the process, however many clients are made. Later calls get
// the stored result, so a failure is not tried again.
bool initialiseCurl() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return ready;
}

class CurlHttpClient final : public WorkerHttpClient {
  public:
    explicit CurlHttpClient(const HttpClientOptions& options);
    ~CurlHttpClient() override;

  protected:
    HttpResponse perform(const HttpRequest& request) override;
    // curl allows this call from another thread while the worker waits in curl_multi_poll. The
    // poll then returns early and transfer looks at its flags.
    void wakeTransfer() override {
        if (multi_) curl_multi_wakeup(multi_);
    }
    void workerStarting() override {
        // A peer closing the connection must give an error, not end the process.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        // The mask belongs to the calling thread, so this must run on the worker itself. It is
        // needed because CURLOPT_NOSIGNAL, set in configure, leaves SIGPIPE to the program.
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    }

  private:
    std::string configure(CURL* easy, const HttpRequest& request, ReplySink& sink, char* errorText,
                          curl_slist** headers) const;
    CURLcode transfer(CURL* easy, std::string& failure);

    CURLM* multi_ = nullptr;
};

CurlHttpClient::CurlHttpClient(const HttpClientOptions& options) : WorkerHttpClient(options) {
    if (!initialiseCurl()) {
        log("http: libcurl failed to initialise; every request will fail");
        return;
    }
    multi_ = curl_multi_init();
    if (!multi_) {
        log("http: could not create a curl multi handle; every request will fail");
        return;
    }
    // Comes last because the worker uses multi_ without testing it; when a step above fails, no
    // worker is started.
    startWorker();
}

CurlHttpClient::~CurlHttpClient() {
    // Must come before the clean-up, as a running transfer still uses multi_. It cannot be left to
    // the base destructor either, since the worker calls overrides of this class.
    shutdown();
    if (multi_) curl_multi_cleanup(multi_);
}

// Each request gets a new easy handle, yet connections are reused, because the multi handle holds
// them. `failure` carries faults found by this class and `result` curl's own verdict, which gives
// the three outcomes below.
HttpResponse CurlHttpClient::perform(const HttpRequest& request) {
    HttpResponse response;
    CURL* easy = curl_easy_init();
    if (!easy) {
        response.error = "could not create a curl handle";
        return response;
    }
    ReplySink sink;
    // curl writes into this buffer during the transfer, so it has to live as long as the handle.
    // It starts empty to show whether curl left a text.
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
        // A reply such as 404 is still a finished transfer: its status and body are handed over,
        // but it counts as failed.
        response.succeeded = status >= 200 && status < 300;
        if (!response.succeeded) response.error = "HTTP status " + std::to_string(status);
    } else if (failure.empty()) {
        // An abort by writeReply reaches us as a general write error, so the flag is what
        // identifies it. The curl code covers a declared length over the cap.
        if (sink.overCap || result == CURLE_FILESIZE_EXCEEDED)
            response.error = "reply larger than " + std::to_string(sink.cap) + " bytes";
        else
            response.error = trimmed(errorText[0] ? errorText : curl_easy_strerror(result));
    } else {
        response.error = failure;
    }
    // curl does not copy the header list, so it may be freed only after the transfer.
    curl_slist_free_all(headers);
    curl_easy_cleanup(easy);
    return response;
}

// Sets every option of one transfer; returns why the request cannot be sent, or "".
std::string CurlHttpClient::configure(CURL* easy, const HttpRequest& request, ReplySink& sink,
                                      char* errorText, curl_slist** headers) const {
    bool ok = true;
    // Remembers a failure while the later options are still set; `ok` is tested in two places
    // below.
    auto set = [&ok](CURLcode code) { ok = ok && code == CURLE_OK; };

    const HttpClientOptions& limits = options();
    // Must be set before the transfer, as both writeReply and the declared length limit use it.
    sink.cap = effectiveReplyCap(request.maxResponseBytes, limits.maxResponseBytes);

    set(curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText));
    set(curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str()));
    set(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kAllowedProtocols));
    set(curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols));
    set(curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L));
    set(curl_easy_setopt(
        easy, CURLOPT_CONNECTTIMEOUT_MS,
        effectiveTimeoutMilliseconds(request.connectTimeoutSeconds, limits.connectTimeoutSeconds)));
    set(curl_easy_setopt(
        easy, CURLOPT_TIMEOUT_MS,
        effectiveTimeoutMilliseconds(request.totalTimeoutSeconds, limits.totalTimeoutSeconds)));
    set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L));
    set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L));
    set(curl_easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2)));
    // A certificate text in memory wins over a file. Either way the certificate directory is
    // switched off, so that it adds no further authorities.
    if (!limits.caPem.empty()) {
        // curl makes its own copy, so the blob may go out of scope.
        curl_blob blob{const_cast<char*>(limits.caPem.data()), limits.caPem.size(), CURL_BLOB_COPY};
        set(curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob));
        set(curl_easy_setopt(easy, CURLOPT_CAPATH, static_cast<char*>(nullptr)));
    } else if (!limits.caFile.empty()) {
        set(curl_easy_setopt(easy, CURLOPT_CAINFO, limits.caFile.c_str()));
        set(curl_easy_setopt(easy, CURLOPT_CAPATH, static_cast<char*>(nullptr)));
    }
    set(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeReply));
    set(curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink));
    // Refuses a declared length over the cap at once; the write callback catches the rest.
    set(curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(sink.cap)));
    // Nothing is sent unless the time-outs, TLS checks and size limit above have all been
    // accepted.
    if (!ok) return "could not configure the transfer";

    if (std::string fault = requestFault(request); !fault.empty()) return fault;
    if (request.method == "GET") {
        set(curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L));
    } else if (request.method == "HEAD") {
        set(curl_easy_setopt(easy, CURLOPT_NOBODY, 1L));
    } else {
        if (request.method != "POST")
            set(curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str()));
        // A POST sets its size even when empty, so it announces a length of 0; other methods skip
        // this without a body. The explicit size lets a body contain zero bytes. curl keeps a
        // pointer to the data, so the request must outlive the transfer.
        if (request.method == "POST" || !request.body.empty()) {
            set(curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                                 static_cast<curl_off_t>(request.body.size())));
            set(curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data()));
        }
    }

    for (const auto& [name, value] : request.headers) {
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
        // This is the one handle added here, so no running transfer means it has ended, well or
        // badly.
        if (code == CURLM_OK && running == 0) break;
        if (code == CURLM_OK)
            code = curl_multi_poll(multi_, nullptr, 0, kWorkerPollMilliseconds, nullptr);
        if (code != CURLM_OK) {
            failure = curl_multi_strerror(code);
            break;
        }
        // Tested after the poll, so a wake-up takes effect at once.
        if (stopping()) {
            failure = "client shut down";
            break;
        }
        if (runningCancelled()) {
            failure = "cancelled";
            break;
        }
    }
    int left = 0;
    // The transfer's result arrives only as a message. Reading until the queue is empty leaves
    // nothing behind for the next request.
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
            result = message->data.result;
            done = true;
        }
    }
    // Needed on the failure paths too: perform frees the easy handle next, and multi_ goes on to
    // serve other requests.
    curl_multi_remove_handle(multi_, easy);
    if (!done && failure.empty()) failure = "transfer ended without a result";
    return result;
}

}  // namespace

std::shared_ptr<HttpClient> createCurlHttpClient(const HttpClientOptions& options) {
    return std::make_shared<CurlHttpClient>(options);
}

}  // namespace engine
