/*
 * Checks how command-line words become an Options value, and how input scripts are parsed, written
 * back, played and recorded. Script text goes through InputScript::Parse into events in frame
 * order, and InputScriptPlayer::Feed turns each frame's events into changes on an engine::Input or
 * into calls to the click and type callbacks. InputRecorder goes the other way, from an Input to
 * script text that can be parsed again. Order matters within a frame: changes go into the Input
 * first, Latch then makes them readable, and only after that do the checks or the recorder look at
 * it. Refused input shows up as an exception whose message must name what was wrong.
 */
#include "app/CommandLine.h"
#include "app/InputRecorder.h"
#include "app/InputScript.h"
#include "engine/ui.h"
#include "level/LevelScene.h"
#include "support/TestGame.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <utility>
#include <vector>

using app::InputEvent;
using app::Options;
using app::ParseCommandLine;

TEST(CommandLine, HeadlessRunWithEveryOption) {
    Options o = ParseCommandLine({"--headless",
                                  "--scene",
                                  "TestFlat",
                                  "--frames",
                                  "120",
                                  "--fps",
                                  "30",
                                  "--input",
                                  "in.txt",
                                  "--snapshot",
                                  "out.json",
                                  "--snapshot-at",
                                  "0,60,120",
                                  "--data-dir",
                                  "/tmp/d",
                                  "--store-int",
                                  "Coins=7",
                                  "--store-text",
                                  "CharacterName=Kitty",
                                  "--store-text",
                                  "Note=a=b"});
    EXPECT_EQ(o.mode, Options::Mode::Headless);
    EXPECT_EQ(o.scene, "TestFlat");
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.fps, 30);
    // Frame 0 and the last frame, 120 of 120, are both accepted as snapshot frames. The refusal
    // table below has the other side of this limit: 11 with --frames 10.
    EXPECT_EQ(o.snapshotFrames, (std::vector<uint64_t>{0, 60, 120}));
    // ASSERT rather than EXPECT, since a wrong size must end the test before the indexing below
    // reads past the vector.
    ASSERT_EQ(o.storeInts.size(), 1u);
    EXPECT_EQ(o.storeInts[0], (std::pair<std::string, int32_t>{"Coins", 7}));
    ASSERT_EQ(o.storeTexts.size(), 2u);
    EXPECT_EQ(o.storeTexts[1].second, "a=b");  // only the first '=' splits
}

// Each case pairs one bad command line with a piece of text its error message must contain, so a
// refusal for some other reason fails too. Most cases carry a valid --headless --scene X, which
// leaves the last option as the only thing to object to.
TEST(CommandLine, BadArgumentsAreRefusedWithTheirName) {
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    };
    const Case cases[] = {
        {{"--headless"}, "--scene"},
        {{"--headless", "--scene", "X", "--frames", "ten"}, "ten"},
        {{"--headless", "--scene", "X", "--frames", "-1"}, "--frames"},
        {{"--headless", "--scene", "X", "--fps", "0"}, "--fps"},
        {{"--headless", "--scene", "X", "--frames", "10", "--snapshot-at", "11"}, "11"},
        {{"--headless", "--scene", "X", "--store-int", "Coins=lots"}, "Coins"},
        {{"--headless", "--scene", "X", "--store-int", "Coins=99999999999"}, "Coins"},
        {{"--headless", "--scene", "X", "--store-text", "=x"}, "KEY=VALUE"},
        {{"--headless", "--scene", "X", "--store-text", "CharacterName=Kit\xFFty"}, "not valid UTF-8"},
        {{"--window", "wide"}, "WIDTHxHEIGHT"},
        {{"--window", "10x10"}, "usable"},
        {{"--input", "x.txt", "--fps", "0"}, "--fps"},
        {{"--snapshot", "x.json"}, "--headless"},
        {{"--screenshot", "x.png"}, "--headless"},
        {{"--check-level"}, "level file"},
        {{"--bogus"}, "--bogus"},
        {{"--scene"}, "needs a value"},
        {{"--headless", "--scene", "X", "--list-scenes"}, "choose one"},
    };
    for (const auto& c : cases) {
        try {
            ParseCommandLine(c.args);
            // Reached only when parsing did not throw. The last argument names the case in the
            // report, so a case needs at least one argument.
            ADD_FAILURE() << "accepted: " << c.args.back();
        } catch (const app::UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}

// The list has no count or end mark: b.tmj still belongs to it, and --content ends it because it
// is an option itself.
TEST(CommandLine, CheckLevelTakesEveryFileUntilTheNextOption) {
    Options o = ParseCommandLine({"--check-level", "a.tmj", "b.tmj", "--content", "dir"});
    EXPECT_EQ(o.mode, Options::Mode::CheckLevels);
    EXPECT_EQ(o.levelFiles, (std::vector<std::string>{"a.tmj", "b.tmj"}));
    EXPECT_EQ(o.contentDir, "dir");
}

// The lines are out of order on purpose: frame 10 is written after frame 30 yet must come first.
// The comment line, the blank line and the tail after # give no events, leaving four from six
// lines. A click's target runs to the end of its line, so it may hold a space.
TEST(InputScriptFile, ParsesEventsCommentsAndClicksInFrameOrder) {
    std::istringstream in(
        "# a run to the right\n"
        "30 down Right\n"
        "\n"
        "10 press Jump   # early jump\n"
        "60 up Right\n"
        "90 click Pause Button\n");
    auto script = app::InputScript::Parse(in, "run.txt");
    const auto& e = script.events();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].frame, 10u);
    EXPECT_EQ(e[0].kind, InputEvent::Kind::Press);
    EXPECT_EQ(e[3].kind, InputEvent::Kind::Click);
    EXPECT_EQ(e[3].target, "Pause Button");
    EXPECT_EQ(script.lastFrame(), 90u);
    // The round trip compares written text with written text: parsing what Write produced and
    // writing it again must change nothing.
    std::istringstream again(script.Write());
    EXPECT_EQ(app::InputScript::Parse(again, "copy").Write(), script.Write());
}

// A file out of order is read in one sort: a frame's events keep the order
// of their lines (a press and a release in one frame mean what they say).
TEST(InputScriptFile, EventsOfOneFrameKeepTheOrderOfTheirLines) {
    std::istringstream in("20 down Left\n10 press Jump\n20 up Left\n5 aim 1 0\n10 down Right\n20 down Left\n");
    const auto script = app::InputScript::Parse(in, "t");
    const auto& e = script.events();
    std::vector<std::pair<uint64_t, InputEvent::Kind>> read;
    for (const auto& x : e) read.emplace_back(x.frame, x.kind);
    using K = InputEvent::Kind;
    EXPECT_EQ(read, (std::vector<std::pair<uint64_t, K>>{
                        {5, K::Aim}, {10, K::Press}, {10, K::Down}, {20, K::Down}, {20, K::Up}, {20, K::Down}}));
    // Frames and kinds alone would not show a control that got separated from its event in the
    // sort, so the two events of frame 10 are checked for theirs.
    EXPECT_EQ(e[1].control, engine::Control::Jump);
    EXPECT_EQ(e[2].control, engine::Control::Right);
}

TEST(InputScriptFile, MalformedLinesAreRefusedWithTheirNumber) {
    // Among the refusals are frame 0, since frames count from 1, a type line with no text after
    // the field name even if a space follows it, and aim values that are out of range, not a
    // number, or too few or too many.
    const char* bad[] = {"x down Left",        "10 hold Left",     "10 down Up",  "10 down",
                         "0 down Left",        "10 down Left now", "10",          "10 type NameField",
                         "10 type NameField ", "10 aim",           "10 aim 0.5",  "10 aim 2 0",
                         "10 aim 0.5 up",      "10 aim 0 0 0",     "10 aim nan 0"};
    for (const char* line : bad) {
        std::istringstream in(std::string("5 down Left\n") + line + "\n");
        try {
            app::InputScript::Parse(in, "f.txt");
            ADD_FAILURE() << "accepted: " << line;
        } catch (const app::InputScriptError& e) {
            EXPECT_NE(std::string(e.what()).find("f.txt:2"), std::string::npos) << e.what();
        }
    }
}

TEST(InputScriptFile, AimHoldsItsDirectionUntilTheNextAimAndWritesBackTheSame) {
    std::istringstream in("2 aim 0.6 -0.8\n4 aim 0 0\n");
    auto script = app::InputScript::Parse(in, "t");
    std::istringstream again(script.Write());
    EXPECT_EQ(app::InputScript::Parse(again, "copy").Write(), script.Write());
    // The script is given away here, so every use of it, such as the Write calls above, has to
    // come before this line.
    app::InputScriptPlayer player(std::move(script));
    engine::Input input;
    // One entry per frame: nothing before the first aim, 0.6 -0.8 from frame 2, the same in frame
    // 3 although the script has no line for it, and rest again from frame 4.
    const engine::Vec2 expected[] = {{0, 0}, {0.6f, -0.8f}, {0.6f, -0.8f}, {0, 0}};
    for (uint64_t frame = 1; frame <= 4; ++frame) {
        player.Feed(frame, input, {});
        input.Latch();
        EXPECT_NEAR(input.aim().x, expected[frame - 1].x, 1e-6) << "frame " << frame;
        EXPECT_NEAR(input.aim().y, expected[frame - 1].y, 1e-6) << "frame " << frame;
    }
}

TEST(InputScriptFile, ARecordingWritesTheAimStickOnlyWhenItMoves) {
    app::InputRecorder recorder;
    engine::Input input;
    // Frame 1 is at rest and gives no line. Frame 3 is 0.001 off on each axis and frame 4 returns
    // to the earlier value, so neither gives one. Only frames 2 and 5 are written.
    const engine::Vec2 sticks[] = {{0, 0}, {0.6f, 0.8f}, {0.601f, 0.799f}, {0.6f, 0.8f}, {0, 0}};
    for (uint64_t frame = 1; frame <= 5; ++frame) {
        input.SetAim(engine::Input::Source::Controller, sticks[frame - 1]);
        input.Latch();
        recorder.Observe(frame, input);
    }
    EXPECT_EQ(recorder.script().Write(), "2 aim 0.6 0.8\n5 aim 0 0\n") << "a hundredth's wobble writes nothing";
}

TEST(InputScriptFile, ARecordedPointerReplaysItsPressesMovesAndReleases) {
    app::InputRecorder recorder;
    engine::Input played;
    // A mouse that moves, clicks within one frame, then drags.
    const std::function<void(engine::Input&)> frames[] = {
        [](engine::Input& in) {
            // The recording holds whole numbers, so 100.4 is written as 100. That is why the
            // replayed position is compared with a tolerance of 0.5 further down.
            in.PointerMove(-1, {100.4f, 200});
        },
        [](engine::Input& in) {
            in.PointerDown(-1, {101, 201});
            in.PointerUp(-1, {101, 201});
        },
        [](engine::Input&) {},
        [](engine::Input& in) {
            in.PointerDown(-1, {300, 300});
        },
        [](engine::Input& in) {
            in.PointerMove(-1, {340, 280});
        },
        [](engine::Input& in) {
            in.PointerUp(-1, {350, 270});
        },
    };
    std::vector<engine::Input::Pointer> seen;
    for (uint64_t frame = 1; frame <= 6; ++frame) {
        frames[frame - 1](played);
        played.Latch();
        recorder.Observe(frame, played);
        // Keeps each frame's pointer state by value, because the next Latch changes what the Input
        // reports.
        seen.push_back(played.pointer());
    }
    const std::string text = recorder.script().Write();
    EXPECT_EQ(text,
              "1 pointer move 100 200\n2 pointer down 101 201\n2 pointer up 101 201\n4 pointer down 300 300\n"
              "5 pointer move 340 280\n6 pointer up 350 270\n");
    std::istringstream in(text);
    app::InputScriptPlayer player(app::InputScript::Parse(in, "recorded"));
    engine::Input replayed;
    for (uint64_t frame = 1; frame <= 6; ++frame) {
        player.Feed(frame, replayed, {});
        replayed.Latch();
        const auto& p = replayed.pointer();
        const auto& q = seen[frame - 1];
        // Frame 2 is the telling one: press and release fall between two latches, so down and up
        // must both be seen in that one frame, in the replay as in the original.
        EXPECT_EQ(p.down, q.down) << "frame " << frame;
        EXPECT_EQ(p.up, q.up) << "frame " << frame;
        EXPECT_EQ(p.held, q.held) << "frame " << frame;
        EXPECT_NEAR(p.screen.x, q.screen.x, 0.5f) << "frame " << frame;
    }
    for (const char* bad :
         {"3 pointer", "3 pointer tap 1 2", "3 pointer down 1", "3 pointer up x 2", "3 pointer move 1 2 3"}) {
        std::istringstream wrong(bad);
        EXPECT_THROW(app::InputScript::Parse(wrong, "f"), app::InputScriptError) << bad;
    }
}

TEST(InputScriptFile, PlayerHoldsAndReleasesAndPressesForOneFrame) {
    std::istringstream in("1 down Right\n3 up Right\n2 press Jump\n4 click Nothing\n");
    app::InputScriptPlayer player(app::InputScript::Parse(in, "t"));
    engine::Input input;
    std::vector<std::string> clicked;
    // Returning false tells the player that nothing took the click, which is what puts the one
    // warning in its list.
    auto click = [&](const std::string& n) {
        clicked.push_back(n);
        return false;
    };
    struct Expect {
        bool right;
        bool jumpDown;
        bool jumpHeld;
    };
    // Right goes down in frame 1 and is released in frame 3, so it reads as held in frames 1 and
    // 2. A press lasts a single frame: Jump is down and held in frame 2 and gone in frame 3
    // without an up line.
    const Expect frames[] = {{true, false, false}, {true, true, true}, {false, false, false}, {false, false, false}};
    for (uint64_t f = 1; f <= 4; ++f) {
        player.Feed(f, input, click);
        input.Latch();
        const auto& x = frames[f - 1];
        EXPECT_EQ(input.GetAxisRaw("Horizontal") > 0, x.right) << "frame " << f;
        EXPECT_EQ(input.GetButtonDown("Jump"), x.jumpDown) << "frame " << f;
        EXPECT_EQ(input.Held(engine::Control::Jump), x.jumpHeld) << "frame " << f;
    }
    EXPECT_EQ(clicked, (std::vector<std::string>{"Nothing"}));
    ASSERT_EQ(player.warnings().size(), 1u);  // nothing took the click
}

TEST(InputScriptFile, TypedTextsKeepTheirSpacesAndReachTheirField) {
    // The text starts after the one space behind the field name. Its double space and trailing
    // space are kept, while the carriage return of a Windows line end is dropped.
    std::istringstream in("5 type NameField Ada  Lovelace \r\n6 type Missing x\n");
    auto script = app::InputScript::Parse(in, "t");
    ASSERT_EQ(script.events().size(), 2u);
    const auto& e = script.events()[0];
    EXPECT_EQ(e.kind, InputEvent::Kind::Type);
    EXPECT_EQ(e.target, "NameField");
    EXPECT_EQ(e.text, "Ada  Lovelace ");
    std::istringstream again(script.Write());
    EXPECT_EQ(app::InputScript::Parse(again, "copy").events()[0].text, "Ada  Lovelace ");

    testing_support::TestGame g({"Form"});
    auto& field = engine::CreateUIElement(g.scene(), "NameField", g.scene().CreateObject("Canvas"), {0.5f, 0.5f},
                                          {0, 0}, {400, 80})
                      .AddComponent<engine::InputField>();
    // Eight characters of the typed text fit: three letters, two spaces and three more letters,
    // giving "Ada  Lov".
    field.maxLength = 8;
    app::InputScriptPlayer player(std::move(script));
    engine::Input input;
    auto type = [&](const std::string& n, const std::string& t) { return level::TypeText(g.game(), n, t); };
    // No Latch is needed, since typed text goes straight to the callback and not through the
    // Input. The empty click callback is fine because this script has no click.
    for (uint64_t f = 1; f <= 6; ++f) player.Feed(f, input, {}, type);
    EXPECT_EQ(field.text(), "Ada  Lov") << "as much as fits";
    // Cutting the text to the field's length gives no warning. The only one comes from frame 6,
    // whose field does not exist.
    ASSERT_EQ(player.warnings().size(), 1u);
    EXPECT_NE(player.warnings()[0].find("Missing"), std::string::npos);
}

TEST(VirtualInput, APressAndReleaseBetweenFramesStillCounts) {
    engine::Input input;
    input.Set(engine::Input::Source::Touch, engine::Control::Jump, true);
    input.Set(engine::Input::Source::Touch, engine::Control::Jump, false);
    // Two sources hold Right at once and one lets go. The control stays held as long as any source
    // holds it, so the axis still reads 1 after the latch.
    input.Set(engine::Input::Source::Keyboard, engine::Control::Right, true);
    input.Set(engine::Input::Source::Touch, engine::Control::Right, true);
    input.Set(engine::Input::Source::Keyboard, engine::Control::Right, false);  // the finger still holds it
    input.Latch();
    EXPECT_TRUE(input.GetButtonDown("Jump"));
    EXPECT_TRUE(input.GetButtonUp("Jump"));
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 1.0f);
    // A second latch with no new changes ends the press: down is true for one latch only.
    input.Latch();
    EXPECT_FALSE(input.GetButtonDown("Jump"));
    EXPECT_FALSE(input.GetButtonDown("Crouch"));
    input.Set(engine::Input::Source::Keyboard, engine::Control::Left, true);
    input.Latch();
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0.0f);  // both ways held
    EXPECT_EQ(input.GetAxisRaw("Vertical"), 0.0f);
}
