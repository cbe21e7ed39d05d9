// Mono float samples into an Ogg Vorbis file (libvorbisenc), for the
// shipped sound files. The same samples, quality and serial give the same
// bytes with the same library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace synth_tool {

// `quality` is libvorbis's VBR quality, -0.1 to 1.
std::vector<char> EncodeVorbis(const std::vector<float>& mono, int rate, float quality, uint32_t serial);

}  // namespace synth_tool
