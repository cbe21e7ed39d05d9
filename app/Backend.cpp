/*
 * Settles the backend's URL and CA file, checks both, and only then sets the base URL and installs
 * the HTTP service, so a refused setting changes nothing.
 */
#include "app/Backend.h"

#include "engine/http.h"
#include "online/BackendSettings.h"

#include <cstdlib>
#include <fstream>

namespace app {

namespace {

// An empty option counts as not given and falls through to the environment; an unset variable
// gives an empty text.
std::string Setting(const std::string& given, const char* variable) {
    if (!given.empty()) return given;
    const char* env = std::getenv(variable);
    return env ? env : "";
}

}  // namespace

void InstallBackend(const Options& o, bool window) {
    std::string url = Setting(o.backend, "HOPVAULT_BACKEND");
    std::string ca = Setting(o.backendCa, "HOPVAULT_BACKEND_CA");
    if (!url.empty() && (url.rfind("https://", 0) != 0 || url.size() <= 8))
        throw UsageError("the backend must be an https:// URL, got \"" + url + "\"");
    if (!ca.empty() && !std::ifstream(ca)) throw UsageError("--backend-ca: cannot read \"" + ca + "\"");
    online::SetBackendBaseUrl(url.empty() ? online::kPlaceholderBackend : url);
    if (window || !url.empty()) engine::http::Install(engine::http::CurlService(ca));
    else engine::http::InstallRecording();
}

}  // namespace app
