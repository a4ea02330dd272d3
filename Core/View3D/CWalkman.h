#pragma once

#include "Core/Model/Products/AdditionalCameraParameters.h"
#include "Core/View3D/CImageSizeVariant.h"
#include "Core/View3D/CVideoResolutionVariant.h"
#include "Core/View3D/IWalkman.h"

#include <OgreDataStream.h>
#include <OgrePixelFormat.h>
#include <OgreQuaternion.h>
#include <OgreTexture.h>
#include <OgreVector.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Ogre {
class RenderTarget;
class SceneNode;
} // namespace Ogre

namespace zelkcore {

class CProject;
class CXData;

// Renders a project's scene off screen, independently of any 3D view: screenshots of any size (in
// tiles of a bounded render texture), stereo pairs, 360-degree panoramas and movie frames, with
// the rendering parameters of a 3D view. One renderer serves one job on the main thread; the
// project must outlive it. Every render answers false or an empty result when the renderer has no
// cameras, the engine may not render, or the size is 0 or beyond what memory can hold.
class CWalkman : public IWalkman {
public:
    // The XMP packet an encoded image carries.
    struct CImageMetadataInfo {
        std::string m_xmp;
    };

    // The renderer's camera starts where the project's 3D view context puts it. In panorama mode it
    // always projects in perspective and saved screenshots are equirectangular panoramas.
    CWalkman(CProject* project, bool panoramaMode);
    ~CWalkman() override;
    CWalkman(const CWalkman&) = delete;
    CWalkman& operator=(const CWalkman&) = delete;

    bool isValid() const override { return m_pProject != nullptr; }
    Ogre::Camera* getWalkmanCamera() const override { return m_pWalkmanCamera; }

    // Places the camera from a stored placement (model frame: looking along +X, +Z up). With
    // `followInPlan` the plan view shows the camera's cone and scrolls to it when it is out of sight.
    bool setCamera(const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                   const AdditionalCameraParameters& parameters, bool followInPlan);
    bool setCameraToCamera(const CCamera* camera) override;
    float getMovieDuration(const CMovieTrack* track) const override;
    bool isMovieInLoopMode(const CMovieTrack* track) const override;
    bool setCameraToTime(float seconds, const CMovieTrack* track) override;

    // The render into `pixels`, resized to exactly the image (rows top to bottom), aspect
    // width / height.
    bool createRawPixelsScreenshot(std::vector<unsigned char>& pixels, Ogre::PixelFormat format, unsigned width,
                                   unsigned height, float fovY, uint32_t drawingState, EWalkmanFlags flags,
                                   IProgressCallback* progress);
    // The render core: into the box (its extent is the image), tiled when the image is larger than
    // the render texture; stereo flags render each eye into its half.
    bool createRawPixelsScreenshot(const Ogre::PixelBox& destination, float fovY, float aspect, uint32_t drawingState,
                                   EWalkmanFlags flags, IProgressCallback* progress);
    // An equirectangular panorama (width twice the height) remapped from six cube faces rendered
    // level around the camera's heading.
    bool createRawPixelsScreenshot360(std::vector<unsigned char>& pixels, std::vector<unsigned char>& facePixels,
                                      EnvRemap& remap, Ogre::PixelFormat format, unsigned width, unsigned height,
                                      uint32_t drawingState, EWalkmanFlags flags, IProgressCallback* progress,
                                      bool freeFaces);
    // The six cube faces stacked vertically (height six times the width), face n in slot n.
    bool createRawPixelsScreenshot360Strip(std::vector<unsigned char>& pixels, Ogre::PixelFormat format,
                                           unsigned width, unsigned height, uint32_t drawingState, EWalkmanFlags flags,
                                           IProgressCallback* progress);

    // The render encoded as the lower-case extension says ("jpg", "png", "bmp", "tif").
    std::shared_ptr<CXData> createAndEncodeScreenshot(const std::string& extension, unsigned width, unsigned height,
                                                      float fovY, uint32_t drawingState, EWalkmanFlags flags,
                                                      IProgressCallback* progress, unsigned saveFlags);
    // Writes the render to `path` through a temporary file beside it, so that a failed render or
    // write leaves an existing file as it was.
    bool createAndSaveScreenshot(const std::string& path, unsigned width, unsigned height, float fovY,
                                 uint32_t drawingState, EWalkmanFlags flags, IProgressCallback* progress,
                                 unsigned saveFlags);
    // An encoded panorama of 4 x 2 faces with its GPano packet; panorama mode only.
    Ogre::DataStreamPtr createDataStreamPanorama360(unsigned faceSize, const std::string& extension,
                                                    EWalkmanFlags flags, IProgressCallback* progress,
                                                    unsigned saveFlags);
    // The render as a core image: what document thumbnails and previews take. Needs no window on
    // screen, only the engine and the project's scene.
    std::shared_ptr<CXImage> createCXImageScreenshot(unsigned width, unsigned height, float fovY,
                                                     uint32_t drawingState, EWalkmanFlags flags,
                                                     IProgressCallback* progress);
    std::shared_ptr<CXImage> createNSImageScreenshot(unsigned width, unsigned height, float fovY, EWalkmanFlags flags,
                                                     IProgressCallback* progress) override;

    std::shared_ptr<CXVideoFrame> createCVPixelBufferScreenshot(std::vector<unsigned char>& pixels, unsigned width,
                                                                unsigned height, float fovY, EWalkmanFlags flags,
                                                                IProgressCallback* progress) override;
    std::shared_ptr<CXVideoFrame> createCVPixelBufferScreenshot360(std::vector<unsigned char>& pixels,
                                                                   std::vector<unsigned char>& facePixels,
                                                                   EnvRemap& remap, unsigned width, unsigned height,
                                                                   EWalkmanFlags flags,
                                                                   IProgressCallback* progress) override;
    std::shared_ptr<CXVideoFrame> createStereoCVPixelBufferScreenshot(std::vector<unsigned char>& leftPixels,
                                                                      std::vector<unsigned char>& rightPixels,
                                                                      unsigned width, unsigned height, float fovY,
                                                                      EWalkmanFlags flags,
                                                                      IProgressCallback* progress) override;
    std::shared_ptr<CXVideoFrame>
    createStereoCVPixelBufferScreenshot360(std::vector<unsigned char>& leftPixels,
                                           std::vector<unsigned char>& rightPixels,
                                           std::vector<unsigned char>& facePixels, EnvRemap& remap, unsigned width,
                                           unsigned height, EWalkmanFlags flags, IProgressCallback* progress) override;

    // Encodes pixels as the extension says, releasing `pixels` on the way; empty for an unknown
    // extension or pixels that do not cover the image.
    static Ogre::DataStreamPtr encodeRawPixels(const std::string& extension, std::vector<unsigned char>& pixels,
                                               unsigned width, unsigned height, Ogre::PixelFormat format,
                                               unsigned saveFlags, const CImageMetadataInfo* metadata);
    // The one-line GPano packet of an equirectangular panorama.
    static void createXMPmetadataStr(std::string& out, int width, int height, float headingDegrees);
    // The GSpherical packet of a 360-degree movie.
    static void createVideoXMPmetadataStr(std::string& out, int width, int height, bool topBottomStereo);
    // Makes the inside of a rendered silhouette opaque: a pixel with alpha 1..254 whose four
    // neighbours inside the buffer all have some alpha takes min(255, 80 a² / 255), never less than it had. Edge
    // pixels keep their smooth alpha. 32-bit pixels, alpha in the fourth byte, rows contiguous.
    static void correctInteriorAlpha(unsigned char* pixels, size_t width, size_t height);
    // The byte count of an image, 0 for a side of 0 or a size beyond what this renderer produces.
    static size_t imageByteCount(unsigned width, unsigned height, Ogre::PixelFormat format);
    // Sizes `pixels` for the image; false (and logged when memory ran out) for a size
    // `imageByteCount` refuses or a buffer that cannot be had.
    static bool allocateImage(std::vector<unsigned char>& pixels, unsigned width, unsigned height,
                              Ogre::PixelFormat format);

    // The frame sizes offered for plain, side-by-side stereo, 360-degree and stacked stereo
    // 360-degree movies, and the frame rates.
    static const std::vector<CVideoResolutionVariant> video_resolutionVariants;
    static const std::vector<CVideoResolutionVariant> video_resolutionVariants_stereo_leftright;
    static const std::vector<CVideoResolutionVariant> video_resolutionVariants_pano;
    static const std::vector<CVideoResolutionVariant> video_resolutionVariants_stereo_pano;
    static const std::vector<int> video_fpsVariants;
    // The picture sizes offered for a 3D view image and for a 360-degree panorama, six rows each.
    static const std::vector<CImageSizeVariant> choiceVariants_images;
    static const std::vector<CImageSizeVariant> choiceVariants_pano;

    // The render texture's sides lie between `minimum` and `maximum` (0: the settings' auxiliary
    // view size, at least 512); small limits make small tiles.
    void setRenderTargetSideLimits(unsigned minimum, unsigned maximum);
    const Ogre::TexturePtr& getRenderTexture() const { return m_renderTexture; }

private:
    bool canRenderNow() const;
    bool renderMono(const Ogre::PixelBox& destination, float fovY, float aspect, uint32_t drawingState,
                    EWalkmanFlags flags, IProgressCallback* progress);
    bool renderTiles(const Ogre::PixelBox& destination, class CRenderingParameters& parameters,
                     IProgressCallback* progress);
    // Reads the target's top-left width x height into the destination at (column, row).
    void copyTargetRegion(const Ogre::PixelBox& destination, size_t width, size_t height, size_t column, size_t row);
    bool createRenderTarget(unsigned width, unsigned height, Ogre::PixelFormat format);
    void destroyRenderTarget();
    Ogre::SceneNode* cameraNode() const;
    Ogre::Quaternion levelBaseOrientation() const;
    // Turns the camera to the six cube faces around the level base orientation and lets `face`
    // render each (its side, its drawing state); the camera's orientation comes back. Reports the
    // start and one step a face in the first half of the progress range, and leaves the range
    // start where the faces ended.
    template <typename FaceSink>
    bool renderCubeFaces(uint32_t drawingState, bool fixEyeLightAfterFirst, IProgressCallback* progress,
                         FaceSink face);

    CProject* m_pProject = nullptr;
    Ogre::Camera* m_pWalkmanCamera = nullptr;
    Ogre::TexturePtr m_renderTexture;
    Ogre::RenderTarget* m_pRenderTarget = nullptr;
    Ogre::Camera* m_pRenderCamera = nullptr;
    bool m_panoramaMode = false;
    unsigned m_minTargetSide = 512;
    unsigned m_maxTargetSide = 0;
    std::vector<unsigned char> m_tilePixels;
};

} // namespace zelkcore
