/*
 * Checks an export request, steps a walkman along the movie track and hands each rendered frame to
 * a CXMovieWriter, which encodes into a temporary file. Everything that can be judged from the
 * arguments is checked before that file is made, so a bad request ends with a log line and no disk
 * access. Once the writer has finished, a 360-degree movie gets its spherical metadata and the
 * file is renamed to the destination. Two stack objects, one for the progress range and one for
 * the temporary file, clean up on return, so the error paths need only stop the writer and leave.
 */
#include "Core/Export/MovieExporterPlugin.h"

#include "Core/Export/CXMovieWriter.h"
#include "Core/Export/SphericalVideoMetadata.h"
#include "Core/Foundation/Graphics/CXVideoFrame.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/IProgressCallback.h"
#include "Core/View3D/EnvRemap.h"
#include "Core/View3D/IWalkman.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace zelkcore {

namespace {

// Each row holds the name, the largest width and height, and the bit rate in bit/s. The size is a
// bound, not a target: smaller movies are not enlarged. Names match exactly, case included.
constexpr MovieExporterPlugin::DevicePreset kPresets[] = {
    {"640x480", 640, 480, 2'000'000},
    {"960x540", 960, 540, 3'000'000},
    {"1280x720", 1280, 720, 5'000'000},
    {"1920x1080", 1920, 1080, 8'000'000},
    {"3840x2160", 3840, 2160, 30'000'000},
    {"AppleM4ViPod", 640, 360, 1'500'000},
    {"AppleM4VAppleTV", 1280, 720, 5'000'000},
    {"AppleM4V480pSD", 640, 480, 2'000'000},
    {"AppleM4V720pHD", 1280, 720, 5'000'000},
    {"AppleM4V1080pHD", 1920, 1080, 8'000'000},
};

// A dot before the last slash belongs to a folder: "/a.b/movie" has no extension, while "/a/x.MP4"
// gives "MP4" with its case kept.
std::string extensionOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    return path.substr(dot + 1);
}

// Puts the progress range back as the caller gave it, on every way out.
struct RangeKeeper {
    // May be null; the destructor then has nothing to restore.
    IProgressCallback* m_progress;
    float m_start, m_end;
    explicit RangeKeeper(IProgressCallback* progress)
        : m_progress(progress), m_start(progress ? progress->m_progressStart : 0.0f),
          m_end(progress ? progress->m_progressEnd : 1.0f) {}
    ~RangeKeeper() {
        if (m_progress) {
            m_progress->m_progressStart = m_start;
            m_progress->m_progressEnd = m_end;
        }
    }
};

// A temporary file beside the destination, removed unless it was moved into place.
struct TemporaryMovie {
    // Empty until mkstemp has succeeded, so the destructor unlinks only a file that create made.
    std::string m_path;
    bool m_keep = false;
    ~TemporaryMovie() {
        if (!m_path.empty() && !m_keep)
            unlink(m_path.c_str());
    }
    // For "/v/a.mp4" the pattern is "/v/.a.mp4.XXXXXX". Staying in the destination's folder is
    // what lets the final rename replace it in one step, since rename does not work across file
    // systems.
    bool create(const std::string& destination) {
        const size_t slash = destination.find_last_of('/');
        std::string name = slash == std::string::npos ? std::string() : destination.substr(0, slash + 1);
        name += ".";
        name += slash == std::string::npos ? destination : destination.substr(slash + 1);
        name += ".XXXXXX";
        const int fd = mkstemp(name.data());
        if (fd < 0)
            return false;
        // Set before the mode and the close are checked, so the destructor removes the file if
        // either fails.
        m_path = name;
        // mkstemp gives access to the owner alone; this restores the mode of an ordinarily created
        // file, for example 0644 with a umask of 022.
        const bool ok = fchmod(fd, 0666 & ~mode_t(CXFileManager::processUmask())) == 0;
        // close comes first in the condition so that the descriptor is released even when fchmod
        // failed.
        return close(fd) == 0 && ok;
    }
};

// Returns false in every case, so a caller can log and leave in one statement.
bool failWith(const char* what, const std::string& detail) {
    CXLogMessage(0, "Movie Export Failed: %s%s%s", what, detail.empty() ? "" : ": ", detail.c_str());
    return false;
}

} // namespace

// NaN needs its own test because std::clamp would pass it through; infinities also become 1 rather
// than a bound.
float MovieExporterPlugin::clampTimeScale(float timeScale) {
    if (!std::isfinite(timeScale))
        return 1.0f;
    return std::clamp(timeScale, 0.25f, 4.0f);
}

// Scale 1, 10 s and 25 fps give 250, hence 251 frames. A track of 10.01 s gives 250.25, rounded up
// to 251, so the end of the track is still reached.
int64_t MovieExporterPlugin::lastFrameIndex(float timeScale, float duration, float fps) {
    // The product is exact for whole numbers of frames; the tolerance keeps 375.00001 at 375.
    const double frames = double(timeScale) * double(duration) * double(fps);
    return int64_t(std::ceil(frames - 1e-4));
}

// Quality 2 at 1920 × 1080 and 25 fps: m = 3, so 3 × 2073600 × 25 × 0.07 = 10886400 bit/s.
// Qualities of 3 and above give the same rate, as do those of 0 and below.
int64_t MovieExporterPlugin::averageBitRate(int quality, unsigned width, unsigned height, double fps) {
    const int m = std::clamp(quality + 1, 1, 4);
    return int64_t(std::llround(m * double(width) * double(height) * fps * 0.07));
}

void MovieExporterPlugin::renderSize(int width, int height, int baseHeight, bool frame360, bool stereo,
                                     unsigned& renderWidth, unsigned& renderHeight) {
    int w, h;
    if (baseHeight > 0) {
        // A base height fixes the shape: 1000 gives 2000 × 1000 for 360 degrees, 1000 × 1000 for a
        // plain stereo eye, and otherwise keeps the requested width.
        h = baseHeight;
        w = frame360 ? 2 * baseHeight : stereo ? baseHeight : width;
    } else if (frame360) {
        // The largest 2:1 area inside the request: 4000 × 1000 gives 2000 × 1000, and 1000 × 1000
        // gives 1000 × 500.
        w = std::min(width, 2 * height);
        h = std::min(width / 2, height);
    } else {
        w = width;
        h = height;
    }
    // Negative sides become 0 instead of wrapping to huge unsigned values; the exporter rejects 0.
    renderWidth = unsigned(std::max(w, 0));
    renderHeight = unsigned(std::max(h, 0));
}

// The result points into the constant table, so it stays valid and must not be freed.
const MovieExporterPlugin::DevicePreset* MovieExporterPlugin::devicePreset(const std::string& name) {
    for (const DevicePreset& preset : kPresets)
        if (name == preset.m_name)
            return &preset;
    return nullptr;
}

// Runs the whole export on the calling thread. A cancel returns false just as a failure does, but
// without a "Movie Export Failed" line.
bool MovieExporterPlugin::exportAsMovieFromWalkman(IWalkman* walkman, const std::string& path,
                                                   const CMovieTrack* track, float timeScale, int width, int height,
                                                   int baseHeight, float vfov, float fps, bool frame360, bool stereo,
                                                   const CMovieImageAttributes* addImageAttributes,
                                                   const CMovieFileAttributes* writeToFileAttributes,
                                                   IProgressCallback* progressCallback) {
    RangeKeeper range(progressCallback);
    if (!addImageAttributes || addImageAttributes->m_codec.empty())
        return failWith("no codec", std::string());
    CXMovieWriter::ECodec codec;
    if (addImageAttributes->m_codec == CMovieImageAttributes::kCodecH264)
        codec = CXMovieWriter::ECodec::kH264;
    else if (addImageAttributes->m_codec == CMovieImageAttributes::kCodecHEVC)
        codec = CXMovieWriter::ECodec::kHEVC;
    else
        return failWith("unknown codec", addImageAttributes->m_codec);
    if (!CXMovieWriter::isCodecAvailable(codec))
        return failWith("the encoder is not available", addImageAttributes->m_codec);
    // Required even when a preset goes on to supply the bit rate.
    if (!addImageAttributes->m_quality)
        return failWith("no quality", std::string());
    const DevicePreset* preset = nullptr;
    if (writeToFileAttributes && !writeToFileAttributes->m_preset.empty()) {
        preset = devicePreset(writeToFileAttributes->m_preset);
        if (!preset)
            return failWith("unknown preset", writeToFileAttributes->m_preset);
        // A preset replaces the requested codec with H.264, so encodedSize below applies the H.264
        // limits.
        codec = CXMovieWriter::ECodec::kH264;
    }
    if (!walkman || !walkman->isValid())
        return failWith("no renderer", std::string());
    if (path.empty() || width <= 0 || height <= 0)
        return failWith("no destination or no frame size", std::string());

    CXMovieWriter::Settings settings;
    // Also rules out a division by 0 when frame times are computed in the loop.
    if (!CXMovieWriter::frameRateFraction(fps, settings.m_frameRateNumerator, settings.m_frameRateDenominator))
        return failWith("the frame rate is not a number above 0", std::string());
    const float duration = walkman->getMovieDuration(track);
    if (!std::isfinite(duration) || duration <= 0)
        return failWith("the movie track has no length", std::string());

    // Rendered and encoded sizes are separate: base height, 360 and stereo shape the first, while
    // the second starts from the requested size. The writer scales between them.
    unsigned renderWidth = 0, renderHeight = 0;
    renderSize(width, height, baseHeight, frame360, stereo, renderWidth, renderHeight);
    unsigned encodedWidth = unsigned(width), encodedHeight = unsigned(height);
    if (preset) {
        // 4000 × 3000 into 1280 × 720 gives min(1, 0.32, 0.24) = 0.24, hence 960 × 720. The 1.0
        // prevents enlarging, and the 1e-9 keeps a product such as 719.9999999999 from being
        // floored to 719.
        const double factor = std::min({1.0, double(preset->m_maxWidth) / encodedWidth,
                                        double(preset->m_maxHeight) / encodedHeight});
        encodedWidth = unsigned(std::floor(encodedWidth * factor + 1e-9));
        encodedHeight = unsigned(std::floor(encodedHeight * factor + 1e-9));
    }
    // encodedSize may change both sides, so the settings and the bit rate are filled in only after
    // it.
    if (renderWidth == 0 || renderHeight == 0 || !CXMovieWriter::encodedSize(codec, encodedWidth, encodedHeight))
        return failWith("the frame size is 0", std::string());
    settings.m_codec = codec;
    settings.m_width = encodedWidth;
    settings.m_height = encodedHeight;
    // Taken from the destination because the temporary name ends in random characters, not in the
    // extension.
    settings.m_container = CXMovieWriter::containerForExtension(extensionOf(path));
    settings.m_bitRate = preset ? preset->m_bitRate
                                : averageBitRate(*addImageAttributes->m_quality, encodedWidth, encodedHeight, fps);

    // Declared before the writer, so on return the writer is destroyed first and the file is
    // unlinked after it.
    TemporaryMovie temporary;
    if (!temporary.create(path))
        return failWith("no temporary file can be made beside", path);
    settings.m_path = temporary.m_path;
    CXMovieWriter writer;
    if (!writer.open(settings))
        return failWith("the movie cannot be started", writer.getError());

    const float t = clampTimeScale(timeScale);
    const int64_t last = lastFrameIndex(t, duration, fps);
    const float start = progressCallback ? progressCallback->m_progressStart : 0.0f;
    const float span = progressCallback ? progressCallback->m_progressEnd - progressCallback->m_progressStart : 1.0f;
    // The eyes' pixels, the cube faces and the remapper serve every frame.
    std::vector<unsigned char> left, right, faces;
    EnvRemap remap;
    for (int64_t i = 0; i <= last; ++i) {
        // At scale 2 and 25 fps, frame 50 shows second 1 of the track. The last index is rounded
        // up, so its time can pass the end and is held at the duration.
        const float time = std::min(duration, float(double(i) / (double(t) * fps)));
        if (!walkman->setCameraToTime(time, track)) {
            writer.cancel();
            return failWith("the camera cannot follow the track", std::string());
        }
        std::shared_ptr<CXVideoFrame> frame;
        if (frame360 && stereo)
            frame = walkman->createStereoCVPixelBufferScreenshot360(left, right, faces, remap, renderWidth,
                                                                     renderHeight, EWF_CalibratedColorSpace, nullptr);
        else if (frame360)
            frame = walkman->createCVPixelBufferScreenshot360(left, faces, remap, renderWidth, renderHeight,
                                                              EWF_CalibratedColorSpace, nullptr);
        else if (stereo)
            frame = walkman->createStereoCVPixelBufferScreenshot(left, right, renderWidth, renderHeight, vfov,
                                                                 EWF_CalibratedColorSpace, nullptr);
        else
            frame = walkman->createCVPixelBufferScreenshot(left, renderWidth, renderHeight, vfov,
                                                           EWF_CalibratedColorSpace, nullptr);
        if (!frame) {
            writer.cancel();
            return failWith("a frame could not be rendered", std::string());
        }
        // Frame 125 of 250 in a range of 0.2 to 0.8 reports 0.5. The max avoids 0 / 0 when a very
        // short track has only frame 0.
        if (progressCallback &&
            progressCallback->shouldCancelWhileSetProgress(start + float(i) * span / float(std::max<int64_t>(last, 1)))) {
            writer.cancel();
            return false;
        }
        // Encoding lags behind on the worker, so a failure here may come from an earlier frame.
        if (!writer.appendFrame(std::move(frame))) {
            writer.cancel();
            return failWith("a frame could not be encoded", writer.getError());
        }
    }
    if (!writer.finish())
        return failWith("the movie could not be finished", writer.getError());
    // Needs the finished file, and comes before the rename so that the destination does not appear
    // without its metadata.
    if (frame360 && !addCustomUUIDAtomWithSphereVideoMeta(temporary.m_path.c_str(), encodedWidth, encodedHeight, stereo))
        return failWith("the spherical metadata could not be written", std::string());
    // Last chance to cancel; the destination is still untouched.
    if (progressCallback && progressCallback->shouldCancelWhileSetProgress(start + span))
        return false;
    if (std::rename(temporary.m_path.c_str(), path.c_str()) != 0)
        return failWith("the movie cannot be moved to", path);
    // The temporary name no longer exists after the rename, so the destructor must not unlink it.
    temporary.m_keep = true;
    return true;
}

} // namespace zelkcore
