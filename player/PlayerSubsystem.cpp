/*
 * Registers the player's statics and templates with the engine and hooks into the level's Restore
 * turn, where the key icons are set to match the saved key count.
 */
#include "player/PlayerSubsystem.h"

#include "engine/core.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "level/GameManager.h"
#include "level/LevelHooks.h"
#include "player/BulletController.h"
#include "player/Characters.h"
#include "player/Collectibles.h"
#include "player/PickupTemplates.h"
#include "player/WeaponTemplates.h"

namespace player {

void RegisterSubsystem(engine::SubsystemSetup&) {
    engine::Statics::Register("KeyController", KeyController::ListStatics);
    engine::Statics::Register("ChestController", ChestController::ListStatics);
    // The key icons as the checkpoint saw them: the keys held then shown, the rest hidden.
    level::AddHook(level::Turn::Restore, "player", [](engine::Scene*) {
        for (size_t i = 0; i < KeyController::keysImages.size(); ++i)
            if (auto& icon = KeyController::keysImages[i]) {
                // With oldKeysCounter at 2, icons 0 and 1 get scale 1 and the rest scale 0. Hiding
                // by scale leaves the objects themselves in place.
                float s = static_cast<int32_t>(i) < level::GameManager::oldKeysCounter ? 1.0f : 0.0f;
                icon->object().SetLocalScale({s, s, s});
            }
    });
    RegisterCharacterTemplates();
    RegisterPickupTemplates();
    RegisterBulletTemplate();
    RegisterWeaponTemplates();
}

}  // namespace player
