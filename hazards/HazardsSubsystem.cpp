#include "hazards/HazardsSubsystem.h"

#include "engine/core.h"
#include "hazards/HazardTemplates.h"
#include "hazards/HomingMissile.h"
#include "level/LevelFile.h"

namespace hazards {

namespace {

// Homing missiles live under the level's "Traps" object, where the level
// controller finds them to record and rebuild them.
engine::Object* PlaceHomingMissile(const char* kind, engine::Scene& s, const level::PlacedObject& placed) {
    engine::Object* traps = s.Find("Traps");
    // The angle's sign is flipped because placed objects turn the opposite way from scene objects:
    // a placed 30 becomes -30.
    engine::Object* o = s.Instantiate(engine::Templates::Get(kind), {placed.center.x, placed.center.y, 0},
                                      {0, 0, float(-placed.object.rotation)}, traps);
    // An unnamed missile takes its kind as its name.
    if (o) o->SetName(placed.object.name.empty() ? std::string(kind) : placed.object.name);
    return o;
}

}  // namespace

void RegisterSubsystem(engine::SubsystemSetup&) {
    engine::Statics::Register("HomingMissile", HomingMissile::ListStatics);
    RegisterHazardTemplates();
    for (const char* kind : kHomingMissiles)
        level::RegisterLevelObjectKind(kind, [kind](engine::Scene& s, const level::PlacedObject& placed) {
            return PlaceHomingMissile(kind, s, placed);
        });
}

}  // namespace hazards
