// A snapshot's "platform" section shows what the game asked of the phone.
#include "app/SceneState.h"
#include "engine/core.h"
#include "engine/platform.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>

namespace {

// Asks for a toast and a link on its third frame, as a menu button would.
class AsksThePhone : public engine::Behaviour {
public:
    const char* TypeName() const override { return "AsksThePhone"; }
    void Update() override {
        // The counter goes up before it is compared, so the calls below run in the third Update
        // alone. Without the early return the toast and link counts checked later would grow with
        // the frames.
        if (++frames_ != 3) return;
        engine::platform::Toast("Watch the video to the end to get your reward", engine::ToastLength::Long);
        engine::platform::OpenUrl("https://example.org/hop-vault");
        // A link to a local file is expected to be turned away: it must show up as a warning in
        // the log and not among the opened links.
        engine::platform::OpenUrl("file:///etc/passwd");
    }

private:
    int frames_ = 0;
};

}  // namespace

TEST(PlatformSnapshot, ListsToastsLinksAndTheWallClock) {
    // The clock is set before the game runs, and the 60 frames then carry it on by one second, so
    // 18:00:00 is read back as 18:00:01.
    engine::platform::SetWallClock(engine::TicksFromLocalTime(2026, 12, 24, 18, 0, 0));
    testing_support::TestGame g;
    g.scene().CreateObject("Menu").AddComponent<AsksThePhone>();
    g.Frames(60);
    nlohmann::json p = app::PlatformSection();
    ASSERT_EQ(p["toasts"].size(), 1u);
    EXPECT_EQ(p["toasts"][0]["text"], "Watch the video to the end to get your reward");
    EXPECT_EQ(p["toasts"][0]["length"], "long");
    EXPECT_EQ(p["toasts"][0]["frame"], 3);
    EXPECT_EQ(p["toastShowing"], "Watch the video to the end to get your reward");  // 3.5 s outlast 60 frames
    ASSERT_EQ(p["urlsOpened"].size(), 1u);
    EXPECT_EQ(p["urlsOpened"][0]["url"], "https://example.org/hop-vault");
    ASSERT_EQ(p["log"].size(), 1u);
    EXPECT_EQ(p["log"][0]["level"], "warning");
    EXPECT_NE(p["log"][0]["message"].get<std::string>().find("file:///etc/passwd"), std::string::npos);
    EXPECT_EQ(p["wallClockTime"], "2026-12-24T18:00:01");
    // The tick count is held as text, not as a JSON number.
    EXPECT_EQ(p["wallClock"], std::to_string(engine::platform::WallClockTicks()));
    EXPECT_TRUE(p["shared"].empty());
    EXPECT_TRUE(p["quitRequests"].empty());
}
