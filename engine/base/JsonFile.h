// Reading a JSON file that anyone may have written: folders, unreadable
// files, syntax faults, numbers beyond a double (1e999) and nesting deeper
// than `maxDepth` all come back as one JsonFileError naming the file, never
// as a library exception that could end the program.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <stdexcept>

namespace engine {

class JsonFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Deeper than any file the game or the map editor writes (a map is about six
// levels deep, each group of layers adds two), shallow enough that walking
// the tree recursively is safe.
constexpr int kMaxJsonDepth = 128;

nlohmann::json ReadJsonFile(const std::filesystem::path& file, int maxDepth = kMaxJsonDepth);
// The same for text already in memory; `source` names it in messages.
nlohmann::json ParseJsonText(const std::string& text, const std::string& source, int maxDepth = kMaxJsonDepth);

}  // namespace engine
