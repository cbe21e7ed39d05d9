// Per-address limits on the requests that cost a full password hash
// (registering, logging in, and a save or load whose password was not checked
// a moment ago): a token bucket per address that holds `burst` tokens and
// refills at `perMinute`. Each server process counts on its own; behind a
// load balancer the limit therefore applies per process.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;
    // perMinute 0 turns the limit off.
    RateLimiter(double perMinute, double burst, size_t maxAddresses = 100000);

    // Takes one token for `address`; false when its bucket is empty.
    bool Allow(const std::string& address, Clock::time_point now = Clock::now());
    // Seconds until `address` has a token again (0 when it has one).
    int SecondsUntilAllowed(const std::string& address, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens;
        Clock::time_point updated;
    };
    void Refill(Bucket& b, Clock::time_point now) const;
    void Forget(Clock::time_point now);

    double perSecond_;
    double burst_;
    size_t maxAddresses_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace server
