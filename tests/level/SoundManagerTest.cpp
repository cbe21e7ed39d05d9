// The level's sound board: its sources, the world's track from the stored
// index, the pause-ignoring sounds, and the track API others use.
#include "level/SoundManager.h"

#include "engine/audio.h"
#include "engine/store.h"
#include "engine/core.h"
#include "progress/ProgressKeys.h"
#include "support/TestGame.h"
#include "support/TestNames.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

using engine::AudioSource;
using level::SoundManager;

namespace {

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::AudioDevice::SetAutoOpen(false);
        // The store is global while the object belongs to this fixture, so TearDown has to clear
        // the pointer before the member is destroyed.
        engine::SetStore(&store);
    }
    void TearDown() override {
        // The pause is global too. Without this, a test that pauses and ends there would leave the
        // next test's sounds held.
        AudioSource::SetGlobalPause(false);
        engine::SetStore(nullptr);
    }
    // A level with these world markers, then the sound board, as the level
    // builder makes it: one object with the component.
    SoundManager& Level(const std::vector<std::string>& worlds) {
        // The markers exist before the sound board is added, so they can be found when it starts.
        for (const auto& w : worlds) game.scene().CreateObject("LevelType" + w);
        auto& sm = game.scene().CreateObject("SoundManager").AddComponent<SoundManager>();
        game.Frames(1);  // it starts
        return sm;
    }
    // Which track of which world plays, as "World[index]"; all others silent.
    std::string PlayingTrack(const SoundManager& sm) {
        // Several playing tracks are joined with commas, as in "Spring[0],Spring[2]". A comparison
        // with a single name therefore also proves that no second track is playing, and an empty
        // string means silence.
        std::string found;
        for (const char* w : level::kMusicWorlds)
            for (size_t i = 0; i < sm.Tracks(w).size(); ++i)
                if (sm.Tracks(w)[i]->isPlaying())
                    found += std::string(found.empty() ? "" : ",") + w + "[" + std::to_string(i) + "]";
        return found;
    }

    // Declared before the game, so it is destroyed after the game and its scene.
    engine::KeyValueStore store;  // in memory
    testing_support::TestGame game;
};

// An index that was never written and a stored 0 are separate cases, hence the optional.
struct TrackCase {
    std::vector<std::string> markers;
    std::optional<int> stored;  // the world's music index, if written
    std::string playing;
};

// The parameter comes in through WithParamInterface because the fixture already derives from Test,
// and TestWithParam would bring in a second copy of that base.
class WorldTrack : public SoundManagerTest, public ::testing::WithParamInterface<TrackCase> {};

TEST_P(WorldTrack, TheWorldsStoredTrackPlays) {
    const TrackCase c = GetParam();
    if (c.stored) {
        // The index is stored under the world expected to win, taken from the text before the
        // bracket: "Factory[1]" gives "Factory". With the markers Graveyard and Factory and a
        // stored 1, the test thus fails if Graveyard is chosen. It is written before the level is
        // made, since the track is already playing after the first frame.
        std::string world = c.playing.substr(0, c.playing.find('['));
        store.SetInt(progress::MusicIndexKey(world), *c.stored);
    }
    SoundManager& sm = Level(c.markers);
    EXPECT_EQ(PlayingTrack(sm), c.playing);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorldTrack,
    ::testing::Values(TrackCase{{"Spring"}, std::nullopt, "Spring[0]"},  // nothing stored yet: the first track
                      TrackCase{{"Winter"}, 0, "Winter[0]"}, TrackCase{{"Winter"}, 2, "Winter[2]"},  // the last
                      TrackCase{{"Winter"}, 3, "Winter[0]"},  // equal to the count: round to the first
                      TrackCase{{"Winter"}, 4, "Winter[1]"},  // above it: round again
                      TrackCase{{"Desert"}, 1, "Desert[1]"}, TrackCase{{"Factory"}, 2, "Factory[2]"},
                      TrackCase{{"Graveyard"}, 1, "Graveyard[1]"},
                      // Several markers: Spring, Winter, Desert, Factory, Graveyard.
                      TrackCase{{"Graveyard", "Winter"}, std::nullopt, "Winter[0]"},
                      TrackCase{{"Graveyard", "Factory"}, 1, "Factory[1]"},
                      TrackCase{{"Factory", "Desert"}, std::nullopt, "Desert[0]"},
                      TrackCase{{"Winter", "Spring"}, 2, "Spring[2]"}),
    [](const ::testing::TestParamInfo<TrackCase>& info) {
        // Markers keep their order and the stored index is added, as in "Graveyard Factory stored
        // 1". This keeps the names of cases with the same marker apart, which gtest requires.
        std::string markers;
        for (const auto& m : info.param.markers) markers += m + " ";
        std::string stored = info.param.stored ? "stored " + std::to_string(*info.param.stored) : "nothing stored";
        return testing_support::TestName(markers + stored);
    });

TEST_F(SoundManagerTest, WithoutAWorldNoMusicButThePauseIgnoringSoundsStillPlay) {
    SoundManager& sm = Level({});
    EXPECT_EQ(sm.world(), "");
    EXPECT_EQ(PlayingTrack(sm), "");
    EXPECT_EQ(sm.CurrentTrack(), nullptr);
    // The pause is set before the sounds are played, so this covers sounds that start during a
    // pause, not only those already running.
    AudioSource::SetGlobalPause(true);
    for (auto* s : {sm.gameoverSound.get(), sm.winSound.get(), sm.missileExplosionSound.get(), sm.coinSound.get()})
        s->Play();
    game.Frames(6);
    EXPECT_TRUE(sm.gameoverSound->isPlaying());
    EXPECT_TRUE(sm.winSound->isPlaying());
    EXPECT_TRUE(sm.missileExplosionSound->isPlaying());
    EXPECT_FALSE(sm.coinSound->isPlaying());
    // A sound played during the pause is kept waiting rather than dropped: it counts as held and
    // not as playing.
    EXPECT_TRUE(sm.coinSound->isHeld());
    // Both calls must do nothing when there is no current track: no music starts and no index is
    // written.
    sm.PlayCurrentTrack();
    sm.AdvanceMusicIndex();
    EXPECT_EQ(PlayingTrack(sm), "");
    EXPECT_TRUE(store.ToJson().empty()) << "nothing is stored without a world";
}

TEST_F(SoundManagerTest, ThePauseHoldsTheMusicAndResumesIt) {
    SoundManager& sm = Level({"Desert"});
    // These frames move the track away from its beginning, so the time compared below is not just
    // the starting zero.
    game.Frames(30);
    AudioSource& track = *sm.CurrentTrack();
    double before = track.time();
    AudioSource::SetGlobalPause(true);
    game.Frames(60);
    EXPECT_EQ(PlayingTrack(sm), "");
    // The comparison is exact because 60 paused frames must not advance the track at all.
    EXPECT_DOUBLE_EQ(track.time(), before);
    AudioSource::SetGlobalPause(false);
    // No frame runs after the pause is lifted, so the track has to count as playing again at once.
    EXPECT_EQ(PlayingTrack(sm), "Desert[0]");
}

// Three Winter tracks: two wins from the start play the third, a third win
// the first again.
TEST_F(SoundManagerTest, WinsCycleThroughTheWorldsTracks) {
    SoundManager& sm = Level({"Winter"});
    const std::vector<std::string> after = {"Winter[1]", "Winter[2]", "Winter[0]", "Winter[1]"};
    for (const auto& expected : after) {
        // A win is an advance followed by a play, in that order, because playing uses the index
        // the advance has just moved. From 0 the four rounds give 1, 2, 0 and 1, and the last
        // value is the one left in the store.
        sm.AdvanceMusicIndex();
        sm.PlayCurrentTrack();
        EXPECT_EQ(PlayingTrack(sm), expected);
    }
    EXPECT_EQ(store.GetInt(progress::MusicIndexKey("Winter")), 1);
}

TEST_F(SoundManagerTest, TheNextIndexGoesBackToZeroAfterTheLast) {
    struct Case {
        int index, count, next;
    };
    // Only the last index, count - 1, goes back to zero, so a single track follows itself. An
    // index already past the end is simply raised by one, 5 of 3 giving 6; bringing it into range
    // is left to WrapTrackIndex.
    for (Case c : {Case{0, 3, 1}, Case{1, 3, 2}, Case{2, 3, 0}, Case{0, 1, 0}, Case{5, 3, 6}}) {
        EXPECT_EQ(SoundManager::NextTrackIndex(c.index, c.count), c.next) << c.index << " of " << c.count;
    }
    struct Wrap {
        int stored, count, index;
    };
    // Wrapping gives an index from 0 to count - 1: 7 of 3 becomes 1. A negative value counts from
    // the end, so -1 of 3 is 2, where the plain % operator would give -1. With no tracks the
    // result is -1, which stands for no track.
    for (Wrap w : {Wrap{0, 3, 0}, Wrap{2, 3, 2}, Wrap{3, 3, 0}, Wrap{7, 3, 1}, Wrap{-1, 3, 2}, Wrap{4, 0, -1}}) {
        EXPECT_EQ(SoundManager::WrapTrackIndex(w.stored, w.count), w.index) << w.stored << " of " << w.count;
    }
}

TEST_F(SoundManagerTest, PlayingTheCurrentTrackStartsItAgainAndStopsOthers) {
    SoundManager& sm = Level({"Spring"});
    game.Frames(60);
    // A second track now plays beside Spring[0], which has run for 60 frames. The call below must
    // silence the one and rewind the other.
    sm.Track("Spring", 2)->Play();
    sm.PlayCurrentTrack();  // the respawn
    EXPECT_EQ(PlayingTrack(sm), "Spring[0]");
    EXPECT_EQ(sm.CurrentTrack()->time(), 0);
}

TEST_F(SoundManagerTest, StopAllTracksSilencesEveryWorld) {
    SoundManager& sm = Level({"Factory"});
    // This track belongs to a world other than the level's own, so stopping just the current
    // world's tracks would fail the test.
    sm.Track("Winter", 1)->Play();
    sm.StopAllTracks();
    EXPECT_EQ(PlayingTrack(sm), "");
}

TEST_F(SoundManagerTest, ItBuildsOneNamedSourcePerField) {
    SoundManager& sm = Level({"Graveyard"});
    struct Field {
        const char* name;
        AudioSource* source;
    };
    // Each row pairs a field with the name its object must carry. A new effect field needs a row
    // here to be checked, and a renamed one must change in both places.
    const Field effects[] = {{"coinSound", sm.coinSound.get()},
                             {"checkpointSound", sm.checkpointSound.get()},
                             {"winSound", sm.winSound.get()},
                             {"gameoverSound", sm.gameoverSound.get()},
                             {"keySound", sm.keySound.get()},
                             {"portalSound", sm.portalSound.get()},
                             {"shootSound", sm.shootSound.get()},
                             {"chestOpenSound", sm.chestOpenSound.get()},
                             {"jumpSound", sm.jumpSound.get()},
                             {"runSound", sm.runSound.get()},
                             {"redPotionSound", sm.redPotionSound.get()},
                             {"yellowPotionSound", sm.yellowPotionSound.get()},
                             {"greenPotionSound", sm.greenPotionSound.get()},
                             {"bluePotionSound", sm.bluePotionSound.get()},
                             {"redPotionLossSound", sm.redPotionLossSound.get()},
                             {"bluePotionLossSound", sm.bluePotionLossSound.get()},
                             {"missileExplosionSound", sm.missileExplosionSound.get()},
                             {"missileNearSound", sm.missileNearSound.get()},
                             {"missileFarSound", sm.missileFarSound.get()},
                             {"bouncySound", sm.bouncySound.get()},
                             {"enemyPatrolDeath", sm.enemyPatrolDeath.get()},
                             {"enemyPatrolHit", sm.enemyPatrolHit.get()},
                             {"giantDeath", sm.giantDeath.get()},
                             {"zombieDeath", sm.zombieDeath.get()},
                             {"startFighting", sm.startFighting.get()}};
    std::vector<std::string> clips;
    for (const Field& f : effects) {
        ASSERT_NE(f.source, nullptr) << f.name;
        EXPECT_EQ(f.source->object().name(), f.name);
        EXPECT_EQ(f.source->object().parent(), &sm.object());
        EXPECT_EQ(f.source->mixerGroup, "Effects") << f.name;
        EXPECT_TRUE(engine::AudioClips::Has(f.source->clip)) << f.name << ": " << f.source->clip;
        EXPECT_GT(f.source->volume, 0) << f.name;
        // This checks both directions: the three named sounds must ignore the pause, and the other
        // effects must not.
        EXPECT_EQ(f.source->ignoreListenerPause, f.source == sm.gameoverSound.get() || f.source == sm.winSound.get() ||
                                                     f.source == sm.missileExplosionSound.get())
            << f.name;
        clips.push_back(f.source->clip);
    }
    EXPECT_TRUE(sm.runSound->loop);
    EXPECT_FALSE(sm.coinSound->loop);
    // Every world: at least three looping tracks of their own on the music group.
    for (const char* w : level::kMusicWorlds) {
        // Fewer than three tracks ends the test here. The names checked below carry the index, for
        // example "backgroundWinterSound[1]".
        ASSERT_GE(sm.Tracks(w).size(), 3u) << w;
        for (size_t i = 0; i < sm.Tracks(w).size(); ++i) {
            AudioSource* t = sm.Track(w, static_cast<int>(i));
            EXPECT_EQ(t->object().name(), std::string("background") + w + "Sound[" + std::to_string(i) + "]");
            EXPECT_EQ(t->mixerGroup, "Music");
            EXPECT_TRUE(t->loop);
            EXPECT_TRUE(engine::AudioClips::Has(t->clip)) << t->clip;
            clips.push_back(t->clip);
        }
    }
    // Sorting puts equal names next to each other, which is what adjacent_find needs to see a
    // duplicate. Effects and music are in one list, so a clip shared between the two is found as
    // well.
    std::sort(clips.begin(), clips.end());
    EXPECT_EQ(std::adjacent_find(clips.begin(), clips.end()), clips.end()) << "two sources share a clip";
    // An index past the end and an unknown world both give null. Together with the minimum of
    // three above, this line fixes Spring at exactly three tracks, so adding a fourth means
    // changing it.
    EXPECT_EQ(sm.Track("Spring", 3), nullptr);
    EXPECT_EQ(sm.Track("Moon", 0), nullptr);
}

TEST_F(SoundManagerTest, TheSnapshotNamesTheTrackByItsField) {
    store.SetInt(progress::MusicIndexKey("Spring"), 1);
    SoundManager& sm = Level({"Spring"});
    sm.jumpSound->Play();
    nlohmann::json snap = engine::AudioSnapshot(game.scene());
    // The jump comes first although the music started earlier, so the list is not in order of
    // playing. Names are those of the sources' objects, and the stored index 1 shows up in the
    // track's name.
    EXPECT_EQ(snap["playing"], nlohmann::json::array({"jumpSound", "backgroundSpringSound[1]"}));
}

}  // namespace
