/*
 * Maps a request's path and method to an answer. The path is checked first, then the method, so
 * the code after both checks deals only with known routes. The game's POST requests go to the
 * Service, whose Reply is moved into an HTTP response; the rest is answered here from the page
 * table, the metrics or a direct read of the store. A store failure during a direct read becomes a
 * 503 with the reason in logNote, which is kept apart from the body.
 */
#include "server/src/Routes.h"

#include <array>

#include "server/src/Metrics.h"
#include "server/src/Options.h"
#include "server/src/Replies.h"
#include "server/src/Rules.h"
#include "server/src/WebAssets.h"

namespace scores {

namespace {

struct Page {
    const char* path;
    const char* contentType;
    const char* (*text)();
};

// Both isRoute and handle walk this table, so a new row is enough to serve another page.
const std::array<Page, 3> kPages = {{
    {"/", "text/html; charset=utf-8", boardPage},
    {"/board.js", "text/javascript; charset=utf-8", boardScript},
    {"/board.css", "text/css; charset=utf-8", boardStyle},
}};

// Each of these needs its own branch in Router::handle; a path listed here without one would pass
// isRoute and end in the final 404.
const std::array<const char*, 3> kOtherGets = {"/api/board", "/healthz", "/metrics"};

bool isProtocolPath(std::string_view path) {
    return path == kReportScorePath || path == kGetRankPath || path == kGetWinPath;
}

bool isGet(const http::Request& request) {
    return request.method == "GET" || request.method == "HEAD";
}

// The page may load only its own script and style and fetch only from its own origin.
void addPageHeaders(http::Response& response) {
    // Inline scripts and styles are blocked too, since 'unsafe-inline' is not granted, so the page
    // has to keep them in /board.js and /board.css.
    response.headers.emplace_back("Content-Security-Policy",
                                  "default-src 'none'; script-src 'self'; style-src 'self'; "
                                  "connect-src 'self'; img-src 'self'; base-uri 'none'; "
                                  "frame-ancestors 'none'");
    response.headers.emplace_back("X-Content-Type-Options", "nosniff");
    // The browser may store the page but must revalidate it before each reuse.
    response.headers.emplace_back("Cache-Control", "no-cache");
}

}  // namespace

bool isRoute(std::string_view path) {
    if (isProtocolPath(path)) return true;
    for (const Page& page : kPages)
        if (path == page.path) return true;
    for (const char* other : kOtherGets)
        if (path == other) return true;
    return false;
}

// The router keeps references to the service and the store, so both must outlive it.
Router::Router(Service& service, Store& store, std::function<int64_t()> now)
    : service_(service), store_(store), now_(std::move(now)) {}

http::Response Router::handle(const http::Request& request, const std::string& client) {
    const std::string& path = request.path;
    if (!isRoute(path)) return http::textResponse(404, "not found");
    bool protocol = isProtocolPath(path);
    // HEAD is let through with GET and builds the same response here, body included.
    if (protocol ? request.method != "POST" : !isGet(request)) {
        http::Response refused = http::textResponse(405, "method not allowed");
        refused.headers.emplace_back("Allow", protocol ? "POST" : "GET, HEAD");
        return refused;
    }
    if (protocol) {
        Reply reply = service_.handle(path, request.body, client);
        http::Response response;
        response.status = reply.status;
        response.body = std::move(reply.body);
        response.contentType = std::move(reply.contentType);
        response.logNote = std::move(reply.logNote);
        return response;
    }
    if (path == "/healthz") return health();
    if (path == "/api/board") return board();
    if (path == "/metrics") {
        http::Response response;
        response.contentType = "text/plain; version=0.0.4; charset=utf-8";
        response.body = metrics().text();
        return response;
    }
    for (const Page& page : kPages) {
        if (path != page.path) continue;
        http::Response response;
        response.contentType = page.contentType;
        response.body = page.text();
        addPageHeaders(response);
        return response;
    }
    return http::textResponse(404, "not found");
}

// The store answers when it can read today's board (one row of it).
http::Response Router::health() {
    try {
        // The result is dropped: what counts is whether the read throws.
        store_.board(dayOf(now_()), "", 1);
        http::Response response = http::textResponse(200, "ok");
        // Which build answers: what an operator rolling out a release checks.
        response.headers.emplace_back("X-Service-Version", versionLine());
        return response;
    } catch (const std::exception& failure) {
        // Any std::exception counts as a store error here, while board() handles only StoreError
        // and lets others pass to its caller.
        metrics().storeErrors++;
        http::Response response = http::textResponse(503, "the store is not answering");
        response.logNote = failure.what();
        return response;
    }
}

http::Response Router::board() {
    http::Response response;
    try {
        // One reading gives both the day and the seconds left, so a request at midnight cannot
        // pair one day's rows with the next day's countdown.
        int64_t now = now_();
        response.body =
            boardJson(store_.board(dayOf(now), "", rules::kTopRows), remainingSeconds(now));
        response.contentType = "application/json";
        response.headers.emplace_back("Cache-Control", "no-store");
        response.headers.emplace_back("X-Content-Type-Options", "nosniff");
    } catch (const StoreError& failure) {
        metrics().storeErrors++;
        // Replaces the whole response, so nothing set in the try block survives into the 503.
        response = http::textResponse(503, "the store is not available");
        response.logNote = failure.what();
    }
    return response;
}

}  // namespace scores
