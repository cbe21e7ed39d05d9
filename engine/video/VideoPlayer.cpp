/*
 * Drives a video decoder and a music stream from one clock and paints the current picture as a
 * textured quad. Play() resets the state and opens the clip; each Update() moves clock_ on,
 * advances the decoder to it and ends the clip once the clock reaches its length. A failure inside
 * Play() only sets endPending_, so the handlers run from the next Update() and not inside the
 * caller of Play(). Draw() depends on the decoder alone, not on playing_.
 */
#include "engine/video/VideoPlayer.h"

#include "engine/audio.h"
#include "engine/core.h"
#include "engine/platform.h"
#include "engine/render.h"
#include "engine/base.h"
#include "engine/ui.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

namespace engine {

VideoPlayer::VideoPlayer() = default;

VideoPlayer::~VideoPlayer() { StopSoundtrack(); }

void VideoPlayer::Fields(FieldVisitor& v) {
    v.Field("url", url);
    v.Field("soundtrack", soundtrack);
    v.Field("fill", fill);
    v.Field("playOnAwake", playOnAwake);
    v.Field("volume", volume);
    // The values from here on are local copies, so a visitor that writes to them changes nothing
    // in the player.
    bool playing = playing_;
    v.Field("isPlaying", playing);
    float at = static_cast<float>(clock_);
    v.Field("time", at);
    float total = static_cast<float>(length());
    v.Field("length", total);
    std::string why = error_;
    v.Field("error", why);
}

void VideoPlayer::Start() {
    if (playOnAwake) Play();
}

void VideoPlayer::OnDestroy() { StopSoundtrack(); }

double VideoPlayer::length() const { return decoder_ ? decoder_->length() : 0; }

void VideoPlayer::Play() {
    StopSoundtrack();
    clock_ = 0;
    ended_ = endPending_ = playing_ = false;
    error_.clear();
    decoder_ = std::make_unique<VideoDecoder>();
    std::string why;
    if (url.empty() || !decoder_->Open(AssetPath(url), why)) {
        decoder_.reset();
        Fail(url.empty() ? "no video file given" : why);
        return;
    }
    if (!decoder_->AdvanceTo(0, why)) {
        Fail(why);
        return;
    }
    playing_ = true;
    // The soundtrack keeps the time where there is a sound device; a
    // missing one only costs the sound.
    if (!soundtrack.empty() && AudioDevice::EnsureOpen()) {
        music_ = Mix_LoadMUS(AssetPath(soundtrack).c_str());
        if (!music_) {
            platform::LogWarning("video: soundtrack " + soundtrack + " not played (" + Mix_GetError() + ")");
        } else {
            // The volume is held to 0..1 before it is scaled: with MIX_MAX_VOLUME at 128, 0.5
            // gives 64 and 3 gives 128.
            Mix_VolumeMusic(static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
            if (Mix_PlayMusic(music_, 0) != 0) StopSoundtrack();
        }
    }
}

void VideoPlayer::Stop() {
    StopSoundtrack();
    playing_ = false;
}

void VideoPlayer::StopSoundtrack() {
    if (!music_) return;
    // Halting first matters when Update() has begun its fade-out: Mix_FreeMusic would otherwise
    // block until the fade is over.
    if (AudioDevice::IsOpen()) Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
}

void VideoPlayer::Fail(const std::string& why) {
    error_ = why;
    platform::LogWarning("video: " + (url.empty() ? std::string("(none)") : url) + " cannot be played (" + why +
                         "); it is skipped");
    playing_ = false;
    endPending_ = true;
}

void VideoPlayer::End() {
    if (ended_) return;
    // The flags change before the handlers run, so a handler may call Play() without its fresh
    // state being overwritten here.
    ended_ = true;
    playing_ = false;
    endPending_ = false;
    auto handlers = loopPointReached;  // a handler may change the list
    for (auto& h : handlers)
        if (h) h(*this);
}

void VideoPlayer::Update() {
    if (endPending_) {
        End();
        return;
    }
    if (!playing_ || !decoder_) return;
    double position = -1;
    if (music_ && Mix_PlayingMusic()) position = Mix_GetMusicPosition(music_);
    // The clock never runs backwards: at 2.00 s a music position of 1.98 leaves it at 2.00. With
    // no position, as when the music is over before the picture, frame time is added instead.
    clock_ = position >= 0 ? std::max(clock_, position) : clock_ + Time::deltaTime();
    std::string why;
    if (!decoder_->AdvanceTo(clock_, why)) {
        StopSoundtrack();
        Fail(why);
        End();
        return;
    }
    if (clock_ >= decoder_->length()) {
        if (music_ && AudioDevice::IsOpen()) Mix_FadeOutMusic(300);
        End();
    }
}

void VideoPlayer::Draw(Renderer& renderer, const ScreenBox& box) {
    if (!decoder_) return;
    const VideoFrame* f = decoder_->frame();
    if (!f || box.w <= 0 || box.h <= 0) return;
    SDL_Texture* texture = renderer.StreamingTexture(this, SDL_PIXELFORMAT_IYUV, f->width, f->height);
    if (!texture) return;
    if (SDL_UpdateYUVTexture(texture, nullptr, f->y, f->yPitch, f->u, f->uPitch, f->v, f->vPitch) != 0) return;
    // Fit: the whole picture inside the element, centred, its shape kept.
    // Fill: the element covered, the picture's shape kept, the overflow
    // cut evenly from both sides.
    const float fit = fill ? std::max(box.w / f->width, box.h / f->height) : std::min(box.w / f->width, box.h / f->height);
    // For a 200x100 box and a 100x100 frame the ratios are 2 and 1. Fit takes 1: a 100x100
    // picture, nothing cropped. Fill takes 2: 200x200 cut to 200x100, so cropV is (1 - 100/200) /
    // 2 = 0.25 and v runs from 0.25 to 0.75.
    const float w = std::min(box.w, f->width * fit), h = std::min(box.h, f->height * fit);
    const float cropU = (1 - w / (f->width * fit)) / 2, cropV = (1 - h / (f->height * fit)) / 2;
    const Vec2 c = box.center();
    const Vec2 corners[4] = {
        {c.x - w / 2, c.y - h / 2}, {c.x + w / 2, c.y - h / 2}, {c.x + w / 2, c.y + h / 2}, {c.x - w / 2, c.y + h / 2}};
    const Vec2 uvs[4] = {{cropU, cropV}, {1 - cropU, cropV}, {1 - cropU, 1 - cropV}, {cropU, 1 - cropV}};
    renderer.Quad(texture, corners, uvs, Color::White());
}

}  // namespace engine
