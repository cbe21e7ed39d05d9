// What the server answers to one HTTP request, apart from the network: the
// four scripts under the access directory go to the account service, the
// health check asks the database, and what is not a proper form post to a
// script is refused with its status.
#pragma once

#include "server/AccountService.h"
#include "server/Storage.h"

#include <string>
#include <string_view>

namespace server {

struct HttpAnswer {
    int status = 200;
    std::string body;
    int retryAfterSeconds = 0;
    std::string script = "-";  // for the request log
    std::string outcome;       // for the request log
};

class Router {
public:
    Router(std::string accessDir, AccountService& service, Storage& storage);

    HttpAnswer Answer(std::string_view method, std::string_view target, std::string_view contentType,
                      const std::string& body, const std::string& address);

private:
    HttpAnswer Script(std::string_view script, std::string_view contentType, const std::string& body,
                      const std::string& address);
    HttpAnswer Health();

    std::string accessDir_;
    AccountService& service_;
    Storage& storage_;
};

// The short text sent with a status the protocol does not define.
const char* StatusText(int status);

}  // namespace server
