#pragma once
// The HTTP client interface. Requests run on one worker thread; completions are queued and
// delivered on the main thread when the director calls deliverCompletions() during its frame step.
//
// The callback rule: a request holds its target weakly, and its handler is dropped when the
// target is gone, or cancelled when the target is a node that is cleaned up (removed with
// clean-up, or its scene replaced). Keeping the target alive until the handler has run is opt-in
// (TargetHold::KeepAlive) and visible at the call. send returns a handle that cancels the request.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/base/WeakCallback.h"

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

class HttpClient;

/// A request as its sender sees it. Copies name the same request; a handle outliving its client
/// does nothing.
class HttpRequestHandle {
  public:
    HttpRequestHandle() = default;
    HttpRequestHandle(std::weak_ptr<HttpClient> client, uint64_t id)
        : client_(std::move(client)), id_(id) {}

    /// Cancels the request: its handler never runs and its transfer is aborted. Nothing when it
    /// has already been delivered or cancelled.
    void cancel() const;
    /// Queued, running or waiting for delivery.
    bool isPending() const;
    uint64_t id() const { return id_; }

  private:
    std::weak_ptr<HttpClient> client_;
    uint64_t id_ = 0;
};

/// A target that owns the requests sent for it (a node: cleaning it up cancels them).
class HttpRequestOwner {
  public:
    virtual void ownRequest(HttpRequestHandle request) = 0;

  protected:
    ~HttpRequestOwner() = default;
};

class HttpClient : public std::enable_shared_from_this<HttpClient> {
  public:
    virtual ~HttpClient() = default;
    /// Queues a request; handler runs on the main thread in a later deliverCompletions(). target
    /// (may be null) is held as hold says; a node target owns the request, so cleaning it up
    /// cancels it.
    HttpRequestHandle send(HttpRequest request, HttpHandler handler, Ref* target = nullptr,
                           TargetHold hold = TargetHold::Weak);
    /// Cancels a request by its id (see HttpRequestHandle::cancel).
    virtual void cancel(uint64_t id) = 0;
    /// Whether a request is queued, running or waiting for delivery.
    virtual bool isPending(uint64_t id) const = 0;
    /// Runs the handlers of finished requests; called by the director once per frame step.
    virtual void deliverCompletions() = 0;
    /// Requests still queued, running or waiting for delivery.
    virtual size_t pendingCount() const = 0;
    /// Stops the worker; pending requests are dropped without running their handlers.
    virtual void shutdown() = 0;
    /// Blocks until a finished request awaits deliverCompletions() or maxSeconds pass; true when
    /// one awaits. For tests and scripted runs waiting on the network; the frame loop never waits.
    virtual bool waitForCompletions([[maybe_unused]] double maxSeconds) { return false; }

  protected:
    /// Queues a request (see send) and returns its id, never 0.
    virtual uint64_t enqueue(HttpRequest request, HttpHandler handler, Ref* target,
                             TargetHold hold) = 0;
};

/// Percent-encodes a form value (RFC 3986 unreserved characters are kept).
std::string percentEncode(const std::string& value);

/// The process's client; null until a backend installs one (createCurlHttpClient).
HttpClient* httpClient();
void setHttpClient(std::shared_ptr<HttpClient> client);
/// The installed client itself (null until a host installs one); the engine context resets it.
std::shared_ptr<HttpClient>& installedHttpClient();

}  // namespace engine
