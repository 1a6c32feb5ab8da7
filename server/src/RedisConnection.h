#pragma once
// One connection to a Redis server, plain TCP or TLS (rediss://), speaking RESP: commands are
// written as argument vectors and replies read with hiredis's reply reader. Reads and writes
// time out after five seconds.

#include <openssl/ssl.h>

#include <memory>
#include <string>
#include <vector>

#include "server/src/RedisLink.h"

namespace scores {

/// TLS for the connections to Redis: the server's certificate is checked against `caFile`
/// (or the system's authorities when it is empty) and against the host's name or address.
class RedisTls {
  public:
    explicit RedisTls(const std::string& caFile);
    ~RedisTls();
    RedisTls(const RedisTls&) = delete;
    RedisTls& operator=(const RedisTls&) = delete;
    SSL_CTX* context() const { return context_; }

  private:
    SSL_CTX* context_ = nullptr;
};

class RedisConnection {
  public:
    /// Connects (with TLS when tls is not null); throws StoreError naming the failure.
    RedisConnection(const std::string& host, int port, const RedisTls* tls);
    ~RedisConnection();
    RedisConnection(const RedisConnection&) = delete;
    RedisConnection& operator=(const RedisConnection&) = delete;

    /// Writes one command; throws StoreError when the connection fails.
    void send(const std::vector<std::string>& command);
    /// The next reply; throws StoreError when the connection fails or closes.
    ReplyPtr read();

  private:
    void writeAll(const char* data, size_t size);
    std::string where_;
    int fd_ = -1;
    SSL* ssl_ = nullptr;
    struct Reader;
    std::unique_ptr<Reader> reader_;
};

}  // namespace scores
