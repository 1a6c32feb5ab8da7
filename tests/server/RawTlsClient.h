#pragma once
// A TLS client that sends exactly the bytes it is given, for requests no ordinary client would
// write, and a plain TCP connection under it for clients that never finish their handshake.

#include <openssl/ssl.h>

#include <string>

namespace scoretest {

class RawTlsClient {
  public:
    struct Reply {
        int status = -1;  ///< -1: closed or timed out before a whole reply
        std::string head;
        std::string body;
    };

    /// Connects to 127.0.0.1:port, from localAddress when given ("127.0.0.2": another client).
    explicit RawTlsClient(int port, const std::string& localAddress = "");
    ~RawTlsClient();
    RawTlsClient(const RawTlsClient&) = delete;
    RawTlsClient& operator=(const RawTlsClient&) = delete;

    bool connected() const { return fd_ >= 0; }
    /// The TLS handshake, verifying the server against caFile when one is given.
    bool handshake(const std::string& caFile = "", double seconds = 5);
    /// Bytes over TLS.
    bool send(const std::string& bytes);
    /// Bytes on the TCP connection itself (a handshake that never ends, say).
    bool sendPlain(const std::string& bytes);
    /// The next reply, waiting up to `seconds`.
    Reply readReply(double seconds = 5);
    /// Whether the server closes the connection within `seconds`.
    bool closedWithin(double seconds);

  private:
    void setTimeout(double seconds);
    int fd_ = -1;
    SSL_CTX* context_ = nullptr;
    SSL* ssl_ = nullptr;
    std::string pending_;
};

}  // namespace scoretest
