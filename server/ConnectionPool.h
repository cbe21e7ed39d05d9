// A small pool of database connections shared by the server's worker
// threads: a thread borrows one for a request and gives it back, and a
// connection that failed is dropped instead of returned.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace server {

template <class Connection>
class ConnectionPool {
public:
    explicit ConnectionPool(std::function<std::unique_ptr<Connection>()> open) : open_(std::move(open)) {}

    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<Connection> c, bool reused)
            : pool_(pool), c_(std::move(c)), reused_(reused) {}
        Lease(const Lease&) = delete;
        ~Lease() {
            if (c_ && !broken_) pool_.Return(std::move(c_));
        }
        Connection& operator*() { return *c_; }
        Connection* operator->() { return c_.get(); }
        void MarkBroken() { broken_ = true; }
        // Taken from the pool, rather than opened for this lease.
        bool Reused() const { return reused_; }

    private:
        ConnectionPool& pool_;
        std::unique_ptr<Connection> c_;
        bool reused_;
        bool broken_ = false;
    };

    Lease Borrow() {
        {
            std::lock_guard lock(mutex_);
            if (!idle_.empty()) {
                auto c = std::move(idle_.back());
                idle_.pop_back();
                return Lease(*this, std::move(c), true);
            }
        }
        return Lease(*this, open_(), false);
    }

    // Closes every idle connection: once one was found dead, the others
    // opened at the same time most likely are too.
    void DropIdle() {
        std::vector<std::unique_ptr<Connection>> dropped;
        std::lock_guard lock(mutex_);
        dropped.swap(idle_);
    }

private:
    void Return(std::unique_ptr<Connection> c) {
        std::lock_guard lock(mutex_);
        idle_.push_back(std::move(c));
    }

    std::function<std::unique_ptr<Connection>()> open_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace server
