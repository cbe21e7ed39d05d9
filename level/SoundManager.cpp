/*
 * Builds a level's sound sources from two constant tables and decides which music track is heard.
 * Waking defines the clips, creates the sources and asks for the needed sound to be rendered
 * ahead; starting finds the world and plays its track, so it relies on the sources made on waking.
 * The world's name picks a row of the world table, and the track number is read from the progress
 * store each time it is asked for. Storing a new index therefore changes the current track without
 * touching what is already playing.
 */
#include "level/SoundManager.h"

#include "level/SoundManagerClips.h"

#include "engine/store.h"
#include "engine/core.h"
#include "progress/ProgressKeys.h"

namespace level {

namespace {

using engine::AudioSource;

// Each effect source: its field, clip, volume and looping. The volumes set
// the balance between clips that all peak at the same level.
struct EffectSource {
    const char* field;
    SoundManager::Source SoundManager::*member;
    const char* clip;
    float volume;
    bool loop;
};

// The field name also becomes the child object's name, while the clip name must be one that
// DefineAll registers; the two can differ, as with bouncySound and bouncer. Only the run sound
// loops.
constexpr EffectSource kEffects[] = {
    {"coinSound", &SoundManager::coinSound, "coin", 0.75f, false},
    {"checkpointSound", &SoundManager::checkpointSound, "checkpoint", 0.9f, false},
    {"winSound", &SoundManager::winSound, "win", 1.0f, false},
    {"gameoverSound", &SoundManager::gameoverSound, "gameOver", 1.0f, false},
    {"keySound", &SoundManager::keySound, "key", 0.85f, false},
    {"portalSound", &SoundManager::portalSound, "portal", 0.8f, false},
    {"shootSound", &SoundManager::shootSound, "shoot", 0.65f, false},
    {"chestOpenSound", &SoundManager::chestOpenSound, "chestOpen", 0.85f, false},
    {"jumpSound", &SoundManager::jumpSound, "jump", 0.55f, false},
    {"runSound", &SoundManager::runSound, "run", 0.45f, true},
    {"redPotionSound", &SoundManager::redPotionSound, "redPotion", 0.8f, false},
    {"yellowPotionSound", &SoundManager::yellowPotionSound, "yellowPotion", 0.8f, false},
    {"greenPotionSound", &SoundManager::greenPotionSound, "greenPotion", 0.8f, false},
    {"bluePotionSound", &SoundManager::bluePotionSound, "bluePotion", 0.8f, false},
    {"redPotionLossSound", &SoundManager::redPotionLossSound, "redPotionLoss", 0.55f, false},
    {"bluePotionLossSound", &SoundManager::bluePotionLossSound, "bluePotionLoss", 0.85f, false},
    {"missileExplosionSound", &SoundManager::missileExplosionSound, "explosionMissile", 1.0f, false},
    {"missileNearSound", &SoundManager::missileNearSound, "missileNear", 0.45f, false},
    {"missileFarSound", &SoundManager::missileFarSound, "missileFar", 0.55f, false},
    {"bouncySound", &SoundManager::bouncySound, "bouncer", 0.8f, false},
    {"enemyPatrolDeath", &SoundManager::enemyPatrolDeath, "enemyDeath", 0.8f, false},
    {"enemyPatrolHit", &SoundManager::enemyPatrolHit, "enemyHit", 0.7f, false},
    {"giantDeath", &SoundManager::giantDeath, "giantDeath", 1.0f, false},
    {"zombieDeath", &SoundManager::zombieDeath, "zombieDeath", 0.9f, false},
    {"startFighting", &SoundManager::startFighting, "bossAlarm", 0.9f, false},
};

constexpr float kMusicVolume = 0.8f;

struct WorldTracks {
    const char* world;
    const char* field;
    SoundManager::TrackList SoundManager::*tracks;
    engine::Ref<engine::Object> SoundManager::*marker;
};

// The names must match those in kMusicWorlds: WorldOf returns a name from there, and a name with
// no row here gets an empty track list and so no music.
constexpr WorldTracks kWorlds[] = {
    {"Spring", "backgroundSpringSound", &SoundManager::backgroundSpringSound, &SoundManager::levelTypeSpring},
    {"Winter", "backgroundWinterSound", &SoundManager::backgroundWinterSound, &SoundManager::levelTypeWinter},
    {"Desert", "backgroundDesertSound", &SoundManager::backgroundDesertSound, &SoundManager::levelTypeDesert},
    {"Factory", "backgroundFactorySound", &SoundManager::backgroundFactorySound, &SoundManager::levelTypeFactory},
    {"Graveyard", "backgroundGraveyardSound", &SoundManager::backgroundGraveyardSound,
     &SoundManager::levelTypeGraveyard},
};

const WorldTracks* FindWorld(const std::string& world) {
    for (const auto& w : kWorlds)
        if (world == w.world) return &w;
    return nullptr;
}

std::string TrackName(const char* field, int index) { return std::string(field) + "[" + std::to_string(index) + "]"; }

}  // namespace

void DefineGameClips() {
    // One flag for the whole program: a later level's SoundManager finds the clips already defined
    // and returns at once.
    static bool defined = false;
    if (defined) return;
    defined = true;
    clips::DefineEffects();
    clips::DefineMusic();
}

std::string MusicClipName(const std::string& world, int index) { return "music" + world + std::to_string(index); }

void SoundManager::Fields(engine::FieldVisitor& v) {
    // Sources are only shown, while the markers below go through Field. Before BuildSources has
    // run the track lists are empty and add no entries.
    for (const auto& e : kEffects) v.Shown(e.field, (this->*e.member).get());
    for (const auto& w : kWorlds) {
        const TrackList& tracks = this->*w.tracks;
        for (size_t i = 0; i < tracks.size(); ++i) v.Shown(TrackName(w.field, static_cast<int>(i)), tracks[i].get());
    }
    for (const auto& w : kWorlds) v.Field(std::string("levelType") + w.world, this->*w.marker);
}

void SoundManager::Awake() {
    // Must come before BuildSources, which asks the clip bank for each clip's length.
    DefineGameClips();
    BuildSources();
    // With a sound device, render what this level plays, the effects and the
    // world's current track, on worker threads while the level comes on
    // screen; the track starts when it is ready. The other tracks' sound is
    // let go: only what is played is held.
    std::vector<std::string> clips;
    for (const auto& e : kEffects) clips.push_back(e.clip);
    // CurrentTrack reads world_, so it is filled here just for this lookup.
    world_ = WorldOf(scene());
    engine::AudioSource* current = CurrentTrack();
    if (current) clips.push_back(current->clip);
    world_.clear();  // the world is settled when the level starts
    // With a current track the other 14 of the 15 are released; without a world, current is null
    // and all 15 are.
    for (const char* world : kMusicWorlds)
        for (int i = 0; i < kTracksPerWorld; ++i)
            if (!current || MusicClipName(world, i) != current->clip)
                engine::AudioClips::Release(MusicClipName(world, i));
    engine::AudioClips::PrepareInBackground(clips);
}

void SoundManager::BuildSources() {
    auto make = [this](const std::string& name, const std::string& clip, float volume, bool loop, const char* group) {
        engine::Object& child = scene().CreateObject(name, &object());
        auto& source = child.AddComponent<AudioSource>();
        source.clip = clip;
        source.volume = volume;
        source.loop = loop;
        source.mixerGroup = group;
        source.clipLength = static_cast<float>(engine::AudioClips::Length(clip));
        return Source(&source);
    };
    for (const auto& e : kEffects) this->*e.member = make(e.field, e.clip, e.volume, e.loop, "Effects");
    for (const auto& w : kWorlds) {
        TrackList& tracks = this->*w.tracks;
        // Emptied first because the list's size is the count used for wrapping: a second build
        // without this would leave 6 entries instead of 3.
        tracks.clear();
        for (int i = 0; i < kTracksPerWorld; ++i)
            tracks.push_back(make(TrackName(w.field, i), MusicClipName(w.world, i), kMusicVolume, true, "Music"));
    }
}

void SoundManager::MarkPauseIgnoring() {
    // Takes the addresses of the refs so that the loop works on the members themselves; a ref with
    // no source is skipped.
    for (Source* s : {&gameoverSound, &winSound, &missileExplosionSound})
        if (*s) (*s)->ignoreListenerPause = true;
}

void SoundManager::Start() {
    for (const auto& w : kWorlds) (this->*w.marker).Reset(scene().Find(std::string("LevelType") + w.world));
    // Set before PlayCurrentTrack, which does nothing while world_ is empty.
    world_ = WorldOf(scene());
    PlayCurrentTrack();
    MarkPauseIgnoring();
}

std::string SoundManager::WorldOf(const engine::Scene& scene) {
    for (const char* world : kMusicWorlds)
        if (scene.Find(std::string("LevelType") + world)) return world;
    return "";
}

const SoundManager::TrackList& SoundManager::Tracks(const std::string& world) const {
    // A shared empty list, so that an unknown world can still be answered with a reference that
    // stays valid.
    static const TrackList none;
    const WorldTracks* w = FindWorld(world);
    return w ? this->*w->tracks : none;
}

engine::AudioSource* SoundManager::Track(const std::string& world, int index) const {
    const TrackList& tracks = Tracks(world);
    // Also catches the -1 that CurrentTrackIndex gives without a world, so CurrentTrack needs no
    // test of its own.
    if (index < 0 || index >= static_cast<int>(tracks.size())) return nullptr;
    return tracks[index].get();
}

int SoundManager::CurrentTrackIndex() const {
    if (world_.empty()) return -1;
    int stored = engine::Store().GetInt(progress::MusicIndexKey(world_), progress::kMusicIndexDefault);
    return WrapTrackIndex(stored, static_cast<int>(Tracks(world_).size()));
}

engine::AudioSource* SoundManager::CurrentTrack() const { return Track(world_, CurrentTrackIndex()); }

void SoundManager::PlayCurrentTrack() {
    engine::AudioSource* current = CurrentTrack();
    if (!current) return;
    for (const auto& w : kWorlds)
        for (const Source& track : this->*w.tracks)
            if (track && track.get() != current) track->Stop();
    current->Play();
}

void SoundManager::StopAllTracks() {
    for (const auto& w : kWorlds)
        for (const Source& track : this->*w.tracks)
            if (track) track->Stop();
}

void SoundManager::AdvanceMusicIndex() {
    if (world_.empty()) return;
    const std::string key = progress::MusicIndexKey(world_);
    int index = engine::Store().GetInt(key, progress::kMusicIndexDefault);
    // The raw stored value is stepped, not the wrapped one. With 3 tracks, 2 becomes 0, while a
    // stored 3 (read as 0) becomes 4, which is read as 1, so the playing order holds either way.
    engine::Store().SetInt(key, NextTrackIndex(index, static_cast<int>(Tracks(world_).size())));
}

int SoundManager::WrapTrackIndex(int stored, int count) {
    // Avoids a division by zero; the -1 makes Track return nullptr.
    if (count <= 0) return -1;
    // In C++ the remainder takes the sign of the dividend, so a negative one needs count added:
    // with 3 tracks, 5 gives 2, while -1 gives -1 and then 2.
    int wrapped = stored % count;
    return wrapped < 0 ? wrapped + count : wrapped;
}

int SoundManager::NextTrackIndex(int index, int count) { return index + 1 == count ? 0 : index + 1; }

}  // namespace level
