/*
 * Turns BGRA frames into an H.264 or HEVC movie file with the FFmpeg libraries, encoding on a
 * thread of its own. `open` builds the muxer and encoder, writes the header and starts the worker;
 * `appendFrame` fills a bounded queue that the worker empties by converting, encoding and writing.
 * `finish` lets the queue run dry, flushes the encoder and completes the file, while `cancel`
 * drops what is waiting. The first failure is kept, stops further encoding and makes later calls
 * answer false.
 */
#include "Core/Export/CXMovieWriter.h"

#include "Core/Foundation/Graphics/CXVideoFrame.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace zelkcore {

namespace {

std::string describe(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

const char* encoderName(CXMovieWriter::ECodec codec) {
    return codec == CXMovieWriter::ECodec::kHEVC ? "libx265" : "libx264";
}

void quietLibraries() {
    // The encoders report every option and statistic at the info level.
    static std::once_flag once;
    // The log level is one setting for the whole process, so it is set once and not per writer.
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

} // namespace

// From the start of the worker until its join, the encoder, scaler, picture and packet are the
// worker's to use; the calling thread touches them before and after. The queue and the flags pass
// between the two under `m_mutex`, with `m_changed` signalling both directions.
struct CXMovieWriter::Impl {
    size_t m_queueDepth;
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_encoder = nullptr;
    AVStream* m_stream = nullptr;
    AVFrame* m_picture = nullptr;
    AVPacket* m_packet = nullptr;
    SwsContext* m_scaler = nullptr;
    int64_t m_nextPts = 0;
    int64_t m_framesWritten = 0;
    bool m_headerWritten = false;

    std::thread m_worker;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<const CXVideoFrame>> m_queue;
    bool m_closing = false;
    bool m_stop = false;
    bool m_failed = false;
    std::string m_error;

    // A depth of 0 would leave `appendFrame` waiting for room that can never appear, so it is
    // raised to 1.
    explicit Impl(size_t queueDepth) : m_queueDepth(std::max<size_t>(1, queueDepth)) {}

    ~Impl() {
        // The join comes first, because the worker may still be encoding with the objects that
        // `release` frees.
        stopWorker(true);
        release();
    }

    // Later failures are mostly consequences of the first, so only that one sets the text. A code
    // of 0 means the library gave no reason to append. The notification frees an `appendFrame`
    // that waits on a full queue.
    void fail(const std::string& what, int code) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_failed) {
            m_failed = true;
            m_error = what;
            if (code < 0) {
                m_error += ": ";
                m_error += describe(code);
            }
        }
        m_changed.notify_all();
    }

    bool failed() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_failed;
    }

    // Works on a half-built writer and may run twice: the free functions accept null and the
    // pointers are reset. The file is closed separately because freeing the format context does
    // not close it.
    void release() {
        sws_freeContext(m_scaler);
        m_scaler = nullptr;
        av_packet_free(&m_packet);
        av_frame_free(&m_picture);
        avcodec_free_context(&m_encoder);
        if (m_format) {
            if (m_format->pb)
                avio_closep(&m_format->pb);
            avformat_free_context(m_format);
            m_format = nullptr;
        }
    }

    // Without `abandon` the worker encodes everything queued before it leaves; with it, the worker
    // leaves after the frame in hand. The flags change under the mutex so that the worker cannot
    // miss them between testing its condition and going to sleep.
    void stopWorker(bool abandon) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_closing = true;
            m_stop = m_stop || abandon;
        }
        m_changed.notify_all();
        if (m_worker.joinable())
            m_worker.join();
    }

    // Moves every packet the encoder has ready into the file.
    bool drainPackets() {
        // One frame in may yield no packet or several, since the encoder holds frames back. EAGAIN
        // means it wants more input, and EOF follows the last packet after a flush.
        for (;;) {
            const int received = avcodec_receive_packet(m_encoder, m_packet);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return true;
            if (received < 0) {
                fail("the encoder failed", received);
                return false;
            }
            // The muxer may have replaced the stream's time base when the header was written. At
            // 30000/1001 frames a second, frame 5 has time 5 in units of 1001/30000; in a stream
            // counting 1/30000 it becomes 5005.
            av_packet_rescale_ts(m_packet, m_encoder->time_base, m_stream->time_base);
            m_packet->stream_index = m_stream->index;
            const int written = av_interleaved_write_frame(m_format, m_packet);
            av_packet_unref(m_packet);
            if (written < 0) {
                fail("the movie file cannot be written", written);
                return false;
            }
        }
    }

    bool encode(const CXVideoFrame& frame) {
        // The scaler is reused while the frame size stays the same and rebuilt when it changes, so
        // frames of any size are fitted to the movie's size.
        m_scaler = sws_getCachedContext(m_scaler, int(frame.getWidth()), int(frame.getHeight()), AV_PIX_FMT_BGRA,
                                        m_encoder->width, m_encoder->height, AV_PIX_FMT_YUV420P, SWS_BICUBIC,
                                        nullptr, nullptr, nullptr);
        if (!m_scaler) {
            fail("the frames cannot be converted", 0);
            return false;
        }
        // The encoder may still hold the previous picture's buffer. This call then supplies a new
        // one, where writing into the old one would alter a frame not yet encoded.
        const int writable = av_frame_make_writable(m_picture);
        if (writable < 0) {
            fail("no picture buffer", writable);
            return false;
        }
        const uint8_t* source[1] = {frame.getData()};
        const int stride[1] = {int(frame.getBytesPerRow())};
        sws_scale(m_scaler, source, stride, 0, int(frame.getHeight()), m_picture->data, m_picture->linesize);
        // One unit is one frame's duration, so at 24 frames a second frame 48 is shown at 2
        // seconds.
        m_picture->pts = m_nextPts++;
        const int sent = avcodec_send_frame(m_encoder, m_picture);
        if (sent < 0) {
            fail("the encoder refused a frame", sent);
            return false;
        }
        ++m_framesWritten;
        return drainPackets();
    }

    void run() {
        for (;;) {
            std::shared_ptr<const CXVideoFrame> frame;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [&] { return m_stop || m_closing || !m_queue.empty(); });
                // A stop wins over waiting frames, while closing alone takes effect only once the
                // queue is empty.
                if (m_stop || (m_queue.empty() && m_closing))
                    return;
                frame = std::move(m_queue.front());
                m_queue.pop_front();
            }
            // Room is announced before the encoding starts, so the caller can queue the next frame
            // while this one is in work.
            m_changed.notify_all();
            if (!failed() && !encode(*frame)) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_queue.clear();
            }
        }
    }
};

CXMovieWriter::CXMovieWriter(size_t queueDepth) : m_impl(std::make_unique<Impl>(queueDepth)) {}

CXMovieWriter::~CXMovieWriter() = default;

bool CXMovieWriter::isCodecAvailable(ECodec codec) { return avcodec_find_encoder_by_name(encoderName(codec)); }

// The results are FFmpeg muxer names; "ipod" is its muxer for M4V files. The extension comes
// without a dot in any case, and an unknown or empty one gives "mov".
std::string CXMovieWriter::containerForExtension(const std::string& extension) {
    std::string lower = extension;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (lower == "mp4")
        return "mp4";
    if (lower == "m4v")
        return "ipod";
    return "mov";
}

bool CXMovieWriter::frameRateFraction(double fps, int& numerator, int& denominator) {
    if (!std::isfinite(fps) || fps <= 0 || fps > 1000)
        return false;
    // Recognises rates of the form n * 1000 / 1001 given as rounded decimals. For 29.97 the
    // product rounds to 30, and 30000/1001 lies within 0.0005, so the result is exactly that
    // fraction. For 25 the candidate 24.975 is too far off, and the general conversion below gives
    // 25/1.
    const double ntsc = std::round(fps * 1.001);
    if (std::fabs(fps - ntsc * 1000 / 1001) < 0.0005 && std::fabs(fps - ntsc) > 0.0005) {
        numerator = int(ntsc) * 1000;
        denominator = 1001;
        return true;
    }
    const AVRational fraction = av_d2q(fps, 100000);
    // A rate so small that its fraction rounds to zero is refused.
    if (fraction.num <= 0 || fraction.den <= 0)
        return false;
    numerator = fraction.num;
    denominator = fraction.den;
    return true;
}

bool CXMovieWriter::encodedSize(ECodec codec, unsigned& width, unsigned& height) {
    if (width == 0 || height == 0)
        return false;
    double w = width, h = height;
    if (codec == ECodec::kH264 && (w > kH264MaxWidth || h > kH264MaxHeight)) {
        // The smaller of the two ratios shrinks both sides, which keeps the proportions. The tiny
        // addition stops a product just below a whole number from losing a pixel to rounding.
        const double factor = std::min(kH264MaxWidth / w, kH264MaxHeight / h);
        w = std::floor(w * factor + 1e-9);
        h = std::floor(h * factor + 1e-9);
    }
    // The 4:2:0 picture format halves both sides for colour, so they must be even: 1281 x 721
    // becomes 1280 x 720. A side that would drop to 0 becomes 2.
    width = std::max(2u, unsigned(w) & ~1u);
    height = std::max(2u, unsigned(h) & ~1u);
    return true;
}

bool CXMovieWriter::open(const Settings& settings) {
    quietLibraries();
    Impl& impl = *m_impl;
    if (impl.m_format || impl.m_failed) {
        impl.m_error = "the writer is already in use";
        return false;
    }
    // Every refusal below frees what was built up to that point.
    const auto refuse = [&](const std::string& what, int code) {
        impl.fail(what, code);
        impl.release();
        return false;
    };
    if (settings.m_width < 2 || settings.m_height < 2 || settings.m_width % 2 || settings.m_height % 2 ||
        settings.m_frameRateNumerator <= 0 || settings.m_frameRateDenominator <= 0)
        return refuse("the movie's size or frame rate cannot be encoded", 0);
    const AVCodec* codec = avcodec_find_encoder_by_name(encoderName(settings.m_codec));
    if (!codec) {
        std::string what = "no encoder ";
        what += encoderName(settings.m_codec);
        return refuse(what, 0);
    }
    int code = avformat_alloc_output_context2(&impl.m_format, nullptr, settings.m_container.c_str(),
                                              settings.m_path.c_str());
    if (code < 0 || !impl.m_format) {
        std::string what = "no muxer ";
        what += settings.m_container;
        return refuse(what, code);
    }
    impl.m_stream = avformat_new_stream(impl.m_format, nullptr);
    impl.m_encoder = avcodec_alloc_context3(codec);
    impl.m_picture = av_frame_alloc();
    impl.m_packet = av_packet_alloc();
    if (!impl.m_stream || !impl.m_encoder || !impl.m_picture || !impl.m_packet)
        return refuse("out of memory", AVERROR(ENOMEM));
    AVCodecContext* encoder = impl.m_encoder;
    encoder->width = int(settings.m_width);
    encoder->height = int(settings.m_height);
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    // The time base is the inverse of the rate, so that a frame's number serves as its time.
    encoder->time_base = AVRational{settings.m_frameRateDenominator, settings.m_frameRateNumerator};
    encoder->framerate = AVRational{settings.m_frameRateNumerator, settings.m_frameRateDenominator};
    if (settings.m_bitRate > 0)
        encoder->bit_rate = settings.m_bitRate;
    // Such containers keep the codec's parameter sets in the file header. The encoder must know
    // this before it is opened.
    if (impl.m_format->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    // x265 prints messages of its own that the FFmpeg log level does not reach.
    if (settings.m_codec == ECodec::kHEVC)
        av_dict_set(&options, "x265-params", "log-level=error", 0);
    code = avcodec_open2(encoder, codec, &options);
    av_dict_free(&options);
    if (code < 0)
        return refuse("the encoder cannot be opened", code);
    code = avcodec_parameters_from_context(impl.m_stream->codecpar, encoder);
    if (code < 0)
        return refuse("the encoder's parameters cannot be taken", code);
    // Without this tag the muxer would mark the stream "hev1", which some players refuse. It must
    // be set before the header is written.
    if (settings.m_codec == ECodec::kHEVC)
        impl.m_stream->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');
    impl.m_stream->time_base = encoder->time_base;
    impl.m_stream->avg_frame_rate = encoder->framerate;
    impl.m_picture->format = encoder->pix_fmt;
    impl.m_picture->width = encoder->width;
    impl.m_picture->height = encoder->height;
    code = av_frame_get_buffer(impl.m_picture, 0);
    if (code < 0)
        return refuse("no picture buffer", code);
    code = avio_open(&impl.m_format->pb, settings.m_path.c_str(), AVIO_FLAG_WRITE);
    if (code < 0)
        return refuse("the movie file cannot be opened", code);
    AVDictionary* muxing = nullptr;
    // Has the trailer step move the index to the front of the file, so playback can begin before
    // the whole file has arrived; `finish` takes longer for it.
    av_dict_set(&muxing, "movflags", "+faststart", 0);
    code = avformat_write_header(impl.m_format, &muxing);
    av_dict_free(&muxing);
    if (code < 0)
        return refuse("the movie's header cannot be written", code);
    impl.m_headerWritten = true;
    impl.m_worker = std::thread([&impl] { impl.run(); });
    return true;
}

bool CXMovieWriter::appendFrame(std::shared_ptr<const CXVideoFrame> frame) {
    Impl& impl = *m_impl;
    std::unique_lock<std::mutex> lock(impl.m_mutex);
    if (!frame || !impl.m_worker.joinable() || impl.m_closing) {
        if (!impl.m_failed)
            impl.m_error = frame ? "the writer is not open" : "no frame";
        return false;
    }
    // Blocks while the queue is full, which holds a fast producer to the encoder's pace and bounds
    // the memory held in frames.
    impl.m_changed.wait(lock, [&] { return impl.m_failed || impl.m_queue.size() < impl.m_queueDepth; });
    if (impl.m_failed)
        return false;
    impl.m_queue.push_back(std::move(frame));
    lock.unlock();
    impl.m_changed.notify_all();
    return true;
}

bool CXMovieWriter::finish() {
    Impl& impl = *m_impl;
    if (!impl.m_headerWritten) {
        if (impl.m_error.empty())
            impl.m_error = "the writer is not open";
        return false;
    }
    impl.stopWorker(false);
    if (!impl.failed()) {
        // A null frame tells the encoder that no more follow, and the drain then collects the
        // packets it had held back.
        const int sent = avcodec_send_frame(impl.m_encoder, nullptr);
        if (sent < 0)
            impl.fail("the encoder cannot be flushed", sent);
        else
            impl.drainPackets();
    }
    if (!impl.failed()) {
        const int trailer = av_write_trailer(impl.m_format);
        if (trailer < 0)
            impl.fail("the movie's index cannot be written", trailer);
    }
    // The file is closed after a failure too. Buffered data may reach the disk only now, so a late
    // write error is caught here, which `release` would not report.
    if (impl.m_format && impl.m_format->pb) {
        const int closed = avio_closep(&impl.m_format->pb);
        if (closed < 0)
            impl.fail("the movie file cannot be closed", closed);
    }
    impl.m_headerWritten = false;
    const bool ok = !impl.failed();
    impl.release();
    return ok;
}

// No flush and no trailer: a movie cancelled midway stays on disk without its index.
void CXMovieWriter::cancel() {
    Impl& impl = *m_impl;
    impl.stopWorker(true);
    impl.m_headerWritten = false;
    impl.release();
}

const std::string& CXMovieWriter::getError() const { return m_impl->m_error; }

int64_t CXMovieWriter::getFramesWritten() const { return m_impl->m_framesWritten; }

} // namespace zelkcore
