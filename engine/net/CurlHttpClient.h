#pragma once
// The HTTP client on libcurl: one worker thread, TLS verified, time-outs and a reply size cap on
// every request.

#include <cstddef>
#include <memory>
#include <string>

#include "engine/net/HttpClient.h"

namespace engine {

struct HttpClientOptions {
    std::string caFile;  ///< PEM file of the trusted CAs; empty (with caPem) = the system's
    std::string caPem;   ///< trusted CAs as PEM text; takes the place of caFile when set
    /// Limits for every request: a request's own value applies when positive and not larger.
    double connectTimeoutSeconds = 10;
    double totalTimeoutSeconds = 20;
    size_t maxResponseBytes = 1 << 20;
};

/// Starts a client with its worker thread; its destructor shuts it down.
std::shared_ptr<HttpClient> createCurlHttpClient(const HttpClientOptions& options);

}  // namespace engine
