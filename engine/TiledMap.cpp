/*
 * Reads a Tiled JSON map into a TiledMap and stops with a TiledError at the first malformed or
 * unsupported part it detects. Load reads the file and passes the JSON to Parse, which takes the
 * map size, then the tilesets, then the layers. That order matters, because tile layers are
 * checked against the map size and their tiles against the tilesets. The helpers take a text
 * saying where they are in the map, which begins their error messages.
 */
#include "engine/TiledMap.h"

#include <fstream>
#include <map>

namespace engine {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Clearing these bits leaves the plain tile number: 0x80000003 becomes 3. TilesetFor needs it that
// way, since it compares gids as signed ints and a set top bit would make them negative.
constexpr uint32_t kFlipBits = 0xF0000000u;  // flip and rotation flags of a gid

json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    if (!in) throw TiledError(file.string() + ": cannot open the file");
    try {
        return json::parse(in);
    } catch (const json::parse_error& e) {
        throw TiledError(file.string() + ": not valid JSON (" + e.what() + ")");
    }
}

// Being optional covers only a missing key: a key that is present with a fraction, a text or null
// still throws.
int Int(const json& j, const char* key, const std::string& where, bool required = true, int fallback = 0) {
    auto it = j.find(key);
    if (it == j.end()) {
        if (required) throw TiledError(where + ": \"" + key + "\" is missing");
        return fallback;
    }
    if (!it->is_number_integer()) throw TiledError(where + ": \"" + key + "\" must be a whole number");
    return it->get<int>();
}

double Num(const json& j, const char* key, const std::string& where, double fallback = 0) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number()) throw TiledError(where + ": \"" + key + "\" must be a number");
    return it->get<double>();
}

// A missing key and null both give an empty text, so a caller that needs a value must test for
// empty itself.
std::string Text(const json& j, const char* key, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return "";
    if (!it->is_string()) throw TiledError(where + ": \"" + key + "\" must be a text");
    return it->get<std::string>();
}

// Each character adds six bits to buf, and a byte is taken off the top once eight are waiting;
// bits counts those not yet taken. "AQ==" brings 12 bits, which give the single byte 1, and the
// four left over are dropped. Old bits shifted out of buf do no harm, as their bytes are already
// in the output.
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

TiledTileset ParseTileset(const json& j, int firstGid, const fs::path& baseDir, const std::string& where) {
    if (!j.is_object()) throw TiledError(where + ": a tileset must be a JSON object");
    TiledTileset t;
    t.firstGid = firstGid;
    t.name = Text(j, "name", where);
    std::string image = Text(j, "image", where);
    if (image.empty())
        throw TiledError(where + ": tileset \"" + t.name + "\" has no image (image collections are not supported)");
    // The image path is relative to the file that describes the tileset, which for an external
    // tileset may lie in another folder than the map.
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
    t.properties = FlattenProperties(j.value("properties", json::array()), where);
    if (auto tiles = j.find("tiles"); tiles != j.end() && tiles->is_array())
        for (const auto& tile : *tiles)
            if (tile.contains("properties"))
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
    // Id, name and type must be read before this, because Describe builds the object's part of the
    // error text from them, such as: object 7 "gate" (type door).
    std::string where = layerWhere + ", " + o.Describe();
    o.x = Num(j, "x", where);
    o.y = Num(j, "y", where);
    o.width = Num(j, "width", where);
    o.height = Num(j, "height", where);
    o.rotation = Num(j, "rotation", where);
    o.visible = j.value("visible", true);
    if (j.value("point", false)) o.shape = TiledObject::Shape::Point;
    else if (j.value("ellipse", false)) o.shape = TiledObject::Shape::Ellipse;
    // The shape tests run from weak to strong: a gid overrides point and ellipse, and a point list
    // below overrides them all.
    if (j.contains("gid")) {
        o.shape = TiledObject::Shape::Tile;
        o.gid = j["gid"].get<uint32_t>() & ~kFlipBits;
    }
    for (const char* key : {"polygon", "polyline"}) {
        if (!j.contains(key)) continue;
        // The fifth letter tells the two keys apart: g in polygon, l in polyline.
        o.shape = key[4] == 'g' ? TiledObject::Shape::Polygon : TiledObject::Shape::Polyline;
        for (const auto& p : j[key]) o.points.emplace_back(Num(p, "x", where), Num(p, "y", where));
        if (o.points.size() < 2) throw TiledError(where + ": a " + key + " needs at least two points");
    }
    if (j.contains("text")) throw TiledError(where + ": text objects are not supported");
    if (o.width < 0 || o.height < 0) throw TiledError(where + ": negative size");
    o.properties = FlattenProperties(j.value("properties", json::array()), where);
    return o;
}

// Appends to map.layers in file order. A group adds no layer of its own; its children are parsed
// by recursion into the same flat list. The map's size and tilesets must already be filled in.
void ParseLayers(const json& layers, TiledMap& map, const std::string& where) {
    if (!layers.is_array()) throw TiledError(where + ": \"layers\" must be an array");
    for (const auto& l : layers) {
        std::string type = Text(l, "type", where);
        std::string name = Text(l, "name", where);
        std::string lw = where + ", layer \"" + name + "\"";
        if (type == "group") {
            ParseLayers(l.value("layers", json::array()), map, where);
            continue;
        }
        if (type == "imagelayer") continue;  // editor reference pictures: not part of the level
        TiledLayer layer;
        layer.name = name;
        layer.visible = l.value("visible", true);
        layer.opacity = Num(l, "opacity", lw, 1);
        layer.properties = FlattenProperties(l.value("properties", json::array()), lw);
        if (type == "tilelayer") {
            layer.kind = TiledLayer::Kind::Tiles;
            if (l.contains("chunks")) throw TiledError(lw + ": infinite maps are not supported");
            layer.width = Int(l, "width", lw);
            layer.height = Int(l, "height", lw);
            if (layer.width != map.width || layer.height != map.height)
                throw TiledError(lw + ": the layer must be as large as the map");
            const json& data = l.at("data");
            if (data.is_array()) {
                for (const auto& g : data) {
                    if (!g.is_number_unsigned() && !g.is_number_integer())
                        throw TiledError(lw + ": tile data must be numbers");
                    layer.gids.push_back(g.get<uint32_t>() & ~kFlipBits);
                }
            } else if (data.is_string()) {
                if (!Text(l, "compression", lw).empty())
                    throw TiledError(lw + ": compressed tile data is not supported; save as CSV");
                auto bytes = DecodeBase64(data.get<std::string>(), lw);
                // Each gid is four bytes, lowest first: 1, 1, 0, 0 gives 1 + 256 = 257. The top
                // byte is widened to unsigned before its shift so that it cannot run into an int's
                // sign bit. An incomplete group at the end is ignored here, and the count check
                // below then decides whether tiles are lacking.
                for (size_t i = 0; i + 3 < bytes.size(); i += 4)
                    layer.gids.push_back((bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 |
                                          uint32_t(bytes[i + 3]) << 24) & ~kFlipBits);
            } else {
                throw TiledError(lw + ": \"data\" is missing");
            }
            // One operand is widened first so that the product is worked out in size_t and not in
            // int.
            if (layer.gids.size() != static_cast<size_t>(layer.width) * layer.height)
                throw TiledError(lw + ": expected " + std::to_string(layer.width * layer.height) + " tiles, found " +
                                 std::to_string(layer.gids.size()));
            // Gid 0 marks an empty cell and needs no tileset. Checking the others here means that
            // TilesetFor finds a tileset for each nonzero gid of a parsed layer, as long as the
            // tilesets stay unchanged.
            for (uint32_t g : layer.gids)
                if (g != 0 && !map.TilesetFor(g))
                    throw TiledError(lw + ": tile " + std::to_string(g) + " belongs to no tileset");
        } else if (type == "objectgroup") {
            layer.kind = TiledLayer::Kind::Objects;
            for (const auto& o : l.value("objects", json::array())) layer.objects.push_back(ParseObject(o, lw));
        } else {
            throw TiledError(lw + ": unknown layer type \"" + type + "\"");
        }
        map.layers.push_back(std::move(layer));
    }
}

}  // namespace

std::string TiledObject::Describe() const {
    std::string s = "object " + std::to_string(id);
    if (!name.empty()) s += " \"" + name + "\"";
    if (!type.empty()) s += " (type " + type + ")";
    return s;
}

// Turns Tiled's list of name, type and value entries into one object keyed by name. Values keep
// their JSON type, while the declared type is dropped after the class check. If a name occurs
// twice, the later value wins.
json FlattenProperties(const json& props, const std::string& where) {
    json out = json::object();
    if (props.is_object()) return props;  // already flat (older files)
    if (!props.is_array()) throw TiledError(where + ": \"properties\" must be an array");
    for (const auto& p : props) {
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("value"))
            throw TiledError(where + ": each property needs a name and a value");
        std::string type = p.value("type", "string");
        json value = p["value"];
        if (type == "class") throw TiledError(where + ": property \"" + p["name"].get<std::string>() +
                                              "\" is a class property, which is not supported");
        out[p["name"].get<std::string>()] = value;
    }
    return out;
}

// Picks the tileset with the highest firstGid not above the gid, so the list need not be sorted.
// With tilesets of 100 tiles from 1 and 50 tiles from 101, gid 120 belongs to the second, and 151
// gives null because the second ends at 150. The pointer leads into tilesets and is valid only
// until that vector changes.
const TiledTileset* TiledMap::TilesetFor(uint32_t gid) const {
    const TiledTileset* best = nullptr;
    for (const auto& t : tilesets)
        if (static_cast<int>(gid) >= t.firstGid && (!best || t.firstGid > best->firstGid)) best = &t;
    if (best && static_cast<int>(gid) >= best->firstGid + best->tileCount) return nullptr;
    return best;
}

TiledMap TiledMap::Parse(const json& j, const fs::path& file) {
    std::string where = file.string();
    if (!j.is_object()) throw TiledError(where + ": a map must be a JSON object");
    if (Text(j, "type", where) != "map") throw TiledError(where + ": not a Tiled map (\"type\" is not \"map\")");
    if (j.value("orientation", "orthogonal") != "orthogonal")
        throw TiledError(where + ": only orthogonal maps are supported");
    if (j.value("infinite", false)) throw TiledError(where + ": infinite maps are not supported");
    TiledMap map;
    map.file = file;
    map.width = Int(j, "width", where);
    map.height = Int(j, "height", where);
    map.tileWidth = Int(j, "tilewidth", where);
    map.tileHeight = Int(j, "tileheight", where);
    if (map.width <= 0 || map.height <= 0 || map.tileWidth <= 0 || map.tileHeight <= 0)
        throw TiledError(where + ": the map needs a positive size and tile size");
    map.properties = FlattenProperties(j.value("properties", json::array()), where);
    fs::path baseDir = file.parent_path();
    for (const auto& ts : j.value("tilesets", json::array())) {
        // The first gid comes from the map's own entry even for an external tileset, since one
        // tileset file can serve several maps at different numbers.
        int firstGid = Int(ts, "firstgid", where);
        if (ts.contains("source")) {
            fs::path source = (baseDir / ts["source"].get<std::string>()).lexically_normal();
            try {
                json tj = ReadJson(source);
                map.tilesets.push_back(ParseTileset(tj, firstGid, source.parent_path(), source.string()));
            } catch (const TiledError& e) {
                // Wrapped again so that the message names the map as well as the tileset file that
                // failed.
                throw TiledError(where + ": tileset " + e.what());
            }
        } else {
            map.tilesets.push_back(ParseTileset(ts, firstGid, baseDir, where));
        }
    }
    ParseLayers(j.value("layers", json::array()), map, where);
    return map;
}

TiledMap TiledMap::Load(const fs::path& file) {
    json j = ReadJson(file);
    try {
        // Parse can still let the JSON library's own exceptions out, for example when "visible" is
        // not a boolean or a tile layer lacks "data". They become TiledError here, so a caller of
        // Load has one type to catch for bad content; a direct caller of Parse must expect both.
        return Parse(j, file);
    } catch (const json::exception& e) {
        throw TiledError(file.string() + ": " + e.what());
    }
}

}  // namespace engine
