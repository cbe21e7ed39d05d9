// Decodes the Theora video of an Ogg file (libtheora, libogg), frame by
// frame, in presentation order. The file is read whole at Open, which also
// checks its headers and finds its length; a damaged stream shows as an
// error of Open or of AdvanceTo, never as a crash.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// One decoded picture in 4:2:0 planes (the visible part only).
struct VideoFrame {
    int width = 0, height = 0;  // of the Y plane; U and V are half each way, rounded up
    const uint8_t* y = nullptr;
    const uint8_t* u = nullptr;
    const uint8_t* v = nullptr;
    int yPitch = 0, uPitch = 0, vPitch = 0;
};

class VideoDecoder {
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // False, with `error` saying why, for a missing file, a file with no
    // Theora stream, broken headers, a picture that is not 4:2:0 or no frame.
    bool Open(const std::string& path, std::string& error);
    int width() const;  // the picture's size in pixels
    int height() const;
    double framesPerSecond() const;
    double length() const;  // seconds: every frame shown for its time
    int64_t frameCount() const;

    // Decodes up to the frame shown at `seconds` (frame k shows from k / fps
    // on). False, with `error`, when the stream turns out damaged.
    bool AdvanceTo(double seconds, std::string& error);
    // The frame decoded last (null before the first).
    const VideoFrame* frame();
    int64_t frameIndex() const;  // -1 before the first

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace engine
