/*
 * Keeps a clock and a state for each source and makes the device's channel follow them. Play,
 * Pause and Update change the state first; ApplyToDevice then passes volume and hold changes to
 * the channel, if the source has one, so timing does not depend on sound. Sources enter themselves
 * in a registry, through which the global pause, the interruption and the mixer groups reach them.
 * The mixer groups supply the gain that is multiplied into a source's own volume.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/AudioChannels.h"
#include "engine/core.h"
#include "engine/base.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool globalPause = false;
bool interrupted = false;

std::vector<AudioSource*>& Registry() {
    static std::vector<AudioSource*> sources;
    return sources;
}

AudioMixer& GroupOf(const std::string& name) {
    if (AudioMixer* group = AudioMixer::Find(name)) return *group;
    audio_channels::ReportOnce("group:" + name,
                               "audio: no mixer group \"" + name + "\" (groups are Music and Effects); using Effects");
    return AudioMixer::Effects();
}

}  // namespace

// Sources.

AudioSource::AudioSource() { Registry().push_back(this); }

AudioSource::~AudioSource() {
    ReleaseChannel();
    auto& all = Registry();
    // The global setters walk this list, so a destroyed source must leave it.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<AudioSource*>& AudioSource::All() { return Registry(); }

void AudioSource::SetGlobalPause(bool paused) {
    globalPause = paused;
    for (AudioSource* s : Registry()) s->ApplyToDevice();
}

bool AudioSource::GlobalPause() { return globalPause; }

void AudioSource::SetInterrupted(bool on) {
    // Sources read the flag in isHeld, so it must be set before they are told to follow it.
    interrupted = on;
    for (AudioSource* s : Registry()) s->ApplyToDevice();
}

bool AudioSource::Interrupted() { return interrupted; }

void AudioSource::Fields(FieldVisitor& v) {
    v.Field("clip", clip);
    v.Field("clipLength", clipLength);
    v.Field("volume", volume);
    v.Field("loop", loop);
    v.Field("ignoreListenerPause", ignoreListenerPause);
    v.Field("mixerGroup", mixerGroup);
    // isPlaying and time go out as local copies, so the visitor cannot alter playback through
    // them.
    bool playing = isPlaying();
    v.Field("isPlaying", playing);
    float at = static_cast<float>(position_);
    v.Field("time", at);
}

void AudioSource::Play() {
    if (!clip.empty()) {
        if (!AudioClips::Has(clip)) {
            audio_channels::ReportOnce("clip:" + clip, "audio: no clip named \"" + clip + "\" (source on \"" +
                                                           object().name() + "\"); it stays silent");
            Stop();
            return;
        }
        clipLength = static_cast<float>(AudioClips::Length(clip));
    }
    // An inactive source gets no frame updates, so its clock could not run.
    if (!object().activeInHierarchy()) return;
    // A restart gives back its old channel first; otherwise that channel would play on with no
    // owner.
    ReleaseChannel();
    // Fixed for this run: changing clipLength later does not move the end until the next Play.
    length_ = clipLength;
    playing_ = true;
    paused_ = false;
    position_ = 0;
    startFrame_ = Time::frameSerial();
    if (clip.empty() || !AudioDevice::EnsureOpen()) return;
    // What is sent here is remembered, so that ApplyToDevice can send changes only.
    appliedVolume_ = audio_channels::DeviceVolume(volume, GroupOf(mixerGroup).gain());
    appliedHeld_ = isHeld();
    channel_ = audio_channels::Start(clip, loop, appliedVolume_, appliedHeld_);
}

void AudioSource::Stop() {
    ReleaseChannel();
    playing_ = false;
    paused_ = false;
    position_ = 0;
}

void AudioSource::Pause() {
    if (!playing_) return;
    paused_ = true;
    ApplyToDevice();
}

void AudioSource::UnPause() {
    paused_ = false;
    ApplyToDevice();
}

bool AudioSource::isPlaying() const { return playing_ && !isHeld(); }

bool AudioSource::isHeld() const {
    return playing_ && (paused_ || interrupted || (globalPause && !ignoreListenerPause));
}

void AudioSource::Update() {
    if (!playing_) return;
    ApplyToDevice();
    // Played in frame 10, a source gains nothing in frame 10's update and takes its first step in
    // frame 11.
    if (isHeld() || Time::frameSerial() == startFrame_) return;
    // Real seconds: the game's time scale does not slow sound.
    position_ += Time::unscaledDeltaTime();
    // Frame lengths arrive as floats: 50 frames of 0.02 s add up to a hair
    // under 1 s, which must still end a 1 s clip.
    constexpr double kSlack = 1e-6;
    if (length_ <= 0 || position_ + kSlack < length_) return;
    // A loop keeps the overshoot: length 1 and position 2.5 continue at 0.5. At 0.9999999 the
    // slack counts a full round, and max turns the tiny negative rest into 0.
    if (loop) position_ = std::max(0.0, position_ - length_ * std::floor((position_ + kSlack) / length_));
    else Stop();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::ApplyToDevice() {
    if (channel_ < 0) return;
    // Poll comes first: it may start a waiting channel with the volume and hold last sent, and the
    // lines below then bring both up to date.
    audio_channels::Poll(channel_);
    int deviceVolume = audio_channels::DeviceVolume(volume, GroupOf(mixerGroup).gain());
    if (deviceVolume != appliedVolume_) audio_channels::SetVolume(channel_, appliedVolume_ = deviceVolume);
    bool held = isHeld();
    if (held != appliedHeld_) audio_channels::Hold(channel_, appliedHeld_ = held);
}

void AudioSource::ReleaseChannel() {
    if (channel_ >= 0) audio_channels::Stop(channel_);
    channel_ = -1;
}

// Mixer groups.

AudioMixer& AudioMixer::Music() {
    static AudioMixer group("Music");
    return group;
}

AudioMixer& AudioMixer::Effects() {
    static AudioMixer group("Effects");
    return group;
}

AudioMixer* AudioMixer::Find(std::string_view name) {
    if (name == "Music") return &Music();
    if (name == "Effects") return &Effects();
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view parameter, float value) {
    if (parameter != "volume") {
        audio_channels::ReportOnce(
            "param:" + std::string(parameter),
            "audio: mixer group " + name_ + " exposes only \"volume\", not \"" + std::string(parameter) + "\"");
        return false;
    }
    // std::clamp lets NaN through, which would then spread into the gain.
    if (!std::isfinite(value)) {
        audio_channels::ReportOnce("nan:" + name_, "audio: mixer group " + name_ + " volume must be a number of dB");
        return false;
    }
    // Values outside the range are moved to its ends: +6 dB becomes 0, and -100 dB becomes -80.
    volumeDb_ = std::clamp(value, kSilentDb, 0.0f);
    for (AudioSource* s : AudioSource::All())
        if (s->mixerGroup == name_) s->ApplyToDevice();
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& value) const {
    if (parameter != "volume") return false;
    value = volumeDb_;
    return true;
}

float AudioMixer::gain() const {
    // Without this the floor would still give a gain of 0.0001. Above it, -20 dB gives 0.1.
    if (volumeDb_ <= kSilentDb) return 0;
    return std::pow(10.0f, volumeDb_ / 20.0f);
}

// What snapshots show.

nlohmann::json AudioSnapshot(const Scene& scene) {
    nlohmann::json playing = nlohmann::json::array();
    nlohmann::json held = nlohmann::json::array();
    for (const Object* o : scene.objects()) {
        if (!o->activeInHierarchy()) continue;
        for (const AudioSource* s : o->GetComponents<AudioSource>()) {
            // A stopped source appears in neither list, and an object with two playing sources is
            // named twice.
            if (s->isPlaying()) playing.push_back(o->name());
            else if (s->isHeld()) held.push_back(o->name());
        }
    }
    return {{"globalPause", AudioSource::GlobalPause()},
            {"interrupted", AudioSource::Interrupted()},
            {"playing", playing},
            {"held", held},
            {"musicVolumeDb", AudioMixer::Music().volumeDb()},
            {"effectsVolumeDb", AudioMixer::Effects().volumeDb()}};
}

}  // namespace engine
