/*
 * Times the movie writer on 250 generated frames against a plain libavcodec loop fed with the same
 * frames, and the insertion of a box into a 100 MB movie against copying that movie. The inputs
 * come from frames() and largeMovie(), which build them once on first use and keep them for later
 * passes, outside the timed parts. Work files go to the temporary folder under names that carry
 * the process id. The four benchmarks report real time, because processor time of the calling
 * thread would leave out other threads and waiting for the disk.
 */
#include "Core/Export/CXMovieWriter.h"
#include "Core/Foundation/Graphics/CXVideoFrame.h"
#include "Platform/Mp4Boxes/BoxReader.h"
#include "Platform/Mp4Boxes/TrackBoxInserter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

using zelkcore::CXMovieWriter;
using zelkcore::CXVideoFrame;

constexpr unsigned kWidth = 640, kHeight = 360;
// Ten seconds at the 25 frames a second that the plain encoder is set to.
constexpr int kFrames = 250;
// Comes to 806,400 bits a second. Dividing last keeps the integer arithmetic exact. The 640 and
// 360 repeat kWidth and kHeight and have to change with them.
constexpr int64_t kBitRate = 2 * 640 * 360 * 25 * 7 / 100;

std::filesystem::path scratch(const char* name) {
    return std::filesystem::temp_directory_path() / (std::string("quillo-moviebench-") + std::to_string(getpid()) + "-" + name);
}

// At four bytes a pixel the frames take about 230 MB, held until the program ends. They are handed
// out as const because both encoders read the same ones.
const std::vector<std::shared_ptr<const CXVideoFrame>>& frames() {
    static const std::vector<std::shared_ptr<const CXVideoFrame>> made = [] {
        std::vector<std::shared_ptr<const CXVideoFrame>> list;
        for (int i = 0; i < kFrames; ++i) {
            auto frame = CXVideoFrame::create(kWidth, kHeight);
            for (unsigned y = 0; y < kHeight; ++y)
                for (unsigned x = 0; x < kWidth; ++x) {
                    uint8_t* p = frame->getRow(y) + 4 * x;
                    // The pattern shifts with the frame number, so no two neighbouring frames are
                    // equal and the encoder has motion to deal with. The casts wrap at 256: x =
                    // 200 in frame 30 gives 290, stored as 34.
                    p[0] = uint8_t(x + 3 * i);
                    p[1] = uint8_t(y + 2 * i);
                    p[2] = uint8_t((x ^ y) + i);
                    p[3] = 255;
                }
            list.push_back(frame);
        }
        return list;
    }();
    return made;
}

// Opening, appending and finishing are all timed, so the result is the time to a finished file, as
// in the plain loop.
void BM_MovieWriter(benchmark::State& state) {
    const auto& list = frames();
    const std::filesystem::path path = scratch("writer.mp4");
    for (auto _ : state) {
        CXMovieWriter writer;
        CXMovieWriter::Settings settings;
        settings.m_path = path.string();
        settings.m_width = kWidth;
        settings.m_height = kHeight;
        settings.m_bitRate = kBitRate;
        if (!writer.open(settings))
            state.SkipWithError(writer.getError().c_str());
        for (const auto& frame : list)
            writer.appendFrame(frame);
        if (!writer.finish())
            state.SkipWithError(writer.getError().c_str());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_MovieWriter)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frames, settings and muxer, one thread, no queue.
void BM_PlainLibavcodec(benchmark::State& state) {
    const auto& list = frames();
    const std::string path = scratch("plain.mp4").string();
    // Keeps the encoder's informational output out of the console and out of the timing.
    av_log_set_level(AV_LOG_ERROR);
    for (auto _ : state) {
        AVFormatContext* format = nullptr;
        avformat_alloc_output_context2(&format, nullptr, "mp4", path.c_str());
        const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
        AVStream* stream = avformat_new_stream(format, nullptr);
        AVCodecContext* encoder = avcodec_alloc_context3(codec);
        encoder->width = kWidth;
        encoder->height = kHeight;
        encoder->pix_fmt = AV_PIX_FMT_YUV420P;
        encoder->time_base = AVRational{1, 25};
        encoder->framerate = AVRational{25, 1};
        encoder->bit_rate = kBitRate;
        // MP4 keeps the codec's headers in its index and not in the stream. The flag has to be set
        // before the encoder opens, and the parameters copied after, so that the stream receives
        // those headers.
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        avcodec_open2(encoder, codec, nullptr);
        avcodec_parameters_from_context(stream->codecpar, encoder);
        stream->time_base = encoder->time_base;
        avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE);
        AVDictionary* options = nullptr;
        // Has the muxer move the index to the front of the file when the trailer is written, a
        // second pass over the data that counts in the time.
        av_dict_set(&options, "movflags", "+faststart", 0);
        if (avformat_write_header(format, &options) < 0)
            state.SkipWithError("the header cannot be written");
        // avformat_write_header takes out the options it used and leaves the others, which still
        // have to be freed.
        av_dict_free(&options);
        AVFrame* picture = av_frame_alloc();
        picture->format = AV_PIX_FMT_YUV420P;
        picture->width = kWidth;
        picture->height = kHeight;
        av_frame_get_buffer(picture, 0);
        AVPacket* packet = av_packet_alloc();
        // The size stays the same; only the pixel format changes, from BGRA to the planar YUV the
        // encoder takes.
        SwsContext* scaler = sws_getContext(kWidth, kHeight, AV_PIX_FMT_BGRA, kWidth, kHeight, AV_PIX_FMT_YUV420P,
                                            SWS_BICUBIC, nullptr, nullptr, nullptr);
        // Writes every packet that is ready. The encoder may hold frames back, so one frame sent
        // can give no packet or several; the loop ends when it asks for more input or, after the
        // flush, reports the end.
        const auto drain = [&] {
            while (avcodec_receive_packet(encoder, packet) == 0) {
                // The muxer may replace the stream's time base when it writes the header. Were it
                // 1/12800, a time of 1 in units of 1/25 would become 512.
                av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
                packet->stream_index = stream->index;
                av_interleaved_write_frame(format, packet);
            }
        };
        int64_t pts = 0;
        for (const auto& frame : list) {
            // The encoder may still hold a reference to the last picture's buffer; this gives the
            // frame a new one in that case, so the conversion does not overwrite pixels in use.
            av_frame_make_writable(picture);
            const uint8_t* source[1] = {frame->getData()};
            const int stride[1] = {int(frame->getBytesPerRow())};
            sws_scale(scaler, source, stride, 0, kHeight, picture->data, picture->linesize);
            // Counted in units of 1/25 second, so the last frame, 249, is shown at 9.96 s.
            picture->pts = pts++;
            avcodec_send_frame(encoder, picture);
            drain();
        }
        // A null frame tells the encoder that the input has ended, and the drain then fetches the
        // packets it held back. Without this the end of the movie would be missing.
        avcodec_send_frame(encoder, nullptr);
        drain();
        av_write_trailer(format);
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&picture);
        avcodec_free_context(&encoder);
        // The file was opened by avio_open, so it is closed here; freeing the format context does
        // not do it. It has to stay open until the trailer is written.
        avio_closep(&format->pb);
        avformat_free_context(format);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_PlainLibavcodec)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr uint8_t kUuid[16] = {0xff, 0xcc, 0x82, 0x63, 0xf8, 0x55, 0x4a, 0x93,
                               0x88, 0x14, 0x58, 0x7a, 0x02, 0x52, 0x1f, 0xdd};

// The size in front counts its own four bytes and the four of the type, so a payload of 4 bytes
// gives a box of 12. As the result is plain bytes, it can serve as the payload of an outer box.
// `type` must have at least four characters.
std::vector<uint8_t> box(const char* type, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> out;
    mp4boxes::appendBigEndian32(out, uint32_t(8 + payload.size()));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// A 100 MB movie with its index first: 4000 chunks of 25 kB listed in the index.
const std::filesystem::path& largeMovie() {
    static const std::filesystem::path path = [] {
        const std::filesystem::path made = scratch("large.mp4");
        constexpr uint32_t kChunks = 4000, kChunkSize = 25000;
        std::vector<uint8_t> ftyp = box("ftyp", {'i', 's', 'o', 'm', 0, 0, 2, 0});
        std::vector<uint8_t> table = {0, 0, 0, 0};
        mp4boxes::appendBigEndian32(table, kChunks);
        const size_t tableBytes = 8 + 8 + 4 * kChunks;
        const size_t moovBytes = 8 + 8 + 8 + 8 + 8 + 8 + tableBytes;
        const size_t mdatStart = ftyp.size() + moovBytes + 8;
        for (uint32_t i = 0; i < kChunks; ++i)
            mp4boxes::appendBigEndian32(table, uint32_t(mdatStart + size_t(i) * kChunkSize));
        const std::vector<uint8_t> moov =
            box("moov", box("trak", box("mdia", box("minf", box("stbl", box("stco", table))))));
        std::ofstream out(made, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(ftyp.data()), std::streamsize(ftyp.size()));
        out.write(reinterpret_cast<const char*>(moov.data()), std::streamsize(moov.size()));
        std::vector<uint8_t> mdat;
        // 8 + 4000 * 25000 = 100,000,008, which still fits the 32-bit size field.
        mp4boxes::appendBigEndian32(mdat, 8 + kChunks * kChunkSize);
        mdat.insert(mdat.end(), {'m', 'd', 'a', 't'});
        out.write(reinterpret_cast<const char*>(mdat.data()), 8);
        const std::vector<char> chunk(kChunkSize, 'x');
        for (uint32_t i = 0; i < kChunks; ++i)
            out.write(chunk.data(), kChunkSize);
        return made;
    }();
    // Removed when the benchmarks end.
    static const struct Remover {
        // The remover is made after `path` and so destroyed before it, which keeps the name valid
        // here.
        ~Remover() { std::filesystem::remove(path); }
    } remover;
    return path;
}

// The edit changes its file, so each pass starts from a new copy of the large movie, made while
// the clock is stopped.
void BM_InsertSphericalBox(benchmark::State& state) {
    const std::filesystem::path work = scratch("edit.mp4");
    const std::string xml(600, 'x');
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::copy_file(largeMovie(), work, std::filesystem::copy_options::overwrite_existing);
        // The movie to edit is on disk, as a finished movie is, not waiting in the page cache.
        const int fd = ::open(work.c_str(), O_WRONLY);
        ::fsync(fd);
        ::close(fd);
        state.ResumeTiming();
        mp4boxes::TrackBoxInserter inserter(kUuid, xml);
        if (inserter.insertIntoFile(work.string()) != mp4boxes::TrackBoxInserter::Result::kInserted)
            state.SkipWithError(inserter.getError().c_str());
    }
    std::filesystem::remove(work);
}
BENCHMARK(BM_InsertSphericalBox)->Unit(benchmark::kMillisecond)->UseRealTime();

// Copying the whole movie and forcing it to disk, without looking into its boxes. Here the copy
// and the fsync are what is timed, while in BM_InsertSphericalBox they are set-up.
void BM_CopyLargeMovie(benchmark::State& state) {
    const std::filesystem::path work = scratch("copy.mp4");
    // Copied over an earlier copy, as the edit replaces the movie: both free the old file's blocks.
    std::filesystem::copy_file(largeMovie(), work, std::filesystem::copy_options::overwrite_existing);
    for (auto _ : state) {
        std::filesystem::copy_file(largeMovie(), work, std::filesystem::copy_options::overwrite_existing);
        // The editor makes its copy durable before renaming it over the movie.
        const int fd = ::open(work.c_str(), O_WRONLY);
        ::fsync(fd);
        ::close(fd);
    }
    std::filesystem::remove(work);
}
BENCHMARK(BM_CopyLargeMovie)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
