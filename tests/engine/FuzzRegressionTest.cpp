// Every input that once made a fuzz target fail (tests/fuzz-regressions/,
// kept by make fuzz) is played again through the same entry: each must now
// be refused or accepted, with no exception, crash or sanitizer report.
#include "tools/fuzz/FuzzEntries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

TEST(FuzzRegressions, EveryInputThatOnceFailedIsHandled) {
    struct Target {
        const char* folder;
        void (*entry)(const uint8_t*, size_t);
    };
    const Target targets[] = {
        {"LevelFile", fuzz::LevelFile}, {"SceneList", fuzz::SceneList}, {"InputScript", fuzz::InputScript}};
    int replayed = 0;
    for (const Target& t : targets) {
        fs::path folder = fs::path(HOPVAULT_SOURCE_DIR) / "tests" / "fuzz-regressions" / t.folder;
        for (const auto& entry : fs::directory_iterator(folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            SCOPED_TRACE(entry.path().string());
            EXPECT_NO_THROW(t.entry(bytes.data(), bytes.size()));
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0);
}
