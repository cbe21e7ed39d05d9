// hopvault-server: the game's account and cloud-save backend.
#include "server/AccountService.h"
#include "server/HttpsServer.h"
#include "server/Router.h"
#include "server/SelfSignedCertificate.h"
#include "server/ServerOptions.h"

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <iostream>
#include <thread>

using namespace server;

namespace {

// SIGTERM and SIGINT are taken by one thread with sigwait, which stops the
// server from an ordinary thread instead of inside a signal handler.
sigset_t StopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

// Every connection is a file descriptor: take all the system allows.
void RaiseFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

int Run(const ServerOptions& options) {
    RaiseFileLimit();
    if (!options.plain && options.tlsCert.empty() && EnsureSelfSignedPair(options.CertFile(), options.KeyFile(), options.host))
        std::cout << "hopvault-server: made a self-signed certificate " << options.CertFile() << std::endl;
    auto storage = OpenStorage(options.DatabaseUrl());
    // Before the hasher, so a background refresh still running as the
    // hasher's threads are joined finds it alive.
    RecentChecks recent(std::chrono::seconds(options.recheckSeconds));
    PasswordHasher hasher(options.hashCost, options.hashParallel, options.hashWaiting);
    RateLimiter limiter(options.ratePerMinute, options.rateBurst);
    AccountService service(*storage, hasher, recent, limiter, options.keepSaves);
    Router router(options.accessDir, service, *storage);
    HttpsServer https(options, router, std::cerr);
    std::string error;
    if (!https.Bind(error)) {
        std::cerr << "hopvault-server: " << error << std::endl;
        return 1;
    }
    if (options.hashCost == HashCost::Minimum)
        std::cerr << "hopvault-server: warning: --hash-cost min is for tests only" << std::endl;
    // A PostgreSQL URL may hold a password: only its kind is shown.
    std::string url = options.DatabaseUrl();
    std::string shown = url.starts_with("sqlite:") ? url : "postgresql";
    std::cout << "hopvault-server: listening on " << (options.plain ? "http" : "https") << "://" << options.host
              << ":" << https.Port() << "/"
              << " (database " << shown << ", schema version " << storage->SchemaVersion();
    if (!options.plain) std::cout << ", certificate " << options.CertFile();
    if (!options.configFile.empty()) std::cout << ", settings " << options.configFile;
    std::cout << ")" << std::endl;

    sigset_t signals = StopSignals();
    std::thread waiter([&] {
        int sig = 0;
        sigwait(&signals, &sig);
        if (sig == SIGTERM || sig == SIGINT) https.Stop();
    });
    bool served = https.Serve();
    pthread_kill(waiter.native_handle(), SIGTERM);  // wakes the waiter when serving ended on its own
    waiter.join();
    std::cout << "hopvault-server: stopped" << std::endl;
    return served ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "hopvault-server: " << error << "\n(hopvault-server --help lists the options)" << std::endl;
        return 2;
    }
    if (options->help) {
        std::cout << ServerUsage();
        return 0;
    }
    // Before any thread starts, so every thread inherits the mask.
    sigset_t signals = StopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    signal(SIGPIPE, SIG_IGN);
    try {
        return Run(*options);
    } catch (const std::exception& e) {
        std::cerr << "hopvault-server: " << e.what() << std::endl;
        return 1;
    }
}
