#pragma once
// What each path of the service answers:
//   POST the three protocol paths   the game's requests (Service)
//   GET  /                          today's leaderboard as a page, refreshed by its script
//   GET  /board.js, /board.css      the page's script and style
//   GET  /api/board                 today's leaderboard as JSON
//   GET  /healthz                   200 "ok" while the store answers, 503 otherwise
//   GET  /metrics                   the counters in the Prometheus text format
// A known path asked with another method gets 405, any other path 404.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "server/http/Message.h"
#include "server/src/Service.h"
#include "server/src/Store.h"

namespace scores {

/// Whether path is one of the routes above (the metrics count any other as "other").
bool isRoute(std::string_view path);

class Router {
  public:
    /// now() gives the service's clock in Unix seconds.
    Router(Service& service, Store& store, std::function<int64_t()> now);

    http::Response handle(const http::Request& request, const std::string& client);

  private:
    http::Response health();
    http::Response board();

    Service& service_;
    Store& store_;
    std::function<int64_t()> now_;
};

}  // namespace scores
