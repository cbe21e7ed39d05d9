/*
 * Builds the main menu scene in code: camera and world backdrops, home page, sliding panels,
 * pop-ups, currency labels and loading screen. BuildMainMenu makes the controller first, then a
 * short-lived Builder creates the objects and stores references to them in the controller's fields
 * and lists. Clicks travel back through Do, which wraps a controller call behind a Ref, so the
 * handlers can outlive the Builder. The level buttons come from the scene list, sorted into rows
 * by world and difficulty. Build fixes the order, since templates, canvas and hints must exist
 * before the methods that use them.
 */
#include "menu/MainMenuScene.h"

#include "ads/AdManager.h"
#include "engine/render.h"
#include "engine/audio.h"
#include "engine/core.h"
#include "engine/ui.h"
#include "level/HudAnimations.h"
#include "level/LevelTemplates.h"
#include "level/Panels.h"
#include "level/SoundSwitches.h"
#include "menu/DiamondController.h"
#include "menu/MainMenuController.h"
#include "menu/MenuCameraController.h"
#include "menu/MenuLook.h"
#include "menu/MenuHints.h"
#include "menu/PanelStack.h"
#include "progress/ProgressKeys.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace menu {

using engine::Button;
using engine::Object;
using engine::Ref;
using engine::Scene;
using engine::Vec2;

namespace {

std::string Upper(std::string s) {
    // The cast to unsigned char matters: std::toupper is undefined for a negative char, which is
    // what a byte above 127 becomes where char is signed.
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// "CuteZombieMale" as "Cute Zombie Male".
std::string Spaced(const std::string& id) {
    std::string out;
    for (size_t i = 0; i < id.size(); ++i) {
        // A space goes in only where a capital follows something that is not a capital, so a run
        // of capitals stays together. The test on i keeps the first letter free of a leading space
        // and keeps id[i - 1] inside the string.
        if (i > 0 && std::isupper(static_cast<unsigned char>(id[i])) &&
            !std::isupper(static_cast<unsigned char>(id[i - 1])))
            out += ' ';
        out += id[i];
    }
    return out;
}

// A long name on two lines, broken at the space nearest its middle.
std::string OnTwoLines(const std::string& name) {
    constexpr size_t kOneLine = 11;  // characters that read well on one line of a hero card
    // Counted in bytes after the spaces were put in: "Cute Boy" has 8 and stays on one line,
    // "Adventure Girl" has 14 and goes on to be split.
    if (name.size() <= kOneLine) return name;
    size_t best = std::string::npos;
    // Both sides of the comparison are doubled, so the middle of an odd length needs no rounding.
    // "Cute Zombie Male" has 16 characters and spaces at 4 and 11: the distances are |8-16| = 8
    // and |22-16| = 6, so it breaks at 11 into "Cute Zombie" and "Male". On a tie the strict
    // comparison keeps the earlier space.
    for (size_t i = name.find(' '); i != std::string::npos; i = name.find(' ', i + 1))
        if (best == std::string::npos || std::abs(int(i) * 2 - int(name.size())) < std::abs(int(best) * 2 - int(name.size())))
            best = i;
    // A long single word has nowhere to break and comes back whole; the caption that shows it has
    // shrinkToFit set.
    if (best == std::string::npos) return name;
    // The newline takes the place of the space, so the second line does not start with a blank.
    return name.substr(0, best) + "\n" + name.substr(best + 1);
}

// This scene does not go through the level rows. SelectWorld looks it up in the scene list by this
// name and loads it directly.
constexpr const char* kBonusScene = "BossArena";

// The offered levels of one world and difficulty, by level number.
using LevelRows = std::array<std::array<std::vector<std::string>, kDifficultyCount>, kWorldCount>;

// Sorts the scene list into a table indexed by world and difficulty, in the order of
// progress::kWorlds and progress::kDifficulties. A pair without levels keeps an empty row, which
// LevelPanels turns into a notice.
LevelRows LevelRowsOf(const engine::SceneList& list) {
    LevelRows rows;
    // The number is kept as an int beside the name so that the sort is by value: level 10 comes
    // after level 2, where sorting the names as text could put it before. Entries with the same
    // number are all kept and fall in order of name.
    std::array<std::array<std::vector<std::pair<int, std::string>>, kDifficultyCount>, kWorldCount> numbered;
    for (const auto& e : list.entries()) {
        if (e.kind != "level" || !e.offered) continue;
        auto wd = progress::WorldAndDifficultyOf(e.name);
        auto number = progress::LevelNumberOf(e.name);
        // An entry whose name yields no world and difficulty, or no level number, is left out of
        // the menu without any message.
        if (!wd || !number) continue;
        // The names are turned into table indices by searching. The scans stop only on a match, so
        // WorldAndDifficultyOf has to return names that are in kWorlds and kDifficulties; a new
        // world or difficulty must be added to those tables as well.
        int w = 0, d = 0;
        while (progress::kWorlds[w] != wd->first) ++w;
        while (progress::kDifficulties[d] != wd->second) ++d;
        numbered[w][d].push_back({*number, e.name});
    }
    for (int w = 0; w < kWorldCount; ++w)
        for (int d = 0; d < kDifficultyCount; ++d) {
            std::sort(numbered[w][d].begin(), numbered[w][d].end());
            for (auto& [n, name] : numbered[w][d]) rows[w][d].push_back(name);
        }
    return rows;
}

// Holds references to the scene, the list and the controller just while the menu is being built.
// It is a local of BuildMainMenu, so a stored callback must not capture `this` or a reference to a
// member; it goes through Do or copies `ref`.
struct Builder {
    Scene& s;
    const engine::SceneList& list;
    MainMenuController& menu;
    Ref<MainMenuController> ref{&menu};
    // Null until Build creates the menu canvas. SlidePanel, PopUpPanel, Home and PanelScrim
    // dereference it, so they can run only after that.
    Object* canvas = nullptr;
    // Set in Build right after the canvas. SelectWorld, LevelPanels and Hud hand it the labels and
    // buttons it works with, so it must be there before them.
    MenuHints* hints = nullptr;

    // Calls the controller while it still exists.
    std::function<void()> Do(std::function<void(MainMenuController&)> f) {
        // Copied to a local so that the lambda captures the Ref itself. Naming the member inside
        // the lambda would capture `this`, and the Builder is gone by the time a button is tapped.
        auto r = ref;
        // The Ref is looked up again at each call, so a tap that arrives after the controller has
        // been destroyed does nothing.
        return [r, f] {
            if (auto* m = r.get()) f(*m);
        };
    }

    // ------------------------------------------------------------ camera and backgrounds
    void CameraAndBackgrounds() {
        Object& cam = s.CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.SetLocalPosition({0, 0, -10});
        cam.AddComponent<engine::Camera>().backgroundColor = engine::Color::FromRgb255(93, 184, 255);
        auto& controller = cam.AddComponent<MenuCameraController>();
        // One parent object per world, added to the controller's list in kWorlds order, so an
        // index in ObjectsList is also a world index.
        for (const char* world : progress::kWorlds) {
            Object& set = s.CreateObject(std::string("Background ") + world);
            const std::string folder = "worlds/" + Lower(world) + "/";
            // Declared inside the world loop, so each set starts again at the same value: the far
            // layer gets -100 and the near one -99, which puts the near layer in front.
            int order = -100;
            for (const char* layer : {"backdrop_far.svg", "backdrop_near.svg"}) {
                // Four copies stand side by side, at -1, 0, 1 and 2 backdrop widths from the set's
                // origin, so the picture carries on past both sides of the first screen.
                for (int i = -1; i <= 2; ++i) {
                    Object& piece = s.CreateObject(std::string(layer), &set);
                    piece.SetLocalPosition({kBackdropWidth * static_cast<float>(i), 0, 0});
                    auto& r = piece.AddComponent<engine::SpriteRenderer>();
                    r.sprite = engine::Sprite::Of(folder + layer, {kBackdropWidth, kBackdropHeight});
                    r.sortingOrder = order;
                }
                ++order;
            }
            // The sets start hidden, and nothing in this builder turns one on. The camera
            // controller receives them through its list.
            set.SetActive(false);
            controller.ObjectsList.emplace_back(&set);
        }
        Object& fadeCanvas = s.CreateObject("FadeCanvas");
        // The canvases are stacked by sorting order: this one at 0, the menu at 10, the head-up
        // labels at 40 and the loading screen at 200. At 0 the fade covers the backdrops but stays
        // under the menu's panels.
        fadeCanvas.AddComponent<engine::Canvas>().sortingOrder = 0;
        Object& fade = engine::CreateStretchedUIElement(s, "FadingImage", fadeCanvas);
        auto& image = fade.AddComponent<engine::Image>();
        // White with alpha 0, so the image cannot be seen until its animator changes it. It covers
        // the full screen, and raycastTarget is off so that it does not take taps.
        image.color = {1, 1, 1, 0};
        image.raycastTarget = false;
        fade.AddComponent<engine::Animator>(MenuFadeAnimations());
    }

    // ------------------------------------------------------------ head-up labels
    void Hud() {
        Object& hud = s.CreateObject("MenuHudCanvas");
        auto& c = hud.AddComponent<engine::Canvas>();
        c.referenceResolution = kMenuReference;
        c.minimumWidth = kMenuMinimumWidth;
        // Above the menu canvas, so the currencies and the welcome line stay in view while panels
        // and their shades are open.
        c.sortingOrder = 40;
        Object& welcome = Element(s, "welcomeText", hud, {0, 1}, {28, -34}, {560, 44}, {0, 0.5f});
        auto& welcomeText = Label(welcome, "", 28, engine::TextAlign::Left);
        welcomeText.outline = true;
        menu.welcomeText.Reset(&welcomeText);
        // Currencies: a strip along the top right, laid out from its right edge.
        Object& strip = Element(s, "CurrencyStrip", hud, {1, 1}, {-20, -36}, {560, 60}, {1, 0.5f});
        // Anchored to the strip's right edge, so the offset of -530 is counted leftwards from
        // there. The diamond counter below keeps the default anchor and is counted from the left
        // edge of its own display.
        Counter(strip, "coinsText", "ui/coin.svg", {-530, 0}, &menu.coinsText, {1, 0.5f});
        SmallRound(strip, "FreeCoinsButton", "ui/button_round_video.svg", {-310, 0},
                   Do([](MainMenuController& m) { m.FreeCoins(); }));
        RewardCaption(strip, "FreeCoinsCaption", {-310, -42}, ads::kFreeCoinsAmount, "ui/coin.svg");
        // The diamond display carries the regeneration: its picture comes
        // first, where the sparkle of a diamond paid back bursts.
        Object& diamonds = Element(s, "DiamondDisplay", strip, {1, 0.5f}, {-262, 0}, {190, 60}, {0, 0.5f});
        Counter(diamonds, "diamondsText", "ui/diamond.svg", {26, 0}, &menu.diamondsText);
        SmallRound(strip, "FreeDiamondsButton", "ui/button_round_video.svg", {-32, 0},
                   Do([](MainMenuController& m) { m.FreeDiamonds(); }));
        RewardCaption(strip, "FreeDiamondsCaption", {-32, -42}, ads::kFreeDiamondsAmount, "ui/diamond.svg");
        // The refill clock, after a word that says what it counts.
        Object& refillLabel = Element(s, "diamondRefillCaption", diamonds, {0, 0.5f}, {88, -40}, {86, 30}, {1, 0.5f});
        auto& refill = Label(refillLabel, "diamonds", 17, engine::TextAlign::Right);
        refill.outline = true;
        refill.shrinkToFit = true;
        Object& timerLabel = Element(s, "diamondTimer", diamonds, {0, 0.5f}, {94, -40}, {100, 30}, {0, 0.5f});
        auto& diamondTimer = Label(timerLabel, "Full", 22, engine::TextAlign::Left);
        diamondTimer.outline = true;
        // The clock label is shared: MenuHints gets it here and the DiamondController below gets
        // the same one, so a change to its text or layout concerns both.
        hints->refillCaption.Reset(&refill);
        hints->refillClock.Reset(&diamondTimer);
        auto& regeneration = diamonds.AddComponent<DiamondController>();
        regeneration.diamondTimer.Reset(&diamondTimer);
        // The template is fetched by its key while the menu is built, so the registration calls at
        // the top of Build have to come before Hud.
        regeneration.diamondParticle = engine::Templates::Get(kDiamondSparkleTemplate);
        // The menu's countdown, under the welcome line.
        Object& timer = Element(s, "MenuTimer", hud, {0, 1}, {28, -86}, {160, 48}, {0, 0.5f});
        engine::AddImage(Element(s, "MenuTimer Icon", timer, {0, 0.5f}, {20, 0}, {40, 40}), "ui/timer.svg");
        Object& t = Element(s, "timerText", timer, {0, 0.5f}, {50, 0}, {110, 44}, {0, 0.5f});
        auto& timerText = Label(t, "180", 30, engine::TextAlign::Left);
        timerText.outline = true;
        menu.timerText.Reset(&timerText);
        // What the clock is: a level's time, running down as it does in a level.
        Object& clockWord = Element(s, "MenuTimer Caption", timer, {0, 0.5f}, {124, 0}, {300, 30}, {0, 0.5f});
        Label(clockWord, "seconds to beat a level", 19, engine::TextAlign::Left).outline = true;
    }

    // A currency: its picture at `at` in `parent` (anchored at `anchor`), the count to its right.
    void Counter(Object& parent, const std::string& name, const char* icon, Vec2 at, Ref<engine::TextLabel>* field,
                 Vec2 anchor = {0, 0.5f}) {
        engine::AddImage(Element(s, name + " Icon", parent, anchor, at, {50, 50}), icon).preserveAspect = true;
        // The text is pivoted at its left edge, so a count that gains digits grows to the right
        // and leaves the icon where it is.
        Object& text = Element(s, name, parent, anchor, {at.x + 32, at.y}, {150, 50}, {0, 0.5f});
        auto& label = Label(text, "x0", 34, engine::TextAlign::Left);
        label.outline = true;
        // The caller passes the address of a controller field, and the label is stored straight
        // into it. This lets one helper serve both the coins and the diamonds.
        field->Reset(&label);
    }

    // A hero's name inside its card: drawn smaller where it would not fit
    // (a narrow screen, a long name), never past the card's edges.
    void NameCaption(Object& card, const std::string& name, Vec2 at, Vec2 size, const std::string& text, float font) {
        Object& o = Element(s, name, card, {0.5f, 0.5f}, at, size);
        auto& label = Label(o, text, font);
        label.color = kInk;
        // The font passed in is an upper limit: with shrinkToFit a long name is drawn smaller
        // inside the given box.
        label.shrinkToFit = true;
    }

    // What a video button pays, under it: the amount and the currency's picture.
    void RewardCaption(Object& parent, const std::string& name, Vec2 at, int32_t amount, const char* icon) {
        // With both boxes centred on their points, the amount covers at.x - 40 to at.x + 16 and
        // the icon at.x + 16 to at.x + 40. The two touch, and the pair of 80 units is centred on
        // at.x, so a change to one offset needs a matching change to the other.
        Object& o = Element(s, name, parent, {0.5f, 0.5f}, {at.x - 12, at.y}, {56, 28}, {0.5f, 0.5f});
        auto& label = Label(o, "+" + std::to_string(amount), 19, engine::TextAlign::Right);
        label.outline = true;
        label.shrinkToFit = true;
        engine::AddImage(Element(s, name + " Icon", parent, {0.5f, 0.5f}, {at.x + 28, at.y}, {24, 24}), icon)
            .preserveAspect = true;
    }

    Button& SmallRound(Object& parent, const std::string& name, const std::string& picture, Vec2 at,
                       std::function<void()> onClick) {
        return RoundButton(s, name, parent, at, 60, picture, std::move(onClick));
    }

    // ------------------------------------------------------------ home
    void Home() {
        Object& home = engine::CreateStretchedUIElement(s, "MainMenuPanel", *canvas);
        menu.MainMenuPanel.Reset(&home);
        Object& title = Element(s, "TitleButton", home, {0.5f, 1}, {0, -190}, {640, 160});
        // Here, as in the rest of this builder, a picture whose object carries a Button or a
        // Toggle is added with `true` as the last argument, and plain decoration is added without
        // it. Keep to that when adding a picture that should take taps.
        engine::AddImage(title, "ui/title_logo.svg", true).preserveAspect = true;
        title.AddComponent<Button>().onClick = Do([](MainMenuController& m) { m.GenerateFireworks(); });
        auto& play = WideButton(s, "PlayButton", home, {0, -30}, {360, 108}, "ui/button_wide.svg", "PLAY", 50);
        play.onClick = Do([](MainMenuController& m) { m.ActivateSelectWorldPanel(true); });
        struct Entry {
            const char* name;
            const char* picture;
            const char* caption;
            float x;
            void (*open)(MainMenuController&);
        };
        const Entry row[] = {
            {"ShopButton", "ui/menu/round_shop.svg", "SHOP", -270,
             [](MainMenuController& m) {
                 // The shop opens on the heroes tab. Both tabs are built hidden and at scale 0, so
                 // without the second call the panel would come up with neither of them opened.
                 m.ActivateShopMenuPanel(true);
                 m.ActivateCharactersShopPanel(true);
             }},
            {"CharactersButton", "ui/menu/round_characters.svg", "HEROES", -90,
             [](MainMenuController& m) { m.ActivateSelectCharacterMenuPanel(true); }},
            {"OptionsButton", "ui/menu/round_options.svg", "OPTIONS", 90,
             [](MainMenuController& m) { m.ActivateOptionsMenuPanel(true); }},
            {"HowToPlayButton", "ui/menu/round_help.svg", "HOW TO PLAY", 270,
             [](MainMenuController& m) { m.ActivateHowToPlayPanel(true); }},
        };
        for (const auto& e : row) {
            // The function pointer is copied out because `e` refers to an element of the local
            // array `row`, which no longer exists when the button is tapped.
            auto open = e.open;
            RoundButton(s, e.name, home, {e.x, -195}, 120, e.picture, Do([open](MainMenuController& m) { open(m); }));
            Caption(s, home, std::string(e.name) + " Caption", {e.x, -272}, e.caption, 24).outline = true;
        }
        // An empty object of no size pinned to the bottom left corner. The button hangs on it, so
        // it stays 70 units from both edges on a wide or a narrow screen; AccountCorner does the
        // same on the right.
        Object& corner = Element(s, "HomeCorner", home, {0, 0}, {70, 70}, {0, 0});
        RoundButton(s, "ExitButton", corner, {0, 0}, 96, "ui/menu/round_exit.svg",
                    Do([](MainMenuController& m) { m.ActivateExitMenuPanel(true); }));
        // Where the online account's panels open from.
        Object& account = Element(s, "AccountCorner", home, {1, 0}, {-70, 70}, {0, 0});
        RoundButton(s, "AccountButton", account, {0, 0}, 96, "ui/menu/round_account.svg",
                    Do([](MainMenuController& m) { m.ActivateSaveLoadPanel(true); }));
    }

    // ------------------------------------------------------------ slides
    Object& SlidePanel(const std::string& name, float closedX, const std::string& title, Vec2 size) {
        // The panel is created at its closed place, `closedX`, and switched off. Shop and Options
        // pass a negative slide distance, heroes and quit a positive one, so they wait on opposite
        // sides. Opening and closing is left to the controller's Activate methods.
        Object& panel = Element(s, name, *canvas, {0.5f, 0.5f}, {closedX, -20}, size);
        Card(s, panel, name + " Card", title);
        panel.SetActive(false);
        return panel;
    }

    Button& BackButton(Object& panel, const std::string& name, std::function<void()> onClick) {
        // Anchored to the panel's top left corner, so the offset holds whatever size the panel
        // has.
        return RoundButton(s, name, panel, {64, -76}, 88, "ui/menu/round_back.svg", std::move(onClick), {0, 1});
    }

    void Shop() {
        Object& panel = SlidePanel("ShopMenuPanel", -MainMenuController::kSlideDistance, "SHOP", {1180, 600});
        menu.ShopMenuPanel.Reset(&panel);
        BackButton(panel, "ShopBackButton", Do([](MainMenuController& m) { m.ActivateShopMenuPanel(false); }));
        auto& heroes =
            WideButton(s, "ShopCharactersTab", panel, {-150, 160}, {250, 66}, "ui/button_wide.svg", "HEROES", 28);
        heroes.onClick = Do([](MainMenuController& m) {
            // The two tabs fill almost the same area of the panel, so each handler closes the
            // other one before it opens its own.
            m.ActivateWorldsShopPanel(false);
            m.ActivateCharactersShopPanel(true);
        });
        auto& worlds =
            WideButton(s, "ShopWorldsTab", panel, {150, 160}, {250, 66}, "ui/menu/button_wide_blue.svg", "WORLDS", 28);
        worlds.onClick = Do([](MainMenuController& m) {
            m.ActivateCharactersShopPanel(false);
            m.ActivateWorldsShopPanel(true);
        });
        Object& tips = Element(s, "tipsText", panel, {0.5f, 0}, {0, 44}, {1000, 40});
        auto& tipsLabel = Label(tips, "", 26);
        tipsLabel.outline = true;
        menu.tipsText.Reset(&tipsLabel);
        // The animator sits on the same object as the label. The controller gets both: the label
        // to set the text and the animator for the show and hide animations.
        menu.textAnimator.Reset(&tips.AddComponent<engine::Animator>(level::ShowHideAnimations()));

        Object& chars = Element(s, "CharactersShopPanel", panel, {0.5f, 0.5f}, {0, -30}, {1100, 380});
        menu.CharactersShopPanel.Reset(&chars);
        // Counts the cards that were placed, not the ids seen. A hero with price 0 is skipped
        // before the increment and so leaves no gap in the grid.
        int i = 0;
        for (const char* id : progress::kCharacterIds) {
            if (MainMenuController::PriceOf(id) == 0) continue;  // the free two are owned from the start
            // Six to a row, 182 apart, from -455 to 455. For i = 7 the column is 1, so x is -273
            // and y is -120. There are just two heights, so a thirteenth priced hero would land on
            // the seventh; more heroes need a third row.
            Vec2 at{-455.0f + 182.0f * static_cast<float>(i % 6), i < 6 ? 70.0f : -120.0f};
            Object& item = Element(s, id, chars, {0.5f, 0.5f}, at, {170, 180});
            engine::AddImage(item, "ui/menu/slot.svg");
            engine::AddImage(Element(s, std::string(id) + " ShopPortrait", item, {0.5f, 0.5f}, {0, 28}, {112, 112}),
                             std::string("characters/") + id + "/portrait.svg")
                .preserveAspect = true;
            NameCaption(item, std::string(id) + " ShopName", {0, -40}, {156, 26}, Spaced(id), 17);
            PriceTag(item, id, {0, -70});
            ++i;
        }
        // Closed means scale 0 in x and y as well as inactive, the same state that PopUpPanel
        // gives its panels.
        chars.SetLocalScale({0, 0, 1});
        chars.SetActive(false);

        Object& worldsPanel = Element(s, "WorldsShopPanel", panel, {0.5f, 0.5f}, {0, -20}, {1100, 380});
        menu.WorldsShopPanel.Reset(&worldsPanel);
        for (int w = 0; w < kWorldCount; ++w) {
            const char* world = progress::kWorlds[w];
            // Steps of 210 from -420 put five worlds at -420 to 420, centred on the panel. Another
            // number of worlds needs a new start or step.
            Vec2 at{-420.0f + 210.0f * static_cast<float>(w), 0};
            Object& item = Element(s, world, worldsPanel, {0.5f, 0.5f}, at, {196, 300});
            engine::AddImage(item, "ui/menu/slot.svg");
            WorldPicture(item, std::string(world) + " ShopPicture", world, {0, 40}, {170, 170});
            Caption(s, item, std::string(world) + " ShopName", {0, -70}, Upper(world), 26, kInk);
            // The first world gets a tag too, unlike the free heroes, which have no card here.
            // Where PriceOf gives 0 the tag reads FREE.
            PriceTag(item, world, {0, -112});
        }
        worldsPanel.SetLocalScale({0, 0, 1});
        worldsPanel.SetActive(false);
    }

    // A buy button: the price tag until bought, then the bought mark.
    void PriceTag(Object& item, const std::string& key, Vec2 at) {
        // `key` is a hero id or a world name. It names the objects, looks up the price and is what
        // UnlockItem receives, so the three cannot drift apart.
        Object& tag = Element(s, key + "BuyButton", item, {0.5f, 0.5f}, at, {120, 35});
        engine::AddImage(tag, "ui/menu/price_tag.svg", true);
        auto& b = tag.AddComponent<Button>();
        b.onClick = Do([key](MainMenuController& m) { m.UnlockItem(key); });
        engine::AddImage(Element(s, key + " PriceCoin", tag, {0, 0.5f}, {18, 0}, {26, 26}), "ui/coin.svg");
        const int32_t price = MainMenuController::PriceOf(key);
        Caption(s, tag, key + " Price", {12, 0}, price ? std::to_string(price) : "FREE", 20);
        // The list is filled in the order of the calls: first the priced heroes in kCharacterIds
        // order, then the worlds. Moving a loop in Shop changes the index of these buttons.
        menu.ShopButtons.emplace_back(&b);
    }

    void WorldPicture(Object& parent, const std::string& name, const char* world, Vec2 at, Vec2 size) {
        Object& picture = Element(s, name, parent, {0.5f, 0.5f}, at, size);
        engine::AddImage(picture, "ui/menu/world_" + Lower(world) + ".svg").preserveAspect = true;
    }

    void Characters() {
        Object& panel =
            SlidePanel("SelectCharacterMenuPanel", MainMenuController::kSlideDistance, "HEROES", {1180, 600});
        menu.SelectCharacterMenuPanel.Reset(&panel);
        BackButton(panel, "CharactersBackButton",
                   Do([](MainMenuController& m) { m.ActivateSelectCharacterMenuPanel(false); }));
        int i = 0;
        for (const char* id : progress::kCharacterIds) {
            // Seven to a row, 156 apart, from -468 to 468; the eighth hero (i = 7) starts the
            // second row at x = -468, y = -140. Unlike the shop this grid shows the free heroes as
            // well, so an index here is not an index there.
            Vec2 at{-468.0f + 156.0f * static_cast<float>(i % 7), i < 7 ? 86.0f : -140.0f};
            Object& card = Element(s, id, panel, {0.5f, 0.5f}, at, {146, 214});
            engine::AddImage(card, "ui/menu/slot.svg");
            // The portrait is the card's child "Image"; tapping it chooses too.
            Object& portrait = Element(s, "Image", card, {0.5f, 0.5f}, {0, 42}, {112, 112});
            engine::AddImage(portrait, std::string("characters/") + id + "/portrait.svg", true).preserveAspect = true;
            // The handler below captures this string by value, so it owns the id it will pass on.
            const std::string name = id;
            NameCaption(card, name + " Name", {0, -36}, {134, 40}, OnTwoLines(Spaced(name)), 16);
            Object& select = Element(s, name + "SelectButton", card, {0.5f, 0.5f}, {0, -82}, {52, 52});
            // The tile starts with the lock picture. A Ref to its image is kept so that the
            // handler can change that picture later, and can skip the change if the image is gone.
            Ref<engine::Image> selectImage(&engine::AddImage(select, "ui/menu/tile_lock.svg", true));
            // Shared by the small tile and the portrait. Whichever is tapped, the hero is selected
            // first and then the picture on the tile changes, not the one on the portrait.
            auto choose = Do([name, selectImage](MainMenuController& m) {
                m.SelectCharacter(name);
                if (selectImage) m.ChangeImageToTrue(*selectImage);
            });
            auto& selectButton = select.AddComponent<Button>();
            selectButton.onClick = choose;
            auto& portraitButton = portrait.AddComponent<Button>();
            portraitButton.onClick = choose;
            // The two lists are filled together, so the same index means the same hero in both.
            // SelectCharacterImages holds the portraits' buttons, not their Image components.
            menu.SelectCharacterButtons.emplace_back(&selectButton);
            menu.SelectCharacterImages.emplace_back(&portraitButton);
            ++i;
        }
    }

    void Options() {
        Object& panel = SlidePanel("OptionsMenuPanel", -MainMenuController::kSlideDistance, "OPTIONS", {900, 560});
        menu.OptionsMenuPanel.Reset(&panel);
        BackButton(panel, "OptionsBackButton", Do([](MainMenuController& m) { m.ActivateOptionsMenuPanel(false); }));
        auto& music = RoundButton(s, "MusicButton", panel, {-120, 90}, 130, "ui/button_round_music_on.svg", {});
        auto& sound = RoundButton(s, "SoundFXButton", panel, {120, 90}, 130, "ui/button_round_sound_on.svg", {});
        Caption(s, panel, "MusicCaption", {-120, 0}, "MUSIC", 26, kInk);
        Caption(s, panel, "SoundFXCaption", {120, 0}, "SOUND", 26, kInk);
        // The two round buttons are made with an empty click handler and handed over here,
        // together with the controller's Ref. Anything they do on a tap has to come from this
        // call.
        level::WireSoundSwitches(ref, music, sound);
        struct Entry {
            const char* name;
            const char* picture;
            const char* caption;
            float x;
            void (*act)(MainMenuController&);
        };
        const Entry row[] = {
            {"ShareButton", "ui/menu/round_share.svg", "SHARE", -240,
             [](MainMenuController& m) { m.OnShareClicked(); }},
            {"FeedbackButton", "ui/menu/round_mail.svg", "FEEDBACK", -80, [](MainMenuController& m) { m.SendEmail(); }},
            {"RateButton", "ui/menu/round_rate.svg", "RATE US", 80,
             [](MainMenuController& m) { m.OpenURL(m.storePageLink); }},
            {"ContactUsButton", "ui/menu/round_help.svg", "ABOUT", 240,
             [](MainMenuController& m) { m.ActivateContactUsPanel(true); }},
        };
        for (const auto& e : row) {
            auto act = e.act;
            RoundButton(s, e.name, panel, {e.x, -110}, 104, e.picture, Do([act](MainMenuController& m) { act(m); }));
            Caption(s, panel, std::string(e.name) + " Caption", {e.x, -185}, e.caption, 22, kInk);
        }
    }

    void Exit() {
        Object& panel = SlidePanel("ExitMenuPanel", MainMenuController::kSlideDistance, "QUIT", {760, 440});
        menu.ExitMenuPanel.Reset(&panel);
        Caption(s, panel, "ExitQuestion", {0, 50}, "Do you really want to leave?", 34, kInk);
        auto& yes =
            WideButton(s, "ExitYesButton", panel, {-150, -90}, {240, 80}, "ui/menu/button_wide_red.svg", "YES", 34);
        yes.onClick = Do([](MainMenuController& m) { m.ExitGame(); });
        auto& no = WideButton(s, "ExitNoButton", panel, {150, -90}, {240, 80}, "ui/button_wide.svg", "NO", 34);
        no.onClick = Do([](MainMenuController& m) { m.ActivateExitMenuPanel(false); });
    }

    // ------------------------------------------------------------ pop-ups
    // A pop-up: a shade over everything below and a card, closed at scale 0.
    Object& PopUpPanel(const std::string& name, const std::string& title, Vec2 size, bool startsOn = false) {
        Object& panel = engine::CreateStretchedUIElement(s, name, *canvas);
        // The shade is a child of the panel, so it scales and hides with it. At 6000 by 4000 it
        // reaches far past the 1140 units of the widest card made here.
        Element(s, name + " Shade", panel, {0.5f, 0.5f}, {0, 0}, {6000, 4000}).AddComponent<engine::Image>().color =
            kShade;
        Object& card = Element(s, name + " Frame", panel, {0.5f, 0.5f}, {0, -20}, size);
        Card(s, card, name + " Card", title);
        // The scale is set to 0 even when `startsOn` is true, so such a panel would be active but
        // still have no size until something scales it up.
        panel.SetLocalScale({0, 0, 1});
        panel.SetActive(startsOn);
        // The caller gets the card, because that is where its contents go. The controller needs
        // the whole panel with its shade, which is why the callers store card.parent().
        return card;
    }

    Button& CloseButton(Object& card, const std::string& name, std::function<void()> onClick) {
        return RoundButton(s, name, card, {-30, -30}, 80, "ui/menu/round_close.svg", std::move(onClick), {1, 1});
    }

    void SelectWorld() {
        Object& card = PopUpPanel("SelectWorldPanel", "CHOOSE A WORLD", {1140, 500});
        menu.SelectWorldPanel.Reset(card.parent());
        CloseButton(card, "SelectWorldCloseButton",
                    Do([](MainMenuController& m) { m.ActivateSelectWorldPanel(false); }));
        for (int w = 0; w < kWorldCount; ++w) {
            const char* world = progress::kWorlds[w];
            Vec2 at{-436.0f + 218.0f * static_cast<float>(w), -30};
            Object& item = Element(s, world, card, {0.5f, 0.5f}, at, {204, 320});
            engine::AddImage(item, "ui/menu/slot.svg");
            Object& picture = Element(s, std::string(world) + "WorldImage", item, {0.5f, 0.5f}, {0, 34}, {180, 180});
            engine::AddImage(picture, "ui/menu/world_" + Lower(world) + ".svg", true).preserveAspect = true;
            auto& pictureButton = picture.AddComponent<Button>();
            // The picture and the badge below do the same thing. `w` is captured by value, since
            // the loop variable is gone by the time of the tap.
            pictureButton.onClick = Do([w](MainMenuController& m) { m.ActivateWorld(w, true); });
            Caption(s, item, std::string(world) + " WorldName", {0, -84}, Upper(world), 28, kInk);
            // The skip leaves world 0 out of the badge lists. Entry i of SelectWorldsButtons,
            // SelectWorldsImages and hints->worlds therefore belongs to world i + 1.
            if (w == 0) continue;  // the first world is open to everyone
            Object& badge = Element(s, std::string(world) + "WorldButton", item, {0.5f, 0.5f}, {0, -130}, {56, 56});
            engine::AddImage(badge, "ui/menu/tile_lock.svg", true);
            auto& badgeButton = badge.AddComponent<Button>();
            badgeButton.onClick = Do([w](MainMenuController& m) { m.ActivateWorld(w, true); });
            Object& locked = Element(s, std::string(world) + " LockedHint", item, {0.5f, 0.5f}, {0, -46}, {190, 28});
            auto& lockedLabel = Label(locked, "Buy it in the shop", 18);
            lockedLabel.color = kInk;
            lockedLabel.shrinkToFit = true;
            // The hint is paired with the badge's button, so MenuHints has both the text and the
            // button it belongs to.
            hints->worlds.push_back({Ref<Object>(&locked), Ref<Button>(&badgeButton)});
            menu.SelectWorldsButtons.emplace_back(&badgeButton);
            menu.SelectWorldsImages.emplace_back(&pictureButton);
        }
        // The bonus arena, open to everyone: a tab on the card's lower edge.
        if (list.IndexOf(kBonusScene) >= 0) {
            auto& bonus =
                WideButton(s, "BonusButton", card, {0, -250}, {260, 62}, "ui/menu/button_wide_orange.svg", "BONUS", 30);
            bonus.onClick = Do([](MainMenuController& m) { m.LoadLevel(kBonusScene); });
        }
    }

    void Difficulties() {
        // The order must match progress::kWorlds: the title and the object names come from that
        // table, while the panel is stored through this array. With the two out of step, a world
        // would open under another one's name. The array has five entries and `buttons` below has
        // four, so raising kWorldCount or kDifficultyCount means extending them.
        Ref<Object>* panels[] = {&menu.Spring, &menu.Winter, &menu.Desert, &menu.Graveyard, &menu.Factory};
        const char* buttons[] = {"ui/button_wide.svg", "ui/menu/button_wide_blue.svg", "ui/menu/button_wide_orange.svg",
                                 "ui/menu/button_wide_red.svg"};
        for (int w = 0; w < kWorldCount; ++w) {
            const std::string world = progress::kWorlds[w];
            Object& card = PopUpPanel(world + "Panel", Upper(world), {620, 560});
            panels[w]->Reset(card.parent());
            CloseButton(card, world + "CloseButton", Do([w](MainMenuController& m) { m.ActivateWorld(w, false); }));
            for (int d = 0; d < kDifficultyCount; ++d) {
                const std::string difficulty = progress::kDifficulties[d];
                // The four buttons stand at y = 90, -2, -94 and -186: a step of 92 with a height
                // of 80 leaves 12 units between them.
                auto& b = WideButton(s, world + difficulty + "Button", card, {0, 90.0f - 92.0f * d}, {340, 80},
                                     buttons[d], Upper(difficulty), 34);
                b.onClick = Do([w, d](MainMenuController& m) { m.ActivateLevelPanel(w, d, true); });
            }
        }
    }

    void LevelPanels() {
        // Sorted once for all the panels; the loops below only read from it.
        const LevelRows rows = LevelRowsOf(list);
        for (int w = 0; w < kWorldCount; ++w)
            for (int d = 0; d < kDifficultyCount; ++d) {
                const std::string key = std::string(progress::kWorlds[w]) + progress::kDifficulties[d];
                Object& card = PopUpPanel(
                    key + "Panel", Upper(progress::kWorlds[w]) + "  " + Upper(progress::kDifficulties[d]), {980, 520});
                menu.levelPanels[w][d].Reset(card.parent());
                CloseButton(card, key + "CloseButton",
                            Do([w, d](MainMenuController& m) { m.ActivateLevelPanel(w, d, false); }));
                const auto& row = rows[w][d];
                // An empty row still gets its panel, close button and hint, so the difficulty
                // button above it has something to open. The tile loop then has nothing to do.
                if (row.empty())
                    Caption(s, card, key + " ComingSoon", {0, -20}, "More levels are on their way!", 32, kInk);
                const char* open = d == kDifficultyCount - 1 ? "ui/menu/tile_expert.svg" : "ui/menu/tile_level.svg";
                // Seven a line, the lines centred in the card.
                const size_t perLine = 7, lines = (row.size() + perLine - 1) / perLine;
                for (size_t i = 0; i < row.size(); ++i) {
                    const std::string name = row[i];
                    // How many tiles this line holds: seven, or what is left on the last one. With
                    // 9 levels the second line holds min(7, 9 - 7) = 2.
                    const size_t line = i / perLine, inLine = std::min(perLine, row.size() - line * perLine);
                    // Each line is centred on its own count, and the block of lines is centred on
                    // y = -20. With 9 levels the first line runs from x = -360 to 360 at y = 45,
                    // and the other two tiles stand at x = -60 and 60, at y = -85.
                    Vec2 at{120.0f * (static_cast<float>(i % perLine) - static_cast<float>(inLine - 1) / 2),
                            -20 + 65.0f * static_cast<float>(lines - 1) - 130.0f * static_cast<float>(line)};
                    Object& o = Element(s, name + "Button", card, {0.5f, 0.5f}, at, {104, 104});
                    engine::AddImage(o, open, true);
                    auto& b = o.AddComponent<Button>();
                    b.onClick = Do([name](MainMenuController& m) { m.LoadLevel(name); });
                    // The tile shows the place in the row, not the number in the scene's name. If
                    // levels 1, 2 and 4 are offered they read 1, 2 and 3, while each tile still
                    // loads its own scene by name.
                    Caption(s, o, name + " Number", {0, 4}, std::to_string(i + 1), 44);
                    menu.levelButtons[w][d].emplace_back(&b);
                }
                Object& hint = Element(s, key + " LockedHint", card, {0.5f, 0.5f}, {0, -170}, {900, 40});
                auto& hintLabel = Label(hint, "", 24);
                hintLabel.color = kInk;
                hintLabel.shrinkToFit = true;
                // The label starts without text and is handed to MenuHints with the world's name
                // and a flag that marks the last difficulty, the one that also gets the expert
                // tile.
                MenuHints::LevelRow hintRow{Ref<engine::TextLabel>(&hintLabel), {}, progress::kWorlds[w],
                                            d == kDifficultyCount - 1};
                // Copies the Refs collected by the tile loop, so this has to stay after it; any
                // earlier and the hint row would have no buttons.
                for (auto& b : menu.levelButtons[w][d]) hintRow.buttons.push_back(b);
                hints->rows.push_back(std::move(hintRow));
            }
    }

    void HowToPlay() {
        Object& card = PopUpPanel("HowToPlayPanel", "HOW TO PLAY", {1000, 580});
        menu.HowToPlayPanel.Reset(card.parent());
        CloseButton(card, "HowToPlayCloseButton", Do([](MainMenuController& m) { m.ActivateHowToPlayPanel(false); }));
        struct Line {
            const char* icon;
            const char* text;
        };
        const Line lines[] = {
            {"ui/button_left.svg", "Run left and right with the arrows."},
            {"ui/button_jump.svg", "Jump, and slide down walls to jump off them."},
            {"ui/button_shoot.svg", "Shoot enemies, or stomp them from above."},
            {"ui/key.svg", "Find the four keys: they open the level's exit."},
            {"ui/diamond.svg", "A checkpoint costs a diamond; spent ones come back."},
        };
        // The count is written out and has to match the number of entries in `lines`. The rows go
        // from y = 150 down to -98, which leaves room for the tick box at -190.
        for (int i = 0; i < 5; ++i) {
            const float y = 150.0f - 62.0f * static_cast<float>(i);
            engine::AddImage(Element(s, "HowToPlay Icon" + std::to_string(i), card, {0.5f, 0.5f}, {-390, y}, {54, 54}),
                             lines[i].icon)
                .preserveAspect = true;
            Object& t =
                Element(s, "HowToPlay Line" + std::to_string(i), card, {0.5f, 0.5f}, {-345, y}, {780, 50}, {0, 0.5f});
            Label(t, lines[i].text, 24, engine::TextAlign::Left).color = kInk;
        }
        Object& toggle = Element(s, "HowToPlayToggle", card, {0.5f, 0.5f}, {-200, -190}, {56, 56});
        engine::AddImage(toggle, "ui/menu/tick_box.svg", true);
        auto& t = toggle.AddComponent<engine::Toggle>();
        Object& tick = Element(s, "HowToPlayTick", toggle, {0.5f, 0.5f}, {0, 0}, {56, 56});
        engine::AddImage(tick, "ui/menu/tick.svg");
        t.checkmark.Reset(&tick);
        // The tick is hidden to begin with. The controller gets the Toggle itself further down, so
        // it can set the box later.
        tick.SetActive(false);
        // Do makes handlers without arguments, and this one needs the new state. It therefore
        // keeps its own copy of the Ref and makes the same check before the call.
        t.onValueChanged = [r = ref](bool on) {
            if (r) r->ToggleHowToPlay(on);
        };
        menu.HowToPlayToggle.Reset(&t);
        Object& caption = Element(s, "HowToPlayToggle Caption", card, {0.5f, 0.5f}, {-155, -190}, {500, 50}, {0, 0.5f});
        Label(caption, "Don't show this again", 28, engine::TextAlign::Left).color = kInk;
    }

    void ContactUs() {
        Object& card = PopUpPanel("ContactUsPanel", "ABOUT", {820, 460});
        menu.ContactUsPanel.Reset(card.parent());
        CloseButton(card, "ContactUsCloseButton", Do([](MainMenuController& m) { m.ActivateContactUsPanel(false); }));
        Caption(s, card, "ContactUsText", {0, 70}, "Hop Vault: run, jump, find the keys.", 30, kInk);
        Caption(s, card, "ContactUsText2", {0, 22}, "Tell us what you think!", 28, kInk);
        auto& mail = WideButton(s, "ContactUsMailButton", card, {-150, -110}, {260, 76}, "ui/menu/button_wide_blue.svg",
                                "WRITE TO US", 26);
        mail.onClick = Do([](MainMenuController& m) { m.SendEmail(); });
        auto& rate =
            WideButton(s, "ContactUsRateButton", card, {150, -110}, {260, 76}, "ui/button_wide.svg", "RATE US", 26);
        // storePageLink is read from the controller at the tap, not when the button is made, so a
        // link set after the build is the one that opens.
        rate.onClick = Do([](MainMenuController& m) { m.OpenURL(m.storePageLink); });
    }

    // The account panels: empty cards the online account fills.
    void AccountPanels() {
        struct Entry {
            const char* name;
            const char* title;
            // Points at a field of the controller, so that one loop can fill four fields. The
            // pointer is used only while this method runs and is not kept by a handler.
            Ref<Object>* field;
            void (*close)(MainMenuController&);
        };
        const Entry entries[] = {
            {"SaveLoadPanel", "ACCOUNT", &menu.SaveLoadPanel,
             [](MainMenuController& m) { m.ActivateSaveLoadPanel(false); }},
            {"LoginPanel", "LOG IN", &menu.LoginPanel, [](MainMenuController& m) { m.ActivateLoginPanel(false); }},
            {"RegisterPanel", "REGISTER", &menu.RegisterPanel,
             [](MainMenuController& m) { m.ActivateRegisterPanel(false); }},
            {"ResultOfAllPanel", "ACCOUNT", &menu.ResultOfAllPanel,
             [](MainMenuController& m) { m.ActivateResultOfAllPanel(false); }},
        };
        for (const auto& e : entries) {
            Object& card = PopUpPanel(e.name, e.title, {900, 560});
            e.field->Reset(card.parent());
            auto close = e.close;
            CloseButton(card, std::string(e.name) + "CloseButton", Do([close](MainMenuController& m) { close(m); }));
            // An empty area stretched over the card and named after its panel, such as
            // "LoginPanelContent". Renaming a panel here renames this object with it.
            engine::CreateStretchedUIElement(s, std::string(e.name) + "Content", card);
        }
    }

    // One scrim for every panel opened over others (PanelStack.h).
    void PanelScrim() {
        Object& scrim = engine::CreateStretchedUIElement(s, "PanelScrim", *canvas);
        auto& image = scrim.AddComponent<engine::Image>();
        image.color = kShade;
        // Takes the colour from kShade but starts fully clear, and the object is off as well, so
        // the scrim is not seen until it is needed.
        image.color.a = 0;
        scrim.SetActive(false);
        auto& stack = canvas->AddComponent<PanelStack>();
        stack.scrim.Reset(&scrim);
        Ref<PanelStack> stackRef(&stack);
        // The controller reports a panel that opens or closes through this hook and does not need
        // to know about PanelStack. The Ref turns the report into nothing once the canvas and its
        // stack have been destroyed.
        menu.onPanelChanged = [stackRef](Object& panel, bool open) {
            if (auto* st = stackRef.get()) st->PanelChanged(panel, open);
        };
    }

    // ------------------------------------------------------------ loading screen
    void LoadingScreen() {
        Object& lc = s.CreateObject("LoadingCanvas");
        // The highest sorting order in the menu, so the loading screen covers the panels as well
        // as the head-up labels at 40.
        lc.AddComponent<engine::Canvas>().sortingOrder = 200;  // laid out as the level's loading screen
        Object& panel = engine::CreateStretchedUIElement(s, "LoadingScreenPanel", lc);
        panel.AddComponent<engine::Image>().color = engine::Color::FromRgb255(20, 16, 40);
        // One row per loading background and three heroes in each. The names are folder names
        // under characters/, so an entry has to match a folder that holds an idle_0.svg picture.
        const char* lineUps[3][3] = {{"CuteBoy", "Kitty", "CuteGirl"},
                                     {"NinjaGirl", "GreenDinosaur", "Braveknight"},
                                     {"JackoLantern", "UnbeatableRobot", "AdventureGirl"}};
        for (int i = 0; i < 3; ++i) {
            const std::string name = "LoadingBackground" + std::to_string(i + 1);
            Object& bg = engine::CreateStretchedUIElement(s, name, panel);
            // Every background carries a hidden picture for each world, with the far layer made
            // before the near one. Showing a loading screen therefore takes two choices: which
            // background to turn on, and which world's picture inside it.
            for (const char* world : progress::kWorlds) {
                Object& picture = engine::CreateStretchedUIElement(s, name + " " + world, bg);
                const std::string folder = "worlds/" + Lower(world) + "/";
                engine::AddImage(engine::CreateStretchedUIElement(s, name + " " + world + " Far", picture),
                                 folder + "backdrop_far.svg");
                engine::AddImage(engine::CreateStretchedUIElement(s, name + " " + world + " Near", picture),
                                 folder + "backdrop_near.svg");
                picture.SetActive(false);
            }
            for (int c = 0; c < 3; ++c) {
                Object& hero = Element(s, name + " Hero" + std::to_string(c), bg, {0.5f, 0},
                                       {-330.0f + 330.0f * c, 432}, {300, 300});
                engine::AddImage(hero, std::string("characters/") + lineUps[i][c] + "/idle_0.svg");
            }
            bg.SetActive(false);
            // This is the controller's own ObjectsList, with the three loading backgrounds in
            // order. The camera controller has a list of the same name that holds the world
            // backdrops.
            menu.ObjectsList.emplace_back(&bg);
        }
        menu.slider.Reset(&level::BuildLoadingBar(s, panel));
        menu.LoadingScreenPanel.Reset(&panel);
        panel.SetActive(false);
    }

    void Sounds(Object& root) {
        // Both sources loop and sit on one object. The controller gets a reference to each, and no
        // play call is made here.
        auto& music = root.AddComponent<engine::AudioSource>();
        music.clip = kMenuMusicClip;
        music.loop = true;
        music.mixerGroup = "Effects";  // see MainMenuController::Update
        menu.MenuAudioSource.Reset(&music);
        auto& loading = root.AddComponent<engine::AudioSource>();
        loading.clip = "loading";
        loading.loop = true;
        menu.LoadingAudioSource.Reset(&loading);
    }

    void Build() {
        // The templates are registered before anything else because Hud and the last lines of this
        // method fetch them by key.
        level::RegisterLevelTemplates();
        RegisterMenuTemplates();
        CameraAndBackgrounds();
        Object& root = s.CreateObject("MainMenu");
        Sounds(root);
        canvas = &s.CreateObject("MenuCanvas");
        auto& c = canvas->AddComponent<engine::Canvas>();
        c.referenceResolution = kMenuReference;
        c.minimumWidth = kMenuMinimumWidth;
        c.sortingOrder = 10;
        // Added before the panels are built, since SelectWorld and LevelPanels already push
        // entries into it.
        hints = &canvas->AddComponent<MenuHints>();
        Home();
        Shop();
        Characters();
        Options();
        Exit();
        SelectWorld();
        Difficulties();
        LevelPanels();
        HowToPlay();
        ContactUs();
        AccountPanels();
        // Comes after every panel on the menu canvas, so the scrim is created as the last of the
        // canvas's children.
        PanelScrim();
        Hud();
        LoadingScreen();
        // The state pictures that the controller can put on buttons. Lock and price tag are the
        // same files the tiles and tags are built with, so a replaced picture file changes the
        // starting look and the later one together.
        menu.lockImage = engine::Sprite::Of("ui/menu/tile_lock.svg");
        menu.trueImage = engine::Sprite::Of("ui/menu/tile_check.svg");
        menu.greenImage = engine::Sprite::Of("ui/menu/tile_expert.svg");
        menu.unlockImage = engine::Sprite::Of("ui/menu/tile_select.svg");
        menu.priceImage = engine::Sprite::Of("ui/menu/price_tag.svg");
        // The first four entries of kFireworkTemplates, so that table must keep at least four. The
        // title button on the home page calls GenerateFireworks on the controller that receives
        // them here.
        menu.Fireworks1 = engine::Templates::Get(level::kFireworkTemplates[0]);
        menu.Fireworks2 = engine::Templates::Get(level::kFireworkTemplates[1]);
        menu.Fireworks3 = engine::Templates::Get(level::kFireworkTemplates[2]);
        menu.Fireworks4 = engine::Templates::Get(level::kFireworkTemplates[3]);
    }
};

}  // namespace

MainMenuController& BuildMainMenu(Scene& scene, const engine::SceneList& scenes) {
    // The controller sits on its own object, made first so that it starts
    // before the panels' own behaviours.
    Object& o = scene.CreateObject("MainMenuController");
    // The controller's references are still empty at this point; Build fills them in before the
    // function returns. The scene holds the object, and the caller gets a plain reference to its
    // component.
    auto& menu = o.AddComponent<MainMenuController>();
    Builder b{scene, scenes, menu};
    b.Build();
    return menu;
}

}  // namespace menu
