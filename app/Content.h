// Where the game's content (levels/ and assets/) is, and what of it the
// engine is told about at start: the pictures' folder and the fonts.
#pragma once

#include <string>

namespace app {

// The folder that holds levels/ and assets/, the first of: `requested`
// (--content), $HOPVAULT_CONTENT, the program's own folder, the install
// prefix's share/hopvault next to the program's bin/, and (in a build for
// development, never a Release build) the source tree it was built from.
// A requested zip archive is mounted and read as that folder; one that
// cannot be read is a UsageError. On Android: the package's assets.
std::string FindContentDir(const std::string& requested);
// Whether a folder (or a mounted archive) holds the game's content.
bool IsContentDir(const std::string& dir);

// Points the engine at the content's pictures, fonts and sound files.
void UseContent(const std::string& contentDir);

// The game's window title and fonts, relative to assets/.
inline constexpr const char* kWindowTitle = "Hop Vault";
inline constexpr const char* kRegularFont = "fonts/DejaVuSans.ttf";
inline constexpr const char* kBoldFont = "fonts/DejaVuSans-Bold.ttf";
// The sound files, one per clip: sound/<clip>.ogg (tools/synth/SoundFiles.cpp).
inline constexpr const char* kSoundFolder = "sound";

}  // namespace app
