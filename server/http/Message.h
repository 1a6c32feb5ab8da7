#pragma once
// An HTTP/1.1 request as read off a connection and a reply as the handler gives it. Header names
// are kept in lower case; values without the spaces around them.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace http {

struct Request {
    std::string method;
    std::string target;  ///< as sent: path and query
    std::string path;    ///< the target up to "?"
    int minorVersion = 1;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool keepAlive = true;
    std::string id;  ///< the request's own id, sent back as X-Request-Id and logged

    /// The first header of that name (lower case), or null.
    const std::string* header(std::string_view name) const;
};

struct Response {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    /// Why the request failed, for the log only; never sent.
    std::string logNote;
};

/// A reply with a one-line text body.
Response textResponse(int status, std::string text);

/// The whole reply, status line to body, ready for one write. A HEAD reply keeps the length and
/// drops the body.
std::string serialize(const Response& response, const std::string& requestId, bool keepAlive,
                      bool head);

/// "OK", "Bad Request", ...
const char* reasonPhrase(int status);

}  // namespace http
