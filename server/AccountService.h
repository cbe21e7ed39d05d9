// What the four scripts do, apart from HTTP: register, log in, save and load.
//
// Every outcome the game understands is a 200 reply whose body holds the
// phrase the game looks for ("successfully registered", "Username already
// taken", "Login success", "Wrong password", "Username not found",
// "successfully", "Error"); a refused registration names the rule it broke
// in the game's own sentence (online/ReplyTable.cpp reads them). Only faults
// outside the protocol get another status: too many attempts (429) and a
// database failure (500), which the game reports as a connection error.
#pragma once

#include "server/FormParser.h"
#include "server/Passwords.h"
#include "server/RateLimiter.h"
#include "server/Storage.h"

#include <string>
#include <string_view>

namespace server {

struct Reply {
    int status = 200;
    std::string body;
    std::string outcome;  // one word for the request log
    int retryAfterSeconds = 0;
};

// Names are unique without regard to letter case: this folds a name (in
// NFC, online/AccountNames.h) to the key that is compared (Unicode simple
// lower case).
std::string NameKey(const std::string& name);

// The client reads this name as "not logged in", so nobody may have it.
inline constexpr const char* kReservedName = "player";

class AccountService {
public:
    AccountService(Storage& storage, PasswordHasher& hasher, RecentChecks& recent, RateLimiter& limiter, int keepSaves);

    // `script` is "register", "login", "save" or "load".
    Reply Handle(std::string_view script, const Form& form, const std::string& address);

private:
    Reply Register(const Form& form, const std::string& address);
    Reply Create(const std::string& name, const std::string& password);
    Reply Login(const Form& form, const std::string& address);
    Reply Save(const Form& form, const std::string& address);
    Reply Load(const Form& form, const std::string& address);

    struct Check {
        std::optional<Account> account;  // set when name and password match
        std::optional<Reply> refusal;    // set otherwise
    };
    // Checks name and password as login does; `costly` tells whether a full
    // Argon2id check may be spent (the rate limit says).
    Check CheckPassword(const std::string& name, const std::string& password, const std::string& address,
                        bool alwaysCostly);

    void RefreshAhead(const std::string& key, const std::string& hash, const std::string& password);

    Storage& storage_;
    PasswordHasher& hasher_;
    RecentChecks& recent_;
    RateLimiter& limiter_;
    int keepSaves_;
};

}  // namespace server
