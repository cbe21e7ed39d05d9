// A portrait window letterboxes the game at 16:9: the game is laid out and
// drawn in the band, and fingers reach it at the band's place.
#include "app/Runtime.h"
#include "engine/input.h"
#include "engine/core.h"
#include "engine/store.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/platform.h"
#include "level/GameManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

TEST(PortraitWindow, TheGameSitsInA16By9BandThatFingersReachAtItsPlace) {
    engine::KeyValueStore store;
    engine::SetStore(&store);
    level::GameManager::ResetStatics();
    {
        engine::Window window({720, 1280, false, false, false, "test"});
        engine::Renderer renderer(window.sdl(), false);
        ASSERT_EQ(renderer.outputHeight(), 1280);
        EXPECT_EQ(renderer.area().height, 405);
        EXPECT_EQ(renderer.area().y, (1280 - 405) / 2);
        EXPECT_EQ(renderer.height(), 405);

        auto game = app::CreateGame(HOPVAULT_SOURCE_DIR);
        app::SetScreen(*game, 720, 1280, true);
        game->LoadSceneNow("TestFlat");
        engine::UISystem ui;
        engine::Devices devices;
        devices.window = &window;
        devices.ui = &ui;
        game->pollInput = [&](engine::Game& g) { devices.PollEvents(g); };
        game->Frame(1.0 / 60);
        EXPECT_EQ(ui.screenWidth(), 720);
        EXPECT_EQ(ui.screenHeight(), 405);

        // The right button, where the band shows it in the window.
        auto placed = engine::PlaceElement(*game->scene().Find("RightButton"), 720, 405);
        ASSERT_TRUE(placed);
        engine::Vec2 inWindow = placed->box.center() + engine::Vec2{0, float(renderer.area().y)};
        SDL_Event finger{};
        finger.type = SDL_FINGERDOWN;
        finger.tfinger.fingerId = 4;
        finger.tfinger.x = inWindow.x / 720;
        finger.tfinger.y = inWindow.y / 1280;
        devices.Handle(finger, *game);
        game->input().Latch();
        EXPECT_TRUE(game->input().Held(engine::Control::Right));
        finger.type = SDL_FINGERUP;
        devices.Handle(finger, *game);

        // The same spot without the band's offset lands in the bar above: nothing.
        finger.type = SDL_FINGERDOWN;
        finger.tfinger.y = placed->box.center().y / 1280;
        devices.Handle(finger, *game);
        game->input().Latch();
        EXPECT_FALSE(game->input().Held(engine::Control::Right));
    }
    engine::SetStore(nullptr);
}
