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
// The price: someone who can read the server's memory could test guesses of
// the recently used passwords at BLAKE2b speed. Such an attacker also sees
// the passwords in the requests themselves, so little is lost.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <semaphore>
#include <string>
#include <unordered_map>

namespace server {

enum class HashCost { Interactive, Minimum };  // Minimum is for tests only

class PasswordHasher {
public:
    // `parallel` bounds how many Argon2id runs (64 MiB each) go at once.
    explicit PasswordHasher(HashCost cost, int parallel = 4);

    // The hash to store (libsodium's self-describing text); nullopt when out of memory.
    std::optional<std::string> Hash(const std::string& password);
    bool Verify(const std::string& storedHash, const std::string& password);
    // Spends the same effort as a failed Verify: used for names that do not
    // exist, so a reply's timing does not tell which names are taken.
    void VerifyDummy(const std::string& password);

private:
    unsigned long long ops_;
    size_t mem_;
    std::string dummyHash_;
    std::counting_semaphore<64> slots_;
};

class RecentChecks {
public:
    using Clock = std::chrono::steady_clock;
    RecentChecks(std::chrono::seconds lifetime, size_t capacity = 100000);

    bool Remembered(const std::string& nameKey, const std::string& storedHash, const std::string& password,
                    Clock::time_point now = Clock::now());
    void Remember(const std::string& nameKey, const std::string& storedHash, const std::string& password,
                  Clock::time_point now = Clock::now());
    size_t Size();

private:
    std::string Tag(const std::string& nameKey, const std::string& storedHash, const std::string& password) const;
    void DropExpired(Clock::time_point now);

    std::chrono::seconds lifetime_;
    size_t capacity_;
    unsigned char key_[32];
    std::mutex mutex_;
    std::unordered_map<std::string, Clock::time_point> expiries_;
};

}  // namespace server
