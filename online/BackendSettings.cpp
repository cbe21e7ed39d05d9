/*
 * Keeps one base URL for the whole program and builds script URLs from its current value.
 */
#include "online/BackendSettings.h"

namespace online {

namespace {

std::string& Base() {
    static std::string base = kPlaceholderBackend;
    return base;
}

}  // namespace

const std::string& BackendBaseUrl() { return Base(); }

// Strips every trailing slash, so "a//" is stored as "a".
void SetBackendBaseUrl(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    Base() = std::move(url);
}

std::string BackendScriptUrl(const std::string& script) { return Base() + "/Backends/HopVault/" + script; }

}  // namespace online
