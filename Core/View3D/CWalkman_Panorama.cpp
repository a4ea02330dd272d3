/*
 * Renders the camera's surroundings as six square cube faces and delivers them either as one
 * equirectangular image, resampled by an EnvRemap, or as a strip of six faces one above the other.
 * Both go through renderCubeFaces, which turns the camera node, hands each face to a callback and
 * puts the node back. The faces use up the first half of the progress range by moving
 * m_progressStart, and a RangeGuard in the caller restores it. The data stream method adds a
 * compass heading as metadata and encodes the pixels.
 */
#include "Core/View3D/CWalkman.h"

#include "Core/Foundation/System/IProgressCallback.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View3D/EnvRemap.h"

#include <OgreCamera.h>
#include <OgreSceneNode.h>

#include <cmath>

namespace zelkcore {

namespace {

constexpr float kQuarterTurn = 1.5707964f;

// Sets a progress callback's range back when a panorama ends, however it ends.
struct RangeGuard {
    explicit RangeGuard(IProgressCallback* callback) : progress(callback) {
        if (progress) {
            start = progress->m_progressStart;
            end = progress->m_progressEnd;
        }
    }
    ~RangeGuard() {
        if (progress) {
            progress->m_progressStart = start;
            progress->m_progressEnd = end;
        }
    }
    IProgressCallback* progress;
    float start = 0.0f;
    float end = 1.0f;
};

// A byte format whose every channel is one byte, as the remapper reads pixels.
bool isRemappable(Ogre::PixelFormat format) {
    const size_t components = Ogre::PixelUtil::getComponentCount(format);
    const size_t bytes = Ogre::PixelUtil::getNumElemBytes(format);
    // One byte per component rules out packed formats: 5-6-5 has three components in two bytes and
    // fails, PF_BYTE_BGR has three in three and passes.
    return components >= 1 && components <= 4 && bytes == components && !Ogre::PixelUtil::isFloatingPoint(format) &&
           !Ogre::PixelUtil::isCompressed(format);
}

} // namespace

Ogre::Quaternion CWalkman::levelBaseOrientation() const {
    // The camera's heading without its pitch and roll: right vector laid flat, world up.
    Ogre::Vector3 right = m_pWalkmanCamera->getDerivedRight();
    right.z = 0.0f;
    // With the camera rolled onto its side the right vector is vertical, and flattening leaves
    // nothing of it. The viewing direction is then horizontal, and its cross product with world up
    // gives the right vector: looking along (0, 1, 0) yields (1, 0, 0).
    if (right.squaredLength() < 1e-8f) {
        const Ogre::Vector3 direction = m_pWalkmanCamera->getDerivedDirection();
        right = Ogre::Vector3(direction.y, -direction.x, 0.0f);
        if (right.squaredLength() < 1e-8f)
            right = Ogre::Vector3::UNIT_X;
    }
    right.normalise();
    const Ogre::Vector3 up = Ogre::Vector3::UNIT_Z;
    Ogre::Quaternion base;
    // The third axis points backwards, since an Ogre camera looks along its own -Z: right (1, 0,
    // 0) gives (0, -1, 0), so the view is along +Y.
    base.FromAxes(right, up, right.crossProduct(up));
    return base;
}

template <typename FaceSink>
bool CWalkman::renderCubeFaces(uint32_t drawingState, bool fixEyeLightAfterFirst, IProgressCallback* progress,
                               FaceSink face) {
    Ogre::SceneNode* node = cameraNode();
    // Restores the node on every way out, including a cancel, a failed face or an exception.
    struct OrientationGuard {
        Ogre::SceneNode* node;
        Ogre::Quaternion orientation;
        ~OrientationGuard() { node->setOrientation(orientation); }
    } guard{node, node->getOrientation()};
    // Taken once before the loop, because it reads the camera, which the loop turns.
    const Ogre::Quaternion base = levelBaseOrientation();
    float value = progress ? progress->m_progressStart : 0.0f;
    // Half the range shared by six faces: for 0 to 1 a step is 1/12, and the faces end at 0.5.
    const float step = progress ? (progress->m_progressEnd - progress->m_progressStart) * 0.5f / 6.0f : 0.0f;
    if (progress && progress->shouldCancelWhileSetProgress(value))
        return false;
    // Ahead, then a quarter turn right each time round the horizon, then up and down.
    struct Face {
        int quarterTurnsRight;
        int quarterTurnsUp;
        EnvRemap::CubSides side;
    };
    static const Face faces[6] = {{0, 0, EnvRemap::CS_NegZ}, {1, 0, EnvRemap::CS_PosX}, {2, 0, EnvRemap::CS_PosZ},
                                  {3, 0, EnvRemap::CS_NegX}, {0, 1, EnvRemap::CS_PosY}, {0, -1, EnvRemap::CS_NegY}};
    for (int i = 0; i < 6; ++i) {
        // Starting from the level base again keeps the turns from adding up and the pitch about
        // the unturned right axis.
        node->setOrientation(base);
        if (faces[i].quarterTurnsRight)
            node->yaw(Ogre::Radian(-kQuarterTurn * float(faces[i].quarterTurnsRight)));
        if (faces[i].quarterTurnsUp)
            node->pitch(Ogre::Radian(kQuarterTurn * float(faces[i].quarterTurnsUp)));
        // The eye light keeps the direction of the first face.
        const uint32_t state = (i > 0 && fixEyeLightAfterFirst) ? (drawingState | 0x100) : drawingState;
        if (!face(faces[i].side, state))
            return false;
        value += step;
        if (progress && progress->shouldCancelWhileSetProgress(value))
            return false;
    }
    if (progress)
        progress->m_progressStart = value;
    return true;
}

bool CWalkman::createRawPixelsScreenshot360(std::vector<unsigned char>& pixels, std::vector<unsigned char>& facePixels,
                                            EnvRemap& remap, Ogre::PixelFormat format, unsigned width,
                                            unsigned height, uint32_t drawingState, EWalkmanFlags flags,
                                            IProgressCallback* progress, bool freeFaces) {
    if (!canRenderNow() || height < 2 || uint64_t(width) != 2 * uint64_t(height) || !isRemappable(format))
        return false;
    // Four faces go round the horizon, so this gives them as many pixels there as the output is
    // wide: height 2048 means faces of 1024, and 4 x 1024 = 4096.
    const unsigned faceSize = height / 2;
    const size_t faceBytes = imageByteCount(faceSize, faceSize, format);
    const size_t outputBytes = imageByteCount(width, height, format);
    if (faceBytes == 0 || outputBytes == 0)
        return false;
    const int components = int(Ogre::PixelUtil::getComponentCount(format));
    RangeGuard range(progress);
    try {
        facePixels.resize(faceBytes);
    } catch (const std::exception&) {
        return false;
    }
    remap.SetSrcType(EnvRemap::ERT_Cube);
    const auto mono = EWalkmanFlags(flags & ~uint32_t(EWF_StereoSideBySide | EWF_StereoTopBottom));
    const bool faces = renderCubeFaces(drawingState, true, progress,
                                       [&](EnvRemap::CubSides side, uint32_t state) {
                                           // The six faces share this one buffer, which works
                                           // because the remapper copies each of them before the
                                           // next is drawn.
                                           const Ogre::PixelBox box(faceSize, faceSize, 1, format, facePixels.data());
                                           return createRawPixelsScreenshot(box, kQuarterTurn, 1.0f, state, mono,
                                                                            nullptr) &&
                                                  remap.InitCubeSideSrcByRGBA_Buf(side, facePixels.data(),
                                                                                  facePixels.size(), int(faceSize),
                                                                                  components);
                                       });
    if (!faces)
        return false;
    // Swapping with an empty vector gives the memory back, which clear() need not do. Doing it
    // before the output is allocated lowers the peak.
    if (freeFaces)
        std::vector<unsigned char>().swap(facePixels);
    try {
        pixels.resize(outputBytes);
    } catch (const std::exception&) {
        return false;
    }
    EnvRemap::image target{pixels.data(), int(height), int(width), components, 8, 1};
    // For ERT_Rect the size is the height, and the remapper accepts only a target exactly twice as
    // wide, which the ratio test at the top ensures.
    bool remapped = remap.DoRemap(EnvRemap::ERT_Rect, int(height), &target, progress);
    // The remapper must not keep the caller's buffer as its destination.
    remap.FreeDstMemory();
    if (freeFaces)
        remap.FreeSrcMemory();
    if (remapped && progress && progress->shouldCancelWhileSetProgress(range.end))
        remapped = false;
    return remapped;
}

bool CWalkman::createRawPixelsScreenshot360Strip(std::vector<unsigned char>& pixels, Ogre::PixelFormat format,
                                                 unsigned width, unsigned height, uint32_t drawingState,
                                                 EWalkmanFlags flags, IProgressCallback* progress) {
    // The height must be exactly six widths, for example 512 by 3072, so that the strip divides
    // into square faces.
    if (!canRenderNow() || width == 0 || uint64_t(height) != 6 * uint64_t(width) ||
        !allocateImage(pixels, width, height, format))
        return false;
    const size_t faceBytes = pixels.size() / 6;
    RangeGuard range(progress);
    const auto mono = EWalkmanFlags(flags & ~uint32_t(EWF_StereoSideBySide | EWF_StereoTopBottom));
    const bool faces = renderCubeFaces(drawingState, false, progress,
                                       [&](EnvRemap::CubSides side, uint32_t state) {
                                           // A face is rendered straight into its place in the
                                           // strip, which its CubSides value sets and not the
                                           // order of rendering.
                                           const Ogre::PixelBox box(width, width, 1, format,
                                                                    pixels.data() + size_t(side) * faceBytes);
                                           return createRawPixelsScreenshot(box, kQuarterTurn, 1.0f, state, mono,
                                                                            nullptr);
                                       });
    if (!faces)
        return false;
    return !(progress && progress->shouldCancelWhileSetProgress(range.end));
}

Ogre::DataStreamPtr CWalkman::createDataStreamPanorama360(unsigned faceSize, const std::string& extension,
                                                          EWalkmanFlags flags, IProgressCallback* progress,
                                                          unsigned saveFlags) {
    const std::string format = extension.empty() ? "jpg" : extension;
    // At the limit of 16384 the height is 32768, the largest size DoRemap accepts.
    if (!m_panoramaMode || !canRenderNow() || faceSize == 0 || faceSize > (1u << 14))
        return Ogre::DataStreamPtr();
    const unsigned width = 4 * faceSize, height = 2 * faceSize;
    std::vector<unsigned char> pixels, faces;
    EnvRemap remap;
    if (!createRawPixelsScreenshot360(pixels, faces, remap, Ogre::PF_BYTE_BGR, width, height, 0x10, flags, progress,
                                      true))
        return Ogre::DataStreamPtr();
    remap.FreeMemory();
    // The heading of the panorama's centre from north, in whole degrees.
    const Ogre::Vector3 right = m_pWalkmanCamera->getDerivedRight();
    constexpr float kTwoPi = 6.2831853f;
    // With a world angle of 0 and the view along +Y, right is (1, 0, 0): atan2 gives 0, g becomes
    // -pi and then pi, and the heading is 180 - 180 = 0. With the view along +X, right is (0, -1,
    // 0) and the same steps lead to about 90.
    float g = std::fmod(m_pProject->getWorldOrientationAngle() + std::atan2(-right.y, right.x) - 3.14159265f, kTwoPi);
    if (g < 0.0f)
        g += kTwoPi;
    int heading = int(g * 57.2957795f - 180.0f);
    if (heading < 0)
        heading += 360;
    CImageMetadataInfo metadata;
    createXMPmetadataStr(metadata.m_xmp, int(width), int(height), float(heading));
    return encodeRawPixels(format, pixels, width, height, Ogre::PF_BYTE_BGR, saveFlags, &metadata);
}

} // namespace zelkcore
