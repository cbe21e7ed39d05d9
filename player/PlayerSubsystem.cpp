#include "player/PlayerSubsystem.h"

#include "engine/core.h"
#include "player/BulletController.h"
#include "player/Characters.h"
#include "player/Collectibles.h"
#include "player/PickupTemplates.h"
#include "player/WeaponTemplates.h"

namespace player {

void RegisterSubsystem(engine::SubsystemSetup&) {
    engine::Statics::Register("KeyController", KeyController::ListStatics);
    engine::Statics::Register("ChestController", ChestController::ListStatics);
    RegisterCharacterTemplates();
    RegisterPickupTemplates();
    RegisterBulletTemplate();
    RegisterWeaponTemplates();
}

}  // namespace player
