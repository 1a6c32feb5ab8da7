/*
 * Gathers request counts and latencies and writes them, with the other counters, as Prometheus
 * text. requestServed updates the request map, the histogram, the sum and the count under one
 * mutex, and text reads them under the same mutex, so a scrape sees them in step with each other.
 * The remaining counters are atomics read one at a time after the lock is released, so they may be
 * slightly newer than the request figures.
 */
#include "server/src/Metrics.h"

#include <cstdio>

#include "server/src/Routes.h"

namespace scores {

namespace {

constexpr char kPrefix[] = "luckburrow_scores_";

void counter(std::string& out, const char* name, const char* help, uint64_t value) {
    out += std::string("# HELP ") + kPrefix + name + " " + help + "\n";
    out += std::string("# TYPE ") + kPrefix + name + " counter\n";
    out += std::string(kPrefix) + name + " " + std::to_string(value) + "\n";
}

// Six significant digits without trailing zeros, so that the bounds read "0.0025" and "1" where
// std::to_string would give "0.002500" and "1.000000".
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

}  // namespace

void Metrics::requestServed(std::string_view path, int status, double seconds) {
    // Paths that are not routes share one label, so clients asking for made-up paths cannot make
    // the map grow with each new path.
    std::string label = isRoute(path) ? std::string(path) : "other";
    std::lock_guard lock(mutex_);
    ++requests_[{label, status}];
    // Finds the first bound that is not below the time, so a bound belongs to its own bucket:
    // 0.0025 s goes to index 1 and 0.003 s to index 2. Anything above 5 s ends at index 12, the
    // extra slot for +Inf.
    size_t bucket = 0;
    while (bucket < kBuckets.size() && seconds > kBuckets[bucket]) ++bucket;
    ++bucketCounts_[bucket];
    secondsSum_ += seconds;
    ++count_;
}

std::string Metrics::text() const {
    std::string out;
    {
        std::lock_guard lock(mutex_);
        out += std::string("# HELP ") + kPrefix + "requests_total Requests answered.\n";
        out += std::string("# TYPE ") + kPrefix + "requests_total counter\n";
        for (const auto& [key, value] : requests_)
            out += std::string(kPrefix) + "requests_total{path=\"" + key.first + "\",status=\"" +
                   std::to_string(key.second) + "\"} " + std::to_string(value) + "\n";
        std::string histogram = std::string(kPrefix) + "request_duration_seconds";
        out += "# HELP " + histogram + " Time from a request's first byte to its reply.\n";
        out += "# TYPE " + histogram + " histogram\n";
        // requestServed counts a request in one bucket only, but the format wants each "le" bucket
        // to include all the smaller ones, hence the running sum. The last one, +Inf, therefore
        // equals the _count line.
        uint64_t cumulative = 0;
        for (size_t i = 0; i <= kBuckets.size(); ++i) {
            cumulative += bucketCounts_[i];
            std::string bound = i < kBuckets.size() ? number(kBuckets[i]) : "+Inf";
            out.append(histogram)
                .append("_bucket{le=\"")
                .append(bound)
                .append("\"} ")
                .append(std::to_string(cumulative))
                .append("\n");
        }
        out += histogram + "_sum " + number(secondsSum_) + "\n";
        out += histogram + "_count " + std::to_string(count_) + "\n";
    }
    counter(out, "store_errors_total", "Requests the store failed.", storeErrors);
    counter(out, "reports_booked_total", "Match results booked.", reportsBooked);
    counter(out, "duplicates_refused_total", "Repeated reports or claims that booked nothing.",
            duplicatesRefused);
    counter(out, "prizes_paid_total", "Prizes handed to players.", prizesPaid);
    counter(out, "prize_coins_paid_total", "Coins in the prizes handed to players.",
            prizeCoinsPaid);
    counter(out, "days_settled_total", "Days settled by this instance.", daysSettled);
    // Calling an empty std::function throws, so a process that has not set the callback reports 0.
    counter(out, "connections_refused_total", "Connections closed at once past a cap.",
            connectionsRefused ? connectionsRefused() : 0);
    counter(out, "connections_slow_total",
            "Connections dropped for a handshake or request slower than its deadline.",
            connectionsSlow ? connectionsSlow() : 0);
    return out;
}

Metrics& metrics() {
    // Built on the first call; the language makes that initialisation happen once even when
    // threads race for it.
    static Metrics instance;
    return instance;
}

}  // namespace scores
