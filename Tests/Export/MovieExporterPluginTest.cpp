/*
 * Checks movie export from its arithmetic to the finished file. One test calls the static
 * functions of MovieExporterPlugin and CXMovieWriter with fixed numbers. The others export through
 * exportAsMovieFromWalkman into a temporary folder, with FakeWalkman supplying the frames and
 * recording the sizes and times asked for. The results are read back with ffprobe, ffmpeg,
 * exiftool and the box reader, so the command line tools have to be installed. Tests of refused or
 * cancelled exports compare the old movie's bytes and count what lies in the folder.
 */
#include "Core/Export/CXMovieWriter.h"
#include "Core/Export/MovieExporterPlugin.h"

#include "Core/Foundation/Graphics/CXVideoFrame.h"
#include "Core/Foundation/System/IProgressCallback.h"
#include "Core/View3D/IWalkman.h"
#include "Platform/Mp4Boxes/BoxReader.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;

// Merges the error stream into the returned text, so a tool's complaint shows up in the failed
// comparison. The status is -1 when the pipe cannot be opened, otherwise what pclose returns,
// which is 0 for a command that succeeded.
std::string run(const std::string& command, int& status) {
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        status = -1;
        return output;
    }
    char buffer[4096];
    size_t n;
    // The buffer is not zero-terminated, so exactly the n bytes read are appended.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    status = pclose(pipe);
    return output;
}

// One entry of ffprobe's output for the first video stream ("codec_name", "width", ...).
std::string probe(const std::filesystem::path& movie, const std::string& entry) {
    int status = -1;
    // Counting frames makes ffprobe read through the stream, which nb_read_frames needs. The
    // output format leaves the bare value without its key.
    std::string out = run("ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=" + entry +
                              " -of default=noprint_wrappers=1:nokey=1 '" + movie.string() + "'",
                          status);
    // Without the trailing line break the value compares equal to a plain literal such as "64".
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    // On failure the tool's message takes the place of the value, so the comparison fails and
    // prints the reason.
    return status == 0 ? out : "ffprobe failed: " + out;
}

// A brand is four characters padded with spaces, so the trailing ones are cut: "qt  " becomes "qt"
// and "M4V " becomes "M4V".
std::string majorBrand(const std::filesystem::path& movie) {
    int status = -1;
    std::string out = run("ffprobe -v error -show_entries format_tags=major_brand -of default=noprint_wrappers=1:nokey=1 '" +
                              movie.string() + "'",
                          status);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ' || out.back() == '\r'))
        out.pop_back();
    return out;
}

std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The top-level box types in file order.
std::vector<std::string> topLevelBoxes(const std::filesystem::path& movie) {
    std::vector<mp4boxes::WalkedBox> boxes;
    std::string error;
    std::vector<std::string> types;
    // A damaged file gives a single entry that matches no box type, so the error does not pass for
    // an empty movie.
    if (!mp4boxes::walkBoxes(readFile(movie), boxes, error))
        return {"damaged: " + error};
    // Nested boxes carry their parents in the path, as in "moov.trak.uuid"; a path without a dot
    // is therefore at the top level.
    for (const auto& box : boxes)
        if (box.m_path.find('.') == std::string::npos)
            types.push_back(box.m_path);
    return types;
}

// Returns the list's size for a missing type. For a damaged movie both lookups give 1, and the
// test that one comes before the other fails.
size_t indexOf(const std::vector<std::string>& types, const std::string& type) {
    for (size_t i = 0; i < types.size(); ++i)
        if (types[i] == type)
            return i;
    return types.size();
}

// A renderer that paints a moving gradient and records what it was asked for.
class FakeWalkman : public IWalkman {
public:
    // At 10 frames per second, 1.1 s has 11 as its last frame index, hence the twelve frames
    // expected below.
    float m_duration = 1.1f;
    int m_renders = 0;
    unsigned m_lastWidth = 0, m_lastHeight = 0;
    // The track times in the order they were set, so the last entry tells what the final frame
    // shows.
    std::vector<float> m_times;

    bool isValid() const override { return true; }
    Ogre::Camera* getWalkmanCamera() const override { return nullptr; }
    bool setCameraToCamera(const CCamera*) override { return true; }
    float getMovieDuration(const CMovieTrack*) const override { return m_duration; }
    bool isMovieInLoopMode(const CMovieTrack*) const override { return false; }
    bool setCameraToTime(float seconds, const CMovieTrack*) override {
        m_times.push_back(seconds);
        return true;
    }
    // All four video frame overrides end here, so m_renders counts frames of every kind. The
    // recorded size is that of the whole painted frame, after a stereo override has doubled one
    // side.
    std::shared_ptr<CXVideoFrame> paint(unsigned width, unsigned height) {
        ++m_renders;
        m_lastWidth = width;
        m_lastHeight = height;
        auto frame = CXVideoFrame::create(width, height);
        if (!frame)
            return nullptr;
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < width; ++x) {
                // Asks for each row's start and so assumes nothing about padding between rows; a
                // pixel takes four bytes.
                uint8_t* p = frame->getRow(y) + 4 * x;
                // The frame number shifts the gradient by 8, so neighbouring frames differ. The
                // sum wraps at 256: x = 63 in frame 12 gives 252 + 96 = 348, stored as 92.
                p[0] = uint8_t(x * 4 + m_renders * 8);
                p[1] = uint8_t(y * 8);
                p[2] = uint8_t(128);
                p[3] = 255;
            }
        return frame;
    }
    std::shared_ptr<CXVideoFrame> createCVPixelBufferScreenshot(std::vector<unsigned char>&, unsigned width,
                                                                unsigned height, float, EWalkmanFlags,
                                                                IProgressCallback*) override {
        return paint(width, height);
    }
    std::shared_ptr<CXVideoFrame> createCVPixelBufferScreenshot360(std::vector<unsigned char>&,
                                                                   std::vector<unsigned char>&, EnvRemap&,
                                                                   unsigned width, unsigned height, EWalkmanFlags,
                                                                   IProgressCallback*) override {
        return paint(width, height);
    }
    std::shared_ptr<CXVideoFrame> createStereoCVPixelBufferScreenshot(std::vector<unsigned char>&,
                                                                      std::vector<unsigned char>&, unsigned width,
                                                                      unsigned height, float, EWalkmanFlags,
                                                                      IProgressCallback*) override {
        // A flat stereo frame holds the two eyes side by side, so it is twice as wide as the size
        // asked for.
        return paint(2 * width, height);
    }
    std::shared_ptr<CXVideoFrame> createStereoCVPixelBufferScreenshot360(std::vector<unsigned char>&,
                                                                         std::vector<unsigned char>&,
                                                                         std::vector<unsigned char>&, EnvRemap&,
                                                                         unsigned width, unsigned height,
                                                                         EWalkmanFlags, IProgressCallback*) override {
        // A stereo panorama holds the eyes one above the other: 720 x 360 for each eye makes a
        // frame of 720 x 720.
        return paint(width, 2 * height);
    }
    std::shared_ptr<CXImage> createNSImageScreenshot(unsigned, unsigned, float, EWalkmanFlags,
                                                     IProgressCallback*) override {
        return nullptr;
    }
};

// Answers cancel from the given report on (counted from 1); never when 0.
struct CancellingProgress : IProgressCallback {
    int m_cancelAt = 0;
    int m_reports = 0;
    // Each call counts as a report. With m_cancelAt at 6 the first five answer false, and the
    // sixth and all later ones true. At 0 the left side ends the test and nothing is counted.
    bool shouldCancelWhileSetProgress(float) override { return m_cancelAt > 0 && ++m_reports >= m_cancelAt; }
    // Only looks at the count, so asking does not bring the cancel nearer.
    bool wasCancelled() override { return m_cancelAt > 0 && m_reports >= m_cancelAt; }
};

// The second value is the quality. The case tables keep pointers to these constants, and HEVC is
// recognised by address.
const CMovieImageAttributes kH264{CMovieImageAttributes::kCodecH264, 1};
const CMovieImageAttributes kHEVC{CMovieImageAttributes::kCodecHEVC, 1};

TEST(MovieWriterArithmetic, framesSizesRatesAndBitRates) {
    // The time scale stretches the movie: 1.5 x 10 s x 25 = 375. The result is the last index, so
    // the frame count is one more.
    EXPECT_EQ(MovieExporterPlugin::lastFrameIndex(1.5f, 10.0f, 25.0f), 375); // 376 frames
    EXPECT_EQ(MovieExporterPlugin::lastFrameIndex(1.0f, 1.1f, 10.0f), 11);
    EXPECT_EQ(MovieExporterPlugin::clampTimeScale(0.1f), 0.25f);
    EXPECT_EQ(MovieExporterPlugin::clampTimeScale(10.0f), 4.0f);
    EXPECT_EQ(MovieExporterPlugin::clampTimeScale(1.5f), 1.5f);
    // The three results fit 0.07 bits per pixel and frame, times the quality held to 0..3 plus
    // one. Here 1920 x 1080 x 30 x 0.07 x 3 = 13,063,680. Quality 9 counts as 3 and gives the
    // factor 4; -3 counts as 0 and gives 1.
    EXPECT_EQ(MovieExporterPlugin::averageBitRate(2, 1920, 1080, 30.0), 13'063'680);
    EXPECT_EQ(MovieExporterPlugin::averageBitRate(9, 100, 100, 10.0), 4 * 7'000);
    EXPECT_EQ(MovieExporterPlugin::averageBitRate(-3, 100, 100, 10.0), 7'000);

    struct SizeCase {
        CXMovieWriter::ECodec codec;
        unsigned width, height, expectedWidth, expectedHeight;
    };
    // H.264 frames are brought down to a height of 2304 with the proportions kept: 2560 to 2304 is
    // a factor of 0.9, and 4096 x 0.9 = 3686.4 becomes 3686. Odd sides go down to even ones, as 65
    // x 33 to 64 x 32, but not below 2. HEVC keeps 4096 x 2560.
    const SizeCase sizes[] = {
        {CXMovieWriter::ECodec::kH264, 4096, 2560, 3686, 2304}, // one factor for both sides
        {CXMovieWriter::ECodec::kHEVC, 4096, 2560, 4096, 2560},
        {CXMovieWriter::ECodec::kH264, 2560, 2560, 2304, 2304},
        {CXMovieWriter::ECodec::kH264, 2880, 2880, 2304, 2304},
        {CXMovieWriter::ECodec::kH264, 3840, 2304, 3840, 2304},
        {CXMovieWriter::ECodec::kH264, 65, 33, 64, 32},
        {CXMovieWriter::ECodec::kHEVC, 1, 1, 2, 2},
    };
    for (const SizeCase& c : sizes) {
        // encodedSize changes its arguments in place, so it works on copies and the case stays
        // readable for the messages.
        unsigned w = c.width, h = c.height;
        ASSERT_TRUE(CXMovieWriter::encodedSize(c.codec, w, h));
        EXPECT_EQ(w, c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(h, c.expectedHeight) << c.width << "x" << c.height;
    }
    unsigned zero = 0, some = 10;
    EXPECT_FALSE(CXMovieWriter::encodedSize(CXMovieWriter::ECodec::kH264, zero, some));

    struct RenderCase {
        int width, height, base;
        bool pano, stereo;
        unsigned w, h;
    };
    // The result is the size of one eye. A base sets the height, and a panorama is twice as wide
    // as high: base 360 gives 720 x 360, with or without stereo. Flat stereo halves the width, 480
    // to 240. With base 0 the movie's own size counts, so a panorama 1000 wide becomes 1000 x 500.
    const RenderCase renders[] = {
        {1440, 720, 360, true, false, 720, 360}, {1440, 1440, 360, true, true, 720, 360},
        {480, 240, 240, false, true, 240, 240},  {640, 360, 0, false, false, 640, 360},
        {1000, 800, 0, true, false, 1000, 500},  {1280, 720, 720, false, false, 1280, 720},
    };
    for (const RenderCase& c : renders) {
        unsigned w = 0, h = 0;
        MovieExporterPlugin::renderSize(c.width, c.height, c.base, c.pano, c.stereo, w, h);
        EXPECT_EQ(w, c.w) << c.width << "x" << c.height;
        EXPECT_EQ(h, c.h) << c.width << "x" << c.height;
    }

    int num = 0, den = 0;
    // The NTSC rates are not exact decimals: 24000/1001 is 23.97602..., so the rounded 23.976 has
    // to be mapped to the true fraction.
    ASSERT_TRUE(CXMovieWriter::frameRateFraction(23.976, num, den));
    EXPECT_EQ(num, 24000);
    EXPECT_EQ(den, 1001);
    ASSERT_TRUE(CXMovieWriter::frameRateFraction(29.97, num, den));
    EXPECT_EQ(num, 30000);
    EXPECT_EQ(den, 1001);
    ASSERT_TRUE(CXMovieWriter::frameRateFraction(25.0, num, den));
    EXPECT_EQ(num, 25);
    EXPECT_EQ(den, 1);
    // NaN makes every ordered comparison false, so a plain test for a rate of zero or less would
    // let it through.
    EXPECT_FALSE(CXMovieWriter::frameRateFraction(std::numeric_limits<double>::quiet_NaN(), num, den));
    EXPECT_FALSE(CXMovieWriter::frameRateFraction(0.0, num, den));

    // The extension is matched without regard to case. The result is the name of an FFmpeg
    // container format, which for m4v is "ipod".
    EXPECT_EQ(CXMovieWriter::containerForExtension("MP4"), "mp4");
    EXPECT_EQ(CXMovieWriter::containerForExtension("m4v"), "ipod");
    EXPECT_EQ(CXMovieWriter::containerForExtension("mov"), "mov");
}

TEST(MovieExporter, encodesTwelveFramesInTheContainerOfTheExtension) {
    TemporaryFolder folder;
    struct Case {
        const char* name;
        const CMovieImageAttributes* codec;
        const char* codecName;
        const char* tag;
        const char* brand;
    };
    // The upper-case extension has to work like the lower-case one. The tag tells how the codec is
    // labelled in the container: avc1 for H.264, hvc1 for HEVC.
    const Case cases[] = {
        {"plain.MP4", &kH264, "h264", "avc1", "isom"},
        {"hevc.mp4", &kHEVC, "hevc", "hvc1", "isom"},
        {"movie.mov", &kH264, "h264", "avc1", "qt"},
        {"device.m4v", &kH264, "h264", "avc1", "M4V"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The HEVC encoder depends on the installed libraries. The count of files at the end
        // allows for this skipped case.
        if (c.codec == &kHEVC && !CXMovieWriter::isCodecAvailable(CXMovieWriter::ECodec::kHEVC))
            continue;
        FakeWalkman walkman;
        const std::filesystem::path movie = folder.path() / c.name;
        ASSERT_TRUE(MovieExporterPlugin::exportAsMovieFromWalkman(&walkman, movie.string(), nullptr, 1.0f, 64, 32, 0,
                                                                  0.8f, 10.0f, false, false, c.codec, nullptr,
                                                                  nullptr));
        EXPECT_EQ(walkman.m_renders, 12);
        EXPECT_FLOAT_EQ(walkman.m_times.back(), 1.1f) << "the last frame shows the track's end";
        EXPECT_EQ(probe(movie, "codec_name"), c.codecName);
        EXPECT_EQ(probe(movie, "codec_tag_string"), c.tag);
        EXPECT_EQ(probe(movie, "width"), "64");
        EXPECT_EQ(probe(movie, "height"), "32");
        EXPECT_EQ(probe(movie, "nb_read_frames"), "12");
        EXPECT_EQ(probe(movie, "r_frame_rate"), "10/1");
        EXPECT_EQ(majorBrand(movie), c.brand);
        const auto boxes = topLevelBoxes(movie);
        // With moov ahead of mdat a player can start before it has the whole file.
        EXPECT_LT(indexOf(boxes, "moov"), indexOf(boxes, "mdat")) << "the index comes first";
    }
    // Nothing but the movies is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()),
              CXMovieWriter::isCodecAvailable(CXMovieWriter::ECodec::kHEVC) ? 4 : 3);
}

TEST(MovieExporter, writesTheNtscRateAsAFraction) {
    TemporaryFolder folder;
    FakeWalkman walkman;
    walkman.m_duration = 0.5f;
    const std::filesystem::path movie = folder.path() / "film.mp4";
    ASSERT_TRUE(MovieExporterPlugin::exportAsMovieFromWalkman(&walkman, movie.string(), nullptr, 1.0f, 64, 32, 0, 0.8f,
                                                              23.976f, false, false, &kH264, nullptr, nullptr));
    // The exact fraction matters: 23.976 taken as a decimal would reduce to 2997/125.
    EXPECT_EQ(probe(movie, "r_frame_rate"), "24000/1001");
}

TEST(MovieExporter, aPanoramaMovieCarriesItsSphericalBoxAndDecodes) {
    TemporaryFolder folder;
    FakeWalkman walkman;
    walkman.m_duration = 0.5f;
    const std::filesystem::path movie = folder.path() / "round.mp4";
    // The base of 32 makes the panorama render at 64 x 32, while the spherical tags checked below
    // give the movie's full 128 x 64.
    ASSERT_TRUE(MovieExporterPlugin::exportAsMovieFromWalkman(&walkman, movie.string(), nullptr, 1.0f, 128, 64, 32,
                                                              0.8f, 10.0f, true, false, &kH264, nullptr, nullptr));
    EXPECT_EQ(walkman.m_lastWidth, 64u);
    EXPECT_EQ(walkman.m_lastHeight, 32u);
    std::vector<mp4boxes::WalkedBox> boxes;
    std::string error;
    ASSERT_TRUE(mp4boxes::walkBoxes(readFile(movie), boxes, error)) << error;
    int uuids = 0;
    // Compares the whole path, so only a uuid box directly inside a track counts; each match adds
    // 1.
    for (const auto& box : boxes)
        uuids += box.m_path == "moov.trak.uuid";
    EXPECT_EQ(uuids, 1);
    int status = -1;
    EXPECT_NE(run("ffprobe -v error -show_streams '" + movie.string() + "'", status).find("equirectangular"),
              std::string::npos);
    // Decodes the whole movie and throws the pictures away. At this log level ffmpeg prints only
    // errors, so empty output together with status 0 means that every frame could be read.
    EXPECT_EQ(run("ffmpeg -v error -i '" + movie.string() + "' -f null -", status), "");
    EXPECT_EQ(status, 0);
    const std::string tags = run("exiftool -XMP-GSpherical:all '" + movie.string() + "'", status);
    EXPECT_NE(tags.find("Projection Type"), std::string::npos) << tags;
    EXPECT_NE(tags.find("equirectangular"), std::string::npos) << tags;
    // The spaces before the colon are exiftool's column padding and part of the match.
    EXPECT_NE(tags.find("Full Pano Width Pixels          : 128"), std::string::npos) << tags;
    EXPECT_NE(tags.find("Full Pano Height Pixels         : 64"), std::string::npos) << tags;
}

TEST(MovieExporter, aCancelOrAFailureLeavesTheOldMovieAndNoTemporaryFile) {
    TemporaryFolder folder;
    const std::filesystem::path movie = folder.path() / "kept.mp4";
    {
        // The inner block closes the stream, so the text is on disk before readFile takes the
        // bytes to compare with.
        std::ofstream old(movie, std::ios::binary);
        old << "an older movie";
    }
    const std::vector<uint8_t> before = readFile(movie);
    // Run after each export that has to fail. The entry count also catches a leftover temporary
    // file or a newly made folder.
    const auto onlyTheOldMovie = [&] {
        EXPECT_EQ(readFile(movie), before);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()), 1);
    };

    FakeWalkman walkman;
    CancellingProgress progress;
    progress.m_cancelAt = 6; // while frame 5 is written
    progress.m_progressStart = 0.2f;
    progress.m_progressEnd = 0.7f;
    EXPECT_FALSE(MovieExporterPlugin::exportAsMovieFromWalkman(&walkman, movie.string(), nullptr, 1.0f, 64, 32, 0, 0.8f,
                                                               10.0f, false, false, &kH264, nullptr, &progress));
    // Frames 0 to 5 have been rendered when the sixth report cancels; a seventh render would mean
    // the answer was ignored.
    EXPECT_EQ(walkman.m_renders, 6);
    // The caller's own progress range has to be back in place even after a cancel.
    EXPECT_EQ(progress.m_progressStart, 0.2f);
    EXPECT_EQ(progress.m_progressEnd, 0.7f);
    onlyTheOldMovie();

    const CMovieImageAttributes unknown{"mjpg", 1};
    const CMovieImageAttributes noQuality{CMovieImageAttributes::kCodecH264, std::nullopt};
    struct Case {
        const char* name;
        std::string path;
        float fps;
        float duration;
        int width;
        const CMovieImageAttributes* codec;
    };
    // Each case spoils one value of an export that otherwise works (10 frames per second, 1.1 s,
    // 64 wide, H.264), so a refusal can be put down to that value.
    const Case cases[] = {
        {"NaN frames per second", movie.string(), std::numeric_limits<float>::quiet_NaN(), 1.1f, 64, &kH264},
        {"a track without length", movie.string(), 10.0f, 0.0f, 64, &kH264},
        {"a zero width", movie.string(), 10.0f, 1.1f, 0, &kH264},
        {"an unknown codec", movie.string(), 10.0f, 1.1f, 64, &unknown},
        {"no quality", movie.string(), 10.0f, 1.1f, 64, &noQuality},
        {"no codec", movie.string(), 10.0f, 1.1f, 64, nullptr},
        {"a folder that does not exist", (folder.path() / "missing" / "a.mp4").string(), 10.0f, 1.1f, 64, &kH264},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh renderer for each case starts its count at 0, which the check on m_renders
        // needs.
        FakeWalkman failing;
        failing.m_duration = c.duration;
        EXPECT_FALSE(MovieExporterPlugin::exportAsMovieFromWalkman(&failing, c.path, nullptr, 1.0f, c.width, 32, 0,
                                                                   0.8f, c.fps, false, false, c.codec, nullptr,
                                                                   nullptr));
        EXPECT_EQ(failing.m_renders, 0) << "refused before any frame is rendered";
        onlyTheOldMovie();
    }
}

TEST(MovieExporter, aDevicePresetFitsTheMovieIntoItsSize) {
    TemporaryFolder folder;
    FakeWalkman walkman;
    walkman.m_duration = 0.3f;
    const std::filesystem::path movie = folder.path() / "phone.m4v";
    // The preset brings 1280 x 720 down to 640 x 360, half of each side. Its brand is padded to
    // four characters and comes back from majorBrand without the space.
    const CMovieFileAttributes preset{"AppleM4ViPod", "M4V "};
    ASSERT_TRUE(MovieExporterPlugin::exportAsMovieFromWalkman(&walkman, movie.string(), nullptr, 1.0f, 1280, 720, 720,
                                                              0.8f, 10.0f, false, false, &kH264, &preset, nullptr));
    EXPECT_EQ(probe(movie, "width"), "640");
    EXPECT_EQ(probe(movie, "height"), "360");
    EXPECT_EQ(majorBrand(movie), "M4V");
    const CMovieFileAttributes unknown{"no such preset", ""};
    // The same export with an unknown preset name is refused instead of falling back to the size
    // asked for.
    EXPECT_FALSE(MovieExporterPlugin::exportAsMovieFromWalkman(&walkman, movie.string(), nullptr, 1.0f, 1280, 720, 720,
                                                               0.8f, 10.0f, false, false, &kH264, &unknown, nullptr));
}

} // namespace
} // namespace quillotest
