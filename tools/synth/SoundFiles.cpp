// hopvault_sounds: the game's sound files, made from the synthesiser's
// recipes (the code that defines each clip, in level/, menu/, enemies/ and
// player/), and checked against them.
//
//   hopvault_sounds --write DIR [--quality Q] [CLIP...]   renders and encodes
//   hopvault_sounds --check DIR                           compares
//
// --write renders every clip (or the ones named) and writes DIR/<clip>.ogg,
// mono Ogg Vorbis at 44.1 kHz. --check decodes every file in DIR and fails
// (exit 1, a line per fault) when a clip has no file, a file belongs to no
// clip, a file's length is not the clip's to the sample, or its sound is
// not what the recipe renders now: the signal-to-noise ratio of the decoded
// file against the fresh render must reach kMinSnrDb. Vorbis is lossy, so
// the files are not compared bit for bit; a recipe changed without writing
// its file again falls far below the figure.
#include "tools/synth/OggVorbisEncoder.h"

#include "app/Content.h"
#include "app/Runtime.h"
#include "engine/audio.h"
#include "engine/core.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The encoder's VBR quality: about 60 kbit/s for the game's mono clips.
constexpr float kDefaultQuality = 0.3f;
// What a file must keep of its render, in dB of signal over the error.
// The shipped files measure 13 dB and more at the default quality (the
// table --check prints); a clip whose recipe changed measures near 0 dB.
constexpr double kMinSnrDb = 8.0;

std::vector<char> ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Renders the clips on a few threads: the recipes are plain arithmetic on
// their own data.
std::map<std::string, std::vector<float>> RenderAll(const std::vector<std::string>& clips) {
    std::vector<std::vector<float>> rendered(clips.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next++) < clips.size();) rendered[i] = engine::AudioClips::RenderNow(clips[i]);
    };
    std::vector<std::thread> threads;
    const unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    for (unsigned t = 1; t < n; ++t) threads.emplace_back(work);
    work();
    for (auto& t : threads) t.join();
    std::map<std::string, std::vector<float>> out;
    for (size_t i = 0; i < clips.size(); ++i) out[clips[i]] = std::move(rendered[i]);
    return out;
}

double SnrDb(const std::vector<float>& reference, const std::vector<float>& decoded) {
    double signal = 0, error = 0;
    for (size_t i = 0; i < reference.size(); ++i) {
        const double r = reference[i], d = i < decoded.size() ? decoded[i] : 0;
        signal += r * r;
        error += (r - d) * (r - d);
    }
    if (error == 0) return 200;
    if (signal == 0) return -200;
    return 10 * std::log10(signal / error);
}

uint32_t SerialOf(const std::string& clip) {  // fixed per clip, so a file's bytes repeat
    uint32_t h = 2166136261u;
    for (unsigned char c : clip) h = (h ^ c) * 16777619u;
    return h;
}

int Write(const fs::path& dir, float quality, std::vector<std::string> clips) {
    if (clips.empty()) clips = engine::AudioClips::Names();
    fs::create_directories(dir);
    size_t bytes = 0;
    for (auto& [clip, samples] : RenderAll(clips)) {
        if (!engine::AudioClips::Has(clip)) {
            std::fprintf(stderr, "hopvault_sounds: no clip is named \"%s\"\n", clip.c_str());
            return 2;
        }
        std::vector<char> ogg =
            synth_tool::EncodeVorbis(samples, engine::AudioClips::kSampleRate, quality, SerialOf(clip));
        std::ofstream(dir / (clip + ".ogg"), std::ios::binary).write(ogg.data(), std::streamsize(ogg.size()));
        bytes += ogg.size();
    }
    std::printf("wrote %zu clips, %.2f MB, to %s\n", clips.size(), bytes / 1e6, dir.string().c_str());
    return 0;
}

int Check(const fs::path& dir) {
    const std::vector<std::string> clips = engine::AudioClips::Names();
    std::vector<std::string> faults;
    std::set<std::string> files;
    std::error_code ec;
    for (auto& entry : fs::directory_iterator(dir, ec))
        if (entry.path().extension() == ".ogg") files.insert(entry.path().stem().string());
    for (const std::string& f : files)
        if (!engine::AudioClips::Has(f)) faults.push_back(f + ".ogg: no clip of the game has this name");

    std::printf("%-24s %8s %8s %8s\n", "clip", "seconds", "KB", "SNR dB");
    for (auto& [clip, render] : RenderAll(clips)) {
        if (!files.count(clip)) {
            faults.push_back(clip + ": no file " + clip + ".ogg (hopvault_sounds --write)");
            continue;
        }
        const std::vector<char> bytes = ReadFile(dir / (clip + ".ogg"));
        engine::DecodedSound sound;
        std::string error;
        if (!engine::DecodeVorbis(bytes, sound, error)) {
            faults.push_back(clip + ".ogg: " + error);
            continue;
        }
        const double snr = SnrDb(render, sound.samples);
        std::printf("%-24s %8.2f %8.1f %8.1f\n", clip.c_str(), engine::AudioClips::Length(clip), bytes.size() / 1024.0,
                    snr);
        if (sound.rate != engine::AudioClips::kSampleRate)
            faults.push_back(clip + ".ogg: " + std::to_string(sound.rate) + " Hz, not " +
                             std::to_string(engine::AudioClips::kSampleRate));
        else if (sound.samples.size() != render.size())
            faults.push_back(clip + ".ogg: " + std::to_string(sound.samples.size()) + " samples, the clip has " +
                             std::to_string(render.size()));
        else if (snr < kMinSnrDb)
            faults.push_back(clip + ".ogg: " + std::to_string(snr) + " dB from its recipe's sound (at least " +
                             std::to_string(kMinSnrDb) + "): render it again with hopvault_sounds --write");
    }
    for (const std::string& f : faults) std::fprintf(stderr, "hopvault_sounds: %s\n", f.c_str());
    return faults.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode, dir, content;
    float quality = kDefaultQuality;
    std::vector<std::string> only;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--write" || a == "--check") && i + 1 < argc) {
            mode = a;
            dir = argv[++i];
        } else if (a == "--quality" && i + 1 < argc) {
            quality = std::strtof(argv[++i], nullptr);
        } else if (a == "--content" && i + 1 < argc) {
            content = argv[++i];
        } else if (!a.empty() && a[0] != '-') {
            only.push_back(a);
        } else {
            mode.clear();
            break;
        }
    }
    if (mode.empty()) {
        std::fprintf(stderr, "usage: hopvault_sounds --write DIR [--quality Q] [CLIP...] | --check DIR\n");
        return 2;
    }
    // A game with every part registered defines every clip of the game.
    auto game = app::CreateGame(app::FindContentDir(content));
    return mode == "--write" ? Write(dir, quality, only) : Check(dir);
}
