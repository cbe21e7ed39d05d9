// The network front of the backend, event-driven on Boost.Beast and
// Boost.Asio: a few network threads carry every connection, so an idle or
// slow one costs a socket and a timer, never a thread. Each stage has its
// time limit (TLS handshake, headers from their first byte, body, the wait
// for the next request on a kept-alive connection, writing a reply), a
// connection serves any number of requests, pipelined ones are answered in
// order, and one address holds a bounded number of connections at once.
// Answers are worked out on a pool of their own (Router, the database and
// password hashing block), then written back by the network thread. One
// log line per request (never a body, a password or a name).
#pragma once

#include "server/ClientAddress.h"
#include "server/Router.h"
#include "server/ServerOptions.h"

#include <memory>
#include <ostream>
#include <string>

namespace server {

class HttpsServer {
public:
    HttpsServer(const ServerOptions& options, Router& router, std::ostream& log);
    ~HttpsServer();

    // Loads the TLS pair and binds the listen address; false (with the
    // reason in `error`) when either fails.
    bool Bind(std::string& error);
    int Port() const;
    // Serves until Stop(); returns false when serving failed.
    bool Serve();
    // Safe from any thread.
    void Stop();

    struct Core;

private:
    std::unique_ptr<Core> core_;
};

}  // namespace server
