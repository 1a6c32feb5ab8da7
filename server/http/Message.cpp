/*
 * Holds the reply side of the HTTP messages, plus header lookup on a request. A Response is filled
 * in first, and serialize() then turns it into one string that Connection writes in a single call.
 */
#include "server/http/Message.h"

namespace http {

// The comparison is exact, case included, so the name must be given in the form the headers are
// stored in. The first match wins; the pointer refers into this request and must not outlive it.
const std::string* Request::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (key == name) return &value;
    return nullptr;
}

Response textResponse(int status, std::string text) {
    Response response;
    response.status = status;
    // The newline counts towards the length: "internal error" becomes a body of 15 bytes.
    response.body = std::move(text) + "\n";
    return response;
}

const char* reasonPhrase(int status) {
    switch (status) {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 408:
            return "Request Timeout";
        case 413:
            return "Content Too Large";
        case 415:
            return "Unsupported Media Type";
        case 417:
            return "Expectation Failed";
        case 429:
            return "Too Many Requests";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 503:
            return "Service Unavailable";
        case 505:
            return "HTTP Version Not Supported";
        default:
            // Any other code gets a general phrase: 204 gives OK, 418 gives Error.
            return status < 400 ? "OK" : "Error";
    }
}

std::string serialize(const Response& response, const std::string& requestId, bool keepAlive,
                      bool head) {
    std::string out;
    out.reserve(response.body.size() + 256);
    out += "HTTP/1.1 " + std::to_string(response.status) + " " + reasonPhrase(response.status) +
           "\r\n";
    out += "Content-Type: " + response.contentType + "\r\n";
    // Counts the body even when head leaves it out, so HEAD reports the length a GET would have.
    out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    if (!requestId.empty()) out += "X-Request-Id: " + requestId + "\r\n";
    // The fields above are already written, so a handler that adds one of them here sends it
    // twice.
    for (const auto& [name, value] : response.headers)
        out.append(name).append(": ").append(value).append("\r\n");
    out += "\r\n";
    if (!head) out += response.body;
    return out;
}

}  // namespace http
