// What other parts do at the turns of a level attempt and when something
// happens in a level that another part answers. The level runs the hooks;
// each part adds its own when it registers (its RegisterSubsystem), under
// its own name, so that registering again (every game made in a process)
// replaces rather than doubles. Hooks of one turn run in the order their
// parts first registered.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Scene;
}

namespace level {

enum class Turn {
    Leave,     // the level is left or restarted from a menu: the session starts anew (no scene)
    GameOver,  // an attempt has ended, before the game-over text
    TakeBack,  // a respawn at a checkpoint is coming: what the attempt dropped goes
    Restore,   // the level is put back as it was when the checkpoint was reached
    DangerMark,  // the character entered an object tagged "DangerMark"
};

using Hook = std::function<void(engine::Scene*)>;
void AddHook(Turn turn, const std::string& part, Hook hook);
void RunHooks(Turn turn, engine::Scene* scene);
}  // namespace level
