/*
 * Spreads the plays of one route over forked child processes that talk to this one through pipes.
 * The constructor gives each worker a request pipe and a reply pipe, and the child stays in Serve
 * until its request pipe closes. Play sends the presses of the attempts round robin, then collects
 * the replies by the same rule, so each outcome lands at its attempt's index. Settings and hints
 * never travel, as each child has its copy from the fork. Nothing in a message names its fields,
 * so writer and reader must keep the same order and types.
 */
#include "tools/replaybot/PlayPool.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace replaybot {

namespace {

// What a worker's reply holds: an outcome, or the message of what went wrong.
constexpr uint8_t kPlayed = 0, kHintError = 1, kOtherError = 2;

// Messages on the pipes: a length, then the fields one after another.
class Message {
public:
    template <class T>
    void Put(const T& v) {
        // Raw bytes mean the same at both ends because a worker is a fork of this program. A
        // string or vector must not go this way: its bytes hold pointers that lead nowhere in the
        // other process.
        static_assert(std::is_trivially_copyable_v<T>);
        const char* p = reinterpret_cast<const char*>(&v);
        bytes_.append(p, sizeof v);
    }
    void PutText(const std::string& s) {
        Put<uint32_t>(static_cast<uint32_t>(s.size()));
        bytes_ += s;
    }
    template <class T>
    T Get() {
        T v{};
        if (at_ + sizeof v > bytes_.size()) throw std::runtime_error("a play worker sent a short message");
        // Copied rather than cast, since fields are packed without padding: after the one-byte
        // kind, an int starts at offset 1.
        std::memcpy(&v, bytes_.data() + at_, sizeof v);
        at_ += sizeof v;
        return v;
    }
    std::string GetText() {
        auto n = Get<uint32_t>();
        if (at_ + n > bytes_.size()) throw std::runtime_error("a play worker sent a short message");
        std::string s = bytes_.substr(at_, n);
        at_ += n;
        return s;
    }
    std::string& bytes() { return bytes_; }

private:
    std::string bytes_;
    size_t at_ = 0;
};

bool WriteAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

bool ReadAll(int fd, char* p, size_t n) {
    while (n > 0) {
        ssize_t r = ::read(fd, p, n);
        if (r < 0 && errno == EINTR) continue;
        // A read of 0 means the other end is closed. Serve's loop ends this way, and Play learns
        // from it that a worker is gone.
        if (r <= 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

bool Send(int fd, Message& m) {
    auto n = static_cast<uint32_t>(m.bytes().size());
    return WriteAll(fd, reinterpret_cast<const char*>(&n), sizeof n) && WriteAll(fd, m.bytes().data(), n);
}

// Replaces the bytes but leaves the reading position alone, so each call needs a fresh Message;
// that is why Serve assigns a new one each time round.
bool Receive(int fd, Message& m) {
    uint32_t n = 0;
    if (!ReadAll(fd, reinterpret_cast<char*>(&n), sizeof n)) return false;
    m.bytes().resize(n);
    return ReadAll(fd, m.bytes().data(), n);
}

void PutInts(Message& m, const std::vector<int>& v) {
    m.Put<uint32_t>(static_cast<uint32_t>(v.size()));
    for (int i : v) m.Put(i);
}

std::vector<int> GetInts(Message& m) {
    std::vector<int> v(m.Get<uint32_t>());
    for (int& i : v) i = m.Get<int>();
    return v;
}

void PutOutcome(Message& m, const Outcome& o) {
    m.Put<uint8_t>(o.won);
    m.Put(o.frame);
    m.Put<uint64_t>(o.leg);
    m.Put(o.progress);
    m.Put(o.searchFrom);
    m.Put(o.searchTo);
    m.PutText(o.why);
    m.Put(o.where.x);
    m.Put(o.where.y);
    m.Put(o.keys);
    PutInts(m, o.legStarts);
    PutInts(m, o.legFires);
    // One byte per frame, as vector<bool> has no plain array to copy: true, false, true goes as
    // length 3 and the bytes 1, 0, 1. The zeros survive because the length is sent, not a
    // terminator.
    m.PutText(std::string(o.canJump.begin(), o.canJump.end()));
}

Outcome GetOutcome(Message& m) {
    Outcome o;
    o.won = m.Get<uint8_t>() != 0;
    o.frame = m.Get<int>();
    o.leg = m.Get<uint64_t>();
    o.progress = m.Get<float>();
    o.searchFrom = m.Get<int>();
    o.searchTo = m.Get<int>();
    o.why = m.GetText();
    o.where.x = m.Get<float>();
    o.where.y = m.Get<float>();
    o.keys = m.Get<int>();
    o.legStarts = GetInts(m);
    o.legFires = GetInts(m);
    std::string jumps = m.GetText();
    o.canJump.assign(jumps.begin(), jumps.end());
    return o;
}

}  // namespace

PlayPool::PlayPool(const PlaySettings& settings, const RouteHints& hints, int jobs)
    : settings_(settings), hints_(hints) {
    // A worker that died must show as an error here, not end this process.
    if (jobs > 1) ::signal(SIGPIPE, SIG_IGN);
    // With one job no worker is made, and Play then runs everything here. When a pipe or fork
    // fails, the loop stops and the pool goes on with the workers it has, even none.
    for (int i = 0; i < jobs && jobs > 1; ++i) {
        int request[2], reply[2];
        if (::pipe(request) != 0) break;
        if (::pipe(reply) != 0) {
            ::close(request[0]);
            ::close(request[1]);
            break;
        }
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(request[1]);
            ::close(reply[0]);
            // A copy of an earlier worker's request end left open here would keep that worker from
            // seeing its pipe close, and the destructor would wait for it.
            for (const Worker& w : workers_) {  // the earlier workers' pipes are not this one's
                ::close(w.to);
                ::close(w.from);
            }
            Serve(request[0], reply[1]);
            ::_exit(0);  // nothing of the parent's to tidy up
        }
        ::close(request[0]);
        ::close(reply[1]);
        if (pid < 0) {
            ::close(request[1]);
            ::close(reply[0]);
            break;
        }
        workers_.push_back({pid, request[1], reply[0]});
    }
}

PlayPool::~PlayPool() {
    for (const Worker& w : workers_) {
        ::close(w.to);  // the worker's read ends: it leaves
        ::close(w.from);
    }
    for (const Worker& w : workers_) ::waitpid(w.pid, nullptr, 0);
}

void PlayPool::Serve(int in, int out) const {
    for (Message request; Receive(in, request); request = Message()) {
        Attempt a;
        a.jumps = GetInts(request);
        a.fires = GetInts(request);
        Message reply;
        // An exception cannot cross to the parent, so its kind and text are sent instead and Play
        // throws it again there.
        try {
            Outcome o = PlayRoute(settings_, hints_, a);
            reply.Put<uint8_t>(kPlayed);
            PutOutcome(reply, o);
        } catch (const RouteHintError& e) {
            reply.Put<uint8_t>(kHintError);
            reply.PutText(e.what());
        } catch (const std::exception& e) {
            reply.Put<uint8_t>(kOtherError);
            reply.PutText(e.what());
        }
        if (!Send(out, reply)) return;
    }
}

std::vector<Outcome> PlayPool::Play(const std::vector<Attempt>& attempts) {
    std::vector<Outcome> out(attempts.size());
    if (workers_.empty()) {
        for (size_t i = 0; i < attempts.size(); ++i) out[i] = PlayRoute(settings_, hints_, attempts[i]);
        return out;
    }
    // Attempt i goes to worker i % n; each worker answers in the order it was asked.
    const size_t n = workers_.size();
    for (size_t i = 0; i < attempts.size(); ++i) {
        Message m;
        PutInts(m, attempts[i].jumps);
        PutInts(m, attempts[i].fires);
        if (!Send(workers_[i % n].to, m)) throw std::runtime_error("a play worker stopped");
    }
    uint8_t failed = kPlayed;
    std::string failure;
    // With 3 workers and 7 attempts, worker 0 is read for attempts 0, 3 and 6, worker 1 for 1 and
    // 4, worker 2 for 2 and 5.
    for (size_t w = 0; w < n; ++w)
        for (size_t i = w; i < attempts.size(); i += n) {
            Message m;
            if (!Receive(workers_[w].from, m)) throw std::runtime_error("a play worker stopped");
            auto kind = m.Get<uint8_t>();
            if (kind == kPlayed) {
                out[i] = GetOutcome(m);
            } else {
                // Reading goes on after a failed play, since replies left in the pipes would be
                // taken for those of the next Play. Of several failures, the one read last is
                // thrown.
                failed = kind;
                failure = m.GetText();
            }
        }
    if (failed == kHintError) throw RouteHintError(failure);
    if (failed != kPlayed) throw std::runtime_error(failure);
    return out;
}

}  // namespace replaybot
