/*
 * Maps class names to functions that list their static fields; registering a name again replaces
 * its function, and visits go in name order.
 */
#include "engine/core/Statics.h"

#include <map>

namespace engine {

// Built on first use, so registrations during program start work in whatever order files
// initialise.
static std::map<std::string, Statics::Lister>& Registry() {
    static std::map<std::string, Statics::Lister> r;
    return r;
}

void Statics::Register(const std::string& className, Lister lister) { Registry()[className] = std::move(lister); }

void Statics::VisitAll(const std::function<void(const std::string&, const Lister&)>& f) {
    for (auto& [name, lister] : Registry()) f(name, lister);
}

}  // namespace engine
