#pragma once
// The HTTP client on libcurl: one worker thread, TLS verified, time-outs and a reply size cap on
// every request.

#include <memory>

#include "engine/net/WorkerHttpClient.h"

namespace engine {

/// Starts a client with its worker thread; its destructor shuts it down.
std::shared_ptr<HttpClient> createCurlHttpClient(const HttpClientOptions& options);

}  // namespace engine
