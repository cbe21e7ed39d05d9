// The sound device on SDL2_mixer: one channel per playing source, clips
// rendered into mixer chunks at their first need.
#include "engine/audio/Audio.h"
#include "engine/audio/AudioChannels.h"
#include "engine/platform.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <thread>

namespace engine {

namespace {

constexpr int kChannelCount = 48;
constexpr int kDeviceBufferFrames = 1024;  // about 23 ms at 44.1 kHz

bool autoOpen = true;
bool tried = false;
bool isOpen = false;

struct Channel {
    bool used = false;
    std::string clip;
    // Waiting for its clip, which is being rendered in the background: how
    // it is to start once the sound is there.
    bool waiting = false;
    bool loop = false, held = false;
    int volume = 0;
    uint64_t askedAt = 0;  // SDL_GetTicks64 of the Start
};
std::vector<Channel> channels;
std::map<std::string, Mix_Chunk*> chunks;
// The device's format, and the sound of the chunks made straight in it
// (such a chunk points into this memory, which lives as long as it does).
int deviceRate = 0, deviceChannels = 0;
Uint16 deviceFormat = 0;
std::map<std::string, std::vector<int16_t>> pcm;

// Clips rendered on worker threads. The workers only compute samples; the
// mixer is told about them on the game's thread, when a source asks or a
// waiting channel is polled.
struct Batch {
    std::vector<std::string> names;
    std::vector<std::vector<float>> samples;
    std::unique_ptr<std::atomic<bool>[]> done;
    std::vector<bool> taken;
    std::atomic<size_t> next{0};
    std::vector<std::future<void>> workers;
};
std::vector<std::unique_ptr<Batch>>& Batches() {
    // Made at first use, after the clip bank, so that at exit it goes first
    // and waits for its workers while the bank they read is still there.
    static std::vector<std::unique_ptr<Batch>> all;
    return all;
}

std::set<std::string>& Reported() {
    static std::set<std::string> keys;
    return keys;
}

int16_t Pcm16(float s) { return static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)); }

// 16-bit mono PCM in a WAV container, which the mixer converts to the
// device's format as it loads.
std::vector<uint8_t> WavBytes(const std::vector<float>& samples) {
    const uint32_t rate = AudioClips::kSampleRate;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out(44 + dataBytes);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(v >> (8 * i));
    };
    auto put16 = [&](size_t at, uint16_t v) {
        out[at] = uint8_t(v);
        out[at + 1] = uint8_t(v >> 8);
    };
    std::memcpy(&out[0], "RIFF", 4);
    put32(4, 36 + dataBytes);
    std::memcpy(&out[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);  // PCM
    put16(22, 1);  // mono
    put32(24, rate);
    put32(28, rate * 2);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(&out[36], "data", 4);
    put32(40, dataBytes);
    for (size_t i = 0; i < samples.size(); ++i) put16(44 + 2 * i, static_cast<uint16_t>(Pcm16(samples[i])));
    return out;
}

Mix_Chunk* MakeChunk(const std::string& clip, const std::vector<float>& samples) {
    Mix_Chunk* chunk = nullptr;
    if (!samples.empty() && deviceRate == AudioClips::kSampleRate && deviceFormat == AUDIO_S16SYS &&
        deviceChannels > 0) {
        // The usual case: the device plays our rate and sample size, so the
        // sound only needs copying into each channel.
        auto& out = pcm[clip];
        out.resize(samples.size() * deviceChannels);
        for (size_t i = 0; i < samples.size(); ++i) {
            int16_t v = Pcm16(samples[i]);
            for (int c = 0; c < deviceChannels; ++c) out[i * deviceChannels + c] = v;
        }
        chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(out.data()), static_cast<Uint32>(out.size() * 2));
    } else if (!samples.empty()) {
        std::vector<uint8_t> wav = WavBytes(samples);
        chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        if (!chunk)
            audio_channels::ReportOnce("chunk:" + clip,
                                       "audio: clip \"" + clip + "\" could not be loaded: " + Mix_GetError());
    }
    chunks[clip] = chunk;  // a failed clip is not tried again
    return chunk;
}

// Where a clip stands in the background batches.
struct Pending {
    Batch* batch = nullptr;
    size_t index = 0;
};
Pending FindPending(const std::string& clip) {
    for (auto& b : Batches())
        for (size_t i = 0; i < b->names.size(); ++i)
            if (!b->taken[i] && b->names[i] == clip) return {b.get(), i};
    return {};
}

// Hands the finished clips of the batches to the mixer, and lets batches
// whose every clip is handed over go.
void CollectBackground() {
    for (auto& b : Batches())
        for (size_t i = 0; i < b->names.size(); ++i)
            if (!b->taken[i] && b->done[i].load(std::memory_order_acquire)) {
                b->taken[i] = true;
                if (!chunks.count(b->names[i])) MakeChunk(b->names[i], b->samples[i]);
                std::vector<float>().swap(b->samples[i]);
            }
    auto& batches = Batches();
    batches.erase(std::remove_if(batches.begin(), batches.end(),
                                 [](const std::unique_ptr<Batch>& b) {
                                     return std::all_of(b->taken.begin(), b->taken.end(), [](bool t) { return t; });
                                 }),
                  batches.end());  // their workers have finished: the futures do not wait
}

void WaitForBackground() {
    for (auto& b : Batches())
        for (auto& w : b->workers) w.wait();
    CollectBackground();
}

// The clip's chunk: made now when it is neither made nor being made; null
// (and `pending`) while a worker is still rendering it.
Mix_Chunk* ChunkOf(const std::string& clip, bool* pending = nullptr) {
    auto it = chunks.find(clip);
    if (it != chunks.end()) return it->second;
    if (FindPending(clip).batch) {
        CollectBackground();
        it = chunks.find(clip);
        if (it != chunks.end()) return it->second;
        if (pending) *pending = true;
        return nullptr;
    }
    return MakeChunk(clip, AudioClips::RenderNow(clip));
}

void PlayOn(int channel, Mix_Chunk* chunk, const std::string& clip, bool loop, int volume, bool held) {
    // A held start must not leak its first samples: silent until paused.
    Mix_Volume(channel, held ? 0 : volume);
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        audio_channels::ReportOnce("play:" + clip, "audio: clip \"" + clip + "\" did not play: " + Mix_GetError());
        return;
    }
    if (held) {
        Mix_Pause(channel);
        Mix_Volume(channel, volume);
    }
}

bool InUse(const std::string& clip) {
    return std::any_of(channels.begin(), channels.end(), [&](const Channel& c) { return c.used && c.clip == clip; });
}

}  // namespace

// The device.

bool AudioDevice::Open() {
    if (isOpen) return true;
    tried = true;
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        audio_channels::ReportOnce(
            "device", std::string("audio: no sound device (") + SDL_GetError() + "); the game plays silently");
        return false;
    }
    if (Mix_OpenAudio(AudioClips::kSampleRate, AUDIO_S16SYS, 2, kDeviceBufferFrames) != 0) {
        audio_channels::ReportOnce("device", std::string("audio: the sound device did not open (") + Mix_GetError() +
                                                 "); the game plays silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_QuerySpec(&deviceRate, &deviceFormat, &deviceChannels);
    Mix_AllocateChannels(kChannelCount);
    channels.assign(kChannelCount, Channel{});
    isOpen = true;
    return true;
}

void AudioDevice::Close() {
    if (!isOpen) return;
    WaitForBackground();
    for (AudioSource* s : AudioSource::All()) s->LoseChannel();
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : chunks)
        if (chunk) Mix_FreeChunk(chunk);
    chunks.clear();
    pcm.clear();
    channels.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    isOpen = false;
}

bool AudioDevice::IsOpen() { return isOpen; }

void AudioDevice::SetAutoOpen(bool enabled) { autoOpen = enabled; }

bool AudioDevice::EnsureOpen() {
    if (isOpen) return true;
    if (tried || !autoOpen) return false;
    const char* driver = SDL_getenv("SDL_AUDIODRIVER");
    if (driver && std::strcmp(driver, "dummy") == 0) {
        tried = true;  // headless: sources keep time without sound
        return false;
    }
    return Open();
}

// Channels, as the sources use them.

namespace audio_channels {

int DeviceVolume(float sourceVolume, float groupGain) {
    float v = std::clamp(sourceVolume, 0.0f, 1.0f) * std::clamp(groupGain, 0.0f, 1.0f);
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

int Start(const std::string& clip, bool loop, int volume, bool held) {
    if (!isOpen) return -1;
    bool pending = false;
    Mix_Chunk* chunk = ChunkOf(clip, &pending);
    if (!chunk && !pending) return -1;
    auto free = std::find_if(channels.begin(), channels.end(), [](const Channel& c) { return !c.used; });
    if (free == channels.end()) {
        ReportOnce("channels",
                   "audio: all " + std::to_string(kChannelCount) + " channels are busy; a sound was dropped");
        return -1;
    }
    int channel = static_cast<int>(free - channels.begin());
    *free = Channel{true, clip};
    if (pending) {  // the sound starts when its worker is done (Poll)
        free->waiting = true;
        free->loop = loop;
        free->held = held;
        free->volume = volume;
        free->askedAt = SDL_GetTicks64();
        return channel;
    }
    PlayOn(channel, chunk, clip, loop, volume, held);
    return channel;
}

void Poll(int channel) {
    if (!isOpen || channel < 0 || channel >= static_cast<int>(channels.size())) return;
    Channel& c = channels[channel];
    if (!c.used || !c.waiting) return;
    bool pending = false;
    Mix_Chunk* chunk = ChunkOf(c.clip, &pending);
    if (pending) return;
    c.waiting = false;
    if (!chunk) return;
    // A sound that would have ended already stays unheard: late is worse
    // than silent for a one-off. A loop starts from its beginning.
    double late = double(SDL_GetTicks64() - c.askedAt) / 1000.0;
    if (!c.loop && late >= AudioClips::Length(c.clip)) return;
    PlayOn(channel, chunk, c.clip, c.loop, c.volume, c.held);
}

void Stop(int channel) {
    if (!isOpen || channel < 0 || channel >= static_cast<int>(channels.size())) return;
    if (!channels[channel].waiting) Mix_HaltChannel(channel);
    channels[channel] = Channel{};
}

void Hold(int channel, bool held) {
    if (!isOpen || channel < 0 || channel >= static_cast<int>(channels.size())) return;
    if (channels[channel].waiting) channels[channel].held = held;
    else if (held) Mix_Pause(channel);
    else Mix_Resume(channel);
}

void SetVolume(int channel, int volume) {
    if (!isOpen || channel < 0 || channel >= static_cast<int>(channels.size())) return;
    if (channels[channel].waiting) channels[channel].volume = volume;
    else Mix_Volume(channel, volume);
}

bool Waiting(int channel) {
    return isOpen && channel >= 0 && channel < static_cast<int>(channels.size()) && channels[channel].waiting;
}

void PrepareChunk(const std::string& clip) {
    if (isOpen) ChunkOf(clip);
}

// The clips of `clips` that are known, not made and not being made, once each.
std::vector<std::string> ToRender(const std::vector<std::string>& clips) {
    std::vector<std::string> todo;
    for (const auto& c : clips)
        if (!chunks.count(c) && !FindPending(c).batch && AudioClips::Has(c) &&
            std::find(todo.begin(), todo.end(), c) == todo.end())
            todo.push_back(c);
    return todo;
}

void PrepareChunksInBackground(const std::vector<std::string>& clips) {
    if (!isOpen) return;
    std::vector<std::string> todo = ToRender(clips);
    if (todo.empty()) return;
    // Short clips first: the effects a player may hear in the first second
    // are ready long before a track of music is.
    std::stable_sort(todo.begin(), todo.end(), [](const std::string& a, const std::string& b) {
        return AudioClips::Length(a) < AudioClips::Length(b);
    });
    auto batch = std::make_unique<Batch>();
    batch->names = todo;
    batch->samples.resize(todo.size());
    batch->done = std::make_unique<std::atomic<bool>[]>(todo.size());
    batch->taken.assign(todo.size(), false);
    Batch* b = batch.get();
    auto work = [b] {
        for (size_t i; (i = b->next++) < b->names.size();) {
            b->samples[i] = AudioClips::RenderNow(b->names[i]);
            b->done[i].store(true, std::memory_order_release);
        }
    };
    // Two workers: the effects and the track are ready within a few tenths
    // of a second, and the other cores stay free for the first frame's
    // pictures.
    size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency() / 2, 1, std::min<size_t>(2, todo.size()));
    for (size_t w = 0; w < workers; ++w) batch->workers.push_back(std::async(std::launch::async, work));
    Batches().push_back(std::move(batch));
}

void PrepareChunks(const std::vector<std::string>& clips) {
    if (!isOpen) return;
    WaitForBackground();
    std::vector<std::string> todo = ToRender(clips);
    // Rendering is plain arithmetic on each clip's own data: one worker per
    // core takes clips in turn. The mixer gets them on this thread.
    std::vector<std::vector<float>> rendered(todo.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next++) < todo.size();) rendered[i] = AudioClips::RenderNow(todo[i]);
    };
    const size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, todo.size() ? todo.size() : 1);
    std::vector<std::thread> threads;
    for (size_t w = 1; w < workers; ++w) threads.emplace_back(work);
    work();
    for (auto& t : threads) t.join();
    for (size_t i = 0; i < todo.size(); ++i) MakeChunk(todo[i], rendered[i]);
}

void ForgetChunk(const std::string& clip) {
    if (FindPending(clip).batch) WaitForBackground();
    auto it = chunks.find(clip);
    if (it == chunks.end() || InUse(clip)) return;
    if (it->second) Mix_FreeChunk(it->second);
    chunks.erase(it);
    pcm.erase(clip);
}

void ForgetUnusedChunks() {
    std::vector<std::string> names;
    for (auto& [name, chunk] : chunks) names.push_back(name);
    for (auto& name : names) ForgetChunk(name);
}

size_t ChunkBytes() {
    size_t n = 0;
    for (auto& [name, chunk] : chunks)
        if (chunk) n += chunk->alen;
    return n;
}

void ReportOnce(const std::string& key, const std::string& line) {
    if (Reported().insert(key).second) platform::LogWarning(line);
}

}  // namespace audio_channels

}  // namespace engine
