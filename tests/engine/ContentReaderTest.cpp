// The content reader: plain files and zip archives read the same way, paths
// normalised, folders told from files, and a damaged archive or entry
// refused with a sentence instead of bad bytes.
#include "engine/base.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
namespace content = engine::content;

namespace {

// A name that ends in a slash and has no bytes makes a folder entry.
struct Entry {
    std::string name, bytes;
};

// Writes a zip archive with libzip; entries are stored, not compressed, so a
// test can damage an entry's bytes where they lie in the file.
void WriteZip(const fs::path& file, const std::vector<Entry>& entries) {
    int error = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    for (const Entry& e : entries) {
        // The final 0 tells libzip not to free the buffer. It keeps only the pointer and reads the
        // bytes in zip_close, so the entries must stay alive until then.
        zip_source_t* src = zip_source_buffer(z, e.bytes.data(), e.bytes.size(), 0);
        zip_int64_t index = zip_file_add(z, e.name.c_str(), src, ZIP_FL_OVERWRITE);
        ASSERT_GE(index, 0);
        zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    // The archive is written to disk only here, so a bad source or an unwritable path can show up
    // as late as this call.
    ASSERT_EQ(zip_close(z), 0);
}

// Built from the iterator range, so zero bytes inside the content do not cut the string short.
std::string Text(const std::vector<char>& bytes) { return {bytes.begin(), bytes.end()}; }

// Sets up the same relative path, levels/scenes.json, once in a plain folder and once in an
// archive. The contents differ, [1] and [2], so a test can tell which of the two was read.
class ContentReaderTest : public ::testing::Test {
protected:
    ContentReaderTest() {
        // A crashed earlier run whose process id has been reused could have left files here.
        fs::remove_all(dir);
        fs::create_directories(dir / "folder" / "levels");
        std::ofstream(dir / "folder" / "levels" / "scenes.json") << "[1]";
        // The archive has an entry for assets/empty/ but none for levels or assets/fonts, which
        // exist only as parts of longer names. Both kinds of folder have to be recognised.
        WriteZip(dir / "game.zip", {{"levels/scenes.json", "[2]"},
                                    {"assets/fonts/a.ttf", "font bytes"},
                                    {"assets/empty/", ""},
                                    {"empty.txt", ""}});
    }
    ~ContentReaderTest() override {
        // Mounts outlive the fixture object, so they are dropped here, before the archive file
        // they refer to is deleted.
        content::UnmountAll();
        fs::remove_all(dir);
    }
    // Kept out of the constructor because GoogleTest's ASSERT macros need a function returning
    // void, and because some tests mount archives of their own instead.
    void Mount() {
        std::string error;
        ASSERT_TRUE(content::MountArchive(zip(), error)) << error;
    }
    std::string zip() const { return (dir / "game.zip").string(); }

    // The process id keeps test processes running side by side out of each other's files. The
    // initialiser runs before the constructor body, which already uses the path.
    const fs::path dir = fs::temp_directory_path() / ("hv-content-" + std::to_string(::getpid()));
};

struct PathCase {
    const char* name;
    const char* path;  // under the test folder; "zip" stands for the archive
    content::Kind kind;
    const char* bytes;  // what Read gives, or nullptr when it fails
};

class ContentPaths : public ContentReaderTest, public ::testing::WithParamInterface<PathCase> {};

// Read must succeed exactly where the kind is File. Folders and missing paths both fail, and must
// leave a message in error.
TEST_P(ContentPaths, ReadAndKindAgree) {
    Mount();
    const PathCase& c = GetParam();
    std::string path = c.path;
    // Turns "zip/empty.txt" into the archive's path plus "/empty.txt", and plain "zip" into the
    // archive's path alone. The other cases start with "folder", so the prefix cannot be mistaken.
    if (path.rfind("zip", 0) == 0) path = zip() + path.substr(3);
    else path = (dir / path).string();
    EXPECT_EQ(content::KindOf(path), c.kind) << path;
    std::vector<char> bytes;
    std::string error;
    const bool read = content::Read(path, bytes, error);
    // This tests the pointer, not the text: the empty entry expects "", which is a successful read
    // of zero bytes, while nullptr expects a failure.
    if (c.bytes) {
        ASSERT_TRUE(read) << path << ": " << error;
        EXPECT_EQ(Text(bytes), c.bytes);
    } else {
        EXPECT_FALSE(read) << path;
        EXPECT_FALSE(error.empty());
    }
}

// The last case guards against comparing names as bare text: "level" begins "levels/scenes.json"
// but is not a whole path component, so it is missing rather than a folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentPaths,
    ::testing::Values(PathCase{"PlainFile", "folder/levels/scenes.json", content::Kind::File, "[1]"},
                      PathCase{"PlainFolder", "folder/levels", content::Kind::Folder, nullptr},
                      PathCase{"PlainMissing", "folder/none.json", content::Kind::Missing, nullptr},
                      PathCase{"ArchiveEntry", "zip/levels/scenes.json", content::Kind::File, "[2]"},
                      PathCase{"ArchiveEntryNormalised", "zip/assets/../levels/./scenes.json", content::Kind::File,
                               "[2]"},
                      PathCase{"ArchiveEmptyEntry", "zip/empty.txt", content::Kind::File, ""},
                      PathCase{"ArchiveFolderWithoutEntry", "zip/assets/fonts", content::Kind::Folder, nullptr},
                      PathCase{"ArchiveFolderEntry", "zip/assets/empty", content::Kind::Folder, nullptr},
                      PathCase{"ArchiveRoot", "zip", content::Kind::Folder, nullptr},
                      PathCase{"ArchiveMissing", "zip/levels/none.json", content::Kind::Missing, nullptr},
                      PathCase{"ArchivePrefixIsNotAFolder", "zip/level", content::Kind::Missing, nullptr}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// SDL's loaders read through Open: a stream over the entry that seeks.
TEST_F(ContentReaderTest, OpenGivesASeekableStreamOverAnEntry) {
    Mount();
    SDL_RWops* rw = content::Open(zip() + "/assets/fonts/a.ttf");
    ASSERT_NE(rw, nullptr) << SDL_GetError();
    // The entry holds "font bytes", 10 bytes long, so position 5 is the start of "bytes".
    EXPECT_EQ(SDL_RWsize(rw), 10);
    EXPECT_EQ(SDL_RWseek(rw, 5, RW_SEEK_SET), 5);
    char tail[8] = {};
    // Eight bytes are asked for and five are left; the read returns what there is instead of
    // failing.
    EXPECT_EQ(SDL_RWread(rw, tail, 1, sizeof tail), 5u);
    EXPECT_EQ(std::string(tail, 5), "bytes");
    EXPECT_LT(SDL_RWseek(rw, 11, RW_SEEK_SET), 0) << "past the end";
    EXPECT_EQ(SDL_RWwrite(rw, "x", 1, 1), 0u) << "content is read-only";
    SDL_RWclose(rw);
    // A failed Open follows SDL's own convention: a null stream, with the reason in SDL_GetError.
    // The message has to name the path so that a missing asset can be found.
    EXPECT_EQ(content::Open(zip() + "/assets/none.ttf"), nullptr);
    EXPECT_NE(std::string(SDL_GetError()).find("none.ttf"), std::string::npos) << SDL_GetError();
}

// Three ways to fail: a file that is no zip at all, one cut off halfway, and one that does not
// exist. The same message is expected for all three.
TEST_F(ContentReaderTest, WhatIsNotAZipArchiveIsNotMounted) {
    std::ofstream(dir / "text.zip") << "not an archive at all";
    std::string zipBytes;
    {
        std::ifstream in(zip(), std::ios::binary);
        zipBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A zip keeps its directory at the end of the file, so the first half has lost it even though
    // some entry data is still there.
    std::ofstream(dir / "cut.zip", std::ios::binary) << zipBytes.substr(0, zipBytes.size() / 2);
    for (const char* name : {"text.zip", "cut.zip", "absent.zip"}) {
        std::string error;
        EXPECT_FALSE(content::MountArchive((dir / name).string(), error)) << name;
        EXPECT_NE(error.find("not a readable zip archive"), std::string::npos) << name << ": " << error;
        // A failed mount must leave nothing behind, so a path beneath the refused archive is
        // simply missing.
        EXPECT_EQ(content::KindOf((dir / name).string() + "/levels/scenes.json"), content::Kind::Missing);
    }
}

// A stored entry whose bytes were changed on disk: its checksum fails and
// the reader says so rather than handing on damaged content.
TEST_F(ContentReaderTest, ADamagedEntryIsRefused) {
    // The text is long enough not to occur elsewhere in the archive, and WriteZip stores it
    // uncompressed, so a plain search of the file finds the entry's data.
    const std::string marker = "level data that gets damaged";
    WriteZip(dir / "damaged.zip", {{"levels/a.json", marker}, {"levels/b.json", "fine"}});
    std::string bytes;
    {
        std::ifstream in(dir / "damaged.zip", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const size_t at = bytes.find(marker);
    ASSERT_NE(at, std::string::npos);
    // Changing one letter keeps every length and offset valid. The archive still mounts, and only
    // the entry's checksum no longer matches its bytes.
    bytes[at] = 'L';
    // The temporary stream is closed at the end of this statement, so the changed bytes are on
    // disk before the archive is mounted.
    std::ofstream(dir / "damaged.zip", std::ios::binary) << bytes;
    std::string error;
    ASSERT_TRUE(content::MountArchive((dir / "damaged.zip").string(), error)) << error;
    std::vector<char> read;
    EXPECT_FALSE(content::Read((dir / "damaged.zip/levels/a.json").string(), read, error));
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
    // The damage is confined to one entry; its neighbour must still be readable from the same
    // mounted archive.
    EXPECT_TRUE(content::Read((dir / "damaged.zip/levels/b.json").string(), read, error)) << error;
    EXPECT_EQ(Text(read), "fine");
}

// Sound is decoded on worker threads while the game reads pictures: one
// archive read from several threads at once.
TEST_F(ContentReaderTest, AnArchiveIsReadFromSeveralThreadsAtOnce) {
    // Each entry is 4096 copies of its own letter, e0 all 'a' and e3 all 'd', so bytes that end up
    // in the wrong thread's read show up as wrong letters.
    std::vector<Entry> entries;
    for (int i = 0; i < 16; ++i) entries.push_back({"e" + std::to_string(i), std::string(4096, char('a' + i))});
    WriteZip(dir / "many.zip", entries);
    std::string error;
    ASSERT_TRUE(content::MountArchive((dir / "many.zip").string(), error)) << error;
    // Each thread counts in its own slot, so the counters need no lock. Together the threads make
    // 4 * 50 * 16 = 3200 reads.
    std::vector<int> wrong(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round)
                for (int i = 0; i < 16; ++i) {
                    std::vector<char> bytes;
                    std::string e;
                    if (!content::Read((dir / "many.zip").string() + "/e" + std::to_string(i), bytes, e) ||
                        Text(bytes) != std::string(4096, char('a' + i)))
                        ++wrong[t];
                }
        });
    // The threads hold references to local variables, and their counts are final only once they
    // have ended, so all are joined before the check.
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

}  // namespace
