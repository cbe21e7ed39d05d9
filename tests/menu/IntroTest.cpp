// The intro: the clip plays to its end in game time, the loading panel shows
// a second before the menu loads, a tap skips it, and a clip that is
// missing or damaged goes straight on to the menu with one log line.
#include "engine/platform.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/video.h"
#include "menu/IntroVideoController.h"
#include "support/LevelRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using testing_support::LevelRun;
using testing_support::Seconds;

namespace {

const std::string kClip = std::string(HOPVAULT_SOURCE_DIR) + "/assets/video/intro.ogv";

// The player sits on the same object as the skip button. Nothing checks for null here, so call
// this only while the Intro scene is loaded, and do not use the reference once the menu has
// replaced that scene.
engine::VideoPlayer& Player(LevelRun& run) {
    return *run.Object("SkipIntroButton")->GetComponent<engine::VideoPlayer>();
}

// An unreadable clip gives an empty vector, not an error; the caller has to check the size.
std::vector<char> ClipBytes() {
    std::ifstream in(kClip, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string WriteTemp(const std::string& name, const std::vector<char>& bytes) {
    auto path = std::filesystem::temp_directory_path() / ("hopvault-intro-" + name);
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before the path is handed out.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

// Searching backwards from position 0 can match only at the start of a message. The count covers
// the whole current record, so a test that loops over cases needs a new recording for each one.
size_t VideoLogLines() {
    size_t n = 0;
    for (const auto& line : engine::platform::Record().log)
        if (line.message.rfind("video:", 0) == 0) ++n;
    return n;
}

// The clip is found in the assets folder of the source tree.
class IntroVideo : public ::testing::Test {
protected:
    void SetUp() override {
        // The assets folder is global to the process, so the old value is kept and put back in
        // TearDown, which runs even when an ASSERT ends the test early.
        previous_ = engine::AssetsDir();
        engine::SetAssetsDir(std::string(HOPVAULT_SOURCE_DIR) + "/assets");
    }
    void TearDown() override { engine::SetAssetsDir(previous_); }

private:
    std::string previous_;
};

}  // namespace

TEST(IntroClip, DecodesToItsLengthAndSize) {
    engine::VideoDecoder d;
    std::string error;
    ASSERT_TRUE(d.Open(kClip, error)) << error;
    EXPECT_EQ(d.width(), 1280);
    EXPECT_EQ(d.height(), 720);
    EXPECT_GE(d.length(), 6.0);
    EXPECT_LE(d.length(), 10.0);
    ASSERT_TRUE(d.AdvanceTo(4.0, error)) << error;
    // The index is the frame on show at that time, rounded down: at 30 frames a second, 4.0 s
    // would be frame 120.
    EXPECT_EQ(d.frameIndex(), static_cast<int64_t>(4.0 * d.framesPerSecond()));
    const engine::VideoFrame* f = d.frame();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->width, 1280);
    // The pitch is the distance between rows in bytes and may include padding, so it can exceed
    // the width.
    EXPECT_GE(f->yPitch, 1280);
    // Far past the 10 s limit above: running off the end still counts as success.
    ASSERT_TRUE(d.AdvanceTo(1000, error));
    EXPECT_EQ(d.frameIndex(), d.frameCount() - 1) << "the last frame stays";
}

TEST_F(IntroVideo, PlaysToTheEndThenShowsLoadingForASecondAndOpensTheMenu) {
    LevelRun run("Intro");
    run.Frames(1);
    auto& video = Player(run);
    ASSERT_TRUE(video.isPlaying()) << video.error();
    const int clipFrames = Seconds(video.length());
    // With the frame already run, this stops one short of the clip's length, so a panel here would
    // have come early. The next wait allows four frames for rounding.
    run.Frames(clipFrames - 2);
    EXPECT_FALSE(run.Object("LoadingScreenPanel"));
    run.FramesUntil([&] { return run.Object("LoadingScreenPanel") != nullptr; }, 4);
    ASSERT_TRUE(run.Object("LoadingScreenPanel"));
    EXPECT_FALSE(video.isPlaying());
    // This and the eight-frame wait below hold the loading second from both sides: not yet gone
    // just before it, gone soon after.
    run.Frames(Seconds(1) - 3);
    EXPECT_EQ(run.scene().name(), "Intro") << "the loading panel shows for a second";
    run.FramesUntil([&] { return run.scene().name() == "MainMenu"; }, 8);
    EXPECT_EQ(run.scene().name(), "MainMenu");
    EXPECT_EQ(VideoLogLines(), 0u);
}

TEST_F(IntroVideo, ATapSkipsTheClip) {
    LevelRun run("Intro");
    run.Frames(10);
    ASSERT_TRUE(run.Object("SkipIntroButton")->GetComponent<engine::Button>()->Click());
    run.Frames(1);
    EXPECT_TRUE(run.Object("LoadingScreenPanel"));
    // The limit is far below the clip's shortest allowed length of 6 s, so reaching the menu in
    // time proves the tap did it and not the clip's end.
    run.FramesUntil([&] { return run.scene().name() == "MainMenu"; }, Seconds(1.2));
    EXPECT_EQ(run.scene().name(), "MainMenu");
}

TEST_F(IntroVideo, AMissingOrBrokenClipGoesStraightToTheMenuWithOneLogLine) {
    const std::vector<char> clip = ClipBytes();
    // The cuts below need this size: taking the first 3000 bytes of a shorter vector would run
    // past its end.
    ASSERT_GT(clip.size(), 100000u);
    std::vector<char> garbage(50000);
    // A fixed pattern, so the file is the same on each run; byte 1, for example, is 7919 % 251 =
    // 138.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919) % 251);
    std::vector<char> headerOnly(clip.begin(), clip.begin() + 3000);
    std::vector<char> scrambled = clip;  // headers intact, the pictures' pages overwritten
    for (size_t i = 20000; i < scrambled.size(); i += 3) scrambled[i] = static_cast<char>(i * 31);
    struct Case {
        const char* what;
        std::string path;
        // True where opening the file must already fail, so the error shows within two frames. The
        // damaged clip may open and play for a while, so for it just the arrival in the menu and
        // the log limit are checked.
        bool atOnce;
    };
    const Case cases[] = {
        {"missing", (std::filesystem::temp_directory_path() / "hopvault-no-such-clip.ogv").string(), true},
        {"not a video", WriteTemp("garbage.ogv", garbage), true},
        {"cut inside its headers", WriteTemp("headers.ogv", headerOnly), true},
        {"damaged pictures", WriteTemp("scrambled.ogv", scrambled), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::platform::InstallRecording();
        LevelRun run("Intro");
        // Set before the first frame, so that the start-up opens this file and not the scene's own
        // clip.
        Player(run).url = c.path;
        run.Frames(2);
        if (c.atOnce) {
            EXPECT_FALSE(Player(run).isPlaying());
            EXPECT_FALSE(Player(run).error().empty());
            EXPECT_TRUE(run.Object("LoadingScreenPanel")) << "on to the menu at once";
            EXPECT_EQ(VideoLogLines(), 1u);
        }
        // Twelve seconds cover a clip of the longest allowed length, 10 s, and the loading second
        // after it.
        run.FramesUntil([&] { return run.scene().name() == "MainMenu"; }, Seconds(12));
        EXPECT_EQ(run.scene().name(), "MainMenu");
        EXPECT_LE(VideoLogLines(), 1u);
    }
}
