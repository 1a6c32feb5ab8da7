#pragma once
// How often one key (a device, a client address) may do something: a bucket of `perHour` tokens
// per key, refilled evenly over the hour, one token per action. The buckets live in this
// instance's memory, so each instance limits on its own. A key whose bucket has refilled is
// forgotten, and when the keys still outgrow their cap every bucket starts full again, so
// memory stays bounded whatever the keys.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace scores {

class RateLimiter {
  public:
    using Clock = std::chrono::steady_clock;

    /// perHour 0: no limit.
    explicit RateLimiter(int64_t perHour, size_t maxKeys = 100000);

    /// Takes one token of `key`'s bucket at time `now`; false when it is empty.
    bool take(const std::string& key, Clock::time_point now = Clock::now());

  private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point updated;
    };
    double refill(Bucket& bucket, Clock::time_point now) const;
    void forgetFull(Clock::time_point now);

    int64_t perHour_;
    size_t maxKeys_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

/// The key an address is limited by: an IPv4 address as it is, an IPv6 address by its /64
/// network (what one subscriber is given), anything else as it is.
std::string addressKey(const std::string& address);

}  // namespace scores
