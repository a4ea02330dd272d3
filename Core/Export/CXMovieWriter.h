#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zelkcore {

class CXVideoFrame;

// Encodes frames into a movie file: H.264 or HEVC video in an MPEG-4, QuickTime or M4V container,
// its index before the media data. Frames (32-bit blue-green-red-alpha, any size) are scaled to the
// encoded size and converted on a worker thread that takes them from a short queue, so rendering
// the next frame overlaps encoding the last. One writer writes one movie.
class CXMovieWriter {
public:
    enum class ECodec { kH264, kHEVC };

    struct Settings {
        std::string m_path;
        // FFmpeg's muxer name: "mp4", "mov" or "ipod".
        std::string m_container = "mp4";
        ECodec m_codec = ECodec::kH264;
        unsigned m_width = 0;
        unsigned m_height = 0;
        // The frame rate as a fraction: 24000 / 1001 for 23.976.
        int m_frameRateNumerator = 25;
        int m_frameRateDenominator = 1;
        int64_t m_bitRate = 0;
    };

    static constexpr unsigned kH264MaxWidth = 4096;
    static constexpr unsigned kH264MaxHeight = 2304;

    explicit CXMovieWriter(size_t queueDepth = 4);
    ~CXMovieWriter();
    CXMovieWriter(const CXMovieWriter&) = delete;
    CXMovieWriter& operator=(const CXMovieWriter&) = delete;

    static bool isCodecAvailable(ECodec codec);
    // The muxer of a file extension, compared without regard to case: "mp4" MPEG-4, "m4v" the M4V
    // muxer, anything else QuickTime.
    static std::string containerForExtension(const std::string& extension);
    // The frame rate as a fraction; the NTSC rates (23.976, 29.97, 59.94) as n × 1000 / 1001.
    // False for a rate that is not a finite number above 0.
    static bool frameRateFraction(double fps, int& numerator, int& denominator);
    // The encodable size of a requested one: even sides of at least 2, and for H.264 both sides
    // scaled by one factor to fit 4096 × 2304. False for a side of 0.
    static bool encodedSize(ECodec codec, unsigned& width, unsigned& height);

    // Opens the encoder and the file and writes the header; false, with `getError`, when any of
    // them fails (the file may then exist, empty or partial: the caller owns it).
    bool open(const Settings& settings);
    // Queues one frame, waiting while the queue is full; false once encoding has failed.
    bool appendFrame(std::shared_ptr<const CXVideoFrame> frame);
    // Encodes what is queued, flushes the encoder and writes the index; true when every step did.
    bool finish();
    // Stops without finishing; the file is left incomplete for the caller to remove.
    void cancel();

    const std::string& getError() const;
    int64_t getFramesWritten() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace zelkcore
