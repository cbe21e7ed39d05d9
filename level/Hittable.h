// Something a shot can hurt. A bullet of the character's gun calls
// HitByBullet, a shot of the arena's aimed weapon HitByShot; what does not
// answer one of them takes nothing from it. The enemies are hittable; the
// shots know them by this alone.
#pragma once

#include <cstdint>

namespace level {

class Hittable {
public:
    virtual ~Hittable() = default;
    virtual void HitByBullet(int32_t damage) {}
    virtual void HitByShot(int32_t damage) {}
};

}  // namespace level
