/*
 * Resolves a content path to an entry in a mounted zip archive or to a file SDL opens. Read, Open
 * and KindOf normalise the path and ask Holder for an archive first, and go to the file system
 * only when none claims it. Archive entries are read whole into memory, and Open wraps those bytes
 * in a stream. The archive list and its zip handles are shared between threads, so the mutex is
 * held while they are used and released before a plain file is read.
 */
#include "engine/base/ContentReader.h"

#include <SDL.h>

#ifdef HOPVAULT_WITH_ZIP
#include <zip.h>
#endif

#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

namespace engine::content {

namespace fs = std::filesystem;

namespace {

// Archives are matched on whole, absolute paths, so "game.zip/a" and
// "./game.zip/b/../a" name the same entry.
std::string Normal(const std::string& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    // Purely textual, so symbolic links are not resolved. The generic form has forward slashes on
    // every platform, which Holder's test for '/' relies on.
    return (ec ? fs::path(path) : absolute).lexically_normal().generic_string();
}

// An SDL_RWops over bytes it owns, freed when the stream is closed.
struct Owned {
    std::vector<char> bytes;
    // Kept within 0..bytes.size() by seek and read, so the count of bytes left never wraps.
    Sint64 at = 0;
};
Owned& OwnedOf(SDL_RWops* rw) { return *static_cast<Owned*>(rw->hidden.unknown.data1); }

SDL_RWops* FromBytes(std::vector<char> bytes) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = new Owned{std::move(bytes)};
    rw->size = [](SDL_RWops* r) -> Sint64 { return Sint64(OwnedOf(r).bytes.size()); };
    rw->seek = [](SDL_RWops* r, Sint64 offset, int whence) -> Sint64 {
        Owned& o = OwnedOf(r);
        const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? o.at : Sint64(o.bytes.size());
        // The offset may be negative: in 100 bytes, -10 from the end lands on 90. A refused seek
        // leaves the position as it was.
        const Sint64 to = base + offset;
        if (to < 0 || to > Sint64(o.bytes.size())) return SDL_SetError("seek outside the content file");
        return o.at = to;
    };
    rw->read = [](SDL_RWops* r, void* into, size_t size, size_t count) -> size_t {
        Owned& o = OwnedOf(r);
        if (size == 0) return 0;
        const size_t left = o.bytes.size() - size_t(o.at);
        // Only whole items are copied: with 10 bytes left, size 4 and count 5, n is 2 and the last
        // 2 bytes stay unread. The size check above also keeps this from dividing by zero.
        const size_t n = std::min(count, left / size);
        std::memcpy(into, o.bytes.data() + o.at, n * size);
        o.at += Sint64(n * size);
        return n;
    };
    rw->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t {
        SDL_SetError("content is read-only");
        return 0;
    };
    rw->close = [](SDL_RWops* r) -> int {
        delete static_cast<Owned*>(r->hidden.unknown.data1);
        SDL_FreeRW(r);
        return 0;
    };
    return rw;
}

#ifdef HOPVAULT_WITH_ZIP
// Owns the zip handle. The list holds these by pointer, so growing it never copies one and
// discards its handle twice.
struct Archive {
    std::string path;  // normalised
    zip_t* zip = nullptr;
    ~Archive() {
        if (zip) zip_discard(zip);
    }
};
#else
struct Archive {
    std::string path;
};
#endif

std::mutex& Lock() {
    static std::mutex m;
    return m;
}
// Touch this, and any Archive taken from it, only with Lock() held: UnmountAll destroys them all.
std::vector<std::unique_ptr<Archive>>& Archives() {
    static std::vector<std::unique_ptr<Archive>> all;
    return all;
}

// The mounted archive holding `path` and the entry's name in it (empty for
// the archive's root); null when the path is outside every archive.
Archive* Holder(const std::string& normal, std::string& entry) {
    for (auto& a : Archives()) {
        if (normal == a->path) {
            entry.clear();
            return a.get();
        }
        // The '/' must follow directly, so "/d/game.zip2/a" is not taken for "/d/game.zip". With
        // that archive mounted, "/d/game.zip/levels/1.json" gives the entry "levels/1.json".
        if (normal.size() > a->path.size() && normal.compare(0, a->path.size(), a->path) == 0 &&
            normal[a->path.size()] == '/') {
            entry = normal.substr(a->path.size() + 1);
            return a.get();
        }
    }
    return nullptr;
}

#ifdef HOPVAULT_WITH_ZIP
// The caller holds Lock(), as one zip handle must not be used by two threads at once. The entry's
// size has to be known, because the buffer is sized from it before reading.
bool ReadEntry(Archive& a, const std::string& entry, std::vector<char>& bytes, std::string& error) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (entry.empty() || zip_stat(a.zip, entry.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        error = "no such file in the archive";
        return false;
    }
    if (entry.back() == '/') {
        error = "is a folder, not a file";
        return false;
    }
    zip_file_t* f = zip_fopen_index(a.zip, st.index, 0);
    if (!f) {
        error = std::string("cannot open it in the archive (") + zip_strerror(a.zip) + ")";
        return false;
    }
    bytes.resize(size_t(st.size));
    const zip_int64_t got = bytes.empty() ? 0 : zip_fread(f, bytes.data(), st.size);
    // libzip checks an entry's checksum when it reads past the end, so one
    // more read tells a whole entry (0) from a damaged one (-1).
    char past = 0;
    const bool whole = got == zip_int64_t(st.size) && zip_fread(f, &past, 1) == 0;
    // The message belongs to the open entry, so it is copied before zip_fclose.
    if (!whole) error = std::string("the archive's copy is damaged (") + zip_file_strerror(f) + ")";
    zip_fclose(f);
    return whole;
}

Kind EntryKind(Archive& a, const std::string& entry) {
    if (entry.empty()) return Kind::Folder;
    if (zip_name_locate(a.zip, entry.c_str(), 0) >= 0) return Kind::File;
    // Folders have no entries of their own in every archive: a folder is
    // the leading part of some entry's name.
    const std::string prefix = entry + "/";
    // Looks through the names until one fits, so a missing path costs a pass over the whole
    // archive. The slash in the prefix keeps "levels" from matching "levels2/1.json".
    const zip_int64_t n = zip_get_num_entries(a.zip, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(a.zip, zip_uint64_t(i), 0);
        if (name && std::strncmp(name, prefix.c_str(), prefix.size()) == 0) return Kind::Folder;
    }
    return Kind::Missing;
}
#else
bool ReadEntry(Archive&, const std::string&, std::vector<char>&, std::string& error) {
    error = "this build reads no zip archives";
    return false;
}
Kind EntryKind(Archive&, const std::string&) { return Kind::Missing; }
#endif

bool ReadPlain(const std::string& path, std::vector<char>& bytes, std::string& error) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        error = "cannot open the file";
        return false;
    }
    const Sint64 size = SDL_RWsize(rw);
    // SDL reports a negative size when it cannot tell one. An empty file is a success with no
    // read, and a short read counts as a failure.
    bool ok = size >= 0;
    if (ok) {
        bytes.resize(size_t(size));
        ok = bytes.empty() || SDL_RWread(rw, bytes.data(), 1, bytes.size()) == bytes.size();
    }
    SDL_RWclose(rw);
    if (!ok) error = "cannot read the file";
    return ok;
}

}  // namespace

bool MountArchive(const std::string& archive, std::string& error) {
    std::lock_guard<std::mutex> lock(Lock());
    const std::string normal = Normal(archive);
    // Compares normalised paths, so two spellings of one archive mount it once.
    for (auto& a : Archives())
        if (a->path == normal) return true;
#ifdef HOPVAULT_WITH_ZIP
    int code = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!zip) {
        // A failed zip_open leaves no handle to ask, so the message is built from the code alone.
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        error = archive + ": not a readable zip archive (" + zip_error_strerror(&e) + ")";
        zip_error_fini(&e);
        return false;
    }
    auto a = std::make_unique<Archive>();
    a->path = normal;
    a->zip = zip;
    Archives().push_back(std::move(a));
    return true;
#else
    error = archive + ": this build reads no zip archives";
    return false;
#endif
}

void UnmountAll() {
    std::lock_guard<std::mutex> lock(Lock());
    // Destroying each Archive discards its zip handle. Streams already handed out by Open keep
    // working, since they own their bytes.
    Archives().clear();
}

bool Read(const std::string& path, std::vector<char>& bytes, std::string& error) {
    {
        std::lock_guard<std::mutex> lock(Lock());
        std::string entry;
        // An entry missing from its archive is an error here, with no second try on the file
        // system. The lock is held through the read, so archive reads run one at a time.
        if (Archive* a = Holder(Normal(path), entry)) return ReadEntry(*a, entry, bytes, error);
    }
    // KindOf takes the same non-recursive mutex, so the block above must have ended by now or this
    // would deadlock.
    if (KindOf(path) == Kind::Folder) {
        error = "is a folder, not a file";
        return false;
    }
    return ReadPlain(path, bytes, error);
}

SDL_RWops* Open(const std::string& path) {
    {
        std::lock_guard<std::mutex> lock(Lock());
        std::string entry;
        if (Archive* a = Holder(Normal(path), entry)) {
            // Read whole: a zip entry cannot seek, and SDL's loaders do.
            std::vector<char> bytes;
            std::string error;
            if (!ReadEntry(*a, entry, bytes, error)) {
                SDL_SetError("%s: %s", path.c_str(), error.c_str());
                return nullptr;
            }
            return FromBytes(std::move(bytes));
        }
    }
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) SDL_SetError("%s: cannot open the file", path.c_str());
    return rw;
}

Kind KindOf(const std::string& path) {
    {
        std::lock_guard<std::mutex> lock(Lock());
        std::string entry;
        if (Archive* a = Holder(Normal(path), entry)) return EntryKind(*a, entry);
    }
#ifdef __ANDROID__
    // The package's assets have no folders to ask about: what opens is a file.
    if (SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb")) {
        SDL_RWclose(rw);
        return Kind::File;
    }
    return Kind::Missing;
#else
    std::error_code ec;
    // The error_code form does not throw: a path that cannot be examined comes out as Missing, as
    // does anything that is neither a folder nor a regular file.
    const fs::file_status st = fs::status(path, ec);
    if (fs::is_directory(st)) return Kind::Folder;
    if (fs::is_regular_file(st)) return Kind::File;
    return Kind::Missing;
#endif
}

}  // namespace engine::content
