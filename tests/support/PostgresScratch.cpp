/*
 * Starts one private PostgreSQL server for the test process, hands out databases on it and makes
 * sure it goes away again. The constructor runs the whole start; url_ is set only once the server
 * is up, so a non-empty url_ marks it as usable, while a failed step leaves its reason in why_.
 * Commands to the PostgreSQL tools go through Run, which reports success as an empty string. After
 * the start, a forked shell holds the duty of cleaning up, and the destructor normally just
 * triggers it and waits.
 */
#include "support/PostgresScratch.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_support {

namespace fs = std::filesystem;

namespace {

// Paths are compared as text, so /16/bin wins over /15/bin. The error code keeps a missing folder
// from throwing; the result is then empty.
std::string NewestBinDir() {
    std::string best;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        fs::path bin = entry.path() / "bin";
        if (fs::exists(bin / "initdb") && bin.string() > best) best = bin.string();
    }
    return best;
}

// The socket folder stands in the URL's query, so /tmp/x becomes %2Ftmp%2Fx. Other characters pass
// unchanged.
std::string Escape(const std::string& path) {
    std::string out;
    for (char c : path) out += c == '/' ? std::string("%2F") : std::string(1, c);
    return out;
}

}  // namespace

PostgresScratch& PostgresScratch::Shared() {
    static PostgresScratch scratch;
    return scratch;
}

PostgresScratch::PostgresScratch() {
    if (!Start()) url_.clear();
}

// Each command overwrites the same log, which is read back only on failure.
std::string PostgresScratch::Run(const std::string& command) const {
    std::string log = dir_ + "/command.log";
    std::string full = asUser_ + command + " >" + log + " 2>&1";
    if (std::system(full.c_str()) == 0) return "";
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return command + ": " + text.str();
}

bool PostgresScratch::Start() {
    bin_ = NewestBinDir();
    if (bin_.empty()) {
        why_ = "no PostgreSQL server binaries under /usr/lib/postgresql (Debian package postgresql)";
        return false;
    }
    char pattern[] = "/tmp/hopvault-pg-XXXXXX";
    if (!mkdtemp(pattern)) {
        why_ = "cannot make a temporary folder";
        return false;
    }
    // mkdtemp has replaced the X characters in place, so pattern now holds the real name.
    dir_ = pattern;
    if (geteuid() == 0) {
        passwd* pg = getpwnam("postgres");
        // mkdtemp gives access to the owner alone, so without the chown the postgres user could
        // not enter the folder.
        if (!pg || chown(dir_.c_str(), pg->pw_uid, pg->pw_gid) != 0) {
            why_ = "running as root, but there is no postgres user to run the server as";
            return false;
        }
        asUser_ = "runuser -u postgres -- ";
    }
    if (std::string failed =
            Run(bin_ + "/initdb -D " + dir_ + "/data -U postgres -A trust --no-sync -E UTF8 --locale=C.UTF-8");
        !failed.empty()) {
        why_ = failed;
        return false;
    }
    // The empty listen_addresses turns TCP off. Restart passes the same options again, which keeps
    // the socket where the URLs expect it.
    startOptions_ = "-k " + dir_ + " -c listen_addresses= -c fsync=off -c max_connections=200";
    if (std::string failed = Run(bin_ + "/pg_ctl -D " + dir_ + "/data -l " + dir_ + "/server.log -w -o \"" +
                                 startOptions_ + "\" start");
        !failed.empty()) {
        why_ = failed;
        return false;
    }
    ownServer_ = true;
    url_ = "postgresql://postgres@/postgres?host=" + Escape(dir_);
    WatchForTheEnd();
    return true;
}

// A test process that crashes or is killed runs no destructor. So a small
// shell waits on a pipe whose only writer is this process; when the process
// ends, however it ends, the pipe closes and the shell stops the server and
// removes its folder.
void PostgresScratch::WatchForTheEnd() {
    int fds[2];
    // Close-on-exec keeps the write end out of the shell and later commands; a copy there would
    // hold the pipe open after this process ends. The copy dup2 makes on stdin lacks the flag and
    // survives.
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    std::string stop =
        asUser_ + bin_ + "/pg_ctl -D " + dir_ + "/data -m immediate -w stop >/dev/null 2>&1; rm -rf " + dir_;
    pid_t child = fork();
    if (child == 0) {
        dup2(fds[0], 0);
        setsid();  // not in the test's process group, so a signal to the group leaves it to clean up
        execl("/bin/sh", "sh", "-c", ("read unused; " + stop).c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[0]);
    watchdogPipe_ = fds[1];
    watchdog_ = child;
}

// A failure here sets why_ but leaves url_, so Available() stays true and the empty result is the
// only sign.
std::string PostgresScratch::NewDatabase() {
    if (!Available()) return "";
    std::string name = "hopvault_test_" + std::to_string(getpid()) + "_" + std::to_string(++databases_);
    std::string failed =
        Run(bin_ + "/psql -q -h " + dir_ + " -U postgres -d postgres -c 'CREATE DATABASE " + name + "'");
    if (!failed.empty()) {
        why_ = failed;
        return "";
    }
    return "postgresql://postgres@/" + name + "?host=" + Escape(dir_);
}

std::string PostgresScratch::Restart() {
    if (!Available()) return why_;
    return Run(bin_ + "/pg_ctl -D " + dir_ + "/data -l " + dir_ + "/server.log -m fast -w -o \"" + startOptions_ +
               "\" restart");
}

PostgresScratch::~PostgresScratch() {
    if (watchdog_ > 0) {
        // Closing must come before waiting, or the shell would never wake. The wait ensures that
        // the cleanup has finished.
        close(watchdogPipe_);  // the watchdog stops the server and removes the folder
        waitpid(watchdog_, nullptr, 0);
        return;
    }
    // Reached when no watchdog was started, for example after a failed start.
    if (ownServer_) Run(bin_ + "/pg_ctl -D " + dir_ + "/data -m immediate -w stop");
    if (!dir_.empty()) {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
}

}  // namespace testing_support
