#include "server/RateLimiter.hpp"

#include <algorithm>
#include <cmath>

namespace zs {

bool RateLimiter::Take(const std::string& key, double now, int& retryAfter)
{
    std::lock_guard lock(m_mutex);
    if (now - m_lastSweep > 60) {
        m_lastSweep = now;
        std::erase_if(m_buckets,
                      [&](const auto& kv) { return kv.second.tokens + (now - kv.second.at) * m_perSecond >= m_burst; });
    }
    auto [it, fresh] = m_buckets.try_emplace(key, Bucket{m_burst, now});
    Bucket& b = it->second;
    b.tokens = std::min(m_burst, b.tokens + std::max(0.0, now - b.at) * m_perSecond);
    b.at = now;
    if (b.tokens >= 1) {
        b.tokens -= 1;
        retryAfter = 0;
        return true;
    }
    retryAfter = m_perSecond > 0 ? static_cast<int>(std::ceil((1 - b.tokens) / m_perSecond)) : 3600;
    return false;
}

size_t RateLimiter::keys() const
{
    std::lock_guard lock(m_mutex);
    return m_buckets.size();
}

}  // namespace zs
