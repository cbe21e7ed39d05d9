// A video on a UI element: Theora frames from an Ogg file (VideoDecoder)
// streamed into a YUV texture of the renderer, and a soundtrack, an Ogg
// Vorbis file played as SDL_mixer music, whose position is the clock the
// frames follow. Without a sound device (headless runs) the clock is game
// time, so runs are reproducible and the end comes after the clip's length.
//
// At the end of the clip, and at once for a clip that cannot be played
// (missing, damaged; one log line says why), the end-of-video handlers in
// `loopPointReached` run, once, from the player's frame update.
#pragma once

#include "engine/core.h"
#include "engine/video/VideoDecoder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct _Mix_Music Mix_Music;

namespace engine {

class Renderer;
struct ScreenBox;

class VideoPlayer : public Component {
public:
    VideoPlayer();
    ~VideoPlayer() override;
    const char* TypeName() const override { return "VideoPlayer"; }
    void Fields(FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    std::string url;         // the video, relative to the assets folder
    std::string soundtrack;  // Ogg Vorbis, relative to the assets folder; may be empty
    bool playOnAwake = true;
    float volume = 1;  // of the soundtrack, 0..1
    // Covers its element, cutting what overflows (a clip shown full screen
    // on a phone of another shape), instead of fitting inside with bars.
    bool fill = false;
    // The end-of-video event.
    std::vector<std::function<void(VideoPlayer&)>> loopPointReached;

    // Opens the clip and starts it from the beginning.
    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    double time() const { return clock_; }  // seconds into the clip
    double length() const;
    const std::string& error() const { return error_; }  // why the clip could not be played

    // Called by the UI drawing for the element this player is on.
    void Draw(Renderer& renderer, const ScreenBox& box);

private:
    void Fail(const std::string& why);
    void End();
    void StopSoundtrack();

    std::unique_ptr<VideoDecoder> decoder_;
    Mix_Music* music_ = nullptr;
    double clock_ = 0;
    bool playing_ = false, ended_ = false, endPending_ = false;
    std::string error_;
};

}  // namespace engine
