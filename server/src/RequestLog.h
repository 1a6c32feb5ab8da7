#pragma once
// One JSON line on standard error per request answered: time (UTC), request id, client address,
// method, path, status, milliseconds, and why it failed when it did. Never the body, so never the
// key or the player's name.

#include "server/http/HttpsServer.h"

namespace scores {

/// The line for one request, without its line break.
std::string requestLogLine(const http::Served& served);
/// Writes the line in one write, so lines of concurrent requests never mix.
void logRequest(const http::Served& served);

}  // namespace scores
