/*
 * Tracks each source's play state with two flags and a clock, advanced by Update only while
 * isPlaying holds, so a paused source keeps its place.
 */
#include "engine/Audio.h"

#include "engine/Time.h"

namespace engine {

namespace {
bool globalPause = false;
}

void AudioSource::SetGlobalPause(bool paused) { globalPause = paused; }
bool AudioSource::GlobalPause() { return globalPause; }

void AudioSource::Fields(FieldVisitor& v) {
    v.Field("clip", clip);
    v.Field("volume", volume);
    v.Field("loop", loop);
    v.Field("ignoreListenerPause", ignoreListenerPause);
    v.Field("mixerGroup", mixerGroup);
    bool playing = isPlaying();
    v.Field("isPlaying", playing);
}

void AudioSource::Play() {
    playing_ = !clip.empty() || clipLength == 0;
    paused_ = false;
    position_ = 0;
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    position_ = 0;
}

// Pausing a stopped source leaves paused_ false, because the flag copies playing_.
void AudioSource::Pause() { paused_ = playing_; }
void AudioSource::UnPause() { paused_ = false; }

bool AudioSource::isPlaying() const {
    return playing_ && !paused_ && !(globalPause && !ignoreListenerPause);
}

void AudioSource::Update() {
    // Sound runs in real time: pausing the game by its time scale does not stop it.
    if (!isPlaying()) return;
    position_ += Time::unscaledDeltaTime();
    if (clipLength > 0 && position_ >= clipLength) {
        // Subtracting the length keeps the overshoot, so a looping 2 s clip that reaches 2.1 s
        // goes on from 0.1 s instead of losing time at each turn.
        if (loop) position_ -= clipLength;
        else Stop();
    }
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
