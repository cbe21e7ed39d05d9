// Static fields of classes: one value for the whole running game, kept
// across scene loads. Classes list theirs here so snapshots show them.
#pragma once

#include "engine/core/Fields.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Statics {
public:
    using Lister = std::function<void(FieldVisitor&)>;
    static void Register(const std::string& className, Lister lister);
    static void VisitAll(const std::function<void(const std::string&, const Lister&)>& f);
};

// Registers at program start: `static StaticsRegistration reg("GameManager", [](FieldVisitor& v){...});`
struct StaticsRegistration {
    StaticsRegistration(const std::string& className, Statics::Lister lister) {
        Statics::Register(className, std::move(lister));
    }
};

}  // namespace engine
