// Sound sources. A source plays one clip, once or looping, at a volume; the
// global audio pause pauses every source not marked to ignore it, and paused
// sources continue where they were.
//
// Without a sound device (headless runs, tests) sources keep the same state:
// they report playing, and a clip that is not looping stops after its length.
#pragma once

#include "engine/Component.h"

#include <string>

namespace engine {

class AudioSource : public Component {
public:
    const char* TypeName() const override { return "AudioSource"; }
    void Fields(FieldVisitor& v) override;
    void Update() override;
    void OnDisable() override;

    std::string clip;              // clip name; empty = silent
    float clipLength = 0;          // seconds; 0 = unknown (plays until stopped)
    float volume = 1;              // 0..1
    bool loop = false;
    bool ignoreListenerPause = false;
    std::string mixerGroup = "Effects";  // "Music" or "Effects"

    void Play();   // from the start
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;        // playing now (a paused source counts as not playing)
    double time() const { return position_; }  // seconds into the clip

    // The global audio pause.
    static void SetGlobalPause(bool paused);
    static bool GlobalPause();

private:
    bool playing_ = false;
    bool paused_ = false;
    double position_ = 0;
};

}  // namespace engine
