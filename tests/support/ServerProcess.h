// A hopvault-server process for tests: started on a free loopback port with
// a fresh data folder, its stdout read until it says where it listens, its
// request log kept in a file. Stopped with SIGTERM when it goes out of scope.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace testing_support {

class ServerProcess {
public:
    // `args` come after the listen address and data folder the helper picks.
    ServerProcess(const std::string& binary, const std::string& dataDir, std::vector<std::string> args);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;

    bool Started() const { return port_ > 0; }
    int Port() const { return port_; }
    std::string BaseUrl() const { return "https://127.0.0.1:" + std::to_string(port_); }
    const std::string& CertFile() const { return certFile_; }
    // What it printed on stdout and its request log so far.
    std::string Output() const { return output_; }
    std::string Log() const;

    void Signal(int sig);
    // Waits for the process to end; its exit code, or 128 + signal.
    int Wait();

private:
    pid_t pid_ = -1;
    int outFd_ = -1;
    int port_ = 0;
    std::string dataDir_, certFile_, output_, logFile_;
};

}  // namespace testing_support
