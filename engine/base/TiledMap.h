// Reads maps in the JSON format of the Tiled editor (.tmj/.json), with their
// tilesets (embedded or external .tsj/.json). Only what a 2D side-scroller
// needs: orthogonal maps, tile layers (plain arrays or uncompressed base64),
// object layers (rectangles, points, ellipses, polygons, tile objects) and
// custom properties. Anything else is refused with a message that names the
// file, the layer or object, and the fault.
//
// Coordinates stay in Tiled's pixels (y down); the caller converts.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class TiledError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TiledTileset {
    int firstGid = 1;
    std::string name;
    std::filesystem::path image;  // absolute or relative to the working folder
    int imageWidth = 0, imageHeight = 0;
    int tileWidth = 0, tileHeight = 0;
    int columns = 0, tileCount = 0, margin = 0, spacing = 0;
    nlohmann::json properties = nlohmann::json::object();
    // Per-tile properties by local tile id.
    std::map<int, nlohmann::json> tileProperties;
};

struct TiledObject {
    int id = 0;
    std::string name, type;
    double x = 0, y = 0, width = 0, height = 0, rotation = 0;
    bool visible = true;
    enum class Shape { Rectangle, Point, Ellipse, Polygon, Polyline, Tile } shape = Shape::Rectangle;
    std::vector<std::pair<double, double>> points;  // polygon/polyline, relative to (x, y)
    uint32_t gid = 0;                               // tile objects
    nlohmann::json properties = nlohmann::json::object();
    std::string Describe() const;  // "object 12 \"Coin\" (type Coin)"
};

struct TiledLayer {
    enum class Kind { Tiles, Objects } kind = Kind::Tiles;
    std::string name;
    bool visible = true;
    double opacity = 1;
    int width = 0, height = 0;         // tile layers
    std::vector<uint32_t> gids;        // row-major, 0 = empty; flip bits cleared
    std::vector<TiledObject> objects;  // object layers
    nlohmann::json properties = nlohmann::json::object();
};

struct TiledMap {
    std::filesystem::path file;
    int width = 0, height = 0, tileWidth = 0, tileHeight = 0;
    std::vector<TiledTileset> tilesets;
    std::vector<TiledLayer> layers;  // in drawing order; groups are flattened
    nlohmann::json properties = nlohmann::json::object();

    static TiledMap Load(const std::filesystem::path& file);  // throws TiledError
    static TiledMap Parse(const nlohmann::json& map, const std::filesystem::path& file);
    // The tileset that holds a gid, or null.
    const TiledTileset* TilesetFor(uint32_t gid) const;
};

// Tiled keeps custom properties as [{name, type, value}]; we use {name: value}.
nlohmann::json FlattenProperties(const nlohmann::json& tiledProperties, const std::string& where);

}  // namespace engine
