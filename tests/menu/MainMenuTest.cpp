// The main menu: its start-up writes and labels, the panels and their
// tweens, the how-to-play rule, the countdown, which worlds and levels are
// open, the shop and the character choice, the sound switches and the
// feedback mail, and the way from the menu into a level and back.
#include "engine/audio.h"
#include "engine/platform.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "menu/MainMenuController.h"
#include "online/AccountNames.h"
#include "progress/ProgressKeys.h"
#include "support/LevelRun.h"

#include <gtest/gtest.h>

using engine::Object;
using menu::MainMenuController;
using testing_support::LevelRun;
using testing_support::Seconds;

namespace {

class MainMenuTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The draw function and the two mixer groups are static and outlive a LevelRun. The
        // loading screen test installs a lambda that refers to its own locals, so it must not stay
        // in place for a later test.
        MainMenuController::draw = [](int32_t min, int32_t max) { return engine::Random::Range(min, max); };
        engine::AudioMixer::Music().Reset();
        engine::AudioMixer::Effects().Reset();
    }
};

// Fetch the controller again after a scene load: the reference belongs to the menu scene that was
// loaded at the time of the call.
MainMenuController& Menu(LevelRun& run) {
    return *run.Object("MainMenuController")->GetComponent<MainMenuController>();
}
// False stands for three things: no such object, no button on it, or a button that refused the
// click. Because a missing object is not an error, this can also be the condition of a wait.
bool Click(LevelRun& run, const std::string& name) {
    Object* o = run.Object(name);
    auto* b = o ? o->GetComponent<engine::Button>() : nullptr;
    return b && b->Click();
}
engine::Button& ButtonOn(LevelRun& run, const std::string& name) {
    return *run.Object(name)->GetComponent<engine::Button>();
}
const std::string& Text(LevelRun& run, const char* name) {
    return run.Object(name)->GetComponent<engine::TextLabel>()->text;
}
// Expects the image on the same object as the component passed in, and does not check for null.
const engine::Sprite& SpriteOf(const engine::Component& c) { return c.object().GetComponent<engine::Image>()->sprite; }
float ScaleOf(const engine::Ref<Object>& panel) { return panel->localScale().x; }

}  // namespace

TEST_F(MainMenuTest, AFreshDeviceOwnsTheTwoFreeCharactersAndShowsTheDefaults) {
    LevelRun run("MainMenu");
    // The menu does its start-up writes and fills its labels in the first frame, so nothing can be
    // checked before it.
    run.Frames(1);
    EXPECT_EQ(run.store().GetInt("CuteBoy", 0), 1);
    EXPECT_EQ(run.store().GetInt("CuteGirl", 0), 1);
    EXPECT_EQ(Text(run, "welcomeText"), "welcome,player");
    EXPECT_EQ(Text(run, "coinsText"), "x500");
    EXPECT_EQ(Text(run, "diamondsText"), "x10");
    auto& menu = Menu(run);
    // No character marked: the two owned ones show the owned look, the rest are locked.
    for (auto& b : menu.SelectCharacterButtons) {
        // The button's parent is the character's card, and the card's name is also the store key
        // that says whether the character is owned.
        const std::string id = b->object().parent()->name();
        const bool free = id == "CuteBoy" || id == "CuteGirl";
        EXPECT_EQ(SpriteOf(*b), free ? menu.unlockImage : menu.lockImage) << id;
        EXPECT_EQ(b->interactable, free) << id;
    }
    for (auto& b : menu.SelectWorldsButtons) EXPECT_FALSE(b->interactable) << b->object().parent()->name();
    ASSERT_TRUE(Click(run, "PlayButton"));
    EXPECT_TRUE(Click(run, "SpringWorldImage")) << "the first world is open to everyone";
    EXPECT_FALSE(Click(run, "WinterWorldImage"));
}

// A stored account name (a cloud load or a damaged file can hold any) is
// shown no longer than the longest the register rules allow, with a plain
// cut after it; a name of half a million characters costs no more to draw.
TEST_F(MainMenuTest, TheWelcomeLineShowsAStoredNameNoLongerThanRegisteringAllows) {
    static_assert(progress::kPlayerUsernameMostCharacters == online::kNameMaxCharacters,
                  "the welcome line cuts a name where the register rules end");
    // Tells a cut by characters from a cut by bytes: twelve of these take 24 bytes, so a cut at
    // twelve bytes would stop after the sixth.
    const std::string umlaut = "\xC3\xBC";  // one character, two bytes
    std::string twelveUmlauts;
    for (int i = 0; i < 12; ++i) twelveUmlauts += umlaut;
    struct Case {
        std::string stored, shown;
    };
    const Case cases[] = {
        {"Ada", "Ada"},
        {"AdaLovelace1", "AdaLovelace1"},  // twelve: the longest name that registers
        {"AdaLovelace12", "AdaLovelace1\u2026"},
        {twelveUmlauts + umlaut, twelveUmlauts + "\u2026"},
        {std::string(500'000, 'x'), std::string(12, 'x') + "\u2026"},
    };
    for (const Case& c : cases) {
        // The callback fills the store before the first frame reads it. Each case gets its own
        // run, so no name carries over to the next.
        LevelRun run("MainMenu", [&](engine::KeyValueStore& s) { s.SetString("playerUsername", c.stored); });
        run.Frames(1);
        EXPECT_EQ(Text(run, "welcomeText"), "welcome," + c.shown) << c.stored.size();
    }
}

// Both a lost value (0) and an odd one (7) must come back as 1: the start-up writes the keys
// whatever they hold.
TEST_F(MainMenuTest, TheCuteBoyAndCuteGirlKeysAreWrittenBackAtEveryStart) {
    LevelRun run("MainMenu", [](engine::KeyValueStore& s) {
        s.SetInt("CuteBoy", 0);
        s.SetInt("CuteGirl", 7);
    });
    run.Frames(1);
    EXPECT_EQ(run.store().GetInt("CuteBoy", 0), 1);
    EXPECT_EQ(run.store().GetInt("CuteGirl", 0), 1);
}

TEST_F(MainMenuTest, WorldSelectionOpensHowToPlayWhileTheKeyIsZero) {
    struct Case {
        int32_t key;
        bool opens;
    };
    // Key 0 means the panel still opens by itself; key 1 means the player has switched that off.
    for (Case c : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(c.key);
        LevelRun run("MainMenu", [&](engine::KeyValueStore& s) { s.SetInt(progress::kHowToPlay, c.key); });
        run.Frames(1);
        auto& menu = Menu(run);
        EXPECT_EQ(menu.HowToPlayToggle->isOn(), c.key == 1);
        ASSERT_TRUE(Click(run, "PlayButton"));
        // Longer than the 0.2 s panel tween, so the scales below are final values and can be
        // compared exactly.
        run.Frames(Seconds(0.3));
        EXPECT_FLOAT_EQ(ScaleOf(menu.SelectWorldPanel), 1);
        // Being switched on is not enough: a closed panel may stay active at scale 0, so open
        // means active and at full scale.
        EXPECT_EQ(menu.HowToPlayPanel->activeSelf() && ScaleOf(menu.HowToPlayPanel) == 1, c.opens);
        // Closing the world choice opens it again too.
        menu.ActivateHowToPlayPanel(false);
        // The panel has to be at scale 0 before the world choice is closed, otherwise the check at
        // the end could not tell a new opening from the old one.
        run.Frames(Seconds(0.3));
        ASSERT_TRUE(Click(run, "SelectWorldCloseButton"));
        run.Frames(Seconds(0.3));
        EXPECT_FLOAT_EQ(ScaleOf(menu.SelectWorldPanel), 0);
        EXPECT_EQ(ScaleOf(menu.HowToPlayPanel) == 1, c.opens);
    }
}

TEST_F(MainMenuTest, SwitchingTheToggleOffBringsTheAutomaticOpeningBack) {
    LevelRun run("MainMenu", [](engine::KeyValueStore& s) { s.SetInt(progress::kHowToPlay, 1); });
    run.Frames(1);
    ASSERT_TRUE(Click(run, "HowToPlayButton"));
    auto& toggle = *Menu(run).HowToPlayToggle;
    EXPECT_TRUE(toggle.isOn());
    ASSERT_TRUE(toggle.Click());
    // The fallback 9 is a value the toggle does not write, so a missing key cannot pass for a
    // stored 0.
    EXPECT_EQ(run.store().GetInt(progress::kHowToPlay, 9), 0);
    ASSERT_TRUE(toggle.Click());
    EXPECT_EQ(run.store().GetInt(progress::kHowToPlay, 9), 1);
}

TEST_F(MainMenuTest, TheCountdownTurnsRedAtTwentyAndStartsAgainAtZero) {
    LevelRun run("MainMenu");
    auto& menu = Menu(run);
    auto& label = *menu.timerText;
    // Set before the first frame, so the countdown starts just above the red limit instead of at
    // its full length.
    menu.timeLeft = 20.6f;
    run.Frames(1);
    EXPECT_EQ(label.text, "21");  // shown before the frame's time is taken off
    EXPECT_EQ(label.color, engine::Color::White()) << "20.58 is above 20";
    run.Frames(Seconds(0.5));
    EXPECT_EQ(label.color, engine::Color::White()) << "20.08 is above 20";
    // Takes the time left from about 20.08 to 19.98, just under the limit.
    run.Frames(Seconds(0.1));
    EXPECT_NE(label.color, engine::Color::White());
    // Ranges rather than an exact colour: the shade may change as long as it stays clearly red.
    EXPECT_GT(label.color.r, 0.9f);
    EXPECT_LT(label.color.g, 0.5f);
    // Less than one frame's time, so the next frame crosses zero. The countdown then restarts at
    // exactly 180; the overshoot is not taken off.
    menu.timeLeft = 0.01f;
    run.Frames(1);
    EXPECT_FLOAT_EQ(menu.timeLeft, 180);
    // The label is written before the time is reduced, so the new value and the white colour show
    // one frame after the restart.
    run.Frames(1);
    EXPECT_EQ(label.text, "180");
    EXPECT_EQ(label.color, engine::Color::White());
}

TEST_F(MainMenuTest, PanelStylesOpenAndCloseTheirOwnWay) {
    LevelRun run("MainMenu");
    auto& menu = Menu(run);
    // One frame more than the tween needs, so that it has reached its end value when the checks
    // run.
    const auto tween = Seconds(MainMenuController::kPanelSeconds) + 1;
    // First style: closed means scale 0, still switched on; opening tweens back to 1.
    menu.ActivateSpring(true);
    run.Frames(tween);
    EXPECT_FLOAT_EQ(ScaleOf(menu.Spring), 1);
    menu.ActivateSpring(false);
    // Half of the tween: a panel that jumped straight to 0 would fail the next check.
    run.Frames(Seconds(0.1));
    EXPECT_GT(ScaleOf(menu.Spring), 0) << "the tween takes its 0.2 s";
    run.Frames(tween);
    EXPECT_FLOAT_EQ(ScaleOf(menu.Spring), 0);
    EXPECT_TRUE(menu.Spring->activeSelf());
    menu.ActivateSpring(true);
    run.Frames(tween);
    EXPECT_FLOAT_EQ(ScaleOf(menu.Spring), 1);
    // Second style: switched off at once when closed.
    menu.ActivateContactUsPanel(true);
    EXPECT_TRUE(menu.ContactUsPanel->activeSelf());
    menu.ActivateContactUsPanel(false);
    EXPECT_FALSE(menu.ContactUsPanel->activeSelf());
    // Slides: to 0 when open, to -1500 or +1500 when closed, still on.
    struct Slide {
        // The opening method and its panel are held as pointers into the controller, so that one
        // loop can drive the four panels.
        void (MainMenuController::*op)(bool);
        engine::Ref<Object>* panel;
        float closedX;
    };
    // The sign gives the side a closed panel waits on: shop and options at negative x, character
    // choice and exit at positive x.
    for (Slide sl : {Slide{&MainMenuController::ActivateShopMenuPanel, &menu.ShopMenuPanel, -1500},
                     Slide{&MainMenuController::ActivateOptionsMenuPanel, &menu.OptionsMenuPanel, -1500},
                     Slide{&MainMenuController::ActivateSelectCharacterMenuPanel, &menu.SelectCharacterMenuPanel, 1500},
                     Slide{&MainMenuController::ActivateExitMenuPanel, &menu.ExitMenuPanel, 1500}}) {
        (menu.*sl.op)(true);
        run.Frames(tween);
        EXPECT_FLOAT_EQ((*sl.panel)->localPosition().x, 0) << (*sl.panel)->name();
        (menu.*sl.op)(false);
        run.Frames(tween);
        EXPECT_FLOAT_EQ((*sl.panel)->localPosition().x, sl.closedX) << (*sl.panel)->name();
        // Unlike the second style, a closed slide is merely moved out of the way; code that tests
        // activeSelf would take it for open.
        EXPECT_TRUE((*sl.panel)->activeSelf());
    }
}

TEST_F(MainMenuTest, AFreshDeviceOpensOnlyTheFirstLevelOfEachRowAndNoExpertLevel) {
    LevelRun run("MainMenu");
    run.Frames(1);
    auto& menu = Menu(run);
    size_t buttons = 0;
    for (int w = 0; w < menu::kWorldCount; ++w)
        for (int d = 0; d < menu::kDifficultyCount; ++d) {
            const auto& row = menu.levelButtons[w][d];
            for (size_t i = 0; i < row.size(); ++i) {
                // Difficulty 3 is the expert row, which stays locked on a fresh device even at its
                // first level. The other three rows open just index 0.
                const bool open = d < 3 && i == 0;
                EXPECT_EQ(row[i]->interactable, open) << row[i]->object().name();
                EXPECT_EQ(SpriteOf(*row[i]) == menu.lockImage, !open) << row[i]->object().name();
                // The children of a locked button, such as its number, are hidden so that the lock
                // picture stands alone.
                for (auto* child : row[i]->object().children()) EXPECT_EQ(child->activeSelf(), open);
                ++buttons;
            }
        }
    size_t springEasy = 0;
    // The expected count comes from the game's own scene list, so shipping another SpringEasy
    // level needs a new button but no change here.
    for (const auto& e : run.game().scenes().entries())
        if (e.offered && e.name.rfind("SpringEasy", 0) == 0) ++springEasy;
    EXPECT_GE(springEasy, 3u);
    EXPECT_EQ(menu.levelButtons[0][0].size(), springEasy) << "one button per shipped SpringEasy level";
    // Guards against empty rows, for which the loops above would check nothing and still pass.
    EXPECT_GE(buttons, 7u);
}

// A row of level buttons made by hand, for rows the shipped levels do not fill.
struct RowFixture {
    // Plain pointers to components the scene owns; they must not be used after another scene has
    // loaded.
    std::vector<engine::Button*> buttons;
    // Build the row before the first frame, because that frame's refresh decides what is locked.
    // The buttons go in behind those already in the row, so clear the row first when the index has
    // to match the level number.
    RowFixture(LevelRun& run, int world, int difficulty, int count) {
        auto& menu = Menu(run);
        Object& parent = run.scene().CreateObject("Row");
        for (int i = 0; i < count; ++i) {
            Object& o = run.scene().CreateObject("Level" + std::to_string(i + 1), &parent);
            // The refresh puts its sprite on this image, and SpriteOf reads it back from the same
            // object.
            o.AddComponent<engine::Image>();
            // Gives the refresh a child to show or hide, as on a real level button.
            run.scene().CreateObject("Number", &o);
            auto& b = o.AddComponent<engine::Button>();
            menu.levelButtons[world][difficulty].emplace_back(&b);
            buttons.push_back(&b);
        }
    }
};

TEST_F(MainMenuTest, ExpertLevelsNeedTheirWorldAndTheProgressKey) {
    // Owned must be exactly 1. With 1 and reached 3, buttons 0 to 2 turn green and 3 and 4 are
    // locked; with 0 the whole row is locked although 3 was reached. The value 2 is neither, and
    // the row is left as it was.
    struct Case {
        int32_t owned;
        int32_t reached;
        int openUpTo;
        bool touched;
    };
    for (Case c : {Case{0, 3, 0, true}, Case{1, 3, 3, true}, Case{1, 1, 1, true}, Case{2, 3, 0, false}}) {
        SCOPED_TRACE(testing::Message() << "owned " << c.owned << " reached " << c.reached);
        LevelRun run("MainMenu", [&](engine::KeyValueStore& s) {
            s.SetInt("Spring", c.owned);
            s.SetInt("SpringExpertLevelReached", c.reached);
        });
        auto& menu = Menu(run);
        // The shipped expert buttons are dropped so that the five made here sit at indexes 0 to 4.
        menu.levelButtons[0][3].clear();
        RowFixture row(run, 0, 3, 5);
        for (auto* b : row.buttons) b->interactable = false;  // an untouched button keeps this
        run.Frames(1);
        for (int i = 0; i < 5; ++i) {
            auto* b = row.buttons[i];
            if (!c.touched) {
                EXPECT_FALSE(b->interactable);
                // No sprite at all means the refresh passed the button by; a locked one would show
                // the lock picture.
                EXPECT_TRUE(SpriteOf(*b).empty());
                continue;
            }
            const bool open = i < c.openUpTo;
            EXPECT_EQ(b->interactable, open) << i;
            EXPECT_EQ(SpriteOf(*b), open ? menu.greenImage : menu.lockImage) << i;
            EXPECT_EQ(b->object().children().front()->activeSelf(), open) << i;
        }
    }
}

TEST_F(MainMenuTest, AProgressKeyBeyondTheRowLocksNothingAndOpenButtonsAreLeftAlone) {
    // Nine is past the end of the row, so reading the key must not index beyond the buttons there
    // are.
    LevelRun run("MainMenu", [](engine::KeyValueStore& s) { s.SetInt("WinterHardLevelReached", 9); });
    auto& menu = Menu(run);
    RowFixture row(run, 1, 2, 4);
    row.buttons[1]->interactable = false;  // as the scene made it: the refresh only ever locks
    run.Frames(1);
    for (int i = 0; i < 4; ++i) {
        // An open button in these rows keeps its empty sprite, unlike an expert one, which is
        // given the green picture.
        EXPECT_TRUE(SpriteOf(*row.buttons[i]).empty()) << i;
        EXPECT_EQ(row.buttons[i]->interactable, i != 1) << i;
    }
    (void)menu;
}

TEST_F(MainMenuTest, BuyingChargesThePriceOnlyWhenTheCoinsReach) {
    struct Case {
        const char* item;
        int32_t coins;
        int32_t ownedBefore;
        int32_t coinsAfter;
        int32_t ownedAfter;
        const char* sentence;
    };
    // Kitty costs 4000: exactly that much buys it and leaves 0, while 3999 is one short and
    // changes nothing. Owning it already is reported before money matters, so 9000 stays 9000. An
    // item without a price is sold for nothing, even with 0 coins. An owned value other than 0 or
    // 1 neither sells nor says anything.
    const Case cases[] = {
        {"Kitty", 4000, 0, 0, 1, "The purchase completed successfully."},
        {"Kitty", 3999, 0, 3999, 0, "You do not have enough coins to purchase this item."},
        {"Kitty", 9000, 1, 9000, 1, "You have already purchased this item."},
        {"Graveyard", 35000, 0, 0, 1, "The purchase completed successfully."},
        {"Factory", 0, 0, 0, 1, "The purchase completed successfully."},  // no price in the table
        {"SmallDog", 50000, 5, 50000, 5, ""},                             // a value the game never writes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.item << " with " << c.coins);
        LevelRun run("MainMenu", [&](engine::KeyValueStore& s) {
            s.SetInt(progress::kCoins, c.coins);
            s.SetInt(c.item, c.ownedBefore);
        });
        run.Frames(1);
        auto& menu = Menu(run);
        // Both shop pages are opened because the cases mix characters and worlds.
        menu.ActivateShopMenuPanel(true);
        menu.ActivateCharactersShopPanel(true);
        menu.ActivateWorldsShopPanel(true);
        if (c.ownedBefore == 1) menu.UnlockItem(c.item);  // its button is the bought mark by now
        else ASSERT_TRUE(Click(run, std::string(c.item) + "BuyButton"));
        // The longest sentence has 51 characters, about 1.02 s of typing, so two seconds leave
        // room to spare.
        run.Frames(Seconds(2));  // typed, 0.02 s a character
        // The fallback of -1 keeps a missing key apart from a true balance of 0.
        EXPECT_EQ(run.store().GetInt(progress::kCoins, -1), c.coinsAfter);
        EXPECT_EQ(run.store().GetInt(c.item, -1), c.ownedAfter);
        auto& tips = *menu.tipsText;
        EXPECT_EQ(tips.text, c.sentence);
        // The colour is checked just where a sentence is expected: green for a purchase, red for
        // either refusal.
        if (*c.sentence) {
            const bool success = c.ownedAfter == 1 && c.ownedBefore == 0;
            EXPECT_EQ(tips.color,
                      success ? engine::Color::FromRgb255(69, 255, 71) : engine::Color::FromRgb255(255, 98, 83));
        }
    }
}

// An owned flag stored as a text (a hand-edited or damaged store): "1"
// means bought; a text that is no number is kept and never sold again.
TEST_F(MainMenuTest, AnOwnedFlagStoredAsATextIsNeverSoldAgain) {
    struct Case {
        const char* stored;
        const char* sentence;
    };
    for (const Case& c : {Case{"1", "You have already purchased this item."}, Case{"yes", ""}}) {
        SCOPED_TRACE(c.stored);
        LevelRun run("MainMenu", [&](engine::KeyValueStore& s) {
            // More than Kitty's price of 4000, so if the coins stay, it was the stored flag and
            // not the money that stopped the sale.
            s.SetInt(progress::kCoins, 9000);
            s.SetString("Kitty", c.stored);
        });
        run.Frames(1);
        auto& menu = Menu(run);
        menu.ActivateShopMenuPanel(true);
        menu.ActivateCharactersShopPanel(true);
        menu.UnlockItem("Kitty");
        run.Frames(Seconds(2));
        EXPECT_EQ(run.store().GetInt(progress::kCoins, -1), 9000);
        // The flag must still be the same text afterwards; the refusal may not rewrite it as a
        // number.
        EXPECT_EQ(run.store().GetString("Kitty"), c.stored);
        EXPECT_EQ(menu.tipsText->text, c.sentence);
        // Only "1" earns the bought mark; "yes" blocks the sale but does not count as owned. The
        // std::string makes this compare characters rather than pointers.
        EXPECT_EQ(SpriteOf(ButtonOn(run, "KittyBuyButton")) == menu.trueImage, c.stored == std::string("1"));
    }
}

TEST_F(MainMenuTest, ABoughtItemShowsTheMarkOnTheNextFrame) {
    LevelRun run("MainMenu", [](engine::KeyValueStore& s) { s.SetInt(progress::kCoins, 4000); });
    run.Frames(1);
    ASSERT_TRUE(Click(run, "ShopButton"));
    auto& tag = ButtonOn(run, "KittyBuyButton");
    auto& menu = Menu(run);
    EXPECT_EQ(SpriteOf(tag), menu.priceImage);
    EXPECT_EQ(tag.object().GetComponent<engine::UIRect>()->size, (engine::Vec2{120, 35}));
    ASSERT_TRUE(tag.Click());
    // The click stores the purchase, and the next frame's refresh changes the tag, so checking
    // right after the click would be too early.
    run.Frames(1);
    EXPECT_EQ(SpriteOf(tag), menu.trueImage);
    // The price tag of 120 by 35 becomes a square, because the mark that replaces it has another
    // shape.
    EXPECT_EQ(tag.object().GetComponent<engine::UIRect>()->size, (engine::Vec2{40, 40}));
    for (auto* child : tag.object().children()) EXPECT_FALSE(child->activeSelf());
    EXPECT_EQ(Text(run, "coinsText"), "x0");
    run.Frames(1);
    // Opened after the purchase, to show that the character choice works from the new owned flag
    // without a reload of the menu.
    Menu(run).ActivateSelectCharacterMenuPanel(true);
    EXPECT_TRUE(ButtonOn(run, "KittySelectButton").interactable) << "and the character can be chosen";
}

TEST_F(MainMenuTest, ChoosingACharacterMarksOnlyThatOneAndALockedOneCannotBeChosen) {
    LevelRun run("MainMenu", [](engine::KeyValueStore& s) { s.SetInt("Kitty", 1); });
    run.Frames(1);
    ASSERT_TRUE(Click(run, "CharactersButton"));
    run.Frames(1);
    auto& menu = Menu(run);
    EXPECT_FALSE(Click(run, "SmallDogSelectButton")) << "not owned: the button is not usable";
    // The fallback comes back, so the refused click wrote no name at all.
    EXPECT_EQ(run.store().GetString(progress::kCharacterName, "none"), "none");
    // Kitty is chosen first so that the second choice has a mark to take away; choosing CuteGirl
    // alone would not show that the old one is cleared.
    ASSERT_TRUE(Click(run, "KittySelectButton"));
    run.Frames(1);
    ASSERT_TRUE(Click(run, "CuteGirlSelectButton"));
    run.Frames(1);
    EXPECT_EQ(run.store().GetString(progress::kCharacterName, ""), "CuteGirl");
    const engine::Color green = engine::Color::FromRgb255(79, 224, 39);
    for (auto& b : menu.SelectCharacterButtons) {
        // The card holds both the select button and the portrait, so the two are found from one
        // parent.
        Object* card = b->object().parent();
        const auto& portrait = card->FindChild("Image")->GetComponent<engine::Image>()->color;
        if (card->name() == "CuteGirl") {
            EXPECT_EQ(SpriteOf(*b), menu.trueImage);
            EXPECT_EQ(portrait, green);
        } else if (card->name() == "Kitty" || card->name() == "CuteBoy") {
            EXPECT_EQ(SpriteOf(*b), menu.unlockImage) << card->name();
            EXPECT_EQ(portrait, engine::Color::White()) << card->name();
        }
    }
}

TEST_F(MainMenuTest, MusicSwitchWritesTheKeyAndTheMenuSilencesTheGroupAgainNextFrame) {
    LevelRun run("MainMenu", [](engine::KeyValueStore& s) { s.SetInt(progress::kMusic, 0); });
    run.Frames(1);
    ASSERT_TRUE(Click(run, "OptionsButton"));
    auto& menu = Menu(run);
    auto& image = *menu.MusicButton->object().GetComponent<engine::Image>();
    EXPECT_EQ(image.sprite, menu.muteMusicImage);
    // Switched off means volume 0, not stopped: the tune keeps running and can be heard again
    // without a new start.
    EXPECT_TRUE(menu.MenuAudioSource->isPlaying());
    EXPECT_EQ(menu.MenuAudioSource->volume, 0) << "the menu's tune follows the switch";
    ASSERT_TRUE(menu.MusicButton->Click());
    EXPECT_EQ(run.store().GetInt(progress::kMusic, -1), 1);
    EXPECT_EQ(image.sprite, menu.unmuteMusicImage);
    // Two separate controls are at work. The click raises the mixer group to 0 dB at once, and the
    // next frame the menu puts the group back to -80 dB while the tune's own volume goes to 1.
    // Checking the group after that frame would miss what the click did.
    EXPECT_FLOAT_EQ(engine::AudioMixer::Music().volumeDb(), 0);
    run.Frames(1);
    EXPECT_FLOAT_EQ(engine::AudioMixer::Music().volumeDb(), -80);
    EXPECT_EQ(menu.MenuAudioSource->volume, 1);
    ASSERT_TRUE(menu.SoundFXButton->Click());
    // No effects key was stored, so the effects count as on, and the first click writes 0 and
    // mutes their group.
    EXPECT_EQ(run.store().GetInt(progress::kSoundFx, -1), 0);
    EXPECT_FLOAT_EQ(engine::AudioMixer::Effects().volumeDb(), -80);
}

TEST_F(MainMenuTest, TheFeedbackMailEscapesEverySpaceAsPercentTwenty) {
    // The plus sign is escaped too, so it cannot be read as a space. The accented letter becomes
    // its two UTF-8 bytes, C3 and A9, and the full stop stays as it is.
    EXPECT_EQ(MainMenuController::MyEscapeURL("a b+c&d/é."), "a%20b%2Bc%26d%2F%C3%A9.");
    // A bare controller outside a scene is enough, as the link and the share text are built from
    // its fields.
    MainMenuController menu;
    menu.feedbackAddress = "dev@example.org";
    EXPECT_EQ(menu.FeedbackMailLink(),
              "mailto:dev@example.org?subject=Hop%20Vault%20Feedback&body=Hello%20..%20I%20want%20to%20submit%20a%20"
              "feedback%20for%20Hop%20Vault");
    menu.storePageLink = "https://store.example/hv";
    EXPECT_TRUE(menu.ShareText().ends_with("Play it Now for Free: https://store.example/hv"));
}

TEST_F(MainMenuTest, TheFirstLoadingScreenNeverShowsBackgroundZeroAndShowsTheLevelsWorld) {
    LevelRun run("MainMenu");
    run.Frames(1);
    auto& menu = Menu(run);
    // The two zeros have to be thrown away and drawn again until the 2 is accepted. The last
    // number stays in the list, so a further draw gets 2 again and does not read an empty vector.
    std::vector<int32_t> draws = {0, 0, 2};
    MainMenuController::draw = [&](int32_t, int32_t) {
        int32_t n = draws.front();
        if (draws.size() > 1) draws.erase(draws.begin());
        return n;
    };
    menu.LoadLevel("WinterEasy1");
    EXPECT_EQ(menu.lastRandomNumber, 2);
    // Fatal on failure, because the next line dereferences the background.
    ASSERT_EQ(menu.selectedBackground.get(), menu.ObjectsList[2].get());
    Object& bg = *menu.selectedBackground;
    EXPECT_TRUE(bg.activeSelf());
    // Each background has a child for each world, named after itself plus the world. The level
    // name WinterEasy1 selects the Winter one, and the Spring one must be off.
    EXPECT_TRUE(bg.FindChild(bg.name() + " Winter")->activeSelf());
    EXPECT_FALSE(bg.FindChild(bg.name() + " Spring")->activeSelf());
    EXPECT_TRUE(menu.LoadingScreenPanel->activeSelf());
    EXPECT_FALSE(menu.MenuAudioSource->isPlaying());
    EXPECT_TRUE(menu.LoadingAudioSource->isPlaying());
    // Read after LoadLevel, so the check depends on the step per frame and not on where the bar
    // starts.
    const float bar = menu.slider->value();
    run.Frames(2);
    EXPECT_NEAR(menu.slider->value(), bar + 2 * MainMenuController::kBarStep, 1e-5);
    // The limit of 200 frames makes a load that never ends fail the next check rather than hang
    // the test.
    run.FramesUntil([&] { return run.scene().name() == "WinterEasy1"; }, 200);
    EXPECT_EQ(run.scene().name(), "WinterEasy1");
}

TEST_F(MainMenuTest, APlayerBuysAHeroPlaysALevelAndFindsTheNextOneOpen) {
    LevelRun run("MainMenu", [](engine::KeyValueStore& s) { s.SetInt(progress::kCoins, 4500); });
    run.Frames(1);
    ASSERT_TRUE(Click(run, "ShopButton"));
    ASSERT_TRUE(Click(run, "KittyBuyButton"));
    run.Frames(1);
    ASSERT_TRUE(Click(run, "ShopBackButton"));
    ASSERT_TRUE(Click(run, "CharactersButton"));
    ASSERT_TRUE(Click(run, "KittySelectButton"));
    ASSERT_TRUE(Click(run, "PlayButton"));
    ASSERT_TRUE(Click(run, "SpringWorldImage"));
    ASSERT_TRUE(Click(run, "SpringEasyButton"));
    // Checked before level 1 is played, so that the same button opening at the end is a real
    // change.
    EXPECT_FALSE(Click(run, "SpringEasy2Button")) << "locked";
    ASSERT_TRUE(Click(run, "SpringEasy1Button"));
    run.FramesUntil([&] { return run.scene().name() == "SpringEasy1"; }, 200);
    ASSERT_EQ(run.scene().name(), "SpringEasy1");
    run.Frames(2);
    EXPECT_EQ(run.store().GetString(progress::kCharacterName, ""), "Kitty");
    // 4500 less Kitty's 4000. Both the choice and the balance have to survive the change of scene.
    EXPECT_EQ(run.store().GetInt(progress::kCoins, -1), 500);
    // Winning the level writes the next level as reached; back in the menu it is open.
    run.store().SetInt("SpringEasyLevelReached", 2);
    run.game().LoadScene("MainMenu");
    run.Frames(2);
    ASSERT_EQ(run.scene().name(), "MainMenu");
    // Loading the scene again makes a new controller, so it is looked up here and not kept from
    // the start of the test.
    auto& menu = Menu(run);
    // The panels are opened by direct calls, since the way through the buttons was already walked
    // above.
    menu.ActivateSelectWorldPanel(true);
    menu.ActivateSpring(true);
    menu.ActivateSpringEasyPanel(true);
    EXPECT_TRUE(Click(run, "SpringEasy2Button"));
}

TEST_F(MainMenuTest, ShareFeedbackRatingAndQuitGoToTheDevice) {
    LevelRun run("MainMenu");
    run.Frames(1);
    auto& menu = Menu(run);
    ASSERT_TRUE(Click(run, "OptionsButton"));
    ASSERT_TRUE(Click(run, "ShareButton"));
    ASSERT_TRUE(Click(run, "FeedbackButton"));
    ASSERT_TRUE(Click(run, "RateButton"));
    const auto& record = engine::platform::Record();
    ASSERT_EQ(record.shared.size(), 1u);
    EXPECT_EQ(record.shared[0].text, menu.ShareText());
    ASSERT_EQ(record.urls.size(), 2u);
    // The links are recorded in click order, feedback before rating; sharing goes to its own list
    // and adds no link.
    EXPECT_EQ(record.urls[0].url, menu.FeedbackMailLink());
    EXPECT_EQ(record.urls[1].url, menu.storePageLink);
    // Checked before the exit panel is used, so the request can come only from the clicks that
    // follow.
    EXPECT_FALSE(engine::platform::QuitRequested());
    ASSERT_TRUE(Click(run, "ExitButton"));
    ASSERT_TRUE(Click(run, "ExitYesButton"));
    EXPECT_TRUE(engine::platform::QuitRequested());
}

// The whole way round: from the menu into Spring Easy 1, its exit reached,
// back through the level-complete panel to the menu, where level 2 is now
// open. (The level's own replay is not played here: it was recorded from a
// fresh start of the program, and physics steps fall differently across
// frames after the menu has run.)
TEST_F(MainMenuTest, WinningALevelChosenInTheMenuOpensTheNextOneThere) {
    LevelRun run("MainMenu");
    run.Frames(1);
    ASSERT_TRUE(Click(run, "PlayButton"));
    ASSERT_TRUE(Click(run, "SpringWorldImage"));
    ASSERT_TRUE(Click(run, "SpringEasyButton"));
    ASSERT_TRUE(Click(run, "SpringEasy1Button"));
    run.FramesUntil([&] { return run.scene().name() == "SpringEasy1"; }, 200);
    ASSERT_EQ(run.scene().name(), "SpringEasy1");
    run.Frames(Seconds(1));
    run.Manager().WinLevel();  // what the exit does with four keys
    // The condition does the pressing itself: it is tried again until the panel's button exists
    // and takes the click, and that ends the wait.
    run.FramesUntil([&] { return Click(run, "CompleteMenuButton"); }, Seconds(10));
    run.FramesUntil([&] { return run.scene().name() == "MainMenu"; }, 300);
    ASSERT_EQ(run.scene().name(), "MainMenu");
    run.Frames(1);
    // The number is the level now open, not the one won: winning level 1 stores 2.
    EXPECT_EQ(run.store().GetInt("SpringEasyLevelReached", 0), 2);
    auto& menu = Menu(run);
    // World 0 is Spring and difficulty 0 is Easy; the last index counts from 0, so level 2 is at 1
    // and level 3 at 2.
    EXPECT_TRUE(menu.levelButtons[0][0][1]->interactable) << "level 2 is open";
    EXPECT_FALSE(menu.levelButtons[0][0][2]->interactable) << "level 3 is not";
}
