/*
 * Builds a complete OpenSSL context from the certificate and key files, then swaps it in under a
 * mutex. Because the old one is replaced only after each check has passed, a failed load leaves it
 * in use, and shared ownership keeps it alive for connections that still hold it.
 */
#include "server/http/TlsContext.h"

#include <openssl/err.h>

namespace http {

namespace {

std::string openSslError() {
    unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return "unknown error";
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

}  // namespace

TlsContext::TlsContext(std::string certPath, std::string keyPath)
    : certPath_(std::move(certPath)), keyPath_(std::move(keyPath)) {}

bool TlsContext::load(std::string& error) {
    // The deleter frees a half-built context on the early returns.
    std::shared_ptr<SSL_CTX> context(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
    if (!context) {
        error = "cannot make a TLS context: " + openSslError();
        return false;
    }
    SSL_CTX* raw = context.get();
    SSL_CTX_set_min_proto_version(raw, TLS1_2_VERSION);
    SSL_CTX_set_options(raw, SSL_OP_NO_RENEGOTIATION | SSL_OP_CIPHER_SERVER_PREFERENCE);
    SSL_CTX_set_mode(raw, SSL_MODE_RELEASE_BUFFERS);
    if (SSL_CTX_use_certificate_chain_file(raw, certPath_.c_str()) != 1) {
        error = "cannot use the certificate " + certPath_ + ": " + openSslError();
        return false;
    }
    if (SSL_CTX_use_PrivateKey_file(raw, keyPath_.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(raw) != 1) {
        error = "cannot use the key " + keyPath_ + " with the certificate " + certPath_ + ": " +
                openSslError();
        return false;
    }
    // Locked for the swap alone, so current() does not wait while files are read.
    std::lock_guard lock(mutex_);
    context_ = std::move(context);
    return true;
}

std::shared_ptr<SSL_CTX> TlsContext::current() const {
    std::lock_guard lock(mutex_);
    return context_;
}

}  // namespace http
