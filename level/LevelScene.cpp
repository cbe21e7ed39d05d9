/*
 * Turns a level file into a scene, checks such files, and lets callers press buttons and fill text
 * fields by object name. A build goes from the parsed map through class defaults, standard
 * objects, ground and map objects to the level-wide values and a last check of the class
 * properties. Its steps share one LoadedMap and one error list, which is thrown as a single
 * SceneLoadError at the end. Checking a file is the same build in a scratch scene, unless a check
 * is registered for the map's "sceneKind".
 */
#include "level/LevelScene.h"

#include "engine/ads.h"
#include "engine/core.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "level/CheckpointController.h"
#include "level/GameManager.h"
#include "level/LevelFile.h"
#include "level/LevelObjects.h"
#include "level/NextLevel.h"
#include "level/SoundManager.h"
#include "level/StandardObjects.h"
#include "progress/ProgressKeys.h"

#include <filesystem>
#include <map>
#include <memory>
#include <sstream>

namespace level {

using engine::Object;
using engine::Scene;
using engine::SceneLoadError;
using nlohmann::json;

namespace {

std::string JoinErrors(const std::vector<std::string>& errors) {
    std::ostringstream out;
    for (size_t i = 0; i < errors.size(); ++i) out << (i ? "\n" : "") << errors[i];
    return out.str();
}

// The world named by the level's "world" property, or "" for none.
std::string WorldOf(const LoadedMap& loaded, std::vector<std::string>& errors) {
    auto it = loaded.levelProperties.find("world");
    if (it == loaded.levelProperties.end()) return "";
    // A value that is not a string skips the loop and ends in the same error as an unknown name;
    // dump() prints either one as JSON, so a number can be reported too.
    if (it->is_string())
        for (const char* w : progress::kWorlds)
            if (*it == w) return w;
    errors.push_back(loaded.map.file.string() +
                     ": map property \"world\" must be one of Spring, Winter, Desert, "
                     "Graveyard, Factory, not " +
                     it->dump());
    // The fault is already recorded, so an empty name lets the build go on and collect further
    // faults.
    return "";
}

// Level-wide values go to whichever controller has the field.
void ApplyLevelProperties(Scene& scene, const LoadedMap& loaded, std::vector<std::string>& errors) {
    json perClass = json::object();
    for (auto& [key, value] : loaded.levelProperties.items()) {
        if (key == "world" || key == "notes") continue;    // notes: the designer's, not the game's
        if (key.find('.') != std::string::npos) continue;  // class defaults, set before objects were made
        std::string where = loaded.map.file.string() + ", map property \"" + key + "\"";
        bool taken = false;
        // GameManager is asked first, so a field that both objects have is set there alone.
        for (const char* holder : {"GameManager", "NextLevel"}) {
            Object* o = scene.Find(holder);
            std::string error;
            // A refused value still counts as found: SetObjectField returns true and fills
            // `error`, so the fault is reported once and NextLevel is not tried.
            if (!o || !SetObjectField(*o, key, value, error)) continue;
            if (!error.empty()) errors.push_back(where + ": " + error);
            taken = true;
            break;
        }
        if (!taken) errors.push_back(where + ": no level-wide field of that name");
    }
}

void SetClassDefaultsFromMap(Scene& scene, const LoadedMap& loaded) {
    std::map<std::string, json> byClass;
    for (auto& [key, value] : loaded.levelProperties.items()) {
        auto dot = key.find('.');
        if (dot == std::string::npos) continue;
        // Only the first dot splits the key: "A.b.c" gives class "A" and field "b.c". Grouping
        // first lets each class receive all its fields in one SetClassDefaults call.
        byClass[key.substr(0, dot)][key.substr(dot + 1)] = value;
    }
    for (auto& [cls, props] : byClass) scene.SetClassDefaults(cls, props);
}

// Whether a component of the class in `objects` has the field, and what the
// value does to it ("" when it takes it).
bool ClassFieldReaches(const std::vector<Object*>& objects, const std::string& cls, const std::string& field,
                       const json& value, std::string& error) {
    // The nested braces make a JSON object with one member, {field: value}, so a non-empty used()
    // below means that this very field was taken up.
    const json one = {{field, value}};
    for (Object* o : objects)
        for (auto& c : o->components()) {
            if (cls != c->TypeName()) continue;
            engine::PropertyFieldSetter setter(one, &o->scene());
            c->Fields(setter);
            if (setter.used().empty()) continue;
            // The first component that has the field settles the answer, and only its first error
            // is passed on.
            if (!setter.errors().empty()) error = setter.errors().front();
            return true;
        }
    return false;
}

// Exactly one GameManager object marks where the level's controller stands.
engine::Vec2 FindGameManagerPoint(const LoadedMap& loaded, std::vector<std::string>& errors) {
    std::vector<engine::Vec2> found;
    for (const auto& layer : loaded.map.layers)
        for (const auto& o : layer.objects)
            if (o.type == "GameManager") found.push_back(loaded.frame.CenterOf(o));
    if (found.size() != 1)
        errors.push_back(loaded.map.file.string() + ": a level needs exactly one object of type GameManager (found " +
                         std::to_string(found.size()) + ")");
    // With several markers the first is used, and with none the zero point; both cases have
    // already added an error, so BuildLevelScene throws before such a level can be used.
    return found.empty() ? engine::Vec2{} : found.front();
}

}  // namespace

// Tries each "Class.field" on the scene's own objects first, then on a separate scene holding one
// build of every template. This must run after the level's objects exist, or fields that only they
// have would be looked for among the templates alone.
void CheckClassProperties(Scene& scene, const LoadedMap& loaded, std::vector<std::string>& errors) {
    std::unique_ptr<Scene> templates;  // built only when the level's own objects do not answer
    for (auto& [key, value] : loaded.levelProperties.items()) {
        auto dot = key.find('.');
        if (dot == std::string::npos) continue;
        const std::string cls = key.substr(0, dot), field = key.substr(dot + 1);
        const std::string where = loaded.map.file.string() + ", map property \"" + key + "\"";
        std::string error;
        bool reached = ClassFieldReaches(scene.objects(), cls, field, value, error);
        if (!reached) {
            // Built at most once per call and kept for the remaining properties, since building
            // every template is the costly part.
            if (!templates) {
                templates = std::make_unique<Scene>(nullptr, "templates", -1);
                for (const std::string& name : engine::Templates::Names())
                    engine::Templates::Get(name).Build(*templates);
            }
            // `error` is still empty here, because the first search writes to it only when it
            // returns true.
            reached = ClassFieldReaches(templates->objects(), cls, field, value, error);
        }
        if (!reached)
            errors.push_back(where + ": no object of class " + cls + " in the level or its templates has a field \"" +
                             field + "\"");
        else if (!error.empty()) errors.push_back(where + ": " + error);
    }
}

void BuildLevelScene(Scene& scene, const std::string& file, const std::string& contentDir) {
    LoadedMap loaded = ReadLevelMap(file);
    std::vector<std::string> errors;
    std::string world = WorldOf(loaded, errors);
    engine::Vec2 managerAt = FindGameManagerPoint(loaded, errors);
    // Has to precede BuildObjects, so that the defaults are in place when the map's objects are
    // created.
    SetClassDefaultsFromMap(scene, loaded);
    StandardObjects standard{scene, contentDir, world, managerAt, loaded};
    standard.Build();
    BuildGround(scene, loaded, (std::filesystem::path(contentDir) / "assets").string(), errors);
    // The standard objects and the ground are made without templates; the
    // level's "Class.field" values reach them as they reach everything else.
    for (Object* o : scene.RootObjects()) scene.ApplyClassDefaultsTo(*o);
    // Runs after the class values are applied above, so a property set on the GameManager map
    // object is written later and wins over a class-wide one.
    BuildObjects(scene, loaded, errors);
    ApplyLevelProperties(scene, loaded, errors);
    standard.Finish(errors);
    CheckClassProperties(scene, loaded, errors);
    // Faults gathered in the list surface together here, one per line, while a step that throws by
    // itself, as ReadLevelMap may, ends the build at once.
    if (!errors.empty()) throw SceneLoadError(JoinErrors(errors));
}

namespace {
std::map<std::string, LevelFileCheck>& FileChecks() {
    // A function-local static is created on first use, so registration does not depend on the
    // order in which globals are initialised.
    static std::map<std::string, LevelFileCheck> checks;
    return checks;
}
}  // namespace

void RegisterLevelFileCheck(const std::string& sceneKind, LevelFileCheck check) {
    // Registering the same scene kind again replaces the earlier check.
    FileChecks()[sceneKind] = std::move(check);
}

// Reads the map once to learn its scene kind. A missing kind, one that is not a string or one
// without a registered check falls through to the ordinary level build.
std::string CheckLevelFile(const std::string& file, const std::string& contentDir) {
    try {
        LoadedMap peek = ReadLevelMap(file);
        auto kind = peek.levelProperties.find("sceneKind");
        if (kind != peek.levelProperties.end() && kind->is_string())
            if (auto it = FileChecks().find(kind->get<std::string>()); it != FileChecks().end())
                return it->second(file, contentDir);
    } catch (const SceneLoadError&) {
        // Reported below by the level check, which reads it again.
    }
    try {
        // The scene has no game behind it, takes its name from the file ("levels/X.tmj" gives "X")
        // and is dropped on return. Only SceneLoadError becomes text; other exceptions reach the
        // caller.
        Scene scratch(nullptr, std::filesystem::path(file).stem().string(), -1);
        BuildLevelScene(scratch, file, contentDir);
        return "";
    } catch (const SceneLoadError& e) {
        return e.what();
    }
}

bool ClickButton(engine::Game& game, const std::string& objectName) {
    Object* o = game.scene().Find(objectName);
    auto* button = o ? o->GetComponent<engine::Button>() : nullptr;
    // A finger cannot reach the game's buttons under an advert, nor can a script.
    if (button && engine::Ads().covering()) {
        const engine::Canvas* canvas = engine::CanvasOf(*o);
        // While an advert covers the screen, only a button on a canvas sorted at or above the
        // overlay's order can be pressed; one without a canvas is refused.
        if (!canvas || canvas->sortingOrder < engine::AdOverlay::kSortingOrder) return false;
    }
    return button && button->Click();
}

bool TypeText(engine::Game& game, const std::string& objectName, const std::string& text) {
    Object* o = game.scene().Find(objectName);
    auto* field = o ? o->GetComponent<engine::InputField>() : nullptr;
    if (!field || !field->interactable) return false;
    // The result reports only that the field could be used, not that all of the text fitted.
    field->Type(text);
    return true;
}

}  // namespace level
