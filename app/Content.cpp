#include "app/Content.h"

#include "app/CommandLine.h"
#include "engine/audio.h"
#include "engine/base.h"
#include "engine/render.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

namespace app {

namespace fs = std::filesystem;

namespace {

// A folder, or a zip archive mounted as one.
std::string Mounted(const std::string& dir) {
    if (engine::content::KindOf(dir) != engine::content::Kind::File) return dir;
    std::string error;
    if (!engine::content::MountArchive(dir, error)) throw UsageError("--content " + error);
    return dir;
}

}  // namespace

bool IsContentDir(const std::string& dir) {
    using engine::content::Kind;
    using engine::content::KindOf;
    return !dir.empty() && KindOf((fs::path(dir) / "levels" / "scenes.json").string()) == Kind::File &&
           KindOf((fs::path(dir) / "assets").string()) == Kind::Folder;
}

std::string FindContentDir(const std::string& requested) {
    if (!requested.empty()) return Mounted(requested);
    if (const char* env = std::getenv("HOPVAULT_CONTENT"); env && *env) return Mounted(env);
#ifdef __ANDROID__
    return "";  // relative paths: SDL reads them from the package's assets
#else
    if (char* base = SDL_GetBasePath()) {
        fs::path program(base);
        SDL_free(base);
        for (fs::path candidate : {program, program / ".." / "share" / "hopvault"}) {
            candidate = candidate.lexically_normal();
            if (IsContentDir(candidate.string())) return candidate.string();
        }
    }
#ifdef HOPVAULT_SOURCE_CONTENT
    return HOPVAULT_SOURCE_CONTENT;  // a development build run from its build folder
#else
    return ".";
#endif
#endif
}

void UseContent(const std::string& contentDir) {
    fs::path assets = fs::path(contentDir) / "assets";
    engine::Renderer::SetAssetsDir(assets.string());
    engine::TextRenderer::SetFontFiles((assets / kRegularFont).string(), (assets / kBoldFont).string());
    engine::AudioClips::SetSoundFolder((assets / kSoundFolder).string());
}

}  // namespace app
