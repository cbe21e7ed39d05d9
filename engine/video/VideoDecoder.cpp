/*
 * Plays through the Theora stream of an Ogg file kept whole in memory. Open reads the file three
 * ways: ReadHeaders finds the stream and fills the codec's setup, CountFrames scans the pages for
 * the last frame, and Rewind starts a new reader for decoding. AdvanceTo then pulls packets
 * through NextPacket and decodes them up to the wanted time, while frame() fetches the picture
 * only when asked. Decoding only goes forward; going back to an earlier time takes another Open.
 * State owns all the codec objects, and each Open replaces it.
 */
#include "engine/video/VideoDecoder.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace engine {

namespace {

// Walks the pages of an Ogg file held in memory.
class PageReader {
public:
    // Keeps a reference, so the vector must outlive the reader and stay unchanged while it reads.
    explicit PageReader(const std::vector<char>& bytes) : bytes_(bytes) { ogg_sync_init(&sync_); }
    ~PageReader() { ogg_sync_clear(&sync_); }
    // The sync state owns a buffer that the destructor frees; a copy would free it a second time.
    PageReader(const PageReader&) = delete;
    PageReader& operator=(const PageReader&) = delete;

    // The next whole page; false at the end of the data.
    bool Next(ogg_page& page) {
        for (;;) {
            const int got = ogg_sync_pageout(&sync_, &page);
            if (got == 1) return true;
            // got < 0: bytes skipped to find the next page (damage); go on reading.
            if (at_ >= bytes_.size()) return false;
            // Data is handed over in pieces of at most 64 KiB, so libogg's buffer need not hold a
            // second copy of the whole file.
            const size_t n = std::min<size_t>(kChunk, bytes_.size() - at_);
            char* buffer = ogg_sync_buffer(&sync_, static_cast<long>(n));
            if (!buffer) return false;
            std::memcpy(buffer, bytes_.data() + at_, n);
            ogg_sync_wrote(&sync_, static_cast<long>(n));
            at_ += n;
        }
    }

private:
    static constexpr size_t kChunk = 64 * 1024;
    const std::vector<char>& bytes_;
    size_t at_ = 0;
    ogg_sync_state sync_;
};

}  // namespace

struct VideoDecoder::State {
    std::vector<char> bytes;
    th_info info;
    th_comment comment;
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    int serial = 0;
    int64_t frames = 0;
    // Decoding.
    std::unique_ptr<PageReader> pages;
    ogg_stream_state stream;
    // True once `stream` has been initialised; before that it must not be cleared.
    bool streamReady = false;
    int headersToSkip = 0;
    bool ended = false;
    int64_t index = -1;
    // frameStale means a packet was decoded after `frame` was last filled, so its plane pointers
    // must be fetched again.
    bool haveFrame = false, frameStale = false;
    VideoFrame frame;

    State() {
        th_info_init(&info);
        th_comment_init(&comment);
    }
    // Open can stop at any step, so whatever may not exist yet is tested before it is freed.
    ~State() {
        if (decoder) th_decode_free(decoder);
        if (setup) th_setup_free(setup);
        if (streamReady) ogg_stream_clear(&stream);
        th_comment_clear(&comment);
        th_info_clear(&info);
    }

    // Reads the headers of the first Theora stream; its serial number kept.
    bool ReadHeaders(std::string& error) {
        PageReader reader(bytes);
        ogg_page page;
        ogg_stream_state candidate;
        bool have = false;
        int headers = 0;
        while (reader.Next(page)) {
            if (!have) {
                // A stream can only be picked up at its first page, where its header packets
                // begin.
                if (!ogg_page_bos(&page)) continue;
                ogg_stream_init(&candidate, ogg_page_serialno(&page));
                have = true;
            }
            if (ogg_page_serialno(&page) != candidate.serialno) continue;
            ogg_stream_pagein(&candidate, &page);
            ogg_packet packet;
            while (ogg_stream_packetout(&candidate, &packet) == 1) {
                const int r = th_decode_headerin(&info, &comment, &setup, &packet);
                if (r > 0) {
                    ++headers;
                    continue;
                }
                // Zero means the first packet of picture data, which shows that the three headers
                // are complete. A stream that ends before such a packet is therefore not accepted.
                if (r == 0 && headers >= 3) {
                    serial = static_cast<int>(candidate.serialno);  // 32 bits in the stream; libogg keeps a long
                    ogg_stream_clear(&candidate);
                    return true;
                }
                // Not Theora (another stream first) or broken: try the next stream.
                ogg_stream_clear(&candidate);
                have = false;
                headers = 0;
                // Headers read from the rejected stream must not mix with those of the next one,
                // so info, comment and setup all start afresh.
                th_info_clear(&info);
                th_comment_clear(&comment);
                if (setup) th_setup_free(setup);
                setup = nullptr;
                th_info_init(&info);
                th_comment_init(&comment);
                break;
            }
        }
        if (have) ogg_stream_clear(&candidate);
        error = "no playable Theora video in the file";
        return false;
    }

    // The number of frames: one past the frame of the last granule position.
    bool CountFrames(std::string& error) {
        PageReader reader(bytes);
        ogg_page page;
        ogg_int64_t last = -1;
        while (reader.Next(page))
            if (ogg_page_serialno(&page) == serial && ogg_page_granulepos(&page) >= 0)
                last = std::max<ogg_int64_t>(last, ogg_page_granulepos(&page));
        // Needs the decoder, because converting a granule position to a frame number depends on
        // the stream's setup. Frames count from 0: a last frame of 99 gives 100 frames.
        frames = last >= 0 ? th_granule_frame(decoder, last) + 1 : 0;
        if (frames <= 0) {
            error = "the video holds no frame";
            return false;
        }
        return true;
    }

    void Rewind() {
        if (streamReady) ogg_stream_clear(&stream);
        ogg_stream_init(&stream, serial);
        streamReady = true;
        pages = std::make_unique<PageReader>(bytes);
        // The decoder was already set up from the three header packets, so NextPacket drops them
        // on this second pass.
        headersToSkip = 3;
        ended = false;
        index = -1;
    }

    // The next video packet; false at the end of the stream.
    bool NextPacket(ogg_packet& packet) {
        for (;;) {
            if (ogg_stream_packetout(&stream, &packet) == 1) {
                if (headersToSkip > 0) {
                    --headersToSkip;
                    continue;
                }
                return true;
            }
            ogg_page page;
            // Pages of other streams in the file, such as sound, are passed over.
            do {
                if (!pages->Next(page)) return false;
            } while (ogg_page_serialno(&page) != serial);
            ogg_stream_pagein(&stream, &page);
        }
    }
};

// A State exists from the start, so the size, rate and length can be asked for before Open and
// give 0.
VideoDecoder::VideoDecoder() : s_(std::make_unique<State>()) {}
// Defined here because unique_ptr needs the complete State to destroy it, and the header only
// declares it.
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::Open(const std::string& path, std::string& error) {
    // Drops the previous video even if this Open fails, and with it every VideoFrame pointer
    // handed out before.
    s_ = std::make_unique<State>();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    s_->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!s_->ReadHeaders(error)) return false;
    const th_info& i = s_->info;
    // frame() halves the picture's offset for the U and V planes, which only fits 4:2:0.
    if (i.pixel_fmt != TH_PF_420) {
        error = "the video is not in 4:2:0 colour";
        return false;
    }
    // The picture must lie inside the coded frame, since frame() moves the plane pointers by pic_x
    // and pic_y.
    if (i.pic_width == 0 || i.pic_height == 0 || i.fps_numerator == 0 || i.fps_denominator == 0 ||
        i.pic_x + i.pic_width > i.frame_width || i.pic_y + i.pic_height > i.frame_height) {
        error = "the video's headers describe no usable picture";
        return false;
    }
    s_->decoder = th_decode_alloc(&s_->info, s_->setup);
    if (!s_->decoder) {
        error = "the video's headers cannot be decoded";
        return false;
    }
    if (!s_->CountFrames(error)) return false;
    s_->Rewind();
    return true;
}

int VideoDecoder::width() const { return static_cast<int>(s_->info.pic_width); }
int VideoDecoder::height() const { return static_cast<int>(s_->info.pic_height); }
double VideoDecoder::framesPerSecond() const {
    return s_->info.fps_denominator ? double(s_->info.fps_numerator) / s_->info.fps_denominator : 0;
}
double VideoDecoder::length() const {
    const double fps = framesPerSecond();
    return fps > 0 ? static_cast<double>(s_->frames) / fps : 0;
}
int64_t VideoDecoder::frameCount() const { return s_->frames; }
int64_t VideoDecoder::frameIndex() const { return s_->index; }

bool VideoDecoder::AdvanceTo(double seconds, std::string& error) {
    State& s = *s_;
    if (!s.decoder) {
        error = "no video is open";
        return false;
    }
    // With 100 frames at 25 per second, 1.5 s gives floor(37.5) = frame 37, and 10 s is held at
    // frame 99. Negative times count as 0.
    const int64_t wanted =
        std::min<int64_t>(s.frames - 1, static_cast<int64_t>(std::floor(std::max(0.0, seconds) * framesPerSecond())));
    // Frames in between are decoded too, as Theora builds pictures from earlier ones. A time at or
    // before the current frame leaves the loop unentered, and the call returns true with the
    // picture unchanged.
    while (s.index < wanted && !s.ended) {
        ogg_packet packet;
        if (!s.NextPacket(packet)) {
            s.ended = true;
            break;
        }
        ogg_int64_t granule = -1;
        const int r = th_decode_packetin(s.decoder, &packet, &granule);
        if (r < 0) {
            error = "the video is damaged after frame " + std::to_string(s.index);
            // Reported once: with `ended` set, later calls decode nothing more and return true, so
            // the caller has to act on this false.
            s.ended = true;
            return false;
        }
        s.index = granule >= 0 ? th_granule_frame(s.decoder, granule) : s.index + 1;
        s.haveFrame = true;
        s.frameStale = true;
    }
    return true;
}

const VideoFrame* VideoDecoder::frame() {
    State& s = *s_;
    if (!s.haveFrame) return nullptr;
    // The planes belong to the decoder, so the pointers hold only until the next packet is
    // decoded. If fetching fails, the flag stays set and the next call tries again.
    if (s.frameStale) {
        th_ycbcr_buffer planes;
        if (th_decode_ycbcr_out(s.decoder, planes) != 0) return nullptr;
        const th_info& i = s.info;
        VideoFrame& f = s.frame;
        f.width = static_cast<int>(i.pic_width);
        f.height = static_cast<int>(i.pic_height);
        // Skips to the visible part: for pic_x 8, pic_y 4 and a stride of 640, Y starts at 4 * 640
        // + 8 = 2568. With a stride of 320, U and V start at 2 * 320 + 4 = 644.
        f.y = planes[0].data + i.pic_y * planes[0].stride + i.pic_x;
        f.u = planes[1].data + (i.pic_y / 2) * planes[1].stride + i.pic_x / 2;
        f.v = planes[2].data + (i.pic_y / 2) * planes[2].stride + i.pic_x / 2;
        f.yPitch = planes[0].stride;
        f.uPitch = planes[1].stride;
        f.vPitch = planes[2].stride;
        s.frameStale = false;
    }
    return &s.frame;
}

}  // namespace engine
