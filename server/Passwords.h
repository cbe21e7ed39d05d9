// Password hashing (Argon2id through libsodium) and the cheap re-check of a
// password that was verified a moment ago.
//
// Why the re-check: the game sends the account's password with every save and
// load, and a full Argon2id verification costs tens of milliseconds and 64 MiB.
// Checked in full every time, a save-and-load mix would cap one server at a
// few dozen requests a second. So after a full verification succeeds, the
// server remembers, for a short while, a keyed BLAKE2b tag of (name, stored
// hash, password) under a random key that lives only in this process's
// memory. A request whose tag is remembered and not expired passes without
// Argon2id. What this keeps safe:
//  - nothing is written anywhere: the key and the tags die with the process;
//  - only successful checks are remembered, so guessing still costs a full
//    Argon2id per wrong guess (and the rate limit applies to those);
//  - the stored hash is part of the tag, so a changed password forgets it;
//  - entries expire (`--recheck-seconds`, 0 turns the record off) and their
//    number is bounded.
// So that expiries never come all at once (players who logged in together
// would otherwise all need a full check in the same second), an entry's
// lifetime is drawn between three quarters of the period and the whole of
// it, and an entry in its last quarter asks to be refreshed ahead: the
// request passes at once, and a full check runs in the background on the
// hashing pool when it has room, renewing the entry if the password still
// matches.
// The price: someone who can read the server's memory could test guesses of
// the recently used passwords at BLAKE2b speed. Such an attacker also sees
// the passwords in the requests themselves, so little is lost.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace server {

enum class HashCost { Interactive, Minimum };  // Minimum is for tests only

// Argon2id runs on threads of its own, `parallel` at once (64 MiB each), so
// it never holds a network thread, and a request waits for it only while no
// more than `maxWaiting` others do: beyond that the server is busy and says
// so at once instead of queueing without end.
class PasswordHasher {
public:
    PasswordHasher(HashCost cost, int parallel = 4, int maxWaiting = 64);
    ~PasswordHasher();
    PasswordHasher(const PasswordHasher&) = delete;

    enum class Verdict { Match, Mismatch, Busy };

    // The hash to store (libsodium's self-describing text); nullopt when out
    // of memory or busy.
    std::optional<std::string> Hash(const std::string& password);
    Verdict Check(const std::string& storedHash, const std::string& password);
    bool Verify(const std::string& storedHash, const std::string& password) {
        return Check(storedHash, password) == Verdict::Match;
    }
    // Spends the same effort as a failed Verify: used for names that do not
    // exist, so a reply's timing does not tell which names are taken.
    Verdict CheckDummy(const std::string& password);
    // Runs `done(verdict)` on a hashing thread later, unless the pool is busy
    // (then false and nothing runs). Never waits.
    bool CheckInBackground(std::string storedHash, std::string password, std::function<void(bool)> done);

private:
    bool Enqueue(std::function<void()> job, bool background);
    bool RunAndWait(std::function<void()> job);
    void Work();

    unsigned long long ops_;
    size_t mem_;
    std::string dummyHash_;
    size_t maxWaiting_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    size_t pending_ = 0;  // queued or running
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

class RecentChecks {
public:
    using Clock = std::chrono::steady_clock;
    RecentChecks(std::chrono::seconds lifetime, size_t capacity = 100000);

    struct Look {
        bool remembered = false;
        bool refresh = false;  // remembered, and due for a check ahead of its expiry
    };
    // A refresh is asked for once per entry until it is remembered again.
    Look Find(const std::string& nameKey, const std::string& storedHash, const std::string& password,
              Clock::time_point now = Clock::now());
    bool Remembered(const std::string& nameKey, const std::string& storedHash, const std::string& password,
                    Clock::time_point now = Clock::now()) {
        return Find(nameKey, storedHash, password, now).remembered;
    }
    void Remember(const std::string& nameKey, const std::string& storedHash, const std::string& password,
                  Clock::time_point now = Clock::now());
    // The refresh Find asked for could not start (the pool was busy): the
    // next request asks again.
    void RefreshNotStarted(const std::string& nameKey, const std::string& storedHash, const std::string& password);
    size_t Size();

private:
    struct Entry {
        Clock::time_point refreshAt, expires;
        bool refreshing = false;
    };
    std::string Tag(const std::string& nameKey, const std::string& storedHash, const std::string& password) const;
    void DropExpired(Clock::time_point now);

    std::chrono::seconds lifetime_;
    size_t capacity_;
    unsigned char key_[32];
    std::mutex mutex_;
    std::minstd_rand spread_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace server
