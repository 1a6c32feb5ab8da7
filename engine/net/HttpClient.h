#pragma once
// The HTTP client interface. Requests run on one worker thread; completions are queued and
// delivered on the main thread when the director calls deliverCompletions() during its frame step.
// A request keeps its target alive (retained) until its handler has run.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/base/RefPtr.h"

namespace engine {

struct HttpRequest {
    std::string url;
    std::string method = "POST";
    std::string body;  ///< form body, already encoded
    std::map<std::string, std::string> headers;
    double connectTimeoutSeconds = 10;
    double totalTimeoutSeconds = 20;
    size_t maxResponseBytes = 1 << 20;
    std::string tag;  ///< for log lines; never holds a secret
};

struct HttpResponse {
    bool succeeded = false;  ///< transport finished and status is 2xx
    long status = 0;         ///< HTTP status, 0 when no complete reply arrived
    std::string body;
    std::string error;  ///< transport error text when !succeeded
};

using HttpHandler = std::function<void(const HttpResponse&)>;

class HttpClient {
  public:
    virtual ~HttpClient() = default;
    /// Queues a request; handler runs on the main thread in a later deliverCompletions().
    /// target (may be null) is retained until the handler has run.
    virtual void send(HttpRequest request, HttpHandler handler, Ref* target = nullptr) = 0;
    /// Runs the handlers of finished requests; called by the director once per frame step.
    virtual void deliverCompletions() = 0;
    /// Requests still queued, running or waiting for delivery.
    virtual size_t pendingCount() const = 0;
    /// Stops the worker; pending requests are dropped without running their handlers.
    virtual void shutdown() = 0;
    /// Blocks until a finished request awaits deliverCompletions() or maxSeconds pass; true when
    /// one awaits. For tests and scripted runs waiting on the network; the frame loop never waits.
    virtual bool waitForCompletions([[maybe_unused]] double maxSeconds) { return false; }
};

/// Percent-encodes a form value (RFC 3986 unreserved characters are kept).
std::string percentEncode(const std::string& value);

/// The process's client; null until a backend installs one (createCurlHttpClient).
HttpClient* httpClient();
void setHttpClient(std::shared_ptr<HttpClient> client);

}  // namespace engine
