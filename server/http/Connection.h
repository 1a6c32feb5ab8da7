#pragma once
// One client connection of HttpsServer, served on its own thread: the TLS handshake, then
// requests read, answered and written one after another until the client, a time-out, a refused
// request or the server's stop ends it. Every wait has a deadline.

#include <openssl/ssl.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "server/http/HttpsServer.h"

namespace http {

class Connection {
  public:
    /// stopFd becomes readable when the server stops; a draining connection (taken from the
    /// queue after the stop) answers what its client has sent and ignores it. `slow` counts
    /// connections dropped for missing a deadline.
    Connection(int fd, std::string client, std::shared_ptr<SSL_CTX> context,
               const ServerSettings& settings, const Handler& handler, const Observer& observer,
               int stopFd, bool draining, std::atomic<uint64_t>& slow);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void serve();

  private:
    using Clock = std::chrono::steady_clock;
    enum class Wait { Ready, TimedOut, Stopped, Closed };

    Wait waitFor(short events, Clock::time_point deadline, bool interruptible);
    bool stopRequested() const;
    bool handshake();
    /// Reads until the reader has a request or has failed; Wait::Ready when it has either.
    Wait readRequest(RequestReader& reader, Clock::time_point& started);
    bool writeAll(const std::string& bytes);
    void answer(const Request& request, const Response& response, Clock::time_point started,
                bool keepAlive);
    void refuse(const RequestReader& reader, int status, const std::string& reason,
                Clock::time_point started);
    void closeGracefully();

    int fd_;
    std::string client_;
    std::shared_ptr<SSL_CTX> context_;
    SSL* ssl_ = nullptr;
    const ServerSettings& settings_;
    const Handler& handler_;
    const Observer& observer_;
    int stopFd_;
    bool draining_;
    std::atomic<uint64_t>& slow_;
};

/// A fresh id for a request: 16 hexadecimal digits.
std::string newRequestId();

}  // namespace http
