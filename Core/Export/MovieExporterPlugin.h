#pragma once

#include "Core/Export/CMovieAttributes.h"

#include <cstdint>
#include <string>

namespace zelkcore {

class CMovieTrack;
class IProgressCallback;
class IWalkman;

// Turns a movie track into a movie file: steps an off-screen renderer along the track and feeds
// its frames to the movie writer. Plain, stereo (side by side), 360-degree and stereo 360-degree
// movies, H.264 or HEVC, MPEG-4, QuickTime or M4V by the destination's extension. The movie is
// written into a temporary file beside the destination and renamed over it only when complete,
// so a failure or a cancel leaves an existing destination as it was and no temporary file.
class MovieExporterPlugin {
public:
    // A device preset: the frame size it fits the movie into and its bit rate.
    struct DevicePreset {
        const char* m_name;
        unsigned m_maxWidth;
        unsigned m_maxHeight;
        int64_t m_bitRate;
    };

    static bool exportAsMovieFromWalkman(IWalkman* walkman, const std::string& path, const CMovieTrack* track,
                                         float timeScale, int width, int height, int baseHeight, float vfov, float fps,
                                         bool frame360, bool stereo, const CMovieImageAttributes* addImageAttributes,
                                         const CMovieFileAttributes* writeToFileAttributes,
                                         IProgressCallback* progressCallback);

    // The playback stretch, 0.25..4.
    static float clampTimeScale(float timeScale);
    // The index of the last frame (frames 0..N are written) of a track lasting `duration` seconds.
    static int64_t lastFrameIndex(float timeScale, float duration, float fps);
    // m × width × height × fps × 0.07 bit/s with m = quality + 1 clamped to 1..4.
    static int64_t averageBitRate(int quality, unsigned width, unsigned height, double fps);
    // The size each eye is rendered at.
    static void renderSize(int width, int height, int baseHeight, bool frame360, bool stereo, unsigned& renderWidth,
                           unsigned& renderHeight);
    // The preset of that name, or null.
    static const DevicePreset* devicePreset(const std::string& name);
};

} // namespace zelkcore
