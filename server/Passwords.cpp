/*
 * Runs password hashing on a fixed set of threads fed by one queue, and keeps a bounded table of
 * keyed tags for passwords that passed lately. A foreground call queues its job and blocks until a
 * thread has run it; a background one returns at once and reports through its callback. The two
 * classes do not call each other: the caller answers a refresh that Find asks for with Remember or
 * RefreshNotStarted, and until then the entry does not ask again.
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

PasswordHasher::PasswordHasher(HashCost cost, int parallel, int maxWaiting)
    : maxWaiting_(static_cast<size_t>(std::max(1, maxWaiting))) {
    InitSodium();
    if (cost == HashCost::Interactive) {
        ops_ = crypto_pwhash_OPSLIMIT_INTERACTIVE;
        mem_ = crypto_pwhash_MEMLIMIT_INTERACTIVE;
    } else {
        ops_ = crypto_pwhash_OPSLIMIT_MIN;
        mem_ = crypto_pwhash_MEMLIMIT_MIN;
    }
    // The threads start once the cost is set, because Hash below is itself a job for them. A
    // `parallel` of 0 still gives one thread, and 100 gives 64.
    for (int i = 0; i < std::max(1, std::min(parallel, 64)); ++i) threads_.emplace_back([this] { Work(); });
    unsigned char random[16];
    randombytes_buf(random, sizeof random);
    char hex[sizeof random * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, random, sizeof random);
    auto dummy = Hash(hex);
    if (!dummy) throw std::runtime_error("not enough memory for password hashing");
    dummyHash_ = *dummy;
}

PasswordHasher::~PasswordHasher() {
    {
        // Set under the mutex, or a thread that has just found nothing to do could fall asleep
        // after the notify and the join would hang.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void PasswordHasher::Work() {
    while (true) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            // The queue is drained before a thread leaves, so callers blocked in RunAndWait at
            // shutdown still get their result.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
        std::lock_guard lock(mutex_);
        --pending_;
    }
}

// Background checks only take a place nobody is waiting for: they may use
// the pool's idle threads, never make a request wait.
bool PasswordHasher::Enqueue(std::function<void()> job, bool background) {
    {
        std::lock_guard lock(mutex_);
        // Running jobs count too: with 4 threads and a `maxWaiting` of 64, 4 running and 60 queued
        // jobs fill the pool, while 4 running ones already shut out background work.
        size_t room = background ? threads_.size() : maxWaiting_;
        if (stopping_ || pending_ >= room) return false;
        ++pending_;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

bool PasswordHasher::RunAndWait(std::function<void()> job) {
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    bool queued = Enqueue(
        [&] {
            job();
            // Signalled under the lock, as the waiting caller owns the condition variable and may
            // destroy it as soon as it sees `done`.
            std::lock_guard lock(doneMutex);
            done = true;
            doneSignal.notify_one();
        },
        false);
    if (!queued) return false;
    std::unique_lock lock(doneMutex);
    doneSignal.wait(lock, [&] { return done; });
    return true;
}

std::optional<std::string> PasswordHasher::Hash(const std::string& password) {
    char out[crypto_pwhash_STRBYTES];
    int rc = -1;
    if (!RunAndWait([&] { rc = crypto_pwhash_str(out, password.data(), password.size(), ops_, mem_); })) return {};
    if (rc != 0) return std::nullopt;
    return std::string(out);
}

PasswordHasher::Verdict PasswordHasher::Check(const std::string& storedHash, const std::string& password) {
    int rc = -1;
    if (!RunAndWait([&] { rc = crypto_pwhash_str_verify(storedHash.c_str(), password.data(), password.size()); }))
        return Verdict::Busy;
    return rc == 0 ? Verdict::Match : Verdict::Mismatch;
}

PasswordHasher::Verdict PasswordHasher::CheckDummy(const std::string& password) {
    Verdict v = Check(dummyHash_, password);
    // Busy passes through so that, under load, an unknown name gets the same verdict as a known
    // one.
    return v == Verdict::Busy ? v : Verdict::Mismatch;
}

bool PasswordHasher::CheckInBackground(std::string storedHash, std::string password, std::function<void(bool)> done) {
    return Enqueue(
        [storedHash = std::move(storedHash), password = std::move(password), done = std::move(done)] {
            // `done` runs on a hashing thread, so it must not throw or call Hash or Check: with
            // one thread, it would wait for itself.
            done(crypto_pwhash_str_verify(storedHash.c_str(), password.data(), password.size()) == 0);
        },
        true);
}

RecentChecks::RecentChecks(std::chrono::seconds lifetime, size_t capacity)
    : lifetime_(lifetime), capacity_(capacity), spread_(randombytes_random()) {
    InitSodium();
    crypto_generichash_keygen(key_);
}

std::string RecentChecks::Tag(const std::string& nameKey, const std::string& storedHash,
                              const std::string& password) const {
    // Lengths first, so no two different triples run together into one input.
    crypto_generichash_state state;
    crypto_generichash_init(&state, key_, sizeof key_, 32);
    for (const std::string* part : {&nameKey, &storedHash, &password}) {
        // ("ab", "c") goes in as 2 ab 1 c and ("a", "bc") as 1 a 2 bc; the bare bytes would be abc
        // both times.
        uint64_t length = part->size();
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(&length), sizeof length);
        crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(part->data()), part->size());
    }
    std::string tag(32, '\0');
    crypto_generichash_final(&state, reinterpret_cast<unsigned char*>(tag.data()), tag.size());
    return tag;
}

RecentChecks::Look RecentChecks::Find(const std::string& nameKey, const std::string& storedHash,
                                      const std::string& password, Clock::time_point now) {
    if (lifetime_.count() <= 0) return {};
    std::string tag = Tag(nameKey, storedHash, password);
    std::lock_guard lock(mutex_);
    auto it = entries_.find(tag);
    if (it == entries_.end()) return {};
    Entry& entry = it->second;
    if (entry.expires <= now) {
        entries_.erase(it);
        return {};
    }
    bool refresh = entry.refreshAt <= now && !entry.refreshing;
    // Marked under the same lock as the test, so of several requests arriving together one is told
    // to refresh.
    if (refresh) entry.refreshing = true;
    return {true, refresh};
}

void RecentChecks::Remember(const std::string& nameKey, const std::string& storedHash, const std::string& password,
                            Clock::time_point now) {
    if (lifetime_.count() <= 0) return;
    std::string tag = Tag(nameKey, storedHash, password);
    std::lock_guard lock(mutex_);
    if (entries_.size() >= capacity_) DropExpired(now);
    if (entries_.size() >= capacity_) entries_.clear();  // a flood: start over rather than grow
    auto life = std::chrono::duration_cast<Clock::duration>(lifetime_);
    // With a lifetime of 600 s the draw is 0 to 150 s, so the entry expires 450 to 600 s from now
    // and asks for a refresh 150 s before that. The generator is shared, hence drawn under the
    // lock.
    auto spread = std::uniform_int_distribution<Clock::rep>(0, life.count() / 4)(spread_);
    auto expires = now + life - Clock::duration(spread);
    entries_[tag] = Entry{expires - life / 4, expires, false};
}

void RecentChecks::RefreshNotStarted(const std::string& nameKey, const std::string& storedHash,
                                     const std::string& password) {
    if (lifetime_.count() <= 0) return;
    std::string tag = Tag(nameKey, storedHash, password);
    std::lock_guard lock(mutex_);
    if (auto it = entries_.find(tag); it != entries_.end()) it->second.refreshing = false;
}

size_t RecentChecks::Size() {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

// Needs mutex_ held by the caller; taking it here would deadlock Remember.
void RecentChecks::DropExpired(Clock::time_point now) {
    std::erase_if(entries_, [&](const auto& entry) { return entry.second.expires <= now; });
}

}  // namespace server
