#include "engine/base/JsonFile.h"
#include "engine/base/ContentReader.h"

#include <vector>

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

template <class Input>
json Parse(Input&& in, const std::string& source, int maxDepth) {
    auto limitDepth = [&](int depth, json::parse_event_t, json&) {
        if (depth > maxDepth)
            throw JsonFileError(source + ": nested more than " + std::to_string(maxDepth) + " levels deep");
        return true;
    };
    try {
        return json::parse(std::forward<Input>(in), limitDepth);
    } catch (const json::exception& e) {
        throw JsonFileError(source + ": not valid JSON (" + e.what() + ")");
    }
}

}  // namespace

json ReadJsonFile(const fs::path& file, int maxDepth) {
    std::error_code ec;
    fs::file_status status = fs::status(file, ec);
    if (fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status))
        throw JsonFileError(file.string() + ": is not a regular file");
    std::vector<char> bytes;
    std::string error;
    if (!content::Read(file.string(), bytes, error)) throw JsonFileError(file.string() + ": " + error);
    return Parse(std::string(bytes.begin(), bytes.end()), file.string(), maxDepth);
}

json ParseJsonText(const std::string& text, const std::string& source, int maxDepth) {
    return Parse(text, source, maxDepth);
}

}  // namespace engine
