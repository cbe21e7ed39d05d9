/*
 * Keeps the game's templates in one map by name and hands them out by value. Copies share one
 * builder, so registering a name again leaves copies already taken on the old builder.
 */
#include "engine/core/Template.h"

#include <vector>

namespace engine {

Template::Template(std::string name, Builder builder)
    : name_(std::move(name)), builder_(std::make_shared<Builder>(std::move(builder))) {}

// Made on first use, so a registration may run during static initialisation.
static std::map<std::string, Template>& Registry() {
    static std::map<std::string, Template> registry;
    return registry;
}

void Templates::Register(const std::string& name, Template::Builder builder) {
    Registry()[name] = Template(name, std::move(builder));
}

Template Templates::Get(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? Template{} : it->second;
}

bool Templates::Has(const std::string& name) { return Registry().count(name) > 0; }

std::vector<std::string> Templates::Names() {
    std::vector<std::string> out;
    for (auto& [name, t] : Registry()) out.push_back(name);
    return out;
}

}  // namespace engine
