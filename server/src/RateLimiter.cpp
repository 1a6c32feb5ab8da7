/*
 * Limits actions per key with token buckets that are refilled only when looked at, so no timer is
 * needed. take does the locking, and refill and forgetFull rely on it holding the mutex.
 * addressKey is separate and gives callers a key for a client address.
 */
#include "server/src/RateLimiter.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

namespace scores {

RateLimiter::RateLimiter(int64_t perHour, size_t maxKeys) : perHour_(perHour), maxKeys_(maxKeys) {}

double RateLimiter::refill(Bucket& bucket, Clock::time_point now) const {
    double hours = std::chrono::duration<double>(now - bucket.updated).count() / 3600;
    // With 30 tokens an hour, two minutes add 2 / 60 * 30 = 1 token; the minimum keeps idle time
    // from saving up more than one full hour's worth.
    bucket.tokens = std::min<double>(static_cast<double>(perHour_),
                                     bucket.tokens + hours * static_cast<double>(perHour_));
    bucket.updated = now;
    return bucket.tokens;
}

void RateLimiter::forgetFull(Clock::time_point now) {
    for (auto entry = buckets_.begin(); entry != buckets_.end();) {
        // A full bucket is the same as the one take would create for a new key, so dropping it
        // changes nothing for that key.
        if (refill(entry->second, now) >= static_cast<double>(perHour_))
            entry = buckets_.erase(entry);
        else
            ++entry;
    }
    if (buckets_.size() >= maxKeys_) buckets_.clear();
}

bool RateLimiter::take(const std::string& key, Clock::time_point now) {
    if (perHour_ <= 0) return true;
    std::lock_guard lock(mutex_);
    auto found = buckets_.find(key);
    if (found == buckets_.end()) {
        // Makes room before inserting, so the map never holds more than maxKeys_ entries, provided
        // that is at least 1.
        if (buckets_.size() >= maxKeys_) forgetFull(now);
        found = buckets_.emplace(key, Bucket{static_cast<double>(perHour_), now}).first;
    }
    if (refill(found->second, now) < 1) return false;
    found->second.tokens -= 1;
    return true;
}

std::string addressKey(const std::string& address) {
    in6_addr ip6{};
    if (address.find(':') == std::string::npos || inet_pton(AF_INET6, address.c_str(), &ip6) != 1)
        return address;
    // An IPv4 address written as IPv6 keeps all its bits.
    static const unsigned char kMappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (std::memcmp(ip6.s6_addr, kMappedPrefix, sizeof kMappedPrefix) == 0) return address;
    // Clears the lower 64 bits, so all addresses in one /64 network share a bucket.
    std::memset(ip6.s6_addr + 8, 0, 8);
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(AF_INET6, &ip6, text, sizeof text);
    return std::string(text) + "/64";
}

}  // namespace scores
