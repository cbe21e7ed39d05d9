// The end of a level won: the exit door with and without the four keys, the
// progress key from the scene name, the coin bank, the music index, the
// level-complete panel and its stars.
#include "engine/render.h"
#include "engine/audio.h"
#include "level/NextLevel.h"
#include "level/SoundManager.h"
#include "level/WinLevelController.h"
#include "progress/ProgressKeys.h"
#include "support/LevelActions.h"
#include "support/LevelRun.h"

#include <gtest/gtest.h>

using engine::Object;
using engine::Vec3;
using level::GameManager;
using testing_support::Label;
using testing_support::LevelRun;
using testing_support::Seconds;

namespace {

class LevelCompletionTest : public ::testing::Test {
protected:
    // A win pauses all audio globally, and that would outlast the test.
    void TearDown() override { engine::AudioSource::SetGlobalPause(false); }
};

level::WinLevelController& Exit(LevelRun& run) {
    return *run.Object("Exit")->GetComponent<level::WinLevelController>();
}

// Puts the character on the exit for two frames, then back where it was.
void EnterExit(LevelRun& run) {
    // Going back afterwards makes the next call a new entry, which the tests need to enter the
    // exit twice.
    Vec3 from = run.Player().position();
    run.Player().SetPosition(run.Object("Exit")->position());
    run.Frames(2);
    run.Player().SetPosition(from);
    run.Frames(1);
}

std::vector<Object*> Fireworks(LevelRun& run) {
    std::vector<Object*> out;
    // Matches names that begin with "Fireworks", so all four numbered kinds are found.
    for (Object* o : run.scene().objects())
        if (o->name().rfind("Fireworks", 0) == 0 && !o->destroyed()) out.push_back(o);
    return out;
}

}  // namespace

TEST_F(LevelCompletionTest, ExitWithThreeKeysTypesTheTipInTheWarningColourEveryTime) {
    LevelRun run("TestExit");
    // The level's own tip uses the same label, so the exit's tip is tested after that one has
    // finished.
    run.Frames(Seconds(3.5));  // the level's own tip and banner are done
    GameManager::keysCounter = 3;
    GameManager::coinsCounter = 8;
    auto& tip = Label(run, "TextTips");
    const std::string sentence = Exit(run).tipSentence;
    EnterExit(run);
    EXPECT_EQ(tip.color, (engine::Color{1.0f, 0.38431373f, 0.3254902f, 1.0f}));
    // Two frames a character, because the 0.02 s wait is longer than one frame.
    run.Frames(static_cast<int>(sentence.size()) * 2);
    EXPECT_EQ(tip.text, sentence);
    EXPECT_FALSE(Exit(run).hasWin);
    // The missing key shows that nothing was banked, as even a win with no coins would be a write.
    EXPECT_FALSE(run.store().HasKey("Coins"));
    EXPECT_TRUE(run.Movement().canControl);
    EXPECT_TRUE(Fireworks(run).empty());

    EnterExit(run);  // typed again from the start
    // Three frames after the entry at most three characters can be typed. A short prefix of the
    // sentence proves a new start, where the old text would still be whole.
    EXPECT_LE(tip.text.size(), 3u);
    EXPECT_EQ(sentence.rfind(tip.text, 0), 0u) << tip.text;
}

TEST_F(LevelCompletionTest, ExitWithFourKeysLaunchesTwelveFireworksAndWinsOnce) {
    LevelRun run("TestExit");
    run.Frames(2);
    GameManager::keysCounter = 4;
    GameManager::coinsCounter = 10;
    EnterExit(run);
    EXPECT_TRUE(Exit(run).hasWin);
    auto fw = Fireworks(run);
    ASSERT_EQ(fw.size(), 12u);
    const char* order[] = {"Fireworks1", "Fireworks2", "Fireworks3", "Fireworks4"};
    engine::Vec2 p = fw[0]->position().xy();
    // Twelve fireworks are three bursts of four: i % 4 gives the kind and i / 4 the burst. Entry 5
    // is Fireworks2 of the second burst, 7 to the left of and 2 below the first.
    const engine::Vec2 offsets[] = {{0, 0}, {-7, -2}, {7, -2}};  // from the first burst at P + (0, -4)
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(fw[i]->name(), order[i % 4]) << i;
        EXPECT_NEAR(fw[i]->position().x, p.x + offsets[i / 4].x, 1e-4) << i;
        EXPECT_NEAR(fw[i]->position().y, p.y + offsets[i / 4].y, 1e-4) << i;
    }
    // The bank starts at 500 when the key is absent, so 10 coins make 510.
    EXPECT_EQ(run.store().GetInt("Coins"), 510);
    EXPECT_FALSE(run.Movement().canControl);
    EXPECT_FALSE(run.Object("PauseButton"));
    EXPECT_TRUE(engine::AudioSource::GlobalPause());
    EXPECT_TRUE(run.Manager().soundManager->winSound->isPlaying()) << "the win sound ignores the pause";
    EXPECT_EQ(Label(run, "TextWinLevel").text, run.Manager().WinLevelSentence);

    EnterExit(run);
    EXPECT_EQ(run.store().GetInt("Coins"), 510) << "the exit fires once";
    EXPECT_EQ(Fireworks(run).size(), 12u);
    run.Frames(Seconds(5.1));
    EXPECT_TRUE(Fireworks(run).empty()) << "fireworks leave after 5 s";
    EXPECT_EQ(run.scene().FindGameObjectsWithTag("Player").size(), 0u) << "the character is gone 5 s after the win";
}

TEST_F(LevelCompletionTest, ProgressKeyComesFromTheSceneNameAndNeverGoesDown) {
    struct Case {
        const char* scene;
        const char* key;
        int stored;
        int next;
        int expected;
    };
    // A stored value of -1 means that the key is absent. The result is the larger of the stored
    // and the next level, so 5 against 3 stays 5. The second scene's name contains two world and
    // difficulty pairs, and the first one decides the key.
    const Case cases[] = {
        {"WinterHardTest", "WinterHardLevelReached", -1, 3, 3},
        {"SpringEasyWinterHard", "SpringEasyLevelReached", -1, 4, 4},
        {"WinterHardTest", "WinterHardLevelReached", 2, 3, 3},
        {"WinterHardTest", "WinterHardLevelReached", 5, 3, 5},  // an earlier level finished again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " stored " + std::to_string(c.stored));
        LevelRun run(c.scene, [&](engine::KeyValueStore& s) {
            if (c.stored >= 0) s.SetInt(c.key, c.stored);
        });
        run.Frames(1);
        // Replaces the scene's own number, so the expected value does not depend on how the scene
        // was made.
        run.Object("NextLevel")->GetComponent<level::NextLevel>()->nextLevelNumber = c.next;
        run.Manager().WinLevel();
        EXPECT_EQ(run.store().GetInt(c.key), c.expected);
        if (std::string(c.scene) == "SpringEasyWinterHard") {
            EXPECT_FALSE(run.store().HasKey("WinterHardLevelReached"));
        }
    }
}

TEST_F(LevelCompletionTest, SceneOfNoWorldUnlocksNothingButStillBanksTheCoins) {
    LevelRun run("TestExit");
    run.Frames(1);
    GameManager::coinsCounter = 3;
    run.Object("NextLevel")->GetComponent<level::NextLevel>()->nextLevelNumber = 2;
    run.Manager().WinLevel();
    // TestExit names no world, so none of the combinations may have been written.
    for (const char* world : progress::kWorlds)
        for (const char* difficulty : progress::kDifficulties)
            EXPECT_FALSE(run.store().HasKey(progress::LevelReachedKey(world, difficulty))) << world << difficulty;
    EXPECT_EQ(run.store().GetInt("Coins"), 503);
}

TEST_F(LevelCompletionTest, CoinsAreBankedAndThePanelShowsThemSingleAndDoubled) {
    LevelRun run("TestExit");
    // Lets the clock run for a second, so the time compared later is not just zero.
    run.Frames(Seconds(1));
    GameManager::coinsCounter = 37;
    GameManager& gm = run.Manager();
    gm.WinLevel();
    EXPECT_EQ(run.store().GetInt("Coins"), 537);
    EXPECT_FALSE(gm.playTimer);
    EXPECT_FALSE(gm.playTimer2);
    // A copy, taken at the win, to hold against what the panel shows 5 s later.
    const std::string time = gm.timerFormatted;
    EXPECT_FALSE(run.Object("levelCompleteCoins")) << "the panel waits 5 s";
    run.Frames(Seconds(5) + 1);
    EXPECT_EQ(Label(run, "levelCompleteCoins").text, "x37");
    // Twice the 37 coins collected; the bank itself has received them once.
    EXPECT_EQ(Label(run, "levelCompleteCoins2").text, "x74");
    EXPECT_EQ(Label(run, "levelCompleteTimer").text, time) << "the clock stopped at the win";
    EXPECT_EQ(GameManager::coinsCounter, 37) << "kept for the doubled-coins reward";
    run.Frames(Seconds(0.3));
    EXPECT_NEAR(run.Object("LevelCompletePanel")->localPosition().y, 0, 1e-3) << "slid into place";
}

TEST_F(LevelCompletionTest, CoinsBankedNearTheTopOfTheCounterStopThere) {
    // Ten below the largest 32-bit int, so adding 37 would overflow by 27. The bank must stop at
    // the maximum and not wrap to a negative number.
    LevelRun run("TestExit", [](engine::KeyValueStore& s) { s.SetInt("Coins", 2147483647 - 10); });
    run.Frames(Seconds(1));
    GameManager::coinsCounter = 37;
    run.Manager().WinLevel();
    EXPECT_EQ(run.store().GetInt("Coins"), 2147483647);
}

TEST_F(LevelCompletionTest, StarsComeHalfASecondApartFromFiveSeconds) {
    LevelRun run("TestExit");
    run.Frames(2);
    run.Manager().WinLevel();
    // A star's burst is attached to it as a child object. The star itself is not found until the
    // panel opens, hence the null check.
    auto burstOn = [&](const char* star) {
        Object* o = run.Object(star);
        return o && !o->children().empty();
    };
    // FramesUntil counts from its own start, so the earlier waits are added to get times since the
    // win.
    int one = run.FramesUntil([&] { return burstOn("Star One"); }, 600);
    int two = one + run.FramesUntil([&] { return burstOn("Star Two"); }, 600);
    int three = two + run.FramesUntil([&] { return burstOn("Star Three"); }, 600);
    EXPECT_NEAR(one, Seconds(5), 2);
    EXPECT_NEAR(two, Seconds(5.5), 2);
    EXPECT_NEAR(three, Seconds(6), 2);
    run.Frames(Seconds(1));
    for (const char* star : {"Star One", "Star Two", "Star Three"}) {
        // A second after the last burst the animations must have settled, at full size.
        EXPECT_TRUE(run.Object(star)->GetComponent<engine::Animator>()->IsInState("Awarded")) << star;
        EXPECT_NEAR(run.Object(star)->localScale().x, 1, 1e-3) << star;
    }
}

TEST_F(LevelCompletionTest, MusicIndexAdvancesAndWrapsAfterTheLastTrack) {
    // The wrap from 2 to 0 below holds only for three tracks; a different count should stop the
    // build here.
    static_assert(level::SoundManager::kTracksPerWorld == 3);
    struct Case {
        int stored;
        int expected;
    };
    // Here -1 again means no stored index, which counts as 0 and advances to 1. From 2, the last
    // track, it goes back to 0.
    for (Case c : {Case{-1, 1}, Case{0, 1}, Case{1, 2}, Case{2, 0}}) {
        SCOPED_TRACE(c.stored);
        LevelRun run("TestExit", [&](engine::KeyValueStore& s) {
            if (c.stored >= 0) s.SetInt("backgroundSpringSound", c.stored);
        });
        run.Frames(1);
        run.Manager().WinLevel();
        EXPECT_EQ(run.store().GetInt("backgroundSpringSound"), c.expected);
        // The index is kept for each world separately, so a win in one must leave another's alone.
        EXPECT_FALSE(run.store().HasKey("backgroundWinterSound"));
    }
}
