// A certificate and key for a server that was given none: made once on the
// first start (EC P-256, valid for localhost, 127.0.0.1, ::1 and the listen
// host), kept beside the database and reused afterwards, so the game can be
// pointed at the certificate file as its CA (--backend-ca).
#pragma once

#include <filesystem>
#include <string>

namespace server {

// Creates `certFile` and `keyFile` (the key readable by the owner only)
// unless both exist. Throws std::runtime_error with a clear message.
// Returns true when it made a new pair.
bool EnsureSelfSignedPair(const std::filesystem::path& certFile, const std::filesystem::path& keyFile,
                          const std::string& listenHost);

}  // namespace server
