// Where the game's backend is: the base URL (https, host and access
// directory) that the script names are added to. Set by the program from
// --backend or HOPVAULT_BACKEND; until a release names its own host the
// default is a placeholder under the reserved .invalid domain, which never
// resolves, so an unconfigured game reports a connection error and sends
// nothing anywhere.
#pragma once

#include <string>

namespace online {

inline constexpr const char* kPlaceholderBackend = "https://backend.hopvault.invalid/!Rk2wQ~t8vNb";

const std::string& BackendBaseUrl();
void SetBackendBaseUrl(std::string url);  // a trailing '/' is dropped

// The URL of one script: base + "/Backends/HopVault/" + script.
std::string BackendScriptUrl(const std::string& script);

}  // namespace online
