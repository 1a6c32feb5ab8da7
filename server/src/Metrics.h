#pragma once
// The service's counters, read by GET /metrics in the Prometheus text format. They are
// process-wide by nature (each instance is scraped on its own), so there is one set, reached
// through metrics(), which the HTTP layer, the service and the stores all count into.
//
// The names as scraped:
//   luckburrow_scores_requests_total{path,status}   requests answered, by route and status
//   luckburrow_scores_request_duration_seconds      histogram of the time to answer
//   luckburrow_scores_store_errors_total            requests the store failed (answered 503)
//   luckburrow_scores_reports_booked_total          match results booked
//   luckburrow_scores_duplicates_refused_total      repeated reports or claims that booked nothing
//   luckburrow_scores_prizes_paid_total             prizes handed to players by getwin
//   luckburrow_scores_prize_coins_paid_total        the coins in those prizes
//   luckburrow_scores_days_settled_total            days settled by this instance
//   luckburrow_scores_connections_refused_total     connections closed at once past a cap
//   luckburrow_scores_connections_slow_total        connections dropped for missing a deadline

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace scores {

class Metrics {
  public:
    /// The upper bounds of the latency histogram's buckets, in seconds (+Inf follows).
    static constexpr std::array<double, 12> kBuckets = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                        0.1,   0.25,   0.5,   1,    2.5,   5};

    /// One request answered; any path outside the service's routes counts as "other".
    void requestServed(std::string_view path, int status, double seconds);

    std::atomic<uint64_t> storeErrors{0};
    std::atomic<uint64_t> reportsBooked{0};
    std::atomic<uint64_t> duplicatesRefused{0};
    std::atomic<uint64_t> prizesPaid{0};
    std::atomic<uint64_t> prizeCoinsPaid{0};
    std::atomic<uint64_t> daysSettled{0};
    /// Read when the metrics are written (the HTTP server keeps this count).
    std::function<uint64_t()> connectionsRefused;
    std::function<uint64_t()> connectionsSlow;

    /// Everything in the Prometheus text exposition format 0.0.4.
    std::string text() const;

  private:
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, int>, uint64_t> requests_;
    std::array<uint64_t, kBuckets.size() + 1> bucketCounts_{};
    double secondsSum_ = 0;
    uint64_t count_ = 0;
};

/// The process's metrics.
Metrics& metrics();

}  // namespace scores
