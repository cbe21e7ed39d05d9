/*
 * Decodes an Ogg Vorbis stream held in memory into mono floats. DecodeVorbis gives libvorbisfile a
 * Reader over the caller's bytes, the library pulls data through Read, Seek and Tell, and each
 * decoded block is averaged across its channels and appended to the output.
 */
#include "engine/audio/SoundFile.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// libvorbisfile reads through callbacks: these walk a buffer in memory.
struct Reader {
    const std::vector<char>& bytes;
    // Stays within 0..bytes.size(): Seek refuses anything else and Read clamps, so the subtraction
    // in Read cannot wrap.
    size_t at = 0;
};

size_t Read(void* into, size_t size, size_t count, void* source) {
    Reader& r = *static_cast<Reader*>(source);
    const size_t n = std::min(size * count, r.bytes.size() - r.at);
    // An empty file has no buffer at all, and memcpy may not be given a null one.
    if (n == 0) return 0;
    std::memcpy(into, r.bytes.data() + r.at, n);
    r.at += n;
    return size ? n / size : 0;
}

int Seek(void* source, ogg_int64_t offset, int whence) {
    Reader& r = *static_cast<Reader*>(source);
    const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(r.at) : ogg_int64_t(r.bytes.size());
    const ogg_int64_t to = base + offset;
    if (to < 0 || to > ogg_int64_t(r.bytes.size())) return -1;
    r.at = size_t(to);
    return 0;
}

long Tell(void* source) { return long(static_cast<Reader*>(source)->at); }

}  // namespace

bool DecodeVorbis(const std::vector<char>& bytes, DecodedSound& out, std::string& error) {
    out = {};
    Reader reader{bytes};
    OggVorbis_File file;
    // No close callback: the bytes belong to the caller, so ov_clear frees only the decoder's own
    // state.
    const ov_callbacks callbacks{Read, Seek, nullptr, Tell};
    if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0) {
        error = "not an Ogg Vorbis file";
        return false;
    }
    const vorbis_info* info = ov_info(&file, -1);
    const int channels = info ? info->channels : 0;
    if (channels < 1) {
        ov_clear(&file);
        error = "an Ogg Vorbis file without channels";
        return false;
    }
    out.rate = int(info->rate);
    const ogg_int64_t total = ov_pcm_total(&file, -1);
    // The total counts samples per channel, which is also the mono length. It is negative on
    // error, and the vector then simply grows as it fills.
    if (total > 0) out.samples.reserve(size_t(total));
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        const long got = ov_read_float(&file, &pcm, 4096, &section);
        if (got == 0) break;
        // Damage part way fails the whole decode, though `out` keeps the samples decoded before
        // it.
        if (got < 0) {
            ov_clear(&file);
            error = "damaged Ogg Vorbis data";
            return false;
        }
        for (long i = 0; i < got; ++i) {
            float sum = 0;
            for (int c = 0; c < channels; ++c) sum += pcm[c][i];
            out.samples.push_back(sum / float(channels));
        }
    }
    ov_clear(&file);
    return true;
}

}  // namespace engine
