#pragma once
// A loopback HTTPS server for tests: its own self-signed certificate, routes answered by the
// test's handlers, every request recorded as received. Handlers run on the server's threads.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testnet {

struct Certificate {
    std::string certPem;
    std::string keyPem;
};

/// A new self-signed certificate, its own CA, for one subject alternative name such as
/// "IP:127.0.0.1" or "DNS:elsewhere.invalid".
Certificate makeSelfSignedCertificate(const std::string& altName = "IP:127.0.0.1");

struct ServerRequest {
    std::string method;
    std::string path;
    std::string body;                            ///< the bytes received, unchanged
    std::map<std::string, std::string> headers;  ///< names in lower case
    /// The header's value, or "" when absent; the name in lower case.
    std::string header(const std::string& name) const;
};

struct ServerReply {
    int status = 200;
    std::string body = {};
    std::string contentType = "text/xml";
    std::map<std::string, std::string> headers = {};
    double delaySeconds = 0;  ///< waits this long before answering; stop() cuts the wait short
    bool chunked = false;     ///< sends the body without a Content-Length
};

using RouteHandler = std::function<ServerReply(const ServerRequest&)>;

class LoopbackHttpsServer {
  public:
    explicit LoopbackHttpsServer(Certificate certificate = makeSelfSignedCertificate());
    ~LoopbackHttpsServer();
    LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
    LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

    /// Answers requests for `path` (any method) with the handler's reply; other paths get 404.
    void route(const std::string& path, RouteHandler handler);
    /// Answers `path` with a fixed reply.
    void route(const std::string& path, const ServerReply& reply);

    /// Listens on 127.0.0.1 at a free port; false (with a line on stderr) when it cannot.
    bool start();
    /// Stops listening and waits for the requests in progress; called by the destructor.
    void stop();

    int port() const;
    /// "https://127.0.0.1:PORT" followed by path.
    std::string url(const std::string& path) const;
    /// The certificate as a PEM file, for the client's CA setting; removed with the server.
    const std::string& caFile() const;
    const std::string& caPem() const;
    /// Every request received so far, in arrival order.
    std::vector<ServerRequest> requests() const;
    /// Waits until `count` requests have arrived or maxSeconds pass; true when they have.
    bool waitForRequests(size_t count, double maxSeconds) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// A loopback port nothing listens on (bound, then released).
int closedLoopbackPort();

}  // namespace testnet
