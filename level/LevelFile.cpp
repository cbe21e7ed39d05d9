/*
 * Turns a map file into the objects of a scene. ReadLevelMap yields the parsed map with its frame
 * and level properties; BuildGround makes drawings and colliders from the tile layers, and
 * BuildObjects makes the placed objects and then applies their properties. Reading throws
 * SceneLoadError on a fault, while the two builders add faults to the caller's list and carry on
 * with the rest. Two function statics hold state between calls: the registry of object kinds,
 * which must be filled before BuildObjects runs, and the map read last.
 */
#include "level/LevelFile.h"

#include "engine/core.h"
#include "engine/physics.h"
#include "level/TileDrawing.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

namespace level {

using engine::Object;
using engine::Scene;
using engine::SceneLoadError;
using nlohmann::json;

namespace {

// Created on the first call, so kinds can be registered during static initialisation, whatever the
// order of the source files.
std::map<std::string, LevelObjectKind>& Kinds() {
    static std::map<std::string, LevelObjectKind> kinds;
    return kinds;
}

// Which component (if any) of `o` or its children takes one property.
bool SetOneField(Object& o, const std::string& cls, const std::string& field, const json& value, std::string& error) {
    // Offers a one-entry property set to the components in turn. The first whose Fields uses the
    // entry takes it and ends the search, so a name shared by two components reaches only the
    // first unless cls picks one.
    json one = {{field, value}};
    for (auto* c : o.GetComponentsInChildren<engine::Component>(true)) {
        if (!cls.empty() && cls != c->TypeName()) continue;
        engine::PropertyFieldSetter setter(one, &o.scene());
        c->Fields(setter);
        if (setter.used().empty()) continue;
        // A value of the wrong kind still counts as found: the result is true and the message
        // travels in `error`.
        if (!setter.errors().empty()) error = setter.errors().front();
        return true;
    }
    return false;
}

// In cells, with y counted downwards from the top row of the layer.
struct Rect {
    int x, y, w, h;
};

// Greedy merge of solid cells into rectangles: runs along rows, grown down
// while the run below is solid and free. Few colliders, no seams to snag on.
std::vector<Rect> MergeCells(const std::vector<bool>& solid, int width, int height) {
    // Cells are stored row by row. With rows "110" and "111", the scan at (0,0) finds a run of 2,
    // grows it to height 2 and marks four cells; later (2,1) is still free and becomes a 1 x 1
    // rectangle. Every solid cell ends up in exactly one rectangle.
    std::vector<bool> used(solid.size(), false);
    // Does no bounds check: the callers test x and y first, since x = width would read the next
    // row's first cell.
    auto free = [&](int x, int y) { return solid[y * width + x] && !used[y * width + x]; };
    std::vector<Rect> rects;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!free(x, y)) continue;
            int w = 1;
            while (x + w < width && free(x + w, y)) ++w;
            int h = 1;
            for (;; ++h) {
                if (y + h >= height) break;
                bool row = true;
                for (int i = 0; i < w && row; ++i) row = free(x + i, y + h);
                if (!row) break;
            }
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i) used[(y + j) * width + x + i] = true;
            rects.push_back({x, y, w, h});
        }
    }
    return rects;
}

// A value that is not a boolean counts as absent and gives the fallback, without an error.
bool BoolProperty(const json& props, const char* name, bool fallback) {
    auto it = props.find(name);
    return it != props.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

void SetTagAndLayer(Object& o, const json& props, const std::string& where, std::vector<std::string>& errors) {
    if (auto it = props.find("tag"); it != props.end()) {
        if (it->is_string()) o.SetTag(*it);
        else errors.push_back(where + ": \"tag\" must be a text");
    }
    if (auto it = props.find("layer"); it != props.end()) {
        // Anything but text becomes -1 and so is reported the same way as an unknown name.
        int layer = it->is_string() ? engine::Layers::FromName(*it) : -1;
        if (layer < 0) errors.push_back(where + ": unknown layer " + it->dump());
        else o.SetLayer(layer);
    }
}

// The limit itself is allowed; infinities and NaN are refused.
bool InWorld(double v) { return std::isfinite(v) && std::fabs(v) <= kWorldLimit; }

// A stream writes huge values in short form, such as 1e+308, where std::to_string would print
// hundreds of digits.
std::string Number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Checked in doubles before anything becomes a float, so 1e308 cannot turn
// into infinity on the way.
std::string PlacementFault(const engine::TiledObject& o, const MapFrame& frame) {
    // Map pixels count down from the top, world units up from the bottom. With 16-pixel tiles, a
    // map 160 pixels high and the origin at 0, y = 32 becomes (160 - 32) / 16 = 8.
    double cx = frame.origin.x + o.x / frame.tileWidth,
           cy = frame.origin.y + (frame.heightPixels - o.y) / frame.tileHeight;
    double w = o.width / frame.tileWidth, h = o.height / frame.tileHeight;
    if (!InWorld(cx) || !InWorld(cy) || !InWorld(cx + w) || !InWorld(cy - h))
        return "the object lies beyond " + Number(kWorldLimit) + " units from the world's origin (x " + Number(o.x) +
               ", y " + Number(o.y) + ", size " + Number(o.width) + " x " + Number(o.height) + " pixels)";
    if (!InWorld(o.rotation))
        return "a rotation of " + Number(o.rotation) + " degrees is beyond " + Number(kWorldLimit);
    for (auto [px, py] : o.points)
        if (!InWorld(cx + px / frame.tileWidth) || !InWorld(cy - py / frame.tileHeight))
            return "a point of the shape lies beyond " + Number(kWorldLimit) + " units from the world's origin";
    return "";
}

}  // namespace

// Tiled anchors tile objects at their bottom left corner and other shapes at the top left, hence
// the opposite signs for half the height. For a size of 2 x 1 at (4, 8), a rectangle's centre is
// (5, 7.5) and a tile object's (5, 8.5). A point has no extent and is its own centre.
engine::Vec2 MapFrame::CenterOf(const engine::TiledObject& o) const {
    engine::Vec2 size = SizeToWorld(o.width, o.height);
    engine::Vec2 topLeft = ToWorld(o.x, o.y);
    if (o.shape == engine::TiledObject::Shape::Point) return topLeft;
    if (o.shape == engine::TiledObject::Shape::Tile) return topLeft + engine::Vec2{size.x / 2, size.y / 2};
    return topLeft + engine::Vec2{size.x / 2, -size.y / 2};
}

// Splits the key at its first dot: "Mover.speed" addresses the field speed of the component type
// Mover, while plain "speed" goes to the first component that has such a field. Returns false only
// when no component takes it.
bool SetObjectField(Object& o, const std::string& key, const json& value, std::string& error) {
    auto dot = key.find('.');
    std::string cls = dot == std::string::npos ? "" : key.substr(0, dot);
    std::string field = dot == std::string::npos ? key : key.substr(dot + 1);
    return SetOneField(o, cls, field, value, error);
}

// Registering a type again replaces its earlier kind.
void RegisterLevelObjectKind(const std::string& type, LevelObjectKind kind) { Kinds()[type] = std::move(kind); }

bool HasLevelObjectKind(const std::string& type) { return Kinds().count(type) > 0; }

// The map keeps its keys sorted, so the names come out in alphabetical order.
std::vector<std::string> LevelObjectKindNames() {
    std::vector<std::string> out;
    for (auto& [name, kind] : Kinds()) out.push_back(name);
    return out;
}

// Faults are gathered instead of thrown, so one load can report every bad property. The tag and
// layer go first and the active state last, after the fields have their values.
void ApplyObjectProperties(Object& o, const json& props, const std::string& where, std::vector<std::string>& errors) {
    SetTagAndLayer(o, props, where, errors);
    for (auto& [key, value] : props.items()) {
        // These four are handled by name outside the loop; passed on as fields they could be
        // reported as unknown.
        if (key == "tag" || key == "layer" || key == "active" || key == "alwaysRun") continue;
        std::string error;
        if (!SetObjectField(o, key, value, error))
            errors.push_back(where + ": no behaviour has a field \"" + key + "\"");
        else if (!error.empty()) errors.push_back(where + ": " + error);
    }
    // The designer's mark for an object that must run even far from the
    // camera (it would otherwise rest there, see engine::Scene::LetRest).
    if (auto it = props.find("alwaysRun"); it != props.end()) {
        if (it->is_boolean()) o.SetAlwaysRun(*it);
        else errors.push_back(where + ": \"alwaysRun\" must be true or false");
    }
    if (auto it = props.find("active"); it != props.end()) {
        if (it->is_boolean()) o.SetActive(*it);
        else errors.push_back(where + ": \"active\" must be true or false");
    }
}

namespace {

// The level read last, for a reload after a death: reading and parsing a
// long level's file costs more than everything else a reload does. It is
// taken again only while the file holds the same bytes and every tileset
// file it names has the same size and time.
struct LastMap {
    std::string path, bytes;
    struct Stamp {
        std::filesystem::path file;
        std::uintmax_t size;
        std::filesystem::file_time_type time;
        // Compares path, size and time together, so a change in any of them makes the kept map
        // stale.
        bool operator==(const Stamp&) const = default;
    };
    std::vector<Stamp> tilesets;
    LoadedMap loaded;
};

// Empty until a map has been read successfully; holds one level at a time.
std::optional<LastMap>& Last() {
    static std::optional<LastMap> last;
    return last;
}

// The files named by "source" in the map's text (its external tilesets).
std::vector<LastMap::Stamp> TilesetStamps(const std::string& file, const std::string& bytes) {
    // Scans the raw text, because parsing it is the very cost the kept map avoids. A "source" key
    // that names something other than a tileset merely adds one more stamp to compare.
    std::vector<LastMap::Stamp> out;
    const auto dir = std::filesystem::path(file).parent_path();
    const std::string key = "\"source\"";
    for (size_t at = bytes.find(key); at != std::string::npos; at = bytes.find(key, at + key.size())) {
        // For "source": "a.tsx" this finds the quote that opens a.tsx. If the colon or a quote is
        // missing, find returns npos, and searching on from npos gives npos again, so the loop
        // stops.
        size_t open = bytes.find('"', bytes.find(':', at + key.size()));
        size_t close = open == std::string::npos ? open : bytes.find('"', open + 1);
        if (close == std::string::npos) break;
        std::error_code e1, e2;
        auto path = dir / bytes.substr(open + 1, close - open - 1);
        auto size = std::filesystem::file_size(path, e1);
        auto time = std::filesystem::last_write_time(path, e2);
        // A file that cannot be examined gets size 0 and a default time. Its stamp stays equal
        // while it is missing and changes once it appears.
        out.push_back({path, e1 ? 0 : size, e2 ? std::filesystem::file_time_type{} : time});
    }
    return out;
}

LoadedMap ParseLevelMap(const std::string& file);

}  // namespace

LoadedMap ReadLevelMap(const std::string& file) {
    std::error_code regular;
    std::ifstream in;
    if (std::filesystem::is_regular_file(file, regular)) in.open(file, std::ios::binary);
    if (!in) return ParseLevelMap(file);  // says what is wrong with it
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return ParseLevelMap(file);
    // Taken before the parse: a tileset that changes during it then differs from its stamp at the
    // next read, which forces a fresh parse.
    auto stamps = TilesetStamps(file, bytes);
    auto& last = Last();
    if (last && last->path == file && last->bytes == bytes && last->tilesets == stamps) return last->loaded;
    LoadedMap loaded = ParseLevelMap(file);
    // Reached only if the parse did not throw, so a faulty file never replaces the map kept from
    // before.
    last = LastMap{file, std::move(bytes), std::move(stamps), loaded};
    return loaded;
}

namespace {

LoadedMap ParseLevelMap(const std::string& file) {
    LoadedMap loaded;
    try {
        loaded.map = engine::TiledMap::Load(file);
    } catch (const engine::TiledError& e) {
        // Translated so that callers have one exception type to handle for a level that cannot be
        // read.
        throw SceneLoadError(e.what());
    }
    const auto& m = loaded.map;
    loaded.frame.tileWidth = m.tileWidth;
    loaded.frame.tileHeight = m.tileHeight;
    // The product is formed in double, so a very tall map cannot overflow an int before the limit
    // checks below.
    loaded.frame.heightPixels = double(m.height) * m.tileHeight;
    std::vector<std::string> errors;
    // The two origin properties go into the frame; all others are handed on as level properties.
    // An origin is accepted only if both it and the map's far edge, origin plus extent, lie within
    // the limit, so a wide map cannot start just inside and run out.
    for (auto& [key, value] : m.properties.items()) {
        if (key == "originX" || key == "originY") {
            const double extent = key == "originX" ? m.width : m.height;  // in tiles, one unit each
            if (!value.is_number()) errors.push_back(file + ": map property \"" + key + "\" must be a number");
            else if (!InWorld(value.get<double>()) || !InWorld(value.get<double>() + extent))
                errors.push_back(file + ": map property \"" + key + "\" puts the map beyond " + Number(kWorldLimit) +
                                 " units from the world's origin (" + value.dump() + ")");
            else (key == "originX" ? loaded.frame.origin.x : loaded.frame.origin.y) = value.get<float>();
        } else {
            loaded.levelProperties[key] = value;
        }
    }
    if (m.width > kWorldLimit || m.height > kWorldLimit)
        errors.push_back(file + ": the map is wider or taller than " + Number(kWorldLimit) + " tiles");
    // Several faults may have been gathered, but the exception carries the first one.
    if (!errors.empty()) throw SceneLoadError(errors.front());
    return loaded;
}

}  // namespace

void BuildGround(Scene& scene, const LoadedMap& loaded, const std::string& assetsDir,
                 std::vector<std::string>& errors) {
    const auto& map = loaded.map;
    int order = -10;  // tile layers draw behind the level's objects, in file order
    for (const auto& layer : map.layers) {
        if (layer.kind != engine::TiledLayer::Kind::Tiles) continue;
        std::string where = map.file.string() + ", layer \"" + layer.name + "\"";
        Object& o = scene.CreateObject(layer.name);
        // Defaults first; the layer's own "tag" and "layer" properties then override them.
        o.SetTag("Ground");
        o.SetLayer(engine::Layers::Default);
        SetTagAndLayer(o, layer.properties, where, errors);
        // Advances even when sortingOrder overrides it, so the other layers keep their places:
        // three tile layers with 5 set on the second get -10, 5 and -8.
        int sorting = order++;
        if (auto it = layer.properties.find("sortingOrder"); it != layer.properties.end() && it->is_number_integer())
            sorting = *it;
        // Visibility affects only the drawing. A hidden layer still gets its colliders below,
        // which allows invisible walls.
        if (layer.visible) AddTileDrawing(o, layer, map, loaded.frame, sorting, assetsDir, errors);
        if (!BoolProperty(layer.properties, "solid", true)) continue;
        std::vector<bool> solid(layer.gids.size());
        // In Tiled a gid of 0 marks an empty cell; any other tile is solid here.
        for (size_t i = 0; i < solid.size(); ++i) solid[i] = layer.gids[i] != 0;
        for (const Rect& r : MergeCells(solid, layer.width, layer.height)) {
            auto& box = o.AddComponent<engine::BoxCollider2D>();
            engine::Vec2 topLeft = loaded.frame.ToWorld(double(r.x) * map.tileWidth, double(r.y) * map.tileHeight);
            // One tile is one world unit, so cell counts serve directly as the box size.
            box.SetSize({float(r.w), float(r.h)});
            // The offset is relative to the layer's object, so its position is subtracted. A 4 x 2
            // rectangle whose top left is (0, 10) has its centre at (2, 9).
            box.SetOffset(topLeft + engine::Vec2{r.w / 2.0f, -r.h / 2.0f} - o.position().xy());
        }
    }
}

// Works in two passes: the first creates the objects, the second applies their properties. An
// object with no type, a bad placement or an unknown type is reported and skipped, and the others
// are still built.
void BuildObjects(Scene& scene, const LoadedMap& loaded, std::vector<std::string>& errors) {
    const auto& map = loaded.map;
    // Properties are applied once every object exists, so that a property may
    // name any object of the level, wherever it is in the file.
    struct Pending {
        engine::Ref<Object> object;
        // Points into `loaded`, which outlives this list; the properties are not copied.
        const json* props;
        std::string where;
    };
    std::vector<Pending> pending;
    for (const auto& layer : map.layers) {
        if (layer.kind != engine::TiledLayer::Kind::Objects) continue;
        for (const auto& obj : layer.objects) {
            std::string where = map.file.string() + ", layer \"" + layer.name + "\", " + obj.Describe();
            if (obj.type.empty()) {
                errors.push_back(where + ": the object has no type");
                continue;
            }
            // Checked before the conversions below, which narrow the coordinates to float.
            if (std::string fault = PlacementFault(obj, loaded.frame); !fault.empty()) {
                errors.push_back(where + ": " + fault);
                continue;
            }
            engine::Vec2 size = loaded.frame.SizeToWorld(obj.width, obj.height);
            engine::Vec2 center = loaded.frame.CenterOf(obj);
            PlacedObject placed{obj, center, size, loaded.frame, where};
            Object* built = nullptr;
            try {
                // A registered kind takes precedence over a template of the same name.
                if (auto it = Kinds().find(obj.type); it != Kinds().end()) {
                    built = it->second(scene, placed);
                    // Made without a template: the level's class values reach
                    // it here, before its own properties.
                    if (built) scene.ApplyClassDefaultsTo(*built);
                } else if (auto t = engine::Templates::Get(obj.type); t.valid()) {
                    // Tiled's rotation is clockwise in degrees, while a positive turn about z with
                    // y up is counterclockwise, so 90 becomes -90.
                    built = scene.Instantiate(t, {center.x, center.y, 0}, {0, 0, float(-obj.rotation)});
                    if (built && !obj.name.empty()) built->SetName(obj.name);
                } else {
                    errors.push_back(where + ": unknown type \"" + obj.type + "\"");
                    continue;
                }
            } catch (const SceneLoadError& e) {
                // A builder that throws costs only its own object; the loop goes on with the next.
                errors.push_back(e.what());
                continue;
            }
            // A kind may return null to leave nothing to configure; this is not reported as an
            // error.
            if (!built) continue;
            // Placed level objects rest far from the camera.
            scene.LetRest(*built);
            pending.push_back({engine::Ref<Object>(built), &obj.properties, where});
        }
    }
    // The reference is tested again because an object may be gone by now, for instance destroyed
    // while a later one was being built.
    for (auto& p : pending)
        if (p.object) ApplyObjectProperties(*p.object, *p.props, p.where, errors);
}

}  // namespace level
