#include "server/Passwords.h"
#include "server/RateLimiter.h"

#include <gtest/gtest.h>

#include <map>

using namespace server;
using namespace std::chrono_literals;

namespace {

TEST(PasswordHasher, StoresArgon2idAndChecksOnlyTheRightPassword) {
    PasswordHasher hasher(HashCost::Minimum);
    auto hash = hasher.Hash("secret123");
    ASSERT_TRUE(hash);
    EXPECT_TRUE(hash->starts_with("$argon2id$"));
    EXPECT_EQ(hash->find("secret123"), std::string::npos);
    EXPECT_NE(*hasher.Hash("secret123"), *hash);  // salted
    EXPECT_TRUE(hasher.Verify(*hash, "secret123"));
    EXPECT_FALSE(hasher.Verify(*hash, "secret124"));
    EXPECT_FALSE(hasher.Verify(*hash, ""));
    EXPECT_FALSE(hasher.Verify("not a hash", "secret123"));
}

// The cheap re-check remembers a verified (name, hash, password) for its
// lifetime only, and nothing else passes it.
TEST(RecentChecks, RemembersOnlyWhatWasVerifiedAndOnlyForAWhile) {
    RecentChecks recent(60s);
    auto t0 = RecentChecks::Clock::time_point{} + 1000s;
    recent.Remember("alice", "$hash1", "secret123", t0);
    struct Case {
        const char* name;
        const char* hash;
        const char* password;
        std::chrono::seconds later;
        bool remembered;
    };
    const Case cases[] = {
        // Lifetimes are spread over the last quarter of the period.
        {"alice", "$hash1", "secret123", 0s, true},   {"alice", "$hash1", "secret123", 44s, true},
        {"alice", "$hash1", "secret124", 1s, false},   // another password
        {"alice", "$hash2", "secret123", 1s, false},   // the password was changed
        {"bob", "$hash1", "secret123", 1s, false},     // another account
        {"alice$", "hash1", "secret123", 1s, false},   // parts do not run together
        {"alice", "$hash1", "secret123", 60s, false},  // expired
        {"alice", "$hash1", "secret123", 1s, false},   // and forgotten once expired
    };
    for (const auto& c : cases)
        EXPECT_EQ(recent.Remembered(c.name, c.hash, c.password, t0 + c.later), c.remembered)
            << c.name << " " << c.hash << " " << c.password << " +" << c.later.count() << "s";
}

// Entries remembered at one moment expire spread over a quarter of the
// period, and each asks once, ahead of its expiry, to be checked again.
TEST(RecentChecks, ExpiriesAreSpreadAndRefreshedAhead) {
    RecentChecks recent(400s);
    auto t0 = RecentChecks::Clock::time_point{} + 1000s;
    constexpr int kPlayers = 200;
    for (int i = 0; i < kPlayers; ++i) recent.Remember("p" + std::to_string(i), "$h", "pw", t0);
    int refreshes = 0, lastGone = 0;
    std::map<int, int> expiredBy;  // second -> players expired by then
    for (int second = 0; second <= 400; second += 10) {
        int expired = 0;
        for (int i = 0; i < kPlayers; ++i) {
            auto look = recent.Find("p" + std::to_string(i), "$h", "pw", t0 + std::chrono::seconds(second));
            refreshes += look.refresh;
            expired += !look.remembered;
            EXPECT_TRUE(!look.refresh || look.remembered);
        }
        expiredBy[second] = expired;
        if (expired < kPlayers) lastGone = second;
    }
    EXPECT_EQ(expiredBy[200], 0);          // nobody before half the period...
    EXPECT_EQ(expiredBy[290], 0);          // ...nor before three quarters
    EXPECT_GT(expiredBy[350], 0);          // then spread out...
    EXPECT_LT(expiredBy[350], kPlayers);   // ...not all at once
    EXPECT_EQ(expiredBy[400], kPlayers);
    EXPECT_GE(lastGone, 350);
    EXPECT_EQ(refreshes, kPlayers);  // each asked once
    // A refresh that could not start is asked for again.
    recent.Remember("q", "$h", "pw", t0);
    const auto due = t0 + 300s;  // past any refresh time (at most 3/4 of the period), before any expiry
    ASSERT_TRUE(recent.Find("q", "$h", "pw", due).refresh);
    EXPECT_FALSE(recent.Find("q", "$h", "pw", due).refresh);
    recent.RefreshNotStarted("q", "$h", "pw");
    EXPECT_TRUE(recent.Find("q", "$h", "pw", due).refresh);
    EXPECT_TRUE(recent.Find("q", "$h", "pw", due).remembered);
    // Renewed by its refresh, an entry lives on.
    recent.Remember("p0", "$h", "pw", t0 + 380s);
    EXPECT_TRUE(recent.Remembered("p0", "$h", "pw", t0 + 600s));
}

TEST(RecentChecks, ZeroLifetimeRemembersNothingAndTheRecordIsBounded) {
    RecentChecks off(0s);
    off.Remember("alice", "$h", "secret123");
    EXPECT_FALSE(off.Remembered("alice", "$h", "secret123"));

    RecentChecks small(60s, 10);
    for (int i = 0; i < 25; ++i) small.Remember("user" + std::to_string(i), "$h", "pw");
    EXPECT_LE(small.Size(), 10u);
    EXPECT_TRUE(small.Remembered("user24", "$h", "pw"));
}

TEST(RateLimiter, BurstThenRefillPerAddress) {
    RateLimiter limiter(60, 3);  // one a second, three at once
    auto t0 = RateLimiter::Clock::time_point{} + 1000s;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Allow("10.0.0.1", t0)) << i;
    EXPECT_FALSE(limiter.Allow("10.0.0.1", t0));
    EXPECT_EQ(limiter.SecondsUntilAllowed("10.0.0.1", t0), 1);
    EXPECT_TRUE(limiter.Allow("10.0.0.2", t0));  // addresses are counted apart
    EXPECT_FALSE(limiter.Allow("10.0.0.1", t0 + 500ms));
    EXPECT_TRUE(limiter.Allow("10.0.0.1", t0 + 1s));
    EXPECT_FALSE(limiter.Allow("10.0.0.1", t0 + 1s));
    // A long pause refills to the burst, not beyond.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Allow("10.0.0.1", t0 + 1h)) << i;
    EXPECT_FALSE(limiter.Allow("10.0.0.1", t0 + 1h));
}

TEST(RateLimiter, ZeroRateIsOffAndManyAddressesStayBounded) {
    RateLimiter off(0, 1);
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(off.Allow("10.0.0.1"));

    RateLimiter limiter(60, 2, 50);
    auto t0 = RateLimiter::Clock::time_point{} + 1000s;
    EXPECT_TRUE(limiter.Allow("victim", t0));
    EXPECT_TRUE(limiter.Allow("victim", t0));
    // A flood of new addresses may push out full buckets, never a drained one.
    for (int i = 0; i < 500; ++i) limiter.Allow("flood" + std::to_string(i), t0);
    EXPECT_FALSE(limiter.Allow("victim", t0));
}

}  // namespace
