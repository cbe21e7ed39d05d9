// The view on phone screens. Every shipped level's replay, played on the
// widest and the squarest phone screens: the view stays inside the level's
// camera boundary in every frame, and the replay still wins (the framing must
// not change how a level plays). A level narrower than the view is centred.
#include "app/InputScript.h"
#include "app/Runtime.h"
#include "engine/render.h"
#include "engine/core.h"
#include "engine/physics.h"
#include "level/LevelScene.h"
#include "support/LevelRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using testing_support::LevelRun;

namespace {

std::vector<std::string> ShippedReplays() {
    std::vector<std::string> scenes;
    for (const auto& e : fs::directory_iterator(fs::path(HOPVAULT_SOURCE_DIR) / "levels"))
        if (e.path().extension() == ".replay") scenes.push_back(e.path().stem().string());
    return scenes;
}

struct Screen {
    const char* name;
    int width, height;
};

}  // namespace

TEST(ReplayOnPhoneScreens, TheViewStaysInsideTheBoundaryAndTheReplayStillWins) {
    const std::vector<std::string> scenes = ShippedReplays();
    ASSERT_FALSE(scenes.empty());
    for (const std::string& scene : scenes) {
        for (Screen screen : {Screen{"20:9", 2400, 1080}, Screen{"4:3", 1024, 768}}) {
            SCOPED_TRACE(scene + " at " + screen.name);
            LevelRun run(scene);
            app::SetScreen(run.game(), screen.width, screen.height, true);
            app::InputScriptPlayer player(
                app::InputScript::Load(HOPVAULT_SOURCE_DIR + std::string("/levels/") + scene + ".replay"));
            uint64_t frame = 0;
            run.game().pollInput = [&](engine::Game& g) {
                player.Feed(frame, g.input(), [&](const std::string& n) { return level::ClickButton(g, n); });
            };
            const float aspect = float(screen.width) / float(screen.height);
            bool won = false;
            for (frame = 1; frame <= 20000 && !won; ++frame) {
                run.Frames(1);
                // Looked up every frame: a death reloads the scene.
                engine::Object* boundary = run.Object("Boundary Box for Camera");
                ASSERT_NE(boundary, nullptr) << "frame " << frame << " in " << run.scene().name();
                auto& box = *boundary->GetComponent<engine::BoxCollider2D>();
                const engine::Vec2 boxMin = box.object().position().xy() + box.offset() - box.size() * 0.5f;
                const engine::Vec2 boxMax = boxMin + box.size();
                won = app::LevelWon(run.game());
                engine::Object* rigObject = run.Object("FollowCamera");
                if (!rigObject) continue;  // switched off for a cut: the view stands where it was
                auto* rig = rigObject->GetComponent<engine::FollowCamera>();
                ASSERT_FLOAT_EQ(rig->aspect, aspect);
                engine::Vec2 c = run.Object("Main Camera")->position().xy(), half = rig->HalfView();
                // A level narrower or lower than the view is centred in it instead.
                if (box.size().x >= 2 * half.x) {
                    ASSERT_GE(c.x - half.x, boxMin.x - 1e-3f) << "frame " << frame;
                    ASSERT_LE(c.x + half.x, boxMax.x + 1e-3f) << "frame " << frame;
                }
                if (box.size().y >= 2 * half.y) {
                    ASSERT_GE(c.y - half.y, boxMin.y - 1e-3f) << "frame " << frame;
                    ASSERT_LE(c.y + half.y, boxMax.y + 1e-3f) << "frame " << frame;
                }
            }
            EXPECT_TRUE(won);
        }
    }
}

// A level narrower than a 20:9 view is centred in it, and the world's
// backdrop, which travels with the camera, fills the view on both sides.
TEST(ReplayOnPhoneScreens, ALevelNarrowerThanTheViewIsCentredOnItsBackdrop) {
    LevelRun run("SpringEasy1");
    app::SetScreen(run.game(), 2400, 1080, true);
    auto& box = *run.Object("Boundary Box for Camera")->GetComponent<engine::BoxCollider2D>();
    box.SetSize({12, box.size().y});  // half the view's width
    run.Hold(engine::Control::Right);
    run.Frames(120);
    const engine::Vec2 boxCentre = box.object().position().xy() + box.offset();
    auto* rig = run.Object("FollowCamera")->GetComponent<engine::FollowCamera>();
    const engine::Vec2 view = run.Object("Main Camera")->position().xy(), half = rig->HalfView();
    EXPECT_NEAR(view.x, boxCentre.x, 1e-3f);
    for (engine::Object* layer : run.Object("LevelTypeSpring")->children()) {
        auto* sprite = layer->GetComponent<engine::SpriteRenderer>();
        ASSERT_NE(sprite, nullptr);
        float x = layer->position().x, width = sprite->tiledSize.x * std::fabs(layer->lossyScale().x);
        // However far the pattern has slid back, one picture's width still covers.
        float slide = sprite->sprite.size.x;
        EXPECT_LE(x - width / 2 + slide, view.x - half.x) << layer->name();
        EXPECT_GE(x + width / 2 - slide, view.x + half.x) << layer->name();
    }
}
