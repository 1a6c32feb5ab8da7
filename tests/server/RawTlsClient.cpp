/*
 * Opens a blocking TCP connection to the local machine, runs an OpenSSL client over it and cuts
 * HTTP replies out of the stream by their Content-Length. The constructor connects, and
 * handshake() has to succeed before send() and readReply() are useful, while sendPlain() and
 * closedWithin() work on the bare socket. Failures are not thrown: fd_ stays -1 without a
 * connection and ssl_ stays null until handshake() creates it, and later calls test these. Bytes
 * that arrive beyond one reply wait in pending_ for the next readReply().
 */
#include "tests/server/RawTlsClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace scoretest {

RawTlsClient::RawTlsClient(int port, const std::string& localAddress) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    if (!localAddress.empty()) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, localAddress.c_str(), &local.sin_addr);
        // The port is left at zero, so the kernel picks a free one and only the source address is
        // fixed.
        if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            ::close(fd);
            return;
        }
    }
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
        ::close(fd);
        return;
    }
    // Turns off Nagle's delay, so small pieces leave at once instead of waiting to be merged.
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // Set only once everything has succeeded; each failing path closes its descriptor and leaves
    // fd_ at -1.
    fd_ = fd;
}

RawTlsClient::~RawTlsClient() {
    if (ssl_) SSL_free(ssl_);
    if (context_) SSL_CTX_free(context_);
    // SSL_set_fd does not hand the socket over to OpenSSL, so it is closed here separately.
    if (fd_ >= 0) ::close(fd_);
}

void RawTlsClient::setTimeout(double seconds) {
    // Splits the seconds into whole and fractional parts: 2.5 becomes 2 s and 500000 µs.
    timeval timeout{static_cast<time_t>(seconds),
                    static_cast<suseconds_t>((seconds - static_cast<long>(seconds)) * 1e6)};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

bool RawTlsClient::handshake(const std::string& caFile, double seconds) {
    if (fd_ < 0) return false;
    context_ = SSL_CTX_new(TLS_client_method());
    if (!caFile.empty()) {
        if (SSL_CTX_load_verify_locations(context_, caFile.c_str(), nullptr) != 1) return false;
        // Without a CA file this is skipped, and OpenSSL's client default then accepts whatever
        // certificate the server shows.
        SSL_CTX_set_verify(context_, SSL_VERIFY_PEER, nullptr);
    }
    ssl_ = SSL_new(context_);
    SSL_set_fd(ssl_, fd_);
    SSL_set_tlsext_host_name(ssl_, "localhost");
    // Must come before SSL_connect, which would otherwise block without end on a silent server. It
    // limits each socket read or write, not the handshake as a whole.
    setTimeout(seconds);
    return SSL_connect(ssl_) == 1;
}

bool RawTlsClient::send(const std::string& bytes) {
    return ssl_ && SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size())) ==
                       static_cast<int>(bytes.size());
}

bool RawTlsClient::sendPlain(const std::string& bytes) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a SIGPIPE
    // that would end the test process.
    return fd_ >= 0 && ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
                           static_cast<ssize_t>(bytes.size());
}

RawTlsClient::Reply RawTlsClient::readReply(double seconds) {
    Reply reply;
    if (!ssl_) return reply;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    auto more = [&] {
        double left =
            std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        // Each read gets only the time still left, so a reply arriving in small pieces does not
        // restart the wait.
        setTimeout(left);
        char buffer[16384];
        int got = SSL_read(ssl_, buffer, sizeof buffer);
        // A close, an error and a timeout all end the read alike; the caller then sees status -1,
        // and what has arrived stays in pending_.
        if (got <= 0) return false;
        pending_.append(buffer, static_cast<size_t>(got));
        return true;
    };
    size_t end;
    while ((end = pending_.find("\r\n\r\n")) == std::string::npos)
        if (!more()) return reply;
    // Keeps the last header's CRLF, so each line in the scan below has a terminator.
    std::string head = pending_.substr(0, end + 2);
    size_t length = 0;
    // Starts at the CRLF that ends the status line, which is thereby skipped. After the last CRLF
    // the line is empty and fails the size test.
    for (size_t at = head.find("\r\n"); at != std::string::npos; at = head.find("\r\n", at + 2)) {
        std::string line = head.substr(at + 2, head.find("\r\n", at + 2) - at - 2);
        if (line.size() > 15 && strncasecmp(line.c_str(), "content-length:", 15) == 0)
            length = std::strtoul(line.c_str() + 15, nullptr, 10);
    }
    // The 4 is the blank-line separator: with it at offset 40 and a length of 5, 49 bytes are
    // needed. Without a Content-Length the body counts as empty.
    while (pending_.size() < end + 4 + length)
        if (!more()) return reply;
    reply.head = head;
    reply.body = pending_.substr(end + 4, length);
    // "HTTP/1.1 " is nine characters long, so the status digits start at offset 9.
    reply.status = std::atoi(head.c_str() + 9);
    pending_.erase(0, end + 4 + length);
    return reply;
}

// Reads and discards raw bytes beneath TLS, so no further reply can be read through ssl_ once this
// has consumed any.
bool RawTlsClient::closedWithin(double seconds) {
    if (fd_ < 0) return true;
    pollfd wait{fd_, POLLIN, 0};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0) return false;
        char buffer[4096];
        ssize_t got = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
        // Zero is an orderly close, and errors such as a reset count as closed too. Received data
        // or a passing EAGAIN or EINTR goes round again until the deadline.
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) return true;
    }
}

}  // namespace scoretest
