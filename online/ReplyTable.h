// How the game reads the backend's replies: one table per script, its rows
// tried in order, the first whose phrase the body holds deciding the
// sentence shown and what else happens.
//
// Only a completed 200 reply is read for phrases. A transport failure, a
// time-out or a status of 400 or more is the connection error whatever the
// body says. Anything else (an empty or unknown body, a 204, a redirect, a
// 2xx other than 200) matches no row and shows "Error: Please try again.",
// so the waiting sentence never stays on the label.
#pragma once

#include "engine/http.h"

#include <string_view>

namespace online {

enum class ReplyEffect {
    None,
    LoggedIn,  // keep the name and password of the login
    Loaded,    // check the body's progress whole, write it and restart the menu
};

struct ReplyDecision {
    const char* sentence;
    bool success;  // green, or the warning colour
    ReplyEffect effect;
};

// `script` is "register.php", "login.php", "save.php" or "load.php".
ReplyDecision DecideReply(std::string_view script, const engine::HttpResponse& response);

}  // namespace online
