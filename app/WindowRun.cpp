#include "app/Runtime.h"

#include <ostream>

namespace app {

int RunWindow(const Options&, std::ostream&, std::ostream& err) {
    err << "hopvault: the window arrives with the renderer; run with --headless for now\n";
    return kExitUsage;
}

}  // namespace app
