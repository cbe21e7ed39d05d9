// Panels opened over one another, played with a finger on the screen: only
// the front one shows a close button and takes presses, and closing it
// brings back the one behind, at every phone shape.
#include "app/Runtime.h"
#include "engine/store.h"
#include "engine/core.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "menu/MainMenuController.h"
#include "progress/ProgressKeys.h"
#include "support/LevelRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using engine::Object;
using testing_support::LevelRun;

namespace {

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

struct Finger {
    LevelRun& run;
    int width, height;
    engine::UISystem ui;

    Finger(LevelRun& r, int w, int h) : run(r), width(w), height(h) {
        app::SetScreen(run.game(), w, h, true);
        ui.SetScreenSize(w, h);
        run.Frames(1);
    }
    std::optional<engine::ScreenBox> BoxOf(const Object& o) {
        auto placed = engine::PlaceElement(o, width, height);
        if (!placed) return std::nullopt;
        return placed->box;
    }
    // Taps the middle of a named object, as a finger would, and lets the
    // panels' tweens finish.
    void Tap(const std::string& name) {
        Object* o = run.Object(name);
        ASSERT_TRUE(o) << name;
        auto box = BoxOf(*o);
        ASSERT_TRUE(box) << name;
        ui.PointerDown(run.game(), 1, box->center());
        ui.PointerUp(run.game(), 1, box->center());
        run.Frames(30);
    }
    // Close and back buttons a player can see: drawn, grown to size, on screen.
    std::vector<std::string> VisibleClosers() {
        std::vector<std::string> seen;
        for (Object* o : run.scene().objects()) {
            if (o->destroyed() || !o->activeInHierarchy()) continue;
            if (!EndsWith(o->name(), "CloseButton") && !EndsWith(o->name(), "BackButton")) continue;
            auto box = BoxOf(*o);
            if (!box || box->w < 10 || box->x + box->w < 0 || box->x > width || box->y + box->h < 0 ||
                box->y > height)
                continue;
            seen.push_back(o->name());
        }
        return seen;
    }
    // The button a press at its middle reaches is itself.
    bool Usable(const std::string& name) {
        Object* o = run.Object(name);
        auto box = o ? BoxOf(*o) : std::nullopt;
        return box && ui.HitTest(run.scene(), box->center()) == o;
    }
};

using Closers = std::vector<std::string>;

}  // namespace

TEST(MenuPanels, OnlyTheFrontPanelShowsAUsableCloseButtonAndClosingItBringsBackTheOneBehind) {
    for (auto [w, h] : {std::pair{2400, 1080}, std::pair{1920, 1080}, std::pair{1440, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        LevelRun run("MainMenu");  // a fresh device: how-to-play opens with the world choice
        Finger f(run, w, h);
        f.Tap("PlayButton");
        EXPECT_EQ(f.VisibleClosers(), Closers{"HowToPlayCloseButton"});
        f.Tap("HowToPlayCloseButton");
        EXPECT_EQ(f.VisibleClosers(), Closers{"SelectWorldCloseButton"});
        f.Tap("SpringWorldImage");
        EXPECT_EQ(f.VisibleClosers(), Closers{"SpringCloseButton"});
        f.Tap("SpringEasyButton");
        ASSERT_EQ(f.VisibleClosers(), Closers{"SpringEasyCloseButton"});
        EXPECT_TRUE(f.Usable("SpringEasyCloseButton"));
        auto& menu = *run.Object("MainMenuController")->GetComponent<menu::MainMenuController>();
        // The panels behind keep their state: open, at full size.
        for (auto* panel : {&menu.SelectWorldPanel, &menu.Spring, &menu.levelPanels[0][0]})
            EXPECT_FLOAT_EQ((*panel)->localScale().x, 1) << (*panel)->name();
        // A press where the world choice's bonus tab shows, round the level
        // panel, lands on the scrim: nothing behind answers.
        EXPECT_FALSE(f.Usable("BonusButton"));
        EXPECT_FALSE(f.Usable("SpringEasyButton"));

        f.Tap("SpringEasyCloseButton");
        EXPECT_FLOAT_EQ(menu.levelPanels[0][0]->localScale().x, 0) << "closed as the panel operation closes it";
        EXPECT_EQ(f.VisibleClosers(), Closers{"SpringCloseButton"});
        EXPECT_TRUE(f.Usable("SpringEasyButton")) << "the world's difficulties answer again";
        f.Tap("SpringCloseButton");
        EXPECT_EQ(f.VisibleClosers(), Closers{"SelectWorldCloseButton"});
        f.Tap("SelectWorldCloseButton");
        // Closing the world choice opens how-to-play again while its key is 0.
        EXPECT_EQ(f.VisibleClosers(), Closers{"HowToPlayCloseButton"});
        f.Tap("HowToPlayCloseButton");
        EXPECT_TRUE(f.VisibleClosers().empty());
        EXPECT_TRUE(f.Usable("PlayButton")) << "the home screen answers once every panel is closed";
    }
}

TEST(MenuPanels, ASlidePanelAndThePopUpOverItStackTheSameWay) {
    LevelRun run("MainMenu", [](engine::KeyValueStore& s) { s.SetInt(progress::kHowToPlay, 1); });
    Finger f(run, 1920, 1080);
    f.Tap("OptionsButton");
    EXPECT_EQ(f.VisibleClosers(), Closers{"OptionsBackButton"});
    f.Tap("ContactUsButton");
    EXPECT_EQ(f.VisibleClosers(), Closers{"ContactUsCloseButton"});
    EXPECT_FALSE(f.Usable("ShareButton"));
    f.Tap("ContactUsCloseButton");
    EXPECT_EQ(f.VisibleClosers(), Closers{"OptionsBackButton"});
    EXPECT_TRUE(f.Usable("ShareButton"));
}

// Locked levels and worlds say how they open, and say it no longer once open.
TEST(MenuPanels, LockedLevelsAndWorldsSayHowTheyOpen) {
    struct Case {
        const char* what;
        std::function<void(engine::KeyValueStore&)> store;
        const char* easy;    // Spring Easy's line
        const char* expert;  // Spring Expert's line
        bool winterHint;     // the world choice's words under Winter
    };
    const Case cases[] = {
        {"a fresh device", [](engine::KeyValueStore&) {}, "Win level 1 to open level 2.",
         "Buy SPRING in the shop's worlds to open its Expert levels.", true},
        {"two levels won, Spring and Winter bought",
         [](engine::KeyValueStore& s) {
             s.SetInt("SpringEasyLevelReached", 3);
             s.SetInt("Spring", 1);
             s.SetInt("Winter", 1);
         },
         "Win level 3 to open level 4.", "Win level 1 to open level 2.", false},
        {"every level open",
         [](engine::KeyValueStore& s) {
             s.SetInt("SpringEasyLevelReached", 99);
             s.SetInt("SpringExpertLevelReached", 99);
             s.SetInt("Spring", 1);
         },
         "", "", true},
    };
    for (const Case& c : cases) {
        LevelRun run("MainMenu", c.store);
        run.Frames(2);
        // The panels are closed, out of reach of look-ups by name.
        auto any = [&](const std::string& name) -> Object* {
            for (Object* o : run.scene().objects())
                if (o->name() == name) return o;
            return nullptr;
        };
        auto line = [&](const char* name) {
            Object* o = any(name);
            return o ? o->GetComponent<engine::TextLabel>()->text : "(missing)";
        };
        EXPECT_EQ(line("SpringEasy LockedHint"), c.easy) << c.what;
        EXPECT_EQ(line("SpringExpert LockedHint"), c.expert) << c.what;
        Object* winter = any("Winter LockedHint");
        ASSERT_TRUE(winter);
        EXPECT_EQ(winter->activeSelf(), c.winterHint) << c.what;
    }
}

// A hero's name is laid out inside its card, on at most two lines, and
// drawn smaller rather than past the card's edges, at every phone shape.
TEST(MenuPanels, HeroNamesStayInsideTheirCards) {
    for (auto [w, h] : {std::pair{2400, 1080}, std::pair{1920, 1080}, std::pair{1440, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        LevelRun run("MainMenu");
        Finger f(run, w, h);
        int names = 0;
        for (Object* o : run.scene().objects()) {
            if (!o->parent()) continue;
            const std::string& hero = o->parent()->name();
            const bool named = o->name() == hero + " Name" || o->name() == hero + " ShopName";
            auto* label = named ? o->GetComponent<engine::TextLabel>() : nullptr;
            if (!label || std::find(std::begin(progress::kCharacterIds), std::end(progress::kCharacterIds), hero) ==
                              std::end(progress::kCharacterIds))
                continue;
            ++names;
            auto name = f.BoxOf(*o), within = f.BoxOf(*o->parent());
            ASSERT_TRUE(name && within) << o->name();
            EXPECT_GE(name->x, within->x) << o->name();
            EXPECT_LE(name->x + name->w, within->x + within->w + 0.5f) << o->name();
            EXPECT_TRUE(label->shrinkToFit) << o->name();
            EXPECT_LE(std::count(label->text.begin(), label->text.end(), '\n'), 1) << o->name();
        }
        EXPECT_EQ(names, 14 + 12) << "every hero's card and every shop card";
    }
}
