// Sound: sources that play named clips, two mixer groups, the clip bank and
// the sound device.
//
// A source plays one clip, once or looping, at a volume, through a mixer
// group ("Music" or "Effects"). The global audio pause pauses every source
// not marked to ignore it; paused sources continue where they were.
//
// Timing is the same with and without a sound device: every source keeps its
// own clock in real (unscaled) seconds, so a clip that is not looping stops
// after its length even while the game's time scale is 0, and a source
// reports playing and stopping exactly as it would with sound. A source's
// clock starts in the frame after Play(): a clip of length L played in frame
// k has stopped in the first frame whose real time since frame k reaches L.
//
// The device opens at the first need (a Play, or AudioClips::Prepare) unless
// it was disabled or SDL_AUDIODRIVER is "dummy"; a device that cannot be
// opened is reported in one line and the game goes on silently. A clip name
// that the bank does not know is reported once and its sources stay silent.
#pragma once

#include "engine/core.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    const char* TypeName() const override { return "AudioSource"; }
    void Fields(FieldVisitor& v) override;
    void Update() override;
    UpdateGroup updateGroup() const override { return UpdateGroup::Sound; }
    void OnDisable() override;

    // Clip name in the bank (AudioClips). Empty = a silent source that still
    // keeps time by clipLength (useful in tests).
    std::string clip;
    // Seconds. Taken from the bank when a known clip plays; for an empty
    // clip, 0 means "plays until stopped".
    float clipLength = 0;
    float volume = 1;  // 0..1, applied at once while playing
    bool loop = false;
    bool ignoreListenerPause = false;    // keeps playing through the global pause
    std::string mixerGroup = "Effects";  // "Music" or "Effects"

    void Play();     // from the start (restarts a playing source)
    void Stop();     // back to the start, not playing
    void Pause();    // holds the position; no effect when not playing
    void UnPause();  // continues from the held position
    // Playing and heard now: false while stopped, paused, or held by the
    // global pause.
    bool isPlaying() const;
    // Playing but held, by Pause() or by the global pause.
    bool isHeld() const;
    double time() const { return position_; }  // seconds into the clip

    // The global audio pause. Switching it off continues every held source
    // from where it was; a source played while it is on starts held.
    static void SetGlobalPause(bool paused);
    static bool GlobalPause();
    // The game's sound taken away by something outside it (a full-screen
    // advert): holds every source, the pause-ignoring ones too, and gives
    // them back where they were. Independent of the global pause.
    static void SetInterrupted(bool interrupted);
    static bool Interrupted();

    // Every source alive, in creation order (all scenes).
    static const std::vector<AudioSource*>& All();

    // Used by the mixer groups and the device: makes the sound follow the
    // source's state (volume, held or not).
    void ApplyToDevice();
    // The device went away: forget the channel.
    void LoseChannel() { channel_ = -1; }

private:
    bool Audible() const;
    void ReleaseChannel();
    bool playing_ = false;
    bool paused_ = false;
    double position_ = 0;
    double length_ = 0;        // seconds; 0 = until stopped
    uint64_t startFrame_ = 0;  // frame serial of the last Play
    int channel_ = -1;         // device channel, -1 = none
    int appliedVolume_ = -1;
    bool appliedHeld_ = false;
};

// A mixer group with one exposed parameter, "volume", in decibels:
// 0 dB is full level, -80 dB (the floor) is silence. Values are clamped to
// [-80, 0]. The two groups live for the whole run, across scenes.
class AudioMixer {
public:
    static constexpr float kSilentDb = -80;

    static AudioMixer& Music();
    static AudioMixer& Effects();
    // By name ("Music", "Effects"); nullptr for any other name.
    static AudioMixer* Find(std::string_view name);

    const std::string& name() const { return name_; }
    // Only "volume" is exposed: false (and one logged line) for any other
    // parameter or a value that is not a number.
    bool SetFloat(std::string_view parameter, float value);
    bool GetFloat(std::string_view parameter, float& value) const;
    float volumeDb() const { return volumeDb_; }
    // Linear gain of the group: 10^(dB/20), exactly 0 at the floor.
    float gain() const;

    // Back to 0 dB (tests).
    void Reset() { volumeDb_ = 0; }

private:
    explicit AudioMixer(std::string name) : name_(std::move(name)) {}
    std::string name_;
    float volumeDb_ = 0;
};

// The clip bank: every clip of the game by name. A clip is defined by its
// length and a function that renders it (mono float samples at
// AudioClips::kSampleRate, exactly round(seconds * rate) of them). Samples
// are rendered only for a sound device, at the first Prepare or Play.
class AudioClips {
public:
    static constexpr int kSampleRate = 44100;
    using Render = std::function<std::vector<float>()>;

    // Defining a name again replaces the clip.
    static void Define(const std::string& name, double seconds, bool loops, Render render);
    static bool Has(const std::string& name);
    static double Length(const std::string& name);  // seconds; 0 when unknown
    static bool Loops(const std::string& name);     // meant to loop without a seam
    static std::vector<std::string> Names();        // sorted
    // Renders a clip now (for a device only); false when unknown.
    static bool Prepare(const std::string& name);
    // Renders the clips not yet rendered, on every core at once.
    static void Prepare(const std::vector<std::string>& names);
    // The same on worker threads, returning at once: a source that plays
    // one of them before it is ready keeps its clock as always (so nothing
    // the game sees changes) and is heard from when the sound is ready, a
    // loop from its start, a one-off only if it would still be playing.
    static void PrepareInBackground(const std::vector<std::string>& names);
    // Drops the rendered sound of one clip unless a source plays it.
    static void Release(const std::string& name);
    // Renders a clip whatever the device (tools, tests, benchmarks).
    static std::vector<float> RenderNow(const std::string& name);
    // Drops rendered sound of every clip (memory); it renders again on need.
    static void ReleaseSamples();
    // Bytes of rendered sound held for the device.
    static size_t SampleBytes();
};

// The sound device.
class AudioDevice {
public:
    // Opens the device now, on the dummy driver too; true when open.
    static bool Open();
    static void Close();
    static bool IsOpen();
    // When disabled, the device never opens by itself (headless runs).
    static void SetAutoOpen(bool enabled);
    // The first need of sound: opens the device unless disabled, already
    // tried, or SDL_AUDIODRIVER is "dummy".
    static bool EnsureOpen();
};

// What snapshots show of the sound of a scene:
// {"globalPause": bool, "interrupted": bool, "playing": [object names of the playing sources, in
// creation order], "held": [names of the sources held by a pause],
// "musicVolumeDb": x, "effectsVolumeDb": y}.
nlohmann::json AudioSnapshot(const Scene& scene);

}  // namespace engine
