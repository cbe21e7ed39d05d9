#include "hazards/HomingMissile.h"

#include "engine/Statics.h"

namespace hazards {

bool HomingMissile::doShake = false;

namespace {
engine::StaticsRegistration statics("HomingMissile", [](engine::FieldVisitor& v) { v.Field("doShake", HomingMissile::doShake); });
}

}  // namespace hazards
