// The bonus arena: a scene of its own kind ("arena" in levels/scenes.json),
// apart from the level session. Its file is a Tiled map like a level's,
// with the map property "sceneKind" = "arena": the ground, the walls
// (Solid), the character ("ArenaPlayer"), the boss ("ArenaBoss") and the
// Marker "ArenaCameraCenter" the fixed camera looks at. Map properties
// written "Class.field" tune the classes, as in a level
// ("Camera.orthographicSize", "Boss.health", "Player.speed").
//
// Around the map the builder puts what every arena has: the camera with its
// "shake" state machine, the backdrop, the HUD (the boss's health bar, the
// character's hit points, the menu button, the result line, touch buttons
// to run on a touch screen), the music and BossArenaController.
#pragma once

#include "engine/render.h"

#include <memory>
#include <string>

namespace engine {
class Scene;
struct SubsystemSetup;
}  // namespace engine

namespace enemies {

inline constexpr const char* kArenaSceneKind = "arena";

// Builds the arena from its file (throws engine::SceneLoadError naming every fault).
void BuildBossArenaScene(engine::Scene& scene, const std::string& file, const std::string& contentDir);
// "" when the file builds, else its faults.
std::string CheckBossArenaFile(const std::string& file, const std::string& contentDir);
void RegisterBossArenaScene(engine::SubsystemSetup& setup);

// The camera's reaction to "shake": a short wobble, restarted by each call.
std::shared_ptr<const engine::AnimatorController> ArenaCameraAnimations();

// On the camera's shake state: moves the camera about its resting place
// while the state lasts and puts it back when the state is left.
class CameraShakeBehavior : public engine::StateBehaviour {
public:
    const char* TypeName() const override { return "CameraShakeBehavior"; }
    void Fields(engine::FieldVisitor& v) override;
    void OnStateEnter(engine::Animator& a) override;
    void OnStateUpdate(engine::Animator& a) override;
    void OnStateExit(engine::Animator& a) override;

    float amplitude = 0.12f;  // units
    float frequency = 30;     // wobbles a second
    engine::Vec3 rest{};
    bool resting = true;  // `rest` is where the camera is when not shaking
};

}  // namespace enemies
