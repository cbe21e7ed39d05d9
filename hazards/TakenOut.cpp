/*
 * Adds objects to a shared list without doubling them, and leaves the removal of effects to the
 * scene's timed destroy.
 */
#include "hazards/TakenOut.h"

#include "engine/core.h"
#include "level/GameManager.h"

#include <algorithm>

namespace hazards {

void ListAsTakenOut(engine::Object& o) {
    auto& list = level::GameManager::enemiesToInstantiate;
    // Entries are compared by the object they point to, not by name or position.
    if (std::none_of(list.begin(), list.end(), [&](const engine::Ref<engine::Object>& r) { return r.get() == &o; }))
        list.emplace_back(&o);
}

void ShowEffect(engine::Scene& s, const engine::Template& effect, engine::Vec3 at, engine::Vec3 rotation,
                double seconds) {
    if (engine::Object* fx = s.Instantiate(effect, at, rotation)) {
        fx->SetPosition(at);
        s.Destroy(fx, seconds);
    }
}

}  // namespace hazards
