// Sound files as the game ships them: Ogg Vorbis, decoded whole into mono
// float samples (the clip bank's form). Plain data in and out, so the
// decoding runs on any thread.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct DecodedSound {
    std::vector<float> samples;  // mono: several channels are averaged
    int rate = 0;                // samples a second
};

// False, with a sentence in `error`, for bytes that are not a whole Ogg
// Vorbis stream (empty, cut short, damaged headers).
bool DecodeVorbis(const std::vector<char>& bytes, DecodedSound& out, std::string& error);

}  // namespace engine
