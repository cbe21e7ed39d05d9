// The on-screen buttons in a real level: the player's arrangement made on
// the control-layout screen and kept across restarts, the layout at every
// landscape shape, the camera's framing above the buttons, and fingers
// sliding between the run buttons.
#include "app/Runtime.h"
#include "engine/render.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "level/ControlLayoutScreen.h"
#include "level/LevelScene.h"
#include "level/TouchControls.h"
#include "progress/ProgressKeys.h"
#include "support/LevelRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using engine::Vec2;
using testing_support::LevelRun;

namespace {

// Size in pixels, as opposed to the canvas units in which button places and sizes are kept.
struct Screen {
    int width, height;
};

// Gives the centre in screen pixels. An element that is not placed yields a point off the screen,
// so a press there reaches no button. The name must exist, since the result of Find is used
// unchecked.
Vec2 CentreOf(engine::Game& game, const char* name, Screen s) {
    auto placed = engine::PlaceElement(*game.scene().Find(name), s.width, s.height);
    return placed ? placed->box.center() : Vec2{-1, -1};
}

// The game as a player starts it: a store on disk, a level, a screen.
struct Session {
    // The store is installed before the game is created and the level loaded, so that the HUD
    // finds the saved layout. The statics are reset because a second session in the same process
    // has to begin like a newly started program.
    Session(const fs::path& file, Screen s) : screen(s), store(file) {
        engine::SetStore(&store);
        level::GameManager::ResetStatics();
        game = app::CreateGame(HOPVAULT_SOURCE_DIR);
        app::SetScreen(*game, s.width, s.height, true);
        game->LoadSceneNow("TestFlat");
        ui.SetScreenSize(s.width, s.height);
        Frames(2);
    }
    ~Session() {
        // The game goes first, while the store it may still use is installed. The global pointer
        // is then cleared before the store member itself is destroyed.
        game.reset();
        engine::SetStore(nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) game->Frame(1.0 / 60);
    }
    // Press and release come in the same frame; the frame after them lets the click take effect
    // before the caller looks for its result.
    void Tap(const char* name) {
        Vec2 at = CentreOf(*game, name, screen);
        ui.PointerDown(*game, 1, at);
        ui.PointerUp(*game, 1, at);
        Frames(1);
    }
    void Drag(Vec2 from, Vec2 to) {
        ui.PointerDown(*game, 1, from);
        // Ten small moves instead of one jump, as a finger would make; the tenth lands exactly on
        // the target.
        for (int step = 1; step <= 10; ++step) ui.PointerMove(*game, 1, from + (to - from) * (step / 10.0f));
        ui.PointerUp(*game, 1, to);
        Frames(1);
    }
    Screen screen;
    engine::KeyValueStore store;
    std::unique_ptr<engine::Game> game;
    engine::UISystem ui;
};

class ControlLayout : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side out of each other's files. The
        // folder is also removed first, in case an earlier run left one with the same number.
        dir = fs::temp_directory_path() / ("hopvault-layout-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

}  // namespace

TEST_F(ControlLayout, AButtonDraggedOnTheLayoutScreenIsThereAfterARestart) {
    const Screen phone{2400, 1080};
    // Declared outside the block, since both points are compared after the first session has
    // ended.
    Vec2 dropped, resizedTo;
    {
        // The block's end closes this session and its store. The second session opens the same
        // file, so only what was written to disk can carry over.
        Session s(dir / "progress.db", phone);
        s.Tap("PauseButton");
        s.Tap("ControlsButton");
        ASSERT_NE(s.game->scene().Find("ControlLayoutPanel"), nullptr);
        // The layout screen shows its own element for each button, named with the prefix "Layout";
        // the real button is only looked at after the restart.
        Vec2 from = CentreOf(*s.game, "Layout JumpButton", phone);
        dropped = from + Vec2{-500, -300};  // up and to the left, screen y grows downwards
        s.Drag(from, dropped);
        // Bigger by its corner dot, and a little more see-through.
        Vec2 dot = CentreOf(*s.game, "Layout JumpButton Resize", phone);
        // Right and up, away from the button's centre, so the button grows.
        s.Drag(dot, dot + Vec2{40, -40});
        resizedTo = CentreOf(*s.game, "Layout JumpButton", phone);
        s.game->scene().Find("OpacitySlider")->GetComponent<engine::Slider>()->SetValue(50);
        s.Tap("DoneLayoutButton");
        EXPECT_NE(s.game->scene().Find("PauseMenuPanel"), nullptr);  // back on the pause panel
        EXPECT_NE(s.store.GetString(progress::kDeviceTouchLayout), "");
    }
    Session again(dir / "progress.db", phone);
    // Now the real button in the level, which must stand where the other one was dropped, give or
    // take rounding to pixels.
    Vec2 now = CentreOf(*again.game, "JumpButton", phone);
    EXPECT_NEAR(now.x, dropped.x, 1.5f);
    EXPECT_NEAR(now.y, dropped.y, 1.5f);
    EXPECT_NEAR(resizedTo.x, dropped.x, 1.5f);  // resizing keeps the centre
    auto& hud = *again.game->scene().Find("HUD")->GetComponent<level::TouchControls>();
    // Index 2 is the jump button, compared here with its default size.
    EXPECT_GT(hud.layout().places[2].size, level::PadKinds()[2].place.size + 50);
    EXPECT_EQ(hud.layout().opacity, 50);
    // The slider's 50 is a percentage, so the image is drawn with alpha 0.5.
    EXPECT_FLOAT_EQ(again.game->scene().Find("JumpButton")->GetComponent<engine::Image>()->color.a, 0.5f);
    // A thumb where it was dropped holds Jump.
    again.ui.PointerDown(*again.game, 3, now);
    // Touches reach the held state only when the input is latched, which has to be done by hand
    // here because no frame runs.
    again.game->input().Latch();
    EXPECT_TRUE(again.game->input().Held(engine::Control::Jump));

    // Reset brings the defaults back, on this device too.
    again.ui.PointerUp(*again.game, 3, now);
    again.Tap("PauseButton");
    again.Tap("ControlsButton");
    again.Tap("ResetLayoutButton");
    again.Tap("DoneLayoutButton");
    EXPECT_EQ(again.store.GetString(progress::kDeviceTouchLayout), "");
    // The HUD of the running level must take over the defaults at once, without a restart.
    EXPECT_EQ(hud.layout().places, level::TouchLayout::Defaults().places);
}

TEST_F(ControlLayout, ButtonsKeepTheirCornersAndGapsAtEveryLandscapeShapeAndAfterAResize) {
    LevelRun run("TestFlat");
    for (Screen s :
         {Screen{2400, 1080}, Screen{2340, 1080}, Screen{1920, 1080}, Screen{1280, 720}, Screen{1024, 768}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        app::SetScreen(run.game(), s.width, s.height, true);
        run.Frames(1);  // a resize lays the buttons out again
        // The canvas is 1080 units high at each shape, so the height alone turns units into
        // pixels.
        float scale = s.height / 1080.0f;
        // Narrower than 16:9 the defaults are smaller and nearer their corners (4:3: three quarters).
        float share = std::clamp(float(s.width) / float(s.height) / (16.0f / 9.0f), 0.75f, 1.0f);
        Vec2 jump = CentreOf(run.game(), "JumpButton", s);
        // At 1024x768 the share is 1.333 / 1.778 = 0.75 and the scale 0.711, so the centre is due
        // 160 * 0.75 * 0.711 = 85 pixels from the edge. At 2400x1080 the share is cut to 1 and the
        // distance is the full 160.
        EXPECT_NEAR(s.width - jump.x, 160 * share * scale, 1);  // the same distance to its corner
        const char* pads[] = {"LeftButton", "RightButton", "JumpButton", "ShootButton", "PauseButton"};
        for (int i = 0; i < 5; ++i) {
            auto a = engine::PlaceElement(*run.Object(pads[i]), s.width, s.height)->box;
            EXPECT_GE(a.x, 0);
            EXPECT_LE(a.x + a.w, s.width + 0.5f);
            for (int j = i + 1; j < 5; ++j) {
                auto b = engine::PlaceElement(*run.Object(pads[j]), s.width, s.height)->box;
                // The buttons are treated as circles: the distance between centres less both radii
                // is the free space between their rims.
                float gap = (a.center() - b.center()).Length() - (a.w + b.w) / 2;
                // The gap is kept in canvas units too, so it shrinks with the screen; one pixel is
                // allowed for rounding.
                EXPECT_GE(gap, level::TouchLayout::kMinGap * scale - 1) << pads[i] << " and " << pads[j];
            }
        }
        // The counts and the timer never run into each other.
        auto coins = engine::PlaceElement(*run.Object("TextCoin"), s.width, s.height)->box;
        auto timer = engine::PlaceElement(*run.Object("IconTimer"), s.width, s.height)->box;
        EXPECT_LT(coins.x + coins.w, timer.x);
    }
}

// A window played with keys shows no thumb buttons; a finger brings them
// up, the shoot button only once shooting is possible.
TEST_F(ControlLayout, ButtonsShowWhileTheTouchScreenIsInUseAndShootOnlyWithTheBluePotion) {
    LevelRun run("TestFlat");
    Screen s{1920, 1080};
    engine::UISystem ui;
    ui.SetScreenSize(s.width, s.height);
    const char* pads[] = {"LeftButton", "RightButton", "JumpButton", "ShootButton", "PauseButton"};
    // Checks drawing and hit testing together, so that a hidden button cannot catch presses and a
    // visible one cannot ignore them.
    auto shown = [&](const char* pad) {
        engine::Object* o = run.Object(pad);
        bool drawn = o->GetComponent<engine::Image>()->enabled;
        bool hit = ui.HitTest(run.scene(), CentreOf(run.game(), pad, s)) == o;
        EXPECT_EQ(drawn, hit) << pad << ": drawn exactly when a press reaches it";
        return drawn;
    };
    struct Case {
        const char* what;
        bool touch, potion;
        bool shoot;  // the shoot button shown; the other four show with touch
    };
    // The last case keeps the potion but goes back to keys: the shoot button needs both touch and
    // potion.
    for (Case c : {Case{"keys", false, false, false}, Case{"a finger", true, false, false},
                   Case{"a finger and the blue potion", true, true, true}, Case{"keys again", false, true, false}}) {
        app::SetScreen(run.game(), s.width, s.height, c.touch);
        run.Movement().bluePotionPicked = c.potion;
        // The buttons follow the touch setting and the potion on the next frame, not at the
        // assignment.
        run.Frames(1);
        for (const char* pad : pads)
            EXPECT_EQ(shown(pad), std::string(pad) == "ShootButton" ? c.shoot : c.touch) << c.what << ": " << pad;
    }
}

TEST_F(ControlLayout, AtFourByThreeTheDefaultButtonsAreSmallerAndLeaveMoreGroundInView) {
    auto measure = [](Screen s) {
        LevelRun run("TestFlat");
        app::SetScreen(run.game(), s.width, s.height, true);
        run.Frames(1);
        const auto& hud = *run.Object("HUD")->GetComponent<level::TouchControls>();
        // The pair holds copies of the two numbers, which is needed because the level they come
        // from ends with the lambda.
        return std::pair{hud.layout().places[level::PadIndex("JumpButton")].size,
                         hud.layout().BottomBandTop(level::CanvasWidth(run.scene()))};
    };
    auto [wideJump, wideBand] = measure({1920, 1080});
    auto [narrowJump, narrowBand] = measure({1440, 1080});
    EXPECT_FLOAT_EQ(wideJump, 220);
    // 4:3 is three quarters of 16:9, and 220 * 0.75 = 165.
    EXPECT_FLOAT_EQ(narrowJump, 165);
    EXPECT_LT(narrowBand, wideBand * 0.8f) << "the band of buttons takes less of the screen's height";
}

TEST_F(ControlLayout, BiggerButtonsLowerTheViewSoTheCharacterStandsAboveThem) {
    // Measured in a level of its own that is gone before the next one starts, so the two runs do
    // not share any state.
    const float defaultOffset = [] {
        LevelRun run("TestFlat");
        run.Frames(1);
        return run.Object("FollowCamera")->GetComponent<engine::FollowCamera>()->offset.y;
    }();
    LevelRun run("TestFlat", [](engine::KeyValueStore& store) {
        level::TouchLayout big = level::TouchLayout::Defaults();
        // Anchored to the lower right corner, with its centre 260 units up and a size of 340, so
        // its top edge is at 260 + 170 = 430 of the canvas's 1080 units.
        big.places[2] = {{1, 0}, {-200, 260}, 340};  // a big jump button, high up
        big.Save(store);
    });
    app::SetScreen(run.game(), 1920, 1080, true);
    run.Frames(2);
    auto& rig = *run.Object("FollowCamera")->GetComponent<engine::FollowCamera>();
    EXPECT_LT(rig.offset.y, defaultOffset);
    // Where the view is not held up by the boundary, the feet clear the buttons.
    float bandTop = (260 + 170) / 1080.0f * 2 * rig.orthographicSize;  // above the view's bottom, units
    // The view's bottom lies orthographicSize below its centre and the character offset.y below
    // that centre; a further 0.6 leads from its position to its feet. A smaller offset therefore
    // lifts the feet higher in the view.
    float feetAboveBottom = rig.orthographicSize - rig.offset.y - 0.6f;
    EXPECT_GE(feetAboveBottom, bandTop);
}

TEST_F(ControlLayout, AFingerSlidingFromLeftToRightSwitchesDirectionWithoutLifting) {
    LevelRun run("TestFlat");
    const Screen s{2400, 1080};
    app::SetScreen(run.game(), s.width, s.height, true);
    run.Frames(1);
    engine::UISystem ui;
    ui.SetScreenSize(s.width, s.height);
    Vec2 left = CentreOf(run.game(), "LeftButton", s), right = CentreOf(run.game(), "RightButton", s);
    ui.PointerDown(run.game(), 1, left);
    // A different pointer number makes this a second finger, which must keep its button however
    // far the first one travels.
    ui.PointerDown(run.game(), 2, CentreOf(run.game(), "JumpButton", s));  // the other thumb on jump meanwhile
    auto& in = run.game().input();
    bool switched = false;
    // Forty-one positions, both ends included, with the space between the buttons crossed in small
    // steps.
    for (int step = 0; step <= 40; ++step) {
        ui.PointerMove(run.game(), 1, left + (right - left) * (step / 40.0f));
        in.Latch();
        // Exactly one direction is held at each step: never both, and never neither, not even in
        // the gap.
        ASSERT_NE(in.Held(engine::Control::Left), in.Held(engine::Control::Right)) << "step " << step;
        ASSERT_TRUE(in.Held(engine::Control::Jump));
        if (in.Held(engine::Control::Right)) switched = true;
        // The change happens once. After Right has been held, Left must not come back.
        ASSERT_FALSE(switched && in.Held(engine::Control::Left)) << "step " << step;
    }
    // Without this, a finger stuck on Left all the way would pass the loop.
    EXPECT_TRUE(switched);
}

TEST_F(ControlLayout, HudMessagesStepBackWhileAPanelCoversTheMiddle) {
    LevelRun run("TestFlat");
    run.Frames(30);
    auto& tip = *run.Object("TextTips")->GetComponent<engine::TextLabel>();
    EXPECT_TRUE(tip.enabled);
    ASSERT_TRUE(level::ClickButton(run.game(), "PauseButton"));
    // The HUD reacts to an open panel on the next frame, so each check runs one first.
    run.Frames(1);
    EXPECT_FALSE(tip.enabled);
    ASSERT_TRUE(level::ClickButton(run.game(), "ControlsButton"));
    run.Frames(1);
    // The layout screen has taken the pause panel's place, and the tip must stay hidden through
    // that change.
    EXPECT_FALSE(tip.enabled);
    ASSERT_TRUE(level::ClickButton(run.game(), "DoneLayoutButton"));
    // Done leads back to the pause panel, so the game has to be resumed before the tip may return.
    ASSERT_TRUE(level::ClickButton(run.game(), "ResumeButton"));
    run.Frames(1);
    EXPECT_TRUE(tip.enabled);
}
