// A missile that waits in place, watching up to four straight lines (up,
// right, left, down) for the character. Once the character crosses a watched
// line it flies along that line for at most 5 s, leaving a smoke trail, and
// explodes on touching the character or a bullet, or when the time is up.
// Then it is switched off back at its start, listed as taken out, until a
// checkpoint respawn switches it on again: one shot between two respawns.
#pragma once

#include "engine/core.h"
#include "engine/base.h"
#include "engine/physics.h"

#include <string>

namespace level {
class SoundManager;
}

namespace hazards {

class MissileTrapController : public engine::Behaviour {
public:
    const char* TypeName() const override { return "MissileTrapController"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void FixedUpdate() override;
    // A watching trap rests where its lines cannot reach the screen; a flying one runs.
    engine::AtDistance atDistance() const override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

    void DestroyMissile(bool playSound);

    engine::Template explosionPrefab;
    float distanceOfDetection = 16;
    float speed = 10;
    bool PlayerIsUp = false, PlayerIsRight = false, PlayerIsLeft = false, PlayerIsDown = false;
    bool DetectionUp = false, DetectionRight = false, DetectionLeft = false, DetectionDown = false;
    bool doDetection = true;
    engine::Ref<level::SoundManager> soundManager;
    engine::Template missileParticlePrefab;
    engine::Vec3 originalPosition{};
    engine::RaycastHit2D PlayerInfo1, PlayerInfo2, PlayerInfo3, PlayerInfo4;

    static constexpr double kFlightSeconds = 5;

private:
    engine::Routine MoveMissileCor(std::string direction);
};

}  // namespace hazards
