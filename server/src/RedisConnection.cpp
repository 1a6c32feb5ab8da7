/*
 * Opens a TCP socket to a Redis server, wraps it in TLS when asked, and moves commands and replies
 * over it. The RedisConnection constructor takes a connected socket from connectTo, then does the
 * handshake with the context RedisTls prepared. After that, send formats and writes one command,
 * and read feeds received bytes to the hiredis reader until a whole reply comes out. Replies carry
 * no tag, so a caller matches them to commands by order alone. No lock guards a connection: one
 * thread may use it at a time.
 */
#include "server/src/RedisConnection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <hiredis/hiredis.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace scores {

namespace {

constexpr int kTimeoutMilliseconds = 5000;

std::string sslError() {
    unsigned long code = ERR_get_error();
    // With nothing in OpenSSL's queue the reason is taken from errno, which lets read() use this
    // for a plain recv too.
    if (code == 0) return std::strerror(errno);
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

bool isAddress(const std::string& host) {
    in6_addr address{};
    return inet_pton(AF_INET, host.c_str(), &address) == 1 ||
           inet_pton(AF_INET6, host.c_str(), &address) == 1;
}

// A connected socket, or -1 with the reason in `error`.
int connectTo(const std::string& host, int port, std::string& error) {
    // The family stays unspecified, so both IPv4 and IPv6 addresses are tried, in the order the
    // resolver gives them.
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    int status = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (status != 0) {
        error = gai_strerror(status);
        return -1;
    }
    int fd = -1;
    error = "no address";
    for (addrinfo* entry = found; entry && fd < 0; entry = entry->ai_next) {
        // Non-blocking while connecting, so that poll below bounds the wait; a blocking connect
        // could hang far longer.
        fd = ::socket(entry->ai_family, entry->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) continue;
        int failure = 0;
        if (::connect(fd, entry->ai_addr, entry->ai_addrlen) != 0) {
            failure = errno;
            if (failure == EINPROGRESS) {
                pollfd wait{fd, POLLOUT, 0};
                socklen_t length = sizeof failure;
                // Stands unless poll reports the socket ready; SO_ERROR then overwrites it, with 0
                // when the connection was made.
                failure = ETIMEDOUT;
                if (::poll(&wait, 1, kTimeoutMilliseconds) == 1)
                    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &length);
            }
        }
        if (failure != 0) {
            error = std::strerror(failure);
            ::close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    // The socket goes back to blocking mode here, and the two timeouts below then bound each wait:
    // 5000 / 1000 gives 5 seconds.
    if (fd < 0) return -1;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    timeval timeout{kTimeoutMilliseconds / 1000, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    // Sends small commands at once instead of holding them until earlier data is acknowledged.
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

}  // namespace

RedisTls::RedisTls(const std::string& caFile) {
    context_ = SSL_CTX_new(TLS_client_method());
    if (!context_) throw StoreError("redis: cannot make a TLS context: " + sslError());
    SSL_CTX_set_min_proto_version(context_, TLS1_2_VERSION);
    // Without this a client handshake would succeed even when the certificate chain does not
    // verify.
    SSL_CTX_set_verify(context_, SSL_VERIFY_PEER, nullptr);
    int loaded = caFile.empty() ? SSL_CTX_set_default_verify_paths(context_)
                                : SSL_CTX_load_verify_locations(context_, caFile.c_str(), nullptr);
    if (loaded != 1) {
        // The destructor does not run when a constructor throws, so the context is freed here.
        SSL_CTX_free(context_);
        throw StoreError("redis: cannot read the certificate authorities " +
                         (caFile.empty() ? std::string("of the system") : caFile) + ": " +
                         sslError());
    }
}

RedisTls::~RedisTls() { SSL_CTX_free(context_); }

struct RedisConnection::Reader {
    redisReader* reader = redisReaderCreate();
    ~Reader() { redisReaderFree(reader); }
};

RedisConnection::RedisConnection(const std::string& host, int port, const RedisTls* tls)
    : where_(host + ":" + std::to_string(port)), reader_(std::make_unique<Reader>()) {
    std::string error;
    fd_ = connectTo(host, port, error);
    if (fd_ < 0) throw StoreError("redis: cannot connect to " + where_ + ": " + error);
    if (!tls) return;
    ssl_ = SSL_new(tls->context());
    bool ready = ssl_ && SSL_set_fd(ssl_, fd_) == 1;
    // Server name indication takes host names only, so an address is left out of it.
    if (ready && !isAddress(host)) ready = SSL_set_tlsext_host_name(ssl_, host.c_str()) == 1;
    X509_VERIFY_PARAM* check = ready ? SSL_get0_param(ssl_) : nullptr;
    if (check)
        ready = (isAddress(host) ? X509_VERIFY_PARAM_set1_ip_asc(check, host.c_str())
                                 : X509_VERIFY_PARAM_set1_host(check, host.c_str(), 0)) == 1;
    if (!ready || SSL_connect(ssl_) != 1) {
        // Read before the cleanup below, whose calls could change errno. A failed certificate
        // check then replaces it with its more precise reason.
        std::string reason = sslError();
        long verified = ssl_ ? SSL_get_verify_result(ssl_) : X509_V_OK;
        if (verified != X509_V_OK) reason = X509_verify_cert_error_string(verified);
        SSL_free(ssl_);
        ssl_ = nullptr;
        ::close(fd_);
        fd_ = -1;
        throw StoreError("redis: no TLS with " + where_ + ": " + reason);
    }
}

RedisConnection::~RedisConnection() {
    if (ssl_) {
        // Sends the closing alert without waiting for the server's; it needs the socket, which
        // SSL_free leaves open, so close comes last.
        SSL_shutdown(ssl_);
        SSL_free(ssl_);
    }
    if (fd_ >= 0) ::close(fd_);
}

void RedisConnection::writeAll(const char* data, size_t size) {
    while (size > 0) {
        // One call may take only part of the data, so the loop goes on from where it stopped.
        // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that would end the
        // process.
        ssize_t wrote = ssl_ ? SSL_write(ssl_, data, static_cast<int>(size))
                             : ::send(fd_, data, size, MSG_NOSIGNAL);
        if (wrote <= 0) throw StoreError("redis: lost " + where_ + " while writing");
        data += wrote;
        size -= static_cast<size_t>(wrote);
    }
}

void RedisConnection::send(const std::vector<std::string>& command) {
    // The pointers borrow the strings in `command`; explicit lengths let arguments hold any bytes,
    // NUL included.
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const auto& part : command) {
        argv.push_back(part.data());
        lengths.push_back(part.size());
    }
    char* formatted = nullptr;
    int size = redisFormatCommandArgv(&formatted, static_cast<int>(argv.size()), argv.data(),
                                      lengths.data());
    if (size < 0) throw StoreError("redis: out of memory");
    try {
        writeAll(formatted, static_cast<size_t>(size));
    } catch (...) {
        redisFreeCommand(formatted);
        throw;
    }
    redisFreeCommand(formatted);
}

ReplyPtr RedisConnection::read() {
    char buffer[16384];
    while (true) {
        // Asks the reader before the socket: one receive may have brought several replies, and a
        // null `raw` means that the buffered bytes do not yet make a whole one.
        void* raw = nullptr;
        if (redisReaderGetReply(reader_->reader, &raw) != REDIS_OK)
            throw StoreError("redis: a reply from " + where_ + " that is not RESP");
        if (raw) return ReplyPtr(static_cast<redisReply*>(raw));
        ssize_t got =
            ssl_ ? SSL_read(ssl_, buffer, sizeof buffer) : ::recv(fd_, buffer, sizeof buffer, 0);
        if (got <= 0)
            throw StoreError("redis: lost " + where_ +
                             (got == 0 ? std::string(" (closed)") : ": " + sslError()));
        redisReaderFeed(reader_->reader, buffer, static_cast<size_t>(got));
    }
}

}  // namespace scores
