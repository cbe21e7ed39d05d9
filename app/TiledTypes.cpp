#include "app/TiledTypes.h"

#include "engine/core.h"
#include "engine/physics.h"
#include "level/LevelFile.h"
#include "progress/ProgressKeys.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>

namespace app {

using nlohmann::json;

namespace {

// Six significant digits hide the error a float shows once widened to double: 0.1f becomes "0.1",
// not 0.10000000149.
std::string Number(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", static_cast<double>(f));
    return buf;
}

// Writes each settable field as a Tiled property: numbers, bools and texts
// as themselves, points as "x,y" texts, colours as colours, object and
// template references by name. Values only shown (looked up at run time)
// are left out: a level cannot set them.
class Catalogue : public engine::PartialFieldVisitor {
public:
    json members = json::array();
    // Field names taken so far by the behaviours of one template; a Catalogue must therefore serve
    // a single template.
    std::set<std::string> seen;
    std::string prefix;  // "Class." for a field another behaviour already has
    // Run-time state (FieldVisitor::State) is left out as well: a level cannot set it.

    void Field(std::string_view n, float& v) override { Add(n, "float", std::stod(Number(v))); }
    void Field(std::string_view n, int32_t& v) override { Add(n, "int", v); }
    void Field(std::string_view n, bool& v) override { Add(n, "bool", v); }
    void Field(std::string_view n, std::string& v) override { Add(n, "string", v); }
    void Field(std::string_view n, engine::Vec2& v) override { Add(n, "string", Number(v.x) + "," + Number(v.y)); }
    void Field(std::string_view n, engine::Vec3& v) override {
        Add(n, "string", Number(v.x) + "," + Number(v.y) + "," + Number(v.z));
    }
    void Field(std::string_view n, engine::Color& c) override {
        char buf[16];
        // Maps a channel from 0..1 to 0..255, rounding to nearest: 0.5 gives 127.5 + 0.5 = 128,
        // hex 80.
        auto byte = [](float f) { return static_cast<int>(f * 255 + 0.5f); };
        // Tiled puts alpha first: opaque red 1, green 0.5, blue 0 is written as #ffff8000.
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", byte(c.a), byte(c.r), byte(c.g), byte(c.b));
        Add(n, "color", std::string(buf));
    }
    void Field(std::string_view n, engine::Ref<engine::Object>& v) override {
        // An unset reference becomes an empty text, so the field is still listed.
        Add(n, "string", v ? v->name() : std::string());
    }
    void Field(std::string_view n, engine::Template& t) override { Add(n, "string", t.name()); }

private:
    void Add(std::string_view field, const char* type, json value) {
        if (state()) return;
        std::string name = std::string(field);
        if (!seen.insert(name).second) name = prefix + name;
        members.push_back({{"name", name}, {"type", type}, {"value", std::move(value)}});
    }
};

// The fields of the behaviours a placed copy carries (its own and its
// children's), not those of the engine parts (bodies, sprites).
json FieldsOf(const engine::Template& t) {
    // The scene has no game behind it and dies with this function. The result holds copied names
    // and values only, so nothing in it points back into the scene.
    engine::Scene scratch(nullptr, "catalogue", -1);
    engine::Object& root = t.Build(scratch);
    Catalogue c;
    for (auto* b : root.GetComponentsInChildren<engine::Behaviour>(true)) {
        // Must be set before Fields runs, because Add reads it on a name clash.
        c.prefix = std::string(b->TypeName()) + ".";
        b->Fields(c);
    }
    return c.members;
}

bool IsLevelCharacter(const std::string& name) {
    for (const auto& id : progress::kCharacterIds)
        if (name == id) return true;
    return false;
}

bool Placeable(const engine::Template& t) {
    engine::Scene scratch(nullptr, "catalogue", -1);
    engine::Object& root = t.Build(scratch);
    // The level's characters come with its controller; a character a map
    // places itself (the arena's) is offered like any other type.
    if (root.CompareTag("Player") && IsLevelCharacter(t.name())) return false;
    // Effects are made by behaviours: they have neither colliders nor behaviours.
    return !root.GetComponentsInChildren<engine::Behaviour>(true).empty() ||
           !root.GetComponentsInChildren<engine::Collider2D>(true).empty();
}

}  // namespace

// Level kinds go in first and are listed even without a template, then with no members. Other
// templates join only if Placeable accepts them, and a name already present is skipped, so the
// Placeable test never removes a level kind.
json LevelObjectTypes() {
    json types = json::object();
    for (const std::string& name : level::LevelObjectKindNames()) {
        engine::Template t = engine::Templates::Get(name);
        types[name] = t.valid() ? FieldsOf(t) : json::array();
    }
    for (const std::string& name : engine::Templates::Names()) {
        if (types.contains(name)) continue;
        engine::Template t = engine::Templates::Get(name);
        if (Placeable(t)) types[name] = FieldsOf(t);
    }
    return types;
}

json TiledObjectTypesFile(const json& types) {
    json out = json::array();
    for (auto& [name, members] : types.items())
        out.push_back({{"name", name}, {"color", "#ffa0a0a4"}, {"properties", members}});
    return out;
}

// Items of a JSON object come sorted by name, and ids count up from 1 in that order. A new type
// therefore shifts the id of every type sorted after it.
json TiledProjectFile(const json& types) {
    json propertyTypes = json::array();
    int id = 1;
    for (auto& [name, members] : types.items())
        propertyTypes.push_back({{"id", id++},
                                 {"name", name},
                                 {"type", "class"},
                                 {"color", "#ffa0a0a4"},
                                 {"drawFill", true},
                                 {"useAs", {"object"}},
                                 {"members", members}});
    return {{"automappingRulesFile", ""},
            {"commands", json::array()},
            {"extensionsPath", "extensions"},
            {"folders", {"."}},
            {"objectTypesFile", "objecttypes.json"},
            {"propertyTypes", propertyTypes}};
}

bool ExportTiledTypes(const std::string& dir, std::ostream& err) {
    json types = LevelObjectTypes();
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error_code overload reports a missing folder as false instead of throwing. The folder is
    // not created here.
    if (!fs::is_directory(dir, ec)) {
        err << "hopvault: --export-tiled-types: \"" << dir << "\" is not a folder\n";
        return false;
    }
    struct File {
        const char* name;
        json content;
    };
    // Existing files of these names are overwritten. They are written in turn, so a failure on the
    // second leaves the first already replaced.
    for (const File& f : {File{"objecttypes.json", TiledObjectTypesFile(types)},
                          File{"hopvault.tiled-project", TiledProjectFile(types)}}) {
        fs::path path = fs::path(dir) / f.name;
        std::ofstream out(path);
        out << f.content.dump(1) << "\n";
        // A file that could not be opened ends up here too, since writing to a failed stream
        // leaves it failed.
        if (!out) {
            err << "hopvault: --export-tiled-types: cannot write " << path.string() << "\n";
            return false;
        }
    }
    return true;
}

}  // namespace app
