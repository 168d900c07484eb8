#pragma once
// Token buckets by key (a player id, a client address): each key may spend `burst` at once and
// earns `perMinute` back over a minute. Keys that are full again are forgotten, so the table
// holds only the clients of the last minute or so.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace zs {

class RateLimiter {
public:
    RateLimiter(double perMinute, double burst) : m_perSecond(perMinute / 60.0), m_burst(burst) {}

    // Takes one token for `key` at time `now` (seconds, any steady origin). When there is none,
    // false, and `retryAfter` is the whole seconds until there is.
    bool Take(const std::string& key, double now, int& retryAfter);
    size_t keys() const;

private:
    struct Bucket {
        double tokens = 0, at = 0;
    };
    double m_perSecond, m_burst;
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, Bucket> m_buckets;
    double m_lastSweep = 0;
};

}  // namespace zs
