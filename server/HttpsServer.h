// The HTTPS front of the backend: routes the four scripts under the access
// directory to the account service, refuses what is not a proper form post,
// and writes one log line per request (never a body, a password or a name).
#pragma once

#include "server/AccountService.h"
#include "server/ServerOptions.h"

#include <memory>
#include <ostream>

namespace httplib {
class SSLServer;
}

namespace server {

class HttpsServer {
public:
    HttpsServer(const ServerOptions& options, AccountService& service, std::ostream& log);
    ~HttpsServer();

    // Binds the listen address; false (with the reason in `error`) when it cannot.
    bool Bind(std::string& error);
    int Port() const { return port_; }
    // Serves until Stop(); returns false when serving failed.
    bool Serve();
    // Safe from any thread.
    void Stop();

private:
    void Route();
    std::string Handle(const std::string& script, const std::string& contentType, const std::string& body,
                       const std::string& address, int& status, int& retryAfter);

    const ServerOptions& options_;
    AccountService& service_;
    std::ostream& log_;
    std::unique_ptr<httplib::SSLServer> http_;
    int port_ = 0;
};

}  // namespace server
