// Connects the game to its backend: the base URL and the CA file from the
// command line (--backend, --backend-ca) or the environment
// (HOPVAULT_BACKEND, HOPVAULT_BACKEND_CA), and the HTTP service that fits
// the run. A window run always talks to the network (libcurl); a headless
// run does only when a backend is named, and otherwise answers every
// request as "no network" (the recording service), so tests never reach out.
#pragma once

#include "app/CommandLine.h"

namespace app {

// Throws UsageError for a backend that is not https or a CA file that cannot be read.
void InstallBackend(const Options& o, bool window);

}  // namespace app
