/*
 * Parses JSON from a file or a string, turning unreadable files and syntax errors into a
 * JsonFileError that names the source. Both entry points end in Parse, which limits the nesting.
 */
#include "engine/base/JsonFile.h"

#include <fstream>
#include <sstream>

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

template <class Input>
json Parse(Input&& in, const std::string& source, int maxDepth) {
    // The outermost value has depth 0, so with maxDepth 2 the 1 in [[[1]]] is at depth 3 and
    // throws. Returning false would only drop the value and parse on.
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
    if (fs::is_directory(status)) throw JsonFileError(file.string() + ": is a folder, not a file");
    // A missing file passes this test and is reported by the failed open below.
    if (fs::exists(status) && !fs::is_regular_file(status))
        throw JsonFileError(file.string() + ": is not a regular file");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw JsonFileError(file.string() + ": cannot open the file");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw JsonFileError(file.string() + ": cannot read the file");
    return Parse(text.str(), file.string(), maxDepth);
}

json ParseJsonText(const std::string& text, const std::string& source, int maxDepth) {
    return Parse(text, source, maxDepth);
}

}  // namespace engine
