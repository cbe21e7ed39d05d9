#include "enemies/EnemiesSubsystem.h"

#include "enemies/BossArenaScene.h"
#include "enemies/BossArenaTemplates.h"
#include "enemies/BossGiant.h"
#include "enemies/BossTemplates.h"
#include "enemies/BossZombie.h"
#include "enemies/EnemyTemplates.h"
#include "engine/core.h"
#include "level/LevelHooks.h"

namespace enemies {

void RegisterSubsystem(engine::SubsystemSetup& setup) {
    engine::Statics::Register("BossGiant", BossGiant::ListStatics);
    engine::Statics::Register("BossZombie", BossZombie::ListStatics);
    // The giants calm down after every death and when the level is left.
    level::AddHook(level::Turn::Leave, "enemies", [](engine::Scene*) { BossGiant::Calm(); });
    level::AddHook(level::Turn::GameOver, "enemies", [](engine::Scene*) { BossGiant::Calm(); });
    // A respawn takes back the keys the bosses dropped, collected or not.
    level::AddHook(level::Turn::TakeBack, "enemies", [](engine::Scene* scene) {
        for (auto* key : {&BossGiant::keyGeneratedBoss, &BossZombie::keyGeneratedZombie})
            if (engine::Object* o = key->get()) scene->Destroy(o);
    });
    // The character entering a danger mark alarms the giants.
    level::AddHook(level::Turn::DangerMark, "enemies", [](engine::Scene*) { BossGiant::Alarm(); });
    RegisterEnemyTemplates();
    RegisterBossTemplates();
    RegisterBossArenaTemplates();
    RegisterBossArenaScene(setup);
}

}  // namespace enemies
