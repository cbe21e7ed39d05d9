// Where the game's content (levels/ and assets/) is, and what of it the
// engine is told about at start: the pictures' folder and the fonts.
#pragma once

#include <string>

namespace app {

// The folder that holds levels/ and assets/, the first of: `requested`
// (--content), $HOPVAULT_CONTENT, the program's own folder, the install
// prefix's share/hopvault next to the program's bin/, and the source tree
// the program was built from.
std::string FindContentDir(const std::string& requested);
// Whether a folder holds the game's content.
bool IsContentDir(const std::string& dir);

// Points the engine at the content's pictures and fonts.
void UseContent(const std::string& contentDir);

// The game's window title and fonts, relative to assets/.
inline constexpr const char* kWindowTitle = "Hop Vault";
inline constexpr const char* kRegularFont = "fonts/DejaVuSans.ttf";
inline constexpr const char* kBoldFont = "fonts/DejaVuSans-Bold.ttf";

}  // namespace app
