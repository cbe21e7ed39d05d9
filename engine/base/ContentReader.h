// The one way the game reads what it ships: levels, the scene list,
// pictures, fonts, video and sound. Everything goes through SDL's SDL_RWops,
// so the same code reads
// - a folder on a desktop (plain files),
// - the assets inside an APK (on Android SDL_RWFromFile reads a relative
//   path from the package's assets), and
// - a zip archive mounted here (`--content game.zip`): a path that starts
//   with the archive's own path and a "/" names an entry inside it.
// Writable data (the progress store, the picture cache) is not content and
// does not come through here.
//
// Paths are compared made absolute and lexically normal ("a/b/../c" is "a/c").
// Reads are safe from several threads at once.
#pragma once

#include <string>
#include <vector>

struct SDL_RWops;

namespace engine::content {

// Mounts a zip archive; false with a sentence in `error` when the file is
// not a readable zip archive or this build reads none. Mounting the same
// archive again is a no-op.
bool MountArchive(const std::string& archive, std::string& error);
// Forgets every mounted archive (tests).
void UnmountAll();

// Opens content for reading: an SDL_RWops the caller closes (or hands to an
// SDL function that closes it); null, with SDL_GetError() saying why, when
// it cannot be read.
SDL_RWops* Open(const std::string& path);
// The whole of a file; false, with a sentence in `error`, when it cannot be
// read (missing, a folder, a damaged archive entry).
bool Read(const std::string& path, std::vector<char>& bytes, std::string& error);

enum class Kind { Missing, File, Folder };
Kind KindOf(const std::string& path);

}  // namespace engine::content
