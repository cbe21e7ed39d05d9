// Clips played from their sound files: the device's sound comes from the
// file, not the recipe; a missing or damaged file is one clear line and a
// silent clip that keeps its length; files inside a mounted archive play.
#include "engine/audio.h"
#include "engine/base.h"
#include "engine/core.h"
#include "engine/platform.h"
#include "support/TestGame.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using engine::AudioClips;
using engine::AudioDevice;

namespace {

// A shipped file to play under a test clip's name: the coin, 0.45 s.
constexpr double kCoinSeconds = 0.45;

std::string ShippedCoin() {
    std::ifstream in(fs::path(HOPVAULT_SOURCE_DIR) / "assets" / "sound" / "coin.ogg", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The recipe must not be what the device plays once files are in use.
AudioClips::Render RecipeNotUsed() {
    return [] {
        ADD_FAILURE() << "the clip was rendered, not read from its file";
        return std::vector<float>();
    };
}

std::vector<std::string> AudioWarnings() {
    std::vector<std::string> lines;
    for (const auto& l : engine::platform::Record().log)
        if (l.message.rfind("audio:", 0) == 0) lines.push_back(l.message);
    return lines;
}

class AudioFilesTest : public ::testing::Test {
protected:
    AudioFilesTest() {
        fs::remove_all(dir);
        fs::create_directories(dir / "sound");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    ~AudioFilesTest() override {
        AudioDevice::Close();
        AudioClips::SetSoundFolder("");
        fs::remove_all(dir);
    }
    void Write(const std::string& file, const std::string& bytes) {
        std::ofstream(dir / "sound" / file, std::ios::binary) << bytes;
    }
    // Bytes the device holds for a clip: 16-bit stereo at the clip bank's rate.
    static size_t DeviceBytes(double seconds) { return size_t(std::lround(seconds * AudioClips::kSampleRate)) * 4; }

    const fs::path dir = fs::temp_directory_path() / ("hv-sound-" + std::to_string(::getpid()));
    testing_support::TestGame game;
};

TEST_F(AudioFilesTest, AClipPlaysFromItsFile) {
    Write("test.file.ogg", ShippedCoin());
    AudioClips::Define("test.file", kCoinSeconds, false, RecipeNotUsed());
    AudioClips::SetSoundFolder((dir / "sound").string());
    ASSERT_TRUE(AudioDevice::Open());
    ASSERT_TRUE(AudioClips::Prepare("test.file"));
    EXPECT_EQ(AudioClips::SampleBytes(), DeviceBytes(kCoinSeconds));
    EXPECT_TRUE(AudioWarnings().empty());
}

struct BadFile {
    const char* name;
    std::optional<std::string> bytes;  // none: no file at all
    const char* says;
};

class BadSoundFile : public AudioFilesTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadSoundFile, IsReportedOnceAndTheClipKeepsItsLength) {
    const BadFile& c = GetParam();
    // A clip of its own per case: a clip's fault is reported once a run.
    const std::string clip = std::string("test.bad") + c.name;
    if (c.bytes) Write(clip + ".ogg", *c.bytes);
    AudioClips::Define(clip, 0.5, false, RecipeNotUsed());
    AudioClips::SetSoundFolder((dir / "sound").string());
    ASSERT_TRUE(AudioDevice::Open());
    auto& source = game.scene().CreateObject("source").AddComponent<engine::AudioSource>();
    source.clip = clip;
    source.Play();
    AudioClips::Prepare(clip);
    game.Frames(3);
    EXPECT_TRUE(source.isPlaying()) << "silent, but on the clip's clock";
    game.Frames(40);
    EXPECT_FALSE(source.isPlaying()) << "stopped after the clip's length";
    EXPECT_EQ(AudioClips::SampleBytes(), 0u);
    const std::vector<std::string> lines = AudioWarnings();
    ASSERT_EQ(lines.size(), 1u) << "one line, however often the clip is asked for";
    EXPECT_NE(lines[0].find(clip + ".ogg"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Cases, BadSoundFile,
                         ::testing::Values(BadFile{"Missing", std::nullopt, "cannot open"},
                                           BadFile{"NotOgg", std::string("RIFF....WAVEfmt "), "not an Ogg Vorbis"},
                                           BadFile{"CutShort", ShippedCoin().substr(0, 200), "not an Ogg Vorbis"},
                                           BadFile{"Empty", std::string(), "not an Ogg Vorbis"}),
                         [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

// As the game reads them from an APK's assets or --content game.zip.
TEST_F(AudioFilesTest, AClipPlaysFromAFileInsideAMountedArchive) {
    const std::string coin = ShippedCoin();
    int error = 0;
    const fs::path archive = dir / "game.zip";
    zip_t* z = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    ASSERT_GE(zip_file_add(z, "assets/sound/test.file.ogg", zip_source_buffer(z, coin.data(), coin.size(), 0), 0), 0);
    ASSERT_EQ(zip_close(z), 0);
    std::string why;
    ASSERT_TRUE(engine::content::MountArchive(archive.string(), why)) << why;
    AudioClips::Define("test.file", kCoinSeconds, false, RecipeNotUsed());
    AudioClips::SetSoundFolder(archive.string() + "/assets/sound");
    ASSERT_TRUE(AudioDevice::Open());
    AudioClips::PrepareInBackground({"test.file"});
    AudioClips::Prepare(std::vector<std::string>{"test.file"});  // waits for the background batch
    EXPECT_EQ(AudioClips::SampleBytes(), DeviceBytes(kCoinSeconds));
    EXPECT_TRUE(AudioWarnings().empty());
}

}  // namespace
