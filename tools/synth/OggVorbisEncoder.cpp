/*
 * Turns samples into Ogg bytes in memory through two layers: libvorbis analyses the sound and
 * makes packets, and libogg gathers these into pages, which are appended to the result as they
 * fill. The three header packets go first, then the audio, then whatever the last page still
 * holds.
 */
#include "tools/synth/OggVorbisEncoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>

namespace synth_tool {

namespace {

void Append(std::vector<char>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<char> EncodeVorbis(const std::vector<float>& mono, int rate, float quality, uint32_t serial) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, rate, quality) != 0) {
        vorbis_info_clear(&info);
        throw std::runtime_error("libvorbisenc refused mono at " + std::to_string(rate) + " Hz");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, int(serial));

    std::vector<char> out;
    ogg_packet header, commentPacket, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebooks);
    // Flushing forces the headers out on pages of their own, since Vorbis wants audio to begin on
    // a fresh page.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page)) Append(out, page);

    // Fed in blocks; an empty write marks the end of the stream.
    constexpr size_t kBlock = 4096;
    // 5000 samples go in as 4096, then 904, then the empty write; no samples at all give just the
    // empty write.
    for (size_t at = 0;; at += kBlock) {
        const size_t n = at < mono.size() ? std::min(kBlock, mono.size() - at) : 0;
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, int(n));
            std::copy(mono.begin() + long(at), mono.begin() + long(at + n), buffer[0]);
            vorbis_analysis_wrote(&dsp, int(n));
        }
        // Blocks overlap and vary in size, so one write may yield none or several; each is drained
        // before more samples go in.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) Append(out, page);
            }
        }
        if (n == 0) break;
    }
    while (ogg_stream_flush(&stream, &page)) Append(out, page);

    // Torn down in reverse order of setup: the block and dsp state refer to info, so it must be
    // cleared last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace synth_tool
