#pragma once
// A small HTTPS/1.1 server: one listening socket (never shared with another process: no
// SO_REUSEPORT), one thread per connection, each bounded in time and memory.
//
// - A TLS handshake must finish within handshakeSeconds and a request, once its first byte has
//   come, within requestSeconds, however slowly it drips; a kept-alive connection may idle for
//   idleSeconds. A client that is too slow is dropped (408 when a request was under way).
// - At most maxConnections at once and maxConnectionsPerAddress from one client address; a
//   connection past either is closed at once.
// - Replies go out in one write each, with TCP_NODELAY; pipelined requests are answered in order.
// - stop() stops accepting, answers the connections already queued on the socket, closes idle
//   ones at once and lets requests under way finish; run() returns when every connection is done.

#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "server/http/Message.h"
#include "server/http/RequestReader.h"
#include "server/http/TlsContext.h"

namespace http {

struct ServerSettings {
    std::string host = "127.0.0.1";
    int port = 0;  ///< 0: any free port
    int backlog = 1024;
    double handshakeSeconds = 2;
    double requestSeconds = 2;
    double idleSeconds = 5;
    double writeSeconds = 5;
    size_t maxConnections = 1024;
    size_t maxConnectionsPerAddress = 32;
    Limits limits;
};

/// One request answered (or refused), for the log and the metrics.
struct Served {
    std::string id;
    std::string client;
    std::string method;
    std::string path;
    int status = 0;
    double milliseconds = 0;
    std::string note;  ///< why it failed, when it did
};

/// Answers one request from a client address; runs on the connection's thread.
using Handler = std::function<Response(const Request&, const std::string& client)>;
using Observer = std::function<void(const Served&)>;

class HttpsServer {
  public:
    HttpsServer(ServerSettings settings, TlsContext& tls, Handler handler, Observer observer);
    ~HttpsServer();
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    /// Binds and listens; false with one line in `error` (an address in use, say).
    bool listen(std::string& error);
    /// The port listened on.
    int port() const { return port_; }
    /// Accepts until stop(); returns once every connection has ended.
    void run();
    /// Safe from any thread.
    void stop();
    /// Connections closed at once for passing a cap.
    uint64_t refusedConnections() const { return refused_; }
    /// Connections dropped for a handshake or a request slower than its deadline.
    uint64_t slowConnections() const { return slow_; }

  private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void accepted(int fd, bool draining);
    void drainQueue();
    void reap(bool all);

    ServerSettings settings_;
    TlsContext& tls_;
    Handler handler_;
    Observer observer_;
    int listenFd_ = -1;
    int port_ = 0;
    int stopPipe_[2] = {-1, -1};
    std::atomic<uint64_t> refused_{0};
    std::atomic<uint64_t> slow_{0};
    std::mutex mutex_;
    std::map<std::string, size_t> perAddress_;
    size_t open_ = 0;
    std::list<Worker> workers_;
};

}  // namespace http
