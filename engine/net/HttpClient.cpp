/*
 * Holds the process-wide client slot and the parts of the request interface that need no
 * transport. send passes the work to the client's own enqueue and wraps the returned id in a
 * handle; the handle's cancel and isPending lock their weak client reference and pass that id
 * back.
 */
#include "engine/net/HttpClient.h"

namespace engine {

namespace {
std::shared_ptr<HttpClient>& installed() { return installedHttpClient(); }
}  // namespace

std::shared_ptr<HttpClient>& installedHttpClient() {
    static std::shared_ptr<HttpClient> client;
    return client;
}

std::string percentEncode(const std::string& value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size() * 3);
    // Read as unsigned so that a byte above 127 still gives table indexes of 0 to 15: 0xE9 splits
    // into 14 and 9 and becomes %E9.
    for (unsigned char c : value) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

HttpRequestHandle HttpClient::send(HttpRequest request, HttpHandler handler, Ref* target,
                                   TargetHold hold) {
    const uint64_t id = enqueue(std::move(request), std::move(handler), target, hold);
    HttpRequestHandle handle(weak_from_this(), id);
    // A null target, or one that owns no requests, casts to null and is skipped.
    if (auto* owner = dynamic_cast<HttpRequestOwner*>(target)) owner->ownRequest(handle);
    return handle;
}

void HttpRequestHandle::cancel() const {
    if (std::shared_ptr<HttpClient> client = client_.lock()) client->cancel(id_);
}

bool HttpRequestHandle::isPending() const {
    std::shared_ptr<HttpClient> client = client_.lock();
    return client && client->isPending(id_);
}

HttpClient* httpClient() { return installed().get(); }

void setHttpClient(std::shared_ptr<HttpClient> client) { installed() = std::move(client); }

}  // namespace engine
