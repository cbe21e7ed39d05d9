/*
 * Runs a server as a child process, with its stdout on a pipe and its stderr appended to a log
 * file, and learns the port by reading that pipe. The constructor blocks until the port is seen,
 * the pipe ends or the time is up, so callers check Started() first. A pid_ above 0 means a child
 * not yet reaped; without one, Signal and Wait leave at once, so a test may stop the server itself
 * before the destructor runs.
 */
#include "support/ServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace testing_support {

ServerProcess::ServerProcess(const std::string& binary, const std::string& dataDir, std::vector<std::string> args)
    : dataDir_(dataDir), certFile_(dataDir + "/tls-cert.pem"), logFile_(dataDir + "/requests.log") {
    std::filesystem::create_directories(dataDir);
    // A server killed on purpose must not take the test with it when a
    // request is still being written to it.
    signal(SIGPIPE, SIG_IGN);
    int out[2];
    if (pipe(out) != 0) return;
    std::vector<std::string> argv = {binary, "--listen", "127.0.0.1:0", "--data-dir", dataDir};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], 1);
        int log = open(logFile_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        dup2(log, 2);
        close(out[0]);
        std::vector<char*> cargv;
        for (auto& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        execv(binary.c_str(), cargv.data());
        // Reached only when execv fails; _exit skips the exit handlers and stream buffers copied
        // from the test process.
        _exit(127);
    }
    // With the parent's write end closed, read returns 0 once the child is gone.
    close(out[1]);
    // Reads stdout until the listening line, for at most 20 seconds.
    std::regex listening(R"(listening on https?://127\.0\.0\.1:(\d+)/)");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        // Waiting in slices of 200 ms lets the deadline be checked while the server is silent.
        if (poll(&p, 1, 200) <= 0) continue;
        char buffer[512];
        ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        // The line may come in pieces, so the whole text is searched each time; the slash after
        // the digits keeps a half-read port from matching.
        output_.append(buffer, n);
        std::smatch m;
        if (std::regex_search(output_, m, listening)) {
            port_ = std::stoi(m[1]);
            break;
        }
    }
    // The rest is read when the process ends; the pipe stays open meanwhile.
    outFd_ = out[0];
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) {
        Signal(SIGTERM);
        Wait();
    }
}

std::string ServerProcess::Log() const {
    std::ifstream in(logFile_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void ServerProcess::Signal(int sig) {
    if (pid_ > 0) kill(pid_, sig);
}

int ServerProcess::Wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    // A second Wait now returns -1, and the destructor cannot signal a pid the system has reused.
    pid_ = -1;
    char buffer[512];
    for (ssize_t n; (n = read(outFd_, buffer, sizeof buffer)) > 0;) output_.append(buffer, n);
    close(outFd_);
    outFd_ = -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A death by SIGTERM (15) gives 143.
    return 128 + WTERMSIG(status);
}

}  // namespace testing_support
