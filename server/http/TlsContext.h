#pragma once
// The server's TLS settings: a certificate chain and its key, loaded from files and loaded again
// on request (SIGHUP) while connections go on. A connection takes the context current when it
// starts and keeps it; a reload that fails keeps the old one.

#include <openssl/ssl.h>

#include <memory>
#include <mutex>
#include <string>

namespace http {

class TlsContext {
  public:
    TlsContext(std::string certPath, std::string keyPath);

    /// Loads the files; false with the reason in `error` (the context in use stays).
    bool load(std::string& error);
    /// The context for a new connection (null before a successful load).
    std::shared_ptr<SSL_CTX> current() const;

  private:
    std::string certPath_;
    std::string keyPath_;
    mutable std::mutex mutex_;
    std::shared_ptr<SSL_CTX> context_;
};

}  // namespace http
