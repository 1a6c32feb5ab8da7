/*
 * Turns one answered request into a compact JSON line, stamped with the time of logging, and sends
 * it to standard error. The line is built in full before it is written, and nothing is kept
 * between calls.
 */
#include "server/src/RequestLog.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <nlohmann/json.hpp>

namespace scores {

namespace {

// A path is logged as sent, cut to this many bytes.
constexpr size_t kMaxLoggedPath = 256;

std::string utcNow() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    // Adding 1000 and dropping the first digit keeps the leading zeros: 7 ms becomes "1007", then
    // "007".
    return std::string(text) + "." + std::to_string(1000 + millis).substr(1) + "Z";
}

}  // namespace

std::string requestLogLine(const http::Served& served) {
    // ordered_json keeps the keys in the order given here. The duration is rounded to two
    // decimals, so 1.23456 is logged as 1.23.
    nlohmann::ordered_json line = {{"time", utcNow()},
                                   {"id", served.id},
                                   {"client", served.client},
                                   {"method", served.method},
                                   {"path", served.path.substr(0, kMaxLoggedPath)},
                                   {"status", served.status},
                                   {"ms", std::round(served.milliseconds * 100) / 100}};
    if (!served.note.empty()) line["error"] = served.note;
    // Cutting the path at a byte count can split a multibyte character; replace keeps dump from
    // throwing on the remains.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void logRequest(const http::Served& served) {
    std::string text = requestLogLine(served) + "\n";
    [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
}

}  // namespace scores
