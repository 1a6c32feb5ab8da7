/*
 * Accepts connections and gives each its own thread. After listen() has succeeded, run() polls the
 * listening socket and the stop pipe and passes each new socket to accepted(), which applies the
 * caps and starts a Connection. A thread that ends gives back its place under mutex_ and sets its
 * done flag, by which reap() knows it can be joined. The worker list itself has no lock:
 * connection threads do not touch it, only run() and the destructor do.
 */
#include "server/http/HttpsServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "server/http/Connection.h"

namespace http {

namespace {

constexpr int kBusyRetryMs = 50;

// The result is the key for the per-address cap, so one client must give one text. The mapped form
// starts with "::ffff:", the seven characters cut off below. An address of another family gives
// empty text.
std::string addressText(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET) {
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text,
                    sizeof text);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        // An IPv4 client of a dual-stack socket counts as its IPv4 address.
        if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) return std::string(text).substr(7);
    }
    return text;
}

int boundPort(int fd) {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
}

}  // namespace

// A failed pipe is only marked here, with -1, and reported by listen(). Being non-blocking, the
// pipe cannot hold up stop() however often it is called.
HttpsServer::HttpsServer(ServerSettings settings, TlsContext& tls, Handler handler,
                         Observer observer)
    : settings_(std::move(settings)),
      tls_(tls),
      handler_(std::move(handler)),
      observer_(std::move(observer)) {
    if (::pipe2(stopPipe_, O_CLOEXEC | O_NONBLOCK) != 0) stopPipe_[0] = stopPipe_[1] = -1;
}

// Threads are joined first, since they still use the pipe, the mutex and the settings. This does
// not call stop(), so run() must have returned before.
HttpsServer::~HttpsServer() {
    reap(true);
    if (listenFd_ >= 0) ::close(listenFd_);
    for (int fd : stopPipe_)
        if (fd >= 0) ::close(fd);
}

bool HttpsServer::listen(std::string& error) {
    std::string where = settings_.host + ":" + std::to_string(settings_.port);
    if (stopPipe_[0] < 0) {
        error = "cannot make a pipe: " + std::string(std::strerror(errno));
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    std::string port = std::to_string(settings_.port);
    if (int failure = ::getaddrinfo(settings_.host.c_str(), port.c_str(), &hints, &found)) {
        error = "cannot listen on " + where + ": " + ::gai_strerror(failure);
        return false;
    }
    int lastError = 0;
    // Tries the resolved addresses in order and keeps the first that binds; if none does, the
    // error tells of the last failure.
    for (addrinfo* info = found; info && listenFd_ < 0; info = info->ai_next) {
        int fd = ::socket(info->ai_family, info->ai_socktype | SOCK_CLOEXEC, info->ai_protocol);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        // SO_REUSEADDR lets a restart bind while old connections linger in TIME_WAIT; it never
        // lets a second listener share the port (SO_REUSEPORT would, and is left off).
        int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(fd, info->ai_addr, info->ai_addrlen) != 0 ||
            ::listen(fd, settings_.backlog) != 0) {
            lastError = errno;
            ::close(fd);
            continue;
        }
        listenFd_ = fd;
    }
    ::freeaddrinfo(found);
    if (listenFd_ < 0) {
        error = "cannot listen on " + where + ": " + std::strerror(lastError);
        return false;
    }
    port_ = boundPort(listenFd_);
    return true;
}

// The byte is seen by run() and by the connection threads alike. Sent before run(), it makes run()
// go straight to draining the queue.
void HttpsServer::stop() {
    char byte = 1;
    // Never read: the pipe stays readable, so every wait on it sees the stop.
    [[maybe_unused]] ssize_t written = ::write(stopPipe_[1], &byte, 1);
}

void HttpsServer::run() {
    while (true) {
        pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        // The one-second limit lets ended threads be joined even when no new client comes.
        int ready = ::poll(fds, 2, 1000);
        if (ready < 0 && errno != EINTR) break;
        if (fds[1].revents & POLLIN) break;
        reap(false);
        if (ready <= 0 || !(fds[0].revents & POLLIN)) continue;
        // Connection relies on SOCK_NONBLOCK: its TLS calls must return and ask for a wait rather
        // than block past a deadline.
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            accepted(fd, false);
        } else if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            // Out of descriptors or memory: the connection stays queued, and the socket stays
            // readable, so wait for connections to end rather than spin.
            pollfd stop = {stopPipe_[0], POLLIN, 0};
            ::poll(&stop, 1, kBusyRetryMs);
        }
    }
    // Drained before closing, because closing the listening socket would reset the connections
    // still queued on it.
    drainQueue();
    ::close(listenFd_);
    listenFd_ = -1;
    reap(true);
}

void HttpsServer::drainQueue() {
    // Without O_NONBLOCK the last accept4 would wait for a new client instead of reporting an
    // empty queue.
    int flags = ::fcntl(listenFd_, F_GETFL);
    ::fcntl(listenFd_, F_SETFL, flags | O_NONBLOCK);
    int fd;
    while ((fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0)
        accepted(fd, true);
}

void HttpsServer::accepted(int fd, bool draining) {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    ::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &size);
    std::string client = addressText(address);
    std::shared_ptr<SSL_CTX> context = tls_.current();
    {
        std::lock_guard lock(mutex_);
        size_t& fromClient = perAddress_[client];
        if (!context || open_ >= settings_.maxConnections ||
            fromClient >= settings_.maxConnectionsPerAddress) {
            // The lookup above may have just made an entry of 0, for instance when the server as a
            // whole is full; erasing it keeps the map to addresses with open connections.
            if (fromClient == 0) perAddress_.erase(client);
            ++refused_;
            ::close(fd);
            return;
        }
        ++fromClient;
        ++open_;
    }
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    auto done = std::make_shared<std::atomic<bool>>(false);
    // Undoes the two counts raised above, either at the thread's end or when no thread could be
    // started. The flag is set last, so a join after it has little left to wait for.
    auto finished = [this, client, done] {
        std::lock_guard lock(mutex_);
        --open_;
        if (--perAddress_[client] == 0) perAddress_.erase(client);
        done->store(true);
    };
    try {
        std::thread thread([this, fd, client, context, draining, finished] {
            try {
                // The connection lives only inside this try block, so its socket is closed before
                // finished() frees the place for another client.
                Connection connection(fd, client, context, settings_, handler_, observer_,
                                      stopPipe_[0], draining, slow_);
                connection.serve();
            } catch (const std::exception&) {
                // Memory ran out mid-request, say: this connection ends, the service goes on.
            }
            finished();
        });
        workers_.push_back(Worker{std::move(thread), std::move(done)});
    } catch (const std::system_error&) {
        // No thread to be had (a process or memory limit): the client is turned away.
        ::close(fd);
        ++refused_;
        finished();
    }
}

// With all false, only threads that have set their flag are joined, so the accept loop is not held
// up by a busy connection; with true it waits for each one.
void HttpsServer::reap(bool all) {
    for (auto worker = workers_.begin(); worker != workers_.end();) {
        if (all || worker->done->load()) {
            worker->thread.join();
            worker = workers_.erase(worker);
        } else {
            ++worker;
        }
    }
}

}  // namespace http
