/*
 * Turns a Tiled map in JSON into a TiledMap, or throws a TiledError that says where in the file
 * the fault lies. Parse checks the map's own fields, then reads the tilesets, then the layers;
 * that order matters, because tile layers look up their gids among the tilesets already stored in
 * the map. Small readers such as Int, Text and Array fetch one key each and check its type. They
 * take a "where" text, which grows from file to layer to object on the way down, so that messages
 * can name the exact place.
 */
#include "engine/base/TiledMap.h"

#include "engine/base/JsonFile.h"

#include <map>

namespace engine {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t kFlipBits = 0xF0000000u;  // flip and rotation flags of a gid

// Gids keep their top four bits for flips, so a tile id needs less.
constexpr int64_t kMaxGid = ~kFlipBits;
// Groups of layers are for the designer's order; a few levels serve any map.
constexpr int kMaxGroupDepth = 32;
// Cells of one tile layer (a map of 4096 x 4096 tiles).
constexpr int64_t kMaxCells = int64_t(1) << 24;

// Changes the error type only, so that callers of the map reader have a single exception to catch.
json ReadJson(const fs::path& file) {
    try {
        return ReadJsonFile(file);
    } catch (const JsonFileError& e) {
        throw TiledError(e.what());
    }
}

// A whole number of the JSON value, if it is one that fits in `int`.
bool FitsInt(const json& v) {
    // The unsigned case has to come first, because the library counts unsigned values as integers
    // too: 18446744073709551615 read as int64_t would become -1 and pass the test below.
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= uint64_t(INT32_MAX);
    if (v.is_number_integer()) return v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX;
    return false;
}

// The fallback stands in for an absent key only. A key that is present with the wrong type throws
// even when it is optional, and so does 3.0, which the library holds as a floating-point number.
int Int(const json& j, const char* key, const std::string& where, bool required = true, int fallback = 0) {
    auto it = j.find(key);
    if (it == j.end()) {
        if (required) throw TiledError(where + ": \"" + key + "\" is missing");
        return fallback;
    }
    if (!it->is_number_integer()) throw TiledError(where + ": \"" + key + "\" must be a whole number");
    if (!FitsInt(*it)) throw TiledError(where + ": \"" + key + "\" is out of range (" + it->dump() + ")");
    return it->get<int>();
}

double Num(const json& j, const char* key, const std::string& where, double fallback = 0) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number()) throw TiledError(where + ": \"" + key + "\" must be a number");
    return it->get<double>();
}

bool Bool(const json& j, const char* key, const std::string& where, bool fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_boolean()) throw TiledError(where + ": \"" + key + "\" must be true or false");
    return it->get<bool>();
}

// An absent key, a null and an empty text all give "", so callers that need a value test for
// empty.
std::string Text(const json& j, const char* key, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return "";
    if (!it->is_string()) throw TiledError(where + ": \"" + key + "\" must be a text");
    return it->get<std::string>();
}

// A tile's gid with its flip bits cleared.
uint32_t Gid(const json& v, const std::string& where) {
    // Negative numbers are caught before the unsigned read, which would turn -1 into a huge value.
    if (!v.is_number_integer() || (v.is_number_integer() && !v.is_number_unsigned() && v.get<int64_t>() < 0) ||
        v.get<uint64_t>() > UINT32_MAX)
        throw TiledError(where + ": tile data must be whole numbers from 0 to 4294967295, not " + v.dump());
    // A flipped tile keeps its number but loses its flip: 2147483653 (0x80000005) becomes 5.
    return static_cast<uint32_t>(v.get<uint64_t>()) & ~kFlipBits;
}

// Returns a reference into `j`, or to one shared empty array when the key is absent or null. Loops
// can run over the result without a test, but `j` has to outlive it.
const json& Array(const json& j, const char* key, const std::string& where) {
    static const json empty = json::array();
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return empty;
    if (!it->is_array()) throw TiledError(where + ": \"" + key + "\" must be an array");
    return *it;
}

// The value is passed on unchecked; FlattenProperties, which receives it, refuses anything but an
// array or an object.
const json& Properties(const json& j) {
    static const json none = json::array();
    auto it = j.find("properties");
    return it == j.end() ? none : *it;
}

// Each character adds six bits to `buf`, and a byte is taken off the top as soon as eight are
// waiting. Bits left at the end are dropped: "AQAAAA==" has six characters that count, 36 bits,
// giving the bytes 1, 0, 0, 0 and four spare bits. Older bits shifted out of `buf` have already
// been written.
std::vector<uint8_t> DecodeBase64(const std::string& in, const std::string& where) {
    static const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<uint8_t> out;
    uint32_t buf = 0;
    int bits = 0;
    for (char c : in) {
        if (c == '=' || c == '\n' || c == '\r' || c == ' ') continue;
        auto pos = chars.find(c);
        if (pos == std::string::npos) throw TiledError(where + ": the tile data is not valid base64");
        buf = (buf << 6) | static_cast<uint32_t>(pos);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((buf >> bits) & 0xFF));
        }
    }
    return out;
}

// `baseDir` is the folder the image path is relative to: the map's for a tileset written inside
// the map, the tileset file's own for an external one.
TiledTileset ParseTileset(const json& j, int firstGid, const fs::path& baseDir, const std::string& where) {
    if (!j.is_object()) throw TiledError(where + ": a tileset must be a JSON object");
    TiledTileset t;
    t.firstGid = firstGid;
    t.name = Text(j, "name", where);
    std::string image = Text(j, "image", where);
    if (image.empty())
        throw TiledError(where + ": tileset \"" + t.name + "\" has no image (image collections are not supported)");
    t.image = (baseDir / image).lexically_normal();
    t.imageWidth = Int(j, "imagewidth", where);
    t.imageHeight = Int(j, "imageheight", where);
    t.tileWidth = Int(j, "tilewidth", where);
    t.tileHeight = Int(j, "tileheight", where);
    t.columns = Int(j, "columns", where);
    t.tileCount = Int(j, "tilecount", where);
    t.margin = Int(j, "margin", where, false);
    t.spacing = Int(j, "spacing", where, false);
    if (t.tileWidth <= 0 || t.tileHeight <= 0 || t.columns <= 0 || t.tileCount <= 0)
        throw TiledError(where + ": tileset \"" + t.name + "\" needs positive tile sizes, columns and tile count");
    if (t.margin < 0 || t.spacing < 0)
        throw TiledError(where + ": tileset \"" + t.name + "\" needs a margin and spacing of 0 or more");
    // Every tile's gid must be representable, and the last one is
    // firstgid + tilecount - 1: computed wide, so nothing overflows.
    if (int64_t(firstGid) + t.tileCount - 1 > kMaxGid)
        throw TiledError(where + ": tileset \"" + t.name + "\" has more tiles than gids can number (firstgid " +
                         std::to_string(firstGid) + ", tilecount " + std::to_string(t.tileCount) + ")");
    t.properties = FlattenProperties(Properties(j), where);
    // Keys are the tile's id within this tileset, without firstGid added. Tiles with no properties
    // get no entry, so a lookup has to allow for a missing id.
    for (const auto& tile : Array(j, "tiles", where))
        if (tile.is_object() && tile.contains("properties"))
            t.tileProperties[Int(tile, "id", where)] = FlattenProperties(tile["properties"], where);
    return t;
}

TiledObject ParseObject(const json& j, const std::string& layerWhere) {
    if (!j.is_object()) throw TiledError(layerWhere + ": an object must be a JSON object");
    TiledObject o;
    o.id = Int(j, "id", layerWhere, false);
    o.name = Text(j, "name", layerWhere);
    // Tiled 1.8 writes the kind as "type"; later versions say "class".
    o.type = Text(j, "type", layerWhere);
    if (o.type.empty()) o.type = Text(j, "class", layerWhere);
    // Built only once id, name and type are known, so that messages from here on name the object
    // as well as its layer.
    std::string where = layerWhere + ", " + o.Describe();
    o.x = Num(j, "x", where);
    o.y = Num(j, "y", where);
    o.width = Num(j, "width", where);
    o.height = Num(j, "height", where);
    o.rotation = Num(j, "rotation", where);
    o.visible = Bool(j, "visible", where, true);
    // When several shape keys are present the later test wins: a gid replaces point or ellipse,
    // and a polygon or polyline replaces a gid. An object with none of them keeps the default
    // shape.
    if (Bool(j, "point", where, false)) o.shape = TiledObject::Shape::Point;
    else if (Bool(j, "ellipse", where, false)) o.shape = TiledObject::Shape::Ellipse;
    if (j.contains("gid")) {
        o.shape = TiledObject::Shape::Tile;
        o.gid = Gid(j["gid"], where);
    }
    for (const char* key : {"polygon", "polyline"}) {
        if (!j.contains(key)) continue;
        // The fifth letter tells the two keys apart: "polygon" has a g there, "polyline" an l.
        o.shape = key[4] == 'g' ? TiledObject::Shape::Polygon : TiledObject::Shape::Polyline;
        for (const auto& p : Array(j, key, where)) {
            if (!p.is_object()) throw TiledError(where + ": each point of a " + key + " needs an x and a y");
            o.points.emplace_back(Num(p, "x", where), Num(p, "y", where));
        }
        if (o.points.size() < 2) throw TiledError(where + ": a " + key + " needs at least two points");
    }
    if (j.contains("text")) throw TiledError(where + ": text objects are not supported");
    if (o.width < 0 || o.height < 0) throw TiledError(where + ": negative size");
    o.properties = FlattenProperties(Properties(j), where);
    return o;
}

// Accepts the two forms of "data", an array of numbers or uncompressed base64, and returns the
// gids with their flip bits cleared. The count is checked once at the end for both, so callers can
// rely on exactly width x height entries.
std::vector<uint32_t> ParseTileData(const json& l, const TiledLayer& layer, const std::string& lw) {
    auto it = l.find("data");
    if (it == l.end()) throw TiledError(lw + ": \"data\" is missing");
    const size_t cells = static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height);
    std::vector<uint32_t> gids;
    if (it->is_array()) {
        // Memory is set aside only when the array has the right length; otherwise a short array
        // under a large declared size could claim up to 64 MiB for nothing.
        if (it->size() == cells) gids.reserve(cells);
        for (const auto& g : *it) gids.push_back(Gid(g, lw));
    } else if (it->is_string()) {
        if (!Text(l, "compression", lw).empty())
            throw TiledError(lw + ": compressed tile data is not supported; save as CSV");
        auto bytes = DecodeBase64(it->get<std::string>(), lw);
        // Four bytes make one gid, lowest byte first: 05 00 00 80 reads 0x80000005 and is stored
        // as 5. One to three bytes left over at the end are ignored. The top byte is widened to
        // unsigned before its shift, since it can reach the sign bit of an int.
        for (size_t i = 0; i + 3 < bytes.size(); i += 4)
            gids.push_back((bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 | uint32_t(bytes[i + 3]) << 24) &
                           ~kFlipBits);
    } else {
        throw TiledError(lw + ": \"data\" must be an array of tiles or a base64 text");
    }
    if (gids.size() != cells)
        throw TiledError(lw + ": expected " + std::to_string(cells) + " tiles, found " + std::to_string(gids.size()));
    return gids;
}

// `layer` arrives with its name, visibility, opacity and properties filled in; this adds the size
// and tiles. Requiring the map's size also keeps the layer within kMaxCells, which Parse has
// checked for the map.
TiledLayer ParseTileLayer(const json& l, TiledLayer layer, const TiledMap& map, const std::string& lw) {
    layer.kind = TiledLayer::Kind::Tiles;
    if (l.contains("chunks")) throw TiledError(lw + ": infinite maps are not supported");
    layer.width = Int(l, "width", lw);
    layer.height = Int(l, "height", lw);
    if (layer.width != map.width || layer.height != map.height)
        throw TiledError(lw + ": the layer must be as large as the map");
    layer.gids = ParseTileData(l, layer, lw);
    // Gid 0 is an empty cell and needs no tileset.
    for (uint32_t g : layer.gids)
        if (g != 0 && !map.TilesetFor(g))
            throw TiledError(lw + ": tile " + std::to_string(g) + " belongs to no tileset");
    return layer;
}

// Groups are walked with a stack of their own, not by recursion, and every
// layer is visited once: the work is linear in the file's size and a file
// nested deeper than any editor writes is refused, not followed.
void ParseLayers(const json& top, TiledMap& map, const std::string& where) {
    if (!top.is_array()) throw TiledError(where + ": \"layers\" must be an array");
    struct Level {
        const json* layers;
        size_t next;
    };
    // Each entry is a list of layers and the position to read next. Layers come out depth first
    // and the groups themselves are not kept: A, a group of B and C, then D gives A, B, C, D.
    std::vector<Level> stack{{&top, 0}};
    while (!stack.empty()) {
        Level& at = stack.back();
        if (at.next == at.layers->size()) {
            stack.pop_back();
            continue;
        }
        // The position moves on before a group is pushed, so the parent list resumes at the
        // group's next sibling. `at` must not be used after that push, which may move the stack's
        // memory; `l` stays valid because it lives in the JSON tree.
        const json& l = (*at.layers)[at.next++];
        if (!l.is_object()) throw TiledError(where + ": each layer must be a JSON object");
        std::string type = Text(l, "type", where);
        std::string name = Text(l, "name", where);
        std::string lw = where + ", layer \"" + name + "\"";
        if (type == "group") {
            // The top list counts as one entry, so a group met with n entries on the stack is the
            // nth level: the 32nd is accepted and the 33rd refused.
            if (stack.size() > kMaxGroupDepth)
                throw TiledError(lw + ": groups are nested more than " + std::to_string(kMaxGroupDepth) +
                                 " levels deep");
            stack.push_back({&Array(l, "layers", lw), 0});
            continue;
        }
        if (type == "imagelayer") continue;  // editor reference pictures: not part of the level
        TiledLayer layer;
        layer.name = name;
        layer.visible = Bool(l, "visible", lw, true);
        layer.opacity = Num(l, "opacity", lw, 1);
        layer.properties = FlattenProperties(Properties(l), lw);
        if (type == "tilelayer") {
            map.layers.push_back(ParseTileLayer(l, std::move(layer), map, lw));
        } else if (type == "objectgroup") {
            layer.kind = TiledLayer::Kind::Objects;
            for (const auto& o : Array(l, "objects", lw)) layer.objects.push_back(ParseObject(o, lw));
            map.layers.push_back(std::move(layer));
        } else {
            throw TiledError(lw + ": unknown layer type \"" + type + "\"");
        }
    }
}

void ParseTilesets(const json& j, TiledMap& map, const std::string& where) {
    fs::path baseDir = map.file.parent_path();
    for (const auto& ts : Array(j, "tilesets", where)) {
        if (!ts.is_object()) throw TiledError(where + ": each tileset must be a JSON object");
        int firstGid = Int(ts, "firstgid", where);
        if (firstGid < 1) throw TiledError(where + ": \"firstgid\" must be 1 or more");
        if (!ts.contains("source")) {
            map.tilesets.push_back(ParseTileset(ts, firstGid, baseDir, where));
            continue;
        }
        std::string sourceName = Text(ts, "source", where);
        if (sourceName.empty()) throw TiledError(where + ": a tileset's \"source\" must name a file");
        // A map at maps/a.json with the source ../sets/b.json reads sets/b.json, and an image
        // c.png named there becomes sets/c.png.
        fs::path source = (baseDir / sourceName).lexically_normal();
        try {
            json tj = ReadJson(source);
            map.tilesets.push_back(ParseTileset(tj, firstGid, source.parent_path(), source.string()));
        } catch (const TiledError& e) {
            // The inner message names the tileset file; putting the map's name in front shows
            // which map asked for it.
            throw TiledError(where + ": tileset " + e.what());
        }
    }
}

}  // namespace

std::string TiledObject::Describe() const {
    std::string s = "object " + std::to_string(id);
    if (!name.empty()) s += " \"" + name + "\"";
    if (!type.empty()) s += " (type " + type + ")";
    return s;
}

// Turns Tiled's list of name and value entries into one object: an entry named speed with the
// value 3 becomes {"speed": 3}. A name that occurs twice keeps its last value, and the declared
// type is dropped after the check for "class".
json FlattenProperties(const json& props, const std::string& where) {
    json out = json::object();
    if (props.is_object()) return props;  // already flat (older files)
    if (!props.is_array()) throw TiledError(where + ": \"properties\" must be an array");
    for (const auto& p : props) {
        // The tests for the keys must come before the reads: indexing a const JSON object with a
        // key it lacks is undefined behaviour.
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("value"))
            throw TiledError(where + ": each property needs a name and a value");
        std::string type = Text(p, "type", where);
        if (type == "class")
            throw TiledError(where + ": property \"" + p["name"].get<std::string>() +
                             "\" is a class property, which is not supported");
        out[p["name"].get<std::string>()] = p["value"];
    }
    return out;
}

// Picks the tileset with the highest firstGid not above `gid`, so the order of the list does not
// matter, then checks that the gid is within its tile count. With tilesets at 1 (4 tiles) and 101
// (10 tiles), 103 finds the second and 5 falls in the gap, giving null. The pointer leads into
// `tilesets` and lasts only while that vector is unchanged.
const TiledTileset* TiledMap::TilesetFor(uint32_t gid) const {
    const TiledTileset* best = nullptr;
    for (const auto& t : tilesets)
        if (int64_t(gid) >= t.firstGid && (!best || t.firstGid > best->firstGid)) best = &t;
    if (best && int64_t(gid) >= int64_t(best->firstGid) + best->tileCount) return nullptr;
    return best;
}

TiledMap TiledMap::Parse(const json& j, const fs::path& file) {
    std::string where = file.string();
    try {
        if (!j.is_object()) throw TiledError(where + ": a map must be a JSON object");
        if (Text(j, "type", where) != "map") throw TiledError(where + ": not a Tiled map (\"type\" is not \"map\")");
        std::string orientation = Text(j, "orientation", where);
        if (!orientation.empty() && orientation != "orthogonal")
            throw TiledError(where + ": only orthogonal maps are supported");
        if (Bool(j, "infinite", where, false)) throw TiledError(where + ": infinite maps are not supported");
        TiledMap map;
        map.file = file;
        map.width = Int(j, "width", where);
        map.height = Int(j, "height", where);
        map.tileWidth = Int(j, "tilewidth", where);
        map.tileHeight = Int(j, "tileheight", where);
        if (map.width <= 0 || map.height <= 0 || map.tileWidth <= 0 || map.tileHeight <= 0)
            throw TiledError(where + ": the map needs a positive size and tile size");
        // Multiplied in 64 bits, because 65536 x 65536 would overflow an int before the
        // comparison.
        if (int64_t(map.width) * map.height > kMaxCells)
            throw TiledError(where + ": the map is larger than " + std::to_string(kMaxCells) + " tiles");
        map.properties = FlattenProperties(Properties(j), where);
        ParseTilesets(j, map, where);
        ParseLayers(Array(j, "layers", where), map, where);
        return map;
    } catch (const json::exception& e) {
        // A value of a type no check above foresaw: a fault of the file, said as such.
        throw TiledError(where + ": " + e.what());
    }
}

// `file` is passed along as well as the JSON because its folder is the base for tileset and image
// paths and its name opens the error messages.
TiledMap TiledMap::Load(const fs::path& file) { return Parse(ReadJson(file), file); }

}  // namespace engine
