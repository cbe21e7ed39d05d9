#include "hazards/HomingMissile.h"

#include "engine/Fields.h"

namespace hazards {

bool HomingMissile::doShake = false;

void HomingMissile::ListStatics(engine::FieldVisitor& v) { v.Field("doShake", doShake); }

}  // namespace hazards
