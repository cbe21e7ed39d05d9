/*
 * Keeps a list of named hooks for each turn in one table shared by the whole process; AddHook
 * fills it and RunHooks walks it.
 */
#include "level/LevelHooks.h"

#include <map>
#include <utility>
#include <vector>

namespace level {

namespace {

struct Registered {
    std::string part;
    Hook hook;
};

std::map<Turn, std::vector<Registered>>& Hooks() {
    static std::map<Turn, std::vector<Registered>> hooks;
    return hooks;
}

}  // namespace

void AddHook(Turn turn, const std::string& part, Hook hook) {
    auto& list = Hooks()[turn];
    for (auto& r : list)
        if (r.part == part) {
            // Replacing in place keeps the part's position in the running order.
            r.hook = std::move(hook);
            return;
        }
    list.push_back({part, std::move(hook)});
}

void RunHooks(Turn turn, engine::Scene* scene) {
    auto found = Hooks().find(turn);
    if (found == Hooks().end()) return;
    for (auto& r : found->second)
        if (r.hook) r.hook(scene);
}

}  // namespace level
