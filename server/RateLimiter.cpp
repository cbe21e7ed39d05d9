#include "server/RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace server {

RateLimiter::RateLimiter(double perMinute, double burst, size_t maxAddresses)
    : perSecond_(perMinute / 60.0), burst_(std::max(1.0, burst)), maxAddresses_(maxAddresses) {}

void RateLimiter::Refill(Bucket& b, Clock::time_point now) const {
    double elapsed = std::chrono::duration<double>(now - b.updated).count();
    if (elapsed > 0) {
        b.tokens = std::min(burst_, b.tokens + elapsed * perSecond_);
        b.updated = now;
    }
}

// Full buckets carry no information: dropping them bounds the memory a
// flood of addresses can take.
void RateLimiter::Forget(Clock::time_point now) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        Refill(it->second, now);
        it = it->second.tokens >= burst_ ? buckets_.erase(it) : std::next(it);
    }
}

bool RateLimiter::Allow(const std::string& address, Clock::time_point now) {
    if (perSecond_ <= 0) return true;
    std::lock_guard lock(mutex_);
    auto it = buckets_.find(address);
    if (it == buckets_.end()) {
        if (buckets_.size() >= maxAddresses_) Forget(now);
        // Still full: a flood from more addresses than the table holds. New
        // addresses go uncounted rather than evicting ones being limited.
        if (buckets_.size() >= maxAddresses_) return true;
        it = buckets_.emplace(address, Bucket{burst_, now}).first;
    }
    Refill(it->second, now);
    if (it->second.tokens < 1.0) return false;
    it->second.tokens -= 1.0;
    return true;
}

int RateLimiter::SecondsUntilAllowed(const std::string& address, Clock::time_point now) {
    if (perSecond_ <= 0) return 0;
    std::lock_guard lock(mutex_);
    auto it = buckets_.find(address);
    if (it == buckets_.end()) return 0;
    Refill(it->second, now);
    if (it->second.tokens >= 1.0) return 0;
    return static_cast<int>(std::ceil((1.0 - it->second.tokens) / perSecond_));
}

}  // namespace server
