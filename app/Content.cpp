/*
 * Finds the folder with the game's content and points the renderers at its pictures and fonts.
 * FindContentDir tries its sources in order, and UseContent builds the paths from the folder it is
 * given without checking that they exist.
 */
#include "app/Content.h"

#include "engine/render.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

namespace app {

namespace fs = std::filesystem;

bool IsContentDir(const std::string& dir) {
    // With an error code the file tests answer false for an unreadable path instead of throwing.
    std::error_code ec;
    return !dir.empty() && fs::is_regular_file(fs::path(dir) / "levels" / "scenes.json", ec) &&
           fs::is_directory(fs::path(dir) / "assets", ec);
}

// A requested or environment folder is returned unchecked; only the places around the program must
// pass IsContentDir.
std::string FindContentDir(const std::string& requested) {
    if (!requested.empty()) return requested;
    if (const char* env = std::getenv("HOPVAULT_CONTENT"); env && *env) return env;
    if (char* base = SDL_GetBasePath()) {
        fs::path program(base);
        // SDL hands over ownership of the string, which is freed once the path holds a copy.
        SDL_free(base);
        for (fs::path candidate : {program, program / ".." / "share" / "hopvault"}) {
            // Resolves the ".." in the text alone: "/opt/bin/../share/hopvault" becomes
            // "/opt/share/hopvault".
            candidate = candidate.lexically_normal();
            if (IsContentDir(candidate.string())) return candidate.string();
        }
    }
    return HOPVAULT_SOURCE_DIR;
}

void UseContent(const std::string& contentDir) {
    fs::path assets = fs::path(contentDir) / "assets";
    engine::Renderer::SetAssetsDir(assets.string());
    engine::TextRenderer::SetFontFiles((assets / kRegularFont).string(), (assets / kBoldFont).string());
}

}  // namespace app
