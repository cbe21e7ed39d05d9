// Level scenes: built from a level file plus the objects every level has
// (the controllers that behaviours look up by name, the HUD, the touch
// buttons, the cameras), so that a level file holds only level design.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Game;
class Scene;
struct SceneEntry;
class SceneList;
}  // namespace engine

namespace level {

// Builds a level scene from its file (throws engine::SceneLoadError). The
// templates and kinds it names must have been registered (app/Subsystems.h).
void BuildLevelScene(engine::Scene& scene, const std::string& file, const std::string& contentDir);

// "" when the file is a playable level, else every fault, one a line. A
// map of another scene kind (a bonus arena) names it in its map property
// "sceneKind"; the part that builds that kind checks it.
std::string CheckLevelFile(const std::string& file, const std::string& contentDir);
using LevelFileCheck = std::function<std::string(const std::string& file, const std::string& contentDir)>;
void RegisterLevelFileCheck(const std::string& sceneKind, LevelFileCheck check);

// A "Class.field" map property that no object of the scene, nor any object
// a template makes at run time, could take is a typing mistake the level
// would otherwise ignore without a word; so is a value the field refuses.
// Each is added to `errors`.
struct LoadedMap;
void CheckClassProperties(engine::Scene& scene, const LoadedMap& loaded, std::vector<std::string>& errors);

// Presses the UI button on the active object of that name; false if there is
// none usable, or an advert covers it.
bool ClickButton(engine::Game& game, const std::string& objectName);
// Types `text` into the text field on the active object of that name, as
// far as it fits; false when there is none or it is not usable.
bool TypeText(engine::Game& game, const std::string& objectName, const std::string& text);

}  // namespace level
