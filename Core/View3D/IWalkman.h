/*
 * Puts a purely virtual interface between the movie code and the renderer, with engine and core
 * types only forward declared, so an includer needs their full headers only where it uses them.
 * The render calls take no camera and no time: the view comes from the camera state set beforehand
 * through setCameraToCamera or setCameraToTime, so the camera has to be placed before each frame.
 * Pixel vectors and the remapper are passed in by reference and stay the caller's.
 */
#pragma once

#include "Core/View3D/EWalkmanFlags.h"

#include <memory>
#include <vector>

namespace Ogre {
class Camera;
} // namespace Ogre

namespace zelkcore {

class CCamera;
class CMovieTrack;
class CXImage;
class CXVideoFrame;
class EnvRemap;
class IProgressCallback;

// What the movie writer needs of an off-screen renderer: the camera placed along a movie track and
// one frame rendered at a time into pixel vectors that live for the whole movie. Each render
// answers null on failure.
class IWalkman {
public:
    // Virtual so that an implementation can be deleted through a pointer to this interface.
    virtual ~IWalkman() = default;
    virtual bool isValid() const = 0;
    virtual Ogre::Camera* getWalkmanCamera() const = 0;
    virtual bool setCameraToCamera(const CCamera* camera) = 0;
    virtual float getMovieDuration(const CMovieTrack* track) const = 0;
    virtual bool isMovieInLoopMode(const CMovieTrack* track) const = 0;
    virtual bool setCameraToTime(float seconds, const CMovieTrack* track) = 0;
    virtual std::shared_ptr<CXVideoFrame> createCVPixelBufferScreenshot(std::vector<unsigned char>& pixels,
                                                                        unsigned width, unsigned height, float fovY,
                                                                        EWalkmanFlags flags,
                                                                        IProgressCallback* progress) = 0;
    // There is no fovY here, because a full panorama covers every direction. Passing the same
    // remapper for each frame lets EnvRemap reuse its buffers as long as the sizes match.
    virtual std::shared_ptr<CXVideoFrame> createCVPixelBufferScreenshot360(std::vector<unsigned char>& pixels,
                                                                           std::vector<unsigned char>& facePixels,
                                                                           EnvRemap& remap, unsigned width,
                                                                           unsigned height, EWalkmanFlags flags,
                                                                           IProgressCallback* progress) = 0;
    virtual std::shared_ptr<CXVideoFrame>
    createStereoCVPixelBufferScreenshot(std::vector<unsigned char>& leftPixels, std::vector<unsigned char>& rightPixels,
                                        unsigned width, unsigned height, float fovY, EWalkmanFlags flags,
                                        IProgressCallback* progress) = 0;
    // Each eye has its own pixel vector, but both share one face vector and one remapper.
    virtual std::shared_ptr<CXVideoFrame> createStereoCVPixelBufferScreenshot360(
        std::vector<unsigned char>& leftPixels, std::vector<unsigned char>& rightPixels,
        std::vector<unsigned char>& facePixels, EnvRemap& remap, unsigned width, unsigned height, EWalkmanFlags flags,
        IProgressCallback* progress) = 0;
    virtual std::shared_ptr<CXImage> createNSImageScreenshot(unsigned width, unsigned height, float fovY,
                                                             EWalkmanFlags flags, IProgressCallback* progress) = 0;
};

} // namespace zelkcore
