// The objects every level scene has besides its level design: the
// controllers other behaviours look up by name, the HUD and its touch
// buttons, the fade overlay, the world marker with its backdrop, and the
// cameras. Built before the level file's own objects, checked after them.
#pragma once

#include "engine/base.h"

#include <string>
#include <vector>

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace level {

struct LoadedMap;

struct StandardObjects {
    engine::Scene& scene;
    const std::string& contentDir;
    const std::string& world;  // "" for a level of no world
    engine::Vec2 managerAt;
    const LoadedMap& loaded;

    void Build();
    // Gives the level a camera boundary (the whole map) if it set none.
    void Finish(std::vector<std::string>& errors);

    // Names that behaviours look up.
    static constexpr const char* kFollowCamera = "FollowCamera";
    static constexpr const char* kMainCamera = "Main Camera";

private:
    void BuildControllers();
    void BuildWorldMarker();
    void BuildCameras();
    void BuildHud();
    void BuildTouchButtons(engine::Object& canvas);
    void BuildFadeOverlay();
};

}  // namespace level
