/*
 * Hashes and verifies passwords with libsodium, and remembers recent successful checks.
 * PasswordHasher sends each Argon2id run through one semaphore, so callers beyond the limit wait
 * instead of using more memory. RecentChecks keeps only keyed tags with expiry times in a map
 * guarded by a mutex. A caller should ask Remembered first and call Remember only after Verify has
 * succeeded, because Remember does not check the password itself.
 */
#include "server/Passwords.h"

#include <sodium.h>

#include <stdexcept>

namespace server {

namespace {

void InitSodium() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
}

}  // namespace

// The clamp keeps the count within 1 to 64: with 0 the first acquire would wait forever, and 64 is
// the most the semaphore type allows. It must be set up before the body runs, as Hash uses it
// there.
PasswordHasher::PasswordHasher(HashCost cost, int parallel) : slots_(std::max(1, std::min(parallel, 64))) {
    InitSodium();
    if (cost == HashCost::Interactive) {
        ops_ = crypto_pwhash_OPSLIMIT_INTERACTIVE;
        mem_ = crypto_pwhash_MEMLIMIT_INTERACTIVE;
    } else {
        ops_ = crypto_pwhash_OPSLIMIT_MIN;
        mem_ = crypto_pwhash_MEMLIMIT_MIN;
    }
    // The dummy hash is made from a random password nobody is told, at the same cost as new
    // account hashes, so checking against it takes equal work.
    unsigned char random[16];
    randombytes_buf(random, sizeof random);
    char hex[sizeof random * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, random, sizeof random);
    auto dummy = Hash(hex);
    if (!dummy) throw std::runtime_error("not enough memory for password hashing");
    dummyHash_ = *dummy;
}

std::optional<std::string> PasswordHasher::Hash(const std::string& password) {
    char out[crypto_pwhash_STRBYTES];
    slots_.acquire();
    int rc = crypto_pwhash_str(out, password.data(), password.size(), ops_, mem_);
    slots_.release();
    if (rc != 0) return std::nullopt;
    return std::string(out);
}

// The cost settings and salt come from `storedHash`, not from `ops_` and `mem_`, so hashes made at
// another cost still verify.
bool PasswordHasher::Verify(const std::string& storedHash, const std::string& password) {
    slots_.acquire();
    int rc = crypto_pwhash_str_verify(storedHash.c_str(), password.data(), password.size());
    slots_.release();
    return rc == 0;
}

void PasswordHasher::VerifyDummy(const std::string& password) { Verify(dummyHash_, password); }

RecentChecks::RecentChecks(std::chrono::seconds lifetime, size_t capacity) : lifetime_(lifetime), capacity_(capacity) {
    InitSodium();
    crypto_generichash_keygen(key_);
}

std::string RecentChecks::Tag(const std::string& nameKey, const std::string& storedHash,
                              const std::string& password) const {
    // Lengths first, so no two different triples run together into one input.
    crypto_generichash_state state;
    crypto_generichash_init(&state, key_, sizeof key_, 32);
    // Without lengths, "ab" + "c" and "a" + "bc" would both be hashed as "abc"; with them the
    // inputs start with 2 and 1.
    for (const std::string* part : {&nameKey, &storedHash, &password}) {
        uint64_t length = part->size();
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(&length), sizeof length);
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(part->data()), part->size());
    }
    std::string tag(32, '\0');
    crypto_generichash_final(&state, reinterpret_cast<unsigned char*>(tag.data()), tag.size());
    return tag;
}

bool RecentChecks::Remembered(const std::string& nameKey, const std::string& storedHash, const std::string& password,
                              Clock::time_point now) {
    if (lifetime_.count() <= 0) return false;
    std::string tag = Tag(nameKey, storedHash, password);
    std::lock_guard lock(mutex_);
    auto it = expiries_.find(tag);
    if (it == expiries_.end()) return false;
    // A hit does not extend the entry. With a lifetime of 60 s, a check remembered at 100 passes
    // at 159 and is erased at 160.
    if (it->second <= now) {
        expiries_.erase(it);
        return false;
    }
    return true;
}

void RecentChecks::Remember(const std::string& nameKey, const std::string& storedHash, const std::string& password,
                            Clock::time_point now) {
    if (lifetime_.count() <= 0) return;
    std::string tag = Tag(nameKey, storedHash, password);
    std::lock_guard lock(mutex_);
    // Expired entries go first; only if the map is still full is it emptied. Losing live entries
    // just costs their users another full check.
    if (expiries_.size() >= capacity_) DropExpired(now);
    if (expiries_.size() >= capacity_) expiries_.clear();  // a flood: start over rather than grow
    expiries_[tag] = now + lifetime_;
}

// Includes expired entries that have not been dropped yet.
size_t RecentChecks::Size() {
    std::lock_guard lock(mutex_);
    return expiries_.size();
}

// The caller must hold `mutex_`; locking it again here would deadlock.
void RecentChecks::DropExpired(Clock::time_point now) {
    std::erase_if(expiries_, [&](const auto& entry) { return entry.second <= now; });
}

}  // namespace server
