// The clip bank: definitions by name. Rendered sound lives with the device
// (AudioDevice.cpp), which asks for it here.
#include "engine/audio/Audio.h"
#include "engine/audio/AudioChannels.h"
#include "engine/base.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {

namespace {

struct Definition {
    double seconds = 0;
    bool loops = false;
    AudioClips::Render render;
};

std::map<std::string, Definition>& Bank() {
    static std::map<std::string, Definition> bank;
    return bank;
}

}  // namespace

void AudioClips::Define(const std::string& name, double seconds, bool loops, Render render) {
    // Must precede the assignment: it waits for a worker still rendering this clip, which is
    // running the old definition.
    audio_channels::ForgetChunk(name);  // a redefined clip renders afresh
    Bank()[name] = Definition{seconds, loops, std::move(render)};
}

bool AudioClips::Has(const std::string& name) { return Bank().count(name) > 0; }

double AudioClips::Length(const std::string& name) {
    auto it = Bank().find(name);
    return it == Bank().end() ? 0 : it->second.seconds;
}

bool AudioClips::Loops(const std::string& name) {
    auto it = Bank().find(name);
    return it != Bank().end() && it->second.loops;
}

std::vector<std::string> AudioClips::Names() {
    std::vector<std::string> names;
    // The map iterates in key order, which is what sorts the result.
    for (auto& [name, definition] : Bank()) names.push_back(name);
    return names;
}

bool AudioClips::Prepare(const std::string& name) {
    if (!Has(name)) return false;
    // True means only that the clip is known: without a device nothing is rendered.
    if (AudioDevice::EnsureOpen()) audio_channels::PrepareChunk(name);
    return true;
}

void AudioClips::Prepare(const std::vector<std::string>& names) {
    // Unknown and repeated names are dropped before rendering, as are clips already made.
    if (AudioDevice::EnsureOpen()) audio_channels::PrepareChunks(names);
}

std::vector<float> AudioClips::RenderNow(const std::string& name) {
    auto it = Bank().find(name);
    // Empty samples become a null chunk, so a known clip without a render function is silent while
    // its source still keeps time.
    if (it == Bank().end() || !it->second.render) return {};
    startup::StartupSpan span("audio synthesis");
    // This runs on worker threads too, so render must not rely on being on the game's thread. A
    // clip of 0.5 s leaves here with 22050 samples, cut or padded with zeros.
    std::vector<float> samples = it->second.render();
    // The length is a promise to the sources' clocks: keep it exact.
    samples.resize(static_cast<size_t>(std::lround(it->second.seconds * kSampleRate)), 0.0f);
    return samples;
}

void AudioClips::PrepareInBackground(const std::vector<std::string>& names) {
    if (AudioDevice::EnsureOpen()) audio_channels::PrepareChunksInBackground(names);
}

void AudioClips::Release(const std::string& name) { audio_channels::ForgetChunk(name); }

// A clip that a worker is still rendering has no chunk yet, so it is not dropped and arrives
// later.
void AudioClips::ReleaseSamples() { audio_channels::ForgetUnusedChunks(); }

size_t AudioClips::SampleBytes() { return audio_channels::ChunkBytes(); }

}  // namespace engine
