// A throwaway PostgreSQL server for tests: Debian's postgresql binaries in a
// temporary folder, reached only through a Unix socket there, removed again
// when the test process ends. As root (CI and this machine) the server runs
// as the postgres user, since initdb refuses root.
// When it cannot start, Available() is false and Why() says what failed, so
// a test can skip with a clear message.
#pragma once

#include <string>

namespace testing_support {

class PostgresScratch {
public:
    // The one server of this test process, started on first use.
    static PostgresScratch& Shared();

    bool Available() const { return !url_.empty(); }
    const std::string& Why() const { return why_; }
    // A new, empty database on the server; its connection URL.
    std::string NewDatabase();
    // Stops the server (closing every connection to it) and starts it again;
    // "" when it worked, else what failed.
    std::string Restart();

    PostgresScratch(const PostgresScratch&) = delete;
    ~PostgresScratch();

private:
    PostgresScratch();
    bool Start();
    std::string Run(const std::string& command) const;  // "" when it succeeded, else its log
    void WatchForTheEnd();

    std::string dir_, bin_, url_, why_, asUser_, startOptions_;
    int databases_ = 0;
    bool ownServer_ = false;
    int watchdogPipe_ = -1;
    int watchdog_ = -1;
};

}  // namespace testing_support
