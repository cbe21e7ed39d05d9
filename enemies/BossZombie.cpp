#include "enemies/BossZombie.h"

#include "engine/Fields.h"
#include "engine/Object.h"

namespace enemies {

engine::Ref<engine::Object> BossZombie::keyGeneratedZombie;

void BossZombie::ListStatics(engine::FieldVisitor& v) { v.Field("keyGeneratedZombie", keyGeneratedZombie); }

}  // namespace enemies
