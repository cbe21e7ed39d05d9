// The level's sound board, on the object named "SoundManager": every sound
// source of the level, offered to the other behaviours by field, and the
// music tracks of each world.
//
// When it wakes it builds one child object per source, named after the field
// ("coinSound", ...; a world's tracks "backgroundSpringSound[0]" ...), so a
// level only needs the "SoundManager" object with this component. When it
// starts it finds the world markers, plays the world's current track and
// marks the game-over, win and explosion sounds to ignore the global audio
// pause (also when the level has no world: then no music plays).
//
// The world is the first marker object present, in the order Spring, Winter,
// Desert, Factory, Graveyard. The track index is the world's progress key
// ("backgroundSpringSound", ...; default 0); an index outside the world's
// track list wraps round it (3 tracks: 3 plays the first, 4 the second).
#pragma once

#include "engine/audio.h"
#include "engine/core.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace level {

// The worlds in the order their markers are tried.
inline constexpr std::array<const char*, 5> kMusicWorlds = {"Spring", "Winter", "Desert", "Factory", "Graveyard"};

// Defines every clip of the game in the engine's clip bank (effects and all
// worlds' music). Cheap: nothing renders until a sound device needs it.
// Called by SoundManager when it wakes; safe to call again.
void DefineGameClips();
// The clip of a world's music track: "musicSpring0" ...
std::string MusicClipName(const std::string& world, int index);

class SoundManager : public engine::Behaviour {
public:
    static constexpr int kTracksPerWorld = 3;
    using Source = engine::Ref<engine::AudioSource>;
    using TrackList = std::vector<Source>;

    const char* TypeName() const override { return "SoundManager"; }
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Start() override;

    // Sources, in declared order.
    Source coinSound, checkpointSound, winSound, gameoverSound, keySound, portalSound, shootSound, chestOpenSound,
        jumpSound, runSound;
    Source redPotionSound, yellowPotionSound, greenPotionSound, bluePotionSound;
    Source redPotionLossSound, bluePotionLossSound;
    Source missileExplosionSound, missileNearSound, missileFarSound, bouncySound;
    Source enemyPatrolDeath, enemyPatrolHit, giantDeath, zombieDeath, startFighting;
    TrackList backgroundSpringSound, backgroundWinterSound, backgroundDesertSound, backgroundFactorySound,
        backgroundGraveyardSound;
    engine::Ref<engine::Object> levelTypeSpring, levelTypeWinter, levelTypeDesert, levelTypeFactory, levelTypeGraveyard;

    // The level's world as found at start ("Spring" ...), empty without a marker.
    const std::string& world() const { return world_; }
    // The first world marker present in a scene; empty without one.
    static std::string WorldOf(const engine::Scene& scene);

    // A world's tracks (empty for an unknown world) and one of them
    // (nullptr when the index is outside the list).
    const TrackList& Tracks(const std::string& world) const;
    engine::AudioSource* Track(const std::string& world, int index) const;
    // The stored index of the level's world, wrapped; -1 without a world.
    int CurrentTrackIndex() const;
    engine::AudioSource* CurrentTrack() const;
    // Plays the level's current track from its start and stops every other
    // track (start and respawn). Nothing without a world.
    void PlayCurrentTrack();
    // Stops every track of all five worlds (leaving the level).
    void StopAllTracks();
    // Stores the next track index of the level's world (a win): index + 1,
    // or 0 when that equals the world's track count. Nothing without a world.
    void AdvanceMusicIndex();

    // A stored index made valid for a list of `count` tracks (-1 when empty).
    static int WrapTrackIndex(int stored, int count);
    // The index after `index` in a list of `count`: back to 0 after the last.
    static int NextTrackIndex(int index, int count);

private:
    void BuildSources();
    void MarkPauseIgnoring();
    std::string world_;
};

}  // namespace level
