#include "enemies/EnemiesSubsystem.h"

#include "enemies/BossArenaScene.h"
#include "enemies/BossArenaTemplates.h"
#include "enemies/BossGiant.h"
#include "enemies/BossTemplates.h"
#include "enemies/BossZombie.h"
#include "enemies/EnemyTemplates.h"
#include "engine/core.h"

namespace enemies {

void RegisterSubsystem(engine::SubsystemSetup& setup) {
    engine::Statics::Register("BossGiant", BossGiant::ListStatics);
    engine::Statics::Register("BossZombie", BossZombie::ListStatics);
    RegisterEnemyTemplates();
    RegisterBossTemplates();
    RegisterBossArenaTemplates();
    RegisterBossArenaScene(setup);
}

}  // namespace enemies
