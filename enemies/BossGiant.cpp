#include "enemies/BossGiant.h"

#include "engine/Fields.h"
#include "engine/Object.h"

namespace enemies {

bool BossGiant::bossIsPatrolling = true;
bool BossGiant::bossIsAttacking = false;
engine::Ref<engine::Object> BossGiant::keyGeneratedBoss;

void BossGiant::ListStatics(engine::FieldVisitor& v) {
    v.Field("bossIsPatrolling", bossIsPatrolling);
    v.Field("bossIsAttacking", bossIsAttacking);
    v.Field("keyGeneratedBoss", keyGeneratedBoss);
}

void BossGiant::Calm() {
    bossIsAttacking = false;
    bossIsPatrolling = true;
}

void BossGiant::Alarm() {
    bossIsAttacking = true;
    bossIsPatrolling = false;
}

}  // namespace enemies
