/*
 * Turns the renderer's raw pixels into finished outputs: encoded image data, image files, core
 * images and movie frames. Still images go through a raw render, then `encodeRawPixels`, then
 * either a data object or an atomic file write; movie frames go through a raw BGRA render that is
 * copied row by row into a new frame. Stereo frames render twice, with the camera node shifted to
 * either side, and join the two results in one frame. Failure at a stage ends the chain with null,
 * false or an empty stream, and unsuitable extensions or sizes are mostly refused before the
 * costly render.
 */
#include "Core/View3D/CWalkman.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXPixelBuffer.h"
#include "Core/Foundation/Graphics/CXVideoFrame.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/Text/CXFormatString.h"
#include "Core/View3D/CFreeImageCodec.h"
#include "Core/View3D/EnvRemap.h"

#include <OgreCamera.h>
#include <OgreException.h>
#include <OgreImageCodec.h>
#include <OgreSceneNode.h>

#include <cstring>
#include <limits>

namespace zelkcore {

namespace {

// Either of these flags makes the output carry alpha. The same mask picks the pixel format of
// encoded images and decides whether core images are premultiplied, so both kinds of output agree
// on what counts as transparent.
constexpr uint32_t kAlphaFlags = EWF_KeepAlpha | EWF_KeepAlphaOpaqueInterior;
// The drawing state for the entry points whose signature takes none: the movie frames and
// `createNSImageScreenshot`.
constexpr uint32_t kMovieState = 0x10;
// Half the distance between the two eyes, in scene units: one eye moves by minus this and the
// other by plus this, which puts them 0.064 apart.
constexpr float kEyeOffset = 0.032f;

// Four bytes a pixel with an alpha flag, three without. Callers must hand the same format to the
// render and to `encodeRawPixels`, because the byte count is worked out from it.
Ogre::PixelFormat screenshotFormat(EWalkmanFlags flags) {
    return (flags & kAlphaFlags) ? Ogre::PF_BYTE_BGRA : Ogre::PF_BYTE_BGR;
}

// An empty stream pointer casts to null, so a failed encode, a stream that is not in memory and a
// stream without bytes all come out as null here.
std::shared_ptr<CXData> dataOf(const Ogre::DataStreamPtr& stream) {
    auto memory = std::dynamic_pointer_cast<Ogre::MemoryDataStream>(stream);
    if (!memory || memory->size() == 0)
        return nullptr;
    return CXData::dataWithBytes(memory->getPtr(), memory->size());
}

// BGRA rows into a frame of that width at (column, row); false when the pixels do not cover them.
bool copyIntoFrame(CXVideoFrame& frame, const std::vector<unsigned char>& pixels, unsigned width, unsigned height,
                   unsigned column, unsigned row) {
    // Widened before multiplying, so that the row size and the total below are computed in
    // `size_t` rather than in 32 bits.
    const size_t rowBytes = size_t(width) * 4;
    // The pixel buffer may be larger than the image, but not smaller. Nothing is written to the
    // frame when a check fails.
    if (pixels.size() < rowBytes * height || column + width > frame.getWidth() || row + height > frame.getHeight())
        return false;
    // Source rows are contiguous, while the frame is asked for the address of each row, so its
    // rows may be spaced differently. With width 1920 a row is 7680 bytes, and a copy to column
    // 1920 starts 7680 bytes into the frame's row.
    for (unsigned r = 0; r < height; ++r)
        std::memcpy(frame.getRow(row + r) + size_t(column) * 4, pixels.data() + r * rowBytes, rowBytes);
    return true;
}

// A new frame holding the whole image; null when it could not be made.
std::shared_ptr<CXVideoFrame> frameOf(const std::vector<unsigned char>& pixels, unsigned width, unsigned height) {
    std::shared_ptr<CXVideoFrame> frame = CXVideoFrame::create(width, height);
    if (!frame || !copyIntoFrame(*frame, pixels, width, height, 0, 0))
        return nullptr;
    return frame;
}

// Renders with the camera moved by `offset` and puts it back, whatever the render does.
template <typename Render> bool renderFrom(Ogre::SceneNode* node, const Ogre::Vector3& offset, Render render) {
    // Must be a copy: the node's own position changes below, and a reference to it would then hold
    // the shifted value.
    const Ogre::Vector3 position = node->getPosition();
    // Restores the position in its destructor, so the camera returns on a failed render and on an
    // exception as well. The result of `render()` is computed before the destructor runs, so the
    // whole render sees the shifted camera.
    struct Back {
        Ogre::SceneNode* node;
        Ogre::Vector3 position;
        ~Back() { node->setPosition(position); }
    } back{node, position};
    node->setPosition(position + offset);
    return render();
}

} // namespace

// ---- Encoding ------------------------------------------------------------------------------------

Ogre::DataStreamPtr CWalkman::encodeRawPixels(const std::string& extension, std::vector<unsigned char>& pixels,
                                              unsigned width, unsigned height, Ogre::PixelFormat format,
                                              unsigned saveFlags, const CImageMetadataInfo* metadata) {
    // A negative value means the extension has no encoder. Both refusals come before `pixels` is
    // handed on, so the caller's buffer is untouched by them.
    const int fif = CFreeImageCodec::formatForExtension(extension);
    const size_t bytes = imageByteCount(width, height, format);
    if (fif < 0 || bytes == 0)
        return Ogre::DataStreamPtr();
    auto description = std::make_shared<Ogre::ImageCodec::ImageData>();
    description->width = width;
    description->height = height;
    description->depth = 1;
    description->size = bytes;
    description->num_mipmaps = 0;
    description->flags = saveFlags;
    description->format = format;
    // Encoder exceptions end here as a log entry and an empty stream, so callers need to test only
    // the stream. `Ogre::Exception` derives from `std::exception` and has to be caught first to
    // keep its description in the log.
    try {
        return CFreeImageCodec::encodeToMemorySteamExt(pixels, description, fif, true,
                                                       metadata ? &metadata->m_xmp : nullptr, nullptr, nullptr);
    } catch (const Ogre::Exception& e) {
        CXLogOgreException(__FILE__, __LINE__, e.getDescription().c_str());
    } catch (const std::exception&) {
        CXLogStdException(__FILE__, __LINE__, "");
    }
    return Ogre::DataStreamPtr();
}

// Full and cropped sizes are the same because the panorama covers the whole sphere: 4096 x 2048
// with heading 90 writes 4096 and 2048 in both pairs and a pose heading of 90.0. The arguments
// must stay in the order of the placeholders, as width and height are each passed twice.
void CWalkman::createXMPmetadataStr(std::string& out, int width, int height, float headingDegrees) {
    char buffer[2048];
    const int length = zelk_snprintf(
        buffer, sizeof buffer,
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?> "
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"XMP Core 5.1.2\"> "
        "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"> "
        "<rdf:Description rdf:about=\"\" xmlns:GPano=\"http://ns.google.com/photos/1.0/panorama/\"> "
        "<GPano:UsePanoramaViewer>True</GPano:UsePanoramaViewer> "
        "<GPano:ProjectionType>equirectangular</GPano:ProjectionType> "
        "<GPano:PoseHeadingDegrees>%.1f</GPano:PoseHeadingDegrees> "
        "<GPano:InitialViewHeadingDegrees>0.0</GPano:InitialViewHeadingDegrees> "
        "<GPano:FullPanoWidthPixels>%d</GPano:FullPanoWidthPixels> "
        "<GPano:FullPanoHeightPixels>%d</GPano:FullPanoHeightPixels> "
        "<GPano:CroppedAreaLeftPixels>0</GPano:CroppedAreaLeftPixels> "
        "<GPano:CroppedAreaTopPixels>0</GPano:CroppedAreaTopPixels> "
        "<GPano:CroppedAreaImageWidthPixels>%d</GPano:CroppedAreaImageWidthPixels> "
        "<GPano:CroppedAreaImageHeightPixels>%d</GPano:CroppedAreaImageHeightPixels> "
        "<GPano:InitialHorizontalFOVDegrees>75.0</GPano:InitialHorizontalFOVDegrees> "
        "<GPano:SourcePhotosCount>6</GPano:SourcePhotosCount> "
        "</rdf:Description> </rdf:RDF> </x:xmpmeta>   <?xpacket end=\"w\"?>",
        double(headingDegrees), width, height, width, height);
    // A negative length reports a formatting failure and gives an empty string instead of a huge
    // size after the cast.
    out.assign(buffer, length > 0 ? size_t(length) : 0);
}

// With stacked stereo the cropped height is that of one eye while the full height is that of the
// frame: 4096 x 4096 writes 2048 and 4096. Without stereo both are `height`, and the empty string
// for `%s` leaves the stereo element out altogether.
void CWalkman::createVideoXMPmetadataStr(std::string& out, int width, int height, bool topBottomStereo) {
    char buffer[2048];
    const int length = zelk_snprintf(
        buffer, sizeof buffer,
        "<?xml version=\"1.0\"?><rdf:SphericalVideo\n"
        "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"\n"
        "xmlns:GSpherical=\"http://ns.google.com/videos/1.0/spherical/\">"
        "<GSpherical:Spherical>true</GSpherical:Spherical>"
        "<GSpherical:Stitched>true</GSpherical:Stitched>"
        "<GSpherical:StitchingSoftware>Spherical Metadata Tool</GSpherical:StitchingSoftware>"
        "<GSpherical:ProjectionType>equirectangular</GSpherical:ProjectionType>"
        "%s"
        "<GSpherical:CroppedAreaImageWidthPixels>%d</GSpherical:CroppedAreaImageWidthPixels>"
        "<GSpherical:CroppedAreaImageHeightPixels>%d</GSpherical:CroppedAreaImageHeightPixels>"
        "<GSpherical:FullPanoWidthPixels>%d</GSpherical:FullPanoWidthPixels>"
        "<GSpherical:FullPanoHeightPixels>%d</GSpherical:FullPanoHeightPixels>"
        "<GSpherical:CroppedAreaLeftPixels>0</GSpherical:CroppedAreaLeftPixels>"
        "<GSpherical:CroppedAreaTopPixels>0</GSpherical:CroppedAreaTopPixels>"
        "</rdf:SphericalVideo>",
        topBottomStereo ? "<GSpherical:StereoMode>top-bottom</GSpherical:StereoMode>" : "", width,
        topBottomStereo ? height / 2 : height, width, height);
    out.assign(buffer, length > 0 ? size_t(length) : 0);
}

// Calls the plain render whatever the panorama mode; of the encoding methods here, only
// `createAndSaveScreenshot` switches to a panorama.
std::shared_ptr<CXData> CWalkman::createAndEncodeScreenshot(const std::string& extension, unsigned width,
                                                            unsigned height, float fovY, uint32_t drawingState,
                                                            EWalkmanFlags flags, IProgressCallback* progress,
                                                            unsigned saveFlags) {
    // Tested first so that an extension without an encoder does not cost a render.
    if (CFreeImageCodec::formatForExtension(extension) < 0)
        return nullptr;
    const Ogre::PixelFormat format = screenshotFormat(flags);
    std::vector<unsigned char> pixels;
    if (!createRawPixelsScreenshot(pixels, format, width, height, fovY, drawingState, flags, progress))
        return nullptr;
    return dataOf(encodeRawPixels(extension, pixels, width, height, format, saveFlags, nullptr));
}

// Picks one of three renders. The six-face strip flag wins over the panorama mode, and without it
// the mode decides between an equirectangular panorama and a plain view.
bool CWalkman::createAndSaveScreenshot(const std::string& path, unsigned width, unsigned height, float fovY,
                                       uint32_t drawingState, EWalkmanFlags flags, IProgressCallback* progress,
                                       unsigned saveFlags) {
    const std::string extension = CXFileManager::pathExtension(path);
    if (path.empty() || CFreeImageCodec::formatForExtension(extension) < 0)
        return false;
    const Ogre::PixelFormat format = screenshotFormat(flags);
    Ogre::DataStreamPtr stream;
    std::vector<unsigned char> pixels;
    if (flags & EWF_SixFaceStrip) {
        if (createRawPixelsScreenshot360Strip(pixels, format, width, height, drawingState, flags, progress))
            stream = encodeRawPixels(extension, pixels, width, height, format, saveFlags, nullptr);
    } else if (!m_panoramaMode) {
        if (createRawPixelsScreenshot(pixels, format, width, height, fovY, drawingState, flags, progress))
            stream = encodeRawPixels(extension, pixels, width, height, format, saveFlags, nullptr);
    } else {
        // Here `width` is the side of a cube face, not of the picture: 1024 asks for a 4096 x 2048
        // panorama. `height`, `fovY` and `drawingState` play no part on this path.
        stream = createDataStreamPanorama360(width, extension, flags, progress, saveFlags);
    }
    // A failed render leaves `stream` empty and a failed encode returns it empty, so this one
    // check covers all three branches. Results of 4 GiB or more are refused too, and the file is
    // not touched in any of these cases.
    auto memory = std::dynamic_pointer_cast<Ogre::MemoryDataStream>(stream);
    if (!memory || memory->size() == 0 || memory->size() >= (size_t(1) << 32))
        return false;
    // Written beside the target and renamed over it: a failed write leaves the old file whole.
    return CXFileManager::writeToFileAtomically(path.c_str(), memory->getPtr(), memory->size());
}

// ---- Core images ---------------------------------------------------------------------------------

std::shared_ptr<CXImage> CWalkman::createCXImageScreenshot(unsigned width, unsigned height, float fovY,
                                                           uint32_t drawingState, EWalkmanFlags flags,
                                                           IProgressCallback* progress) {
    // Checked before the render and before the sides are cast to `int` for the pixel buffer.
    if (width > unsigned(CXPixelBuffer::kMaxSide) || height > unsigned(CXPixelBuffer::kMaxSide))
        return nullptr;
    std::vector<unsigned char> pixels;
    // Four-byte pixels are requested even without an alpha flag, because the loop below steps by
    // 4.
    if (!createRawPixelsScreenshot(pixels, Ogre::PF_BYTE_BGRA, width, height, fovY, drawingState, flags, progress))
        return nullptr;
    std::shared_ptr<CXPixelBuffer> buffer = CXPixelBuffer::create(int(width), int(height));
    if (!buffer)
        return nullptr;
    // Core images are premultiplied; without an alpha flag the image is opaque.
    const bool alpha = (flags & kAlphaFlags) != 0;
    const unsigned char* p = pixels.data();
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x, p += 4) {
            // Held in 32 bits because a product of two bytes reaches 65025 and the alpha is
            // shifted up by 24 below.
            uint32_t b = p[0], g = p[1], r = p[2], a = alpha ? p[3] : 255u;
            if (alpha) {
                // The division rounds down. A pixel with b 200, g 100, r 50 and a 128 becomes 100,
                // 50 and 25, and is stored as 0x80193264.
                b = b * a / 255;
                g = g * a / 255;
                r = r * a / 255;
            }
            buffer->setPixel(int(x), int(y), (a << 24) | (r << 16) | (g << 8) | b);
        }
    auto image = std::make_shared<CXImage>();
    image->attachNativeImage(buffer);
    return image;
}

std::shared_ptr<CXImage> CWalkman::createNSImageScreenshot(unsigned width, unsigned height, float fovY,
                                                           EWalkmanFlags flags, IProgressCallback* progress) {
    // Core images are sRGB, which is also the calibrated space asked for with EWF_CalibratedColorSpace.
    return createCXImageScreenshot(width, height, fovY, kMovieState, flags, progress);
}

// ---- Movie frames --------------------------------------------------------------------------------

std::shared_ptr<CXVideoFrame> CWalkman::createCVPixelBufferScreenshot(std::vector<unsigned char>& pixels,
                                                                      unsigned width, unsigned height, float fovY,
                                                                      EWalkmanFlags flags,
                                                                      IProgressCallback* progress) {
    // `pixels` belongs to the caller and can be reused from frame to frame, since `frameOf` copies
    // the rows out. Unlike in `createCXImageScreenshot`, the colours are not multiplied by alpha.
    if (!createRawPixelsScreenshot(pixels, Ogre::PF_BYTE_BGRA, width, height, fovY, kMovieState, flags, progress))
        return nullptr;
    return frameOf(pixels, width, height);
}

// The face buffer and the remap also come from the caller, so a movie can pass the same ones for
// each frame.
std::shared_ptr<CXVideoFrame> CWalkman::createCVPixelBufferScreenshot360(std::vector<unsigned char>& pixels,
                                                                         std::vector<unsigned char>& facePixels,
                                                                         EnvRemap& remap, unsigned width,
                                                                         unsigned height, EWalkmanFlags flags,
                                                                         IProgressCallback* progress) {
    if (!createRawPixelsScreenshot360(pixels, facePixels, remap, Ogre::PF_BYTE_BGRA, width, height, kMovieState,
                                      flags, progress, false))
        return nullptr;
    return frameOf(pixels, width, height);
}

std::shared_ptr<CXVideoFrame> CWalkman::createStereoCVPixelBufferScreenshot(std::vector<unsigned char>& leftPixels,
                                                                            std::vector<unsigned char>& rightPixels,
                                                                            unsigned width, unsigned height,
                                                                            float fovY, EWalkmanFlags flags,
                                                                            IProgressCallback* progress) {
    // Comparing with half the limit keeps the doubled frame width within `kMaxSide` and keeps `2 *
    // width` from overflowing. The check for being able to render must precede any use of the
    // camera and its node.
    if (!canRenderNow() || width > CXVideoFrame::kMaxSide / 2)
        return nullptr;
    Ogre::SceneNode* node = cameraNode();
    // The camera's own X axis points to its right, so the eyes part sideways whichever way it
    // looks. An unrotated camera gives (0.032, 0, 0).
    const Ogre::Vector3 offset = m_pWalkmanCamera->getDerivedOrientation() * Ogre::Vector3(kEyeOffset, 0, 0);
    const auto eye = [&](std::vector<unsigned char>& pixels) {
        return createRawPixelsScreenshot(pixels, Ogre::PF_BYTE_BGRA, width, height, fovY, kMovieState, flags,
                                         progress);
    };
    // The camera is back in its place before the second call, so both offsets count from the same
    // centre. When the left eye fails, the right one is not rendered.
    if (!renderFrom(node, -offset, [&] { return eye(leftPixels); }) ||
        !renderFrom(node, offset, [&] { return eye(rightPixels); }))
        return nullptr;
    // Left eye in the left half, right eye in the right: two 1920 x 1080 renders make a 3840 x
    // 1080 frame, with the right one starting at column 1920.
    std::shared_ptr<CXVideoFrame> frame = CXVideoFrame::create(2 * width, height);
    if (!frame || !copyIntoFrame(*frame, leftPixels, width, height, 0, 0) ||
        !copyIntoFrame(*frame, rightPixels, width, height, width, 0))
        return nullptr;
    return frame;
}

std::shared_ptr<CXVideoFrame> CWalkman::createStereoCVPixelBufferScreenshot360(
    std::vector<unsigned char>& leftPixels, std::vector<unsigned char>& rightPixels,
    std::vector<unsigned char>& facePixels, EnvRemap& remap, unsigned width, unsigned height, EWalkmanFlags flags,
    IProgressCallback* progress) {
    // The eyes are stacked here, so it is the height that doubles and has to stay within half the
    // limit.
    if (!canRenderNow() || height > CXVideoFrame::kMaxSide / 2)
        return nullptr;
    Ogre::SceneNode* node = cameraNode();
    // Taken before the faces turn the camera.
    const Ogre::Vector3 offset = m_pWalkmanCamera->getDerivedOrientation() * Ogre::Vector3(kEyeOffset, 0, 0);
    // Both eyes use the same face buffer and remap, so they have to be rendered one after the
    // other; each finished panorama lands in its own pixel buffer before the faces are drawn
    // again.
    const auto eye = [&](std::vector<unsigned char>& pixels) {
        return createRawPixelsScreenshot360(pixels, facePixels, remap, Ogre::PF_BYTE_BGRA, width, height, kMovieState,
                                            flags, progress, false);
    };
    // The offset stays fixed while the camera turns through the faces, so all six faces of an eye
    // are seen from one point.
    if (!renderFrom(node, -offset, [&] { return eye(leftPixels); }) ||
        !renderFrom(node, offset, [&] { return eye(rightPixels); }))
        return nullptr;
    // Left eye on top, right eye below: two 4096 x 2048 panoramas make a 4096 x 4096 frame, with
    // the right one starting at row 2048. This is the top-bottom layout that
    // `createVideoXMPmetadataStr` can declare.
    std::shared_ptr<CXVideoFrame> frame = CXVideoFrame::create(width, 2 * height);
    if (!frame || !copyIntoFrame(*frame, leftPixels, width, height, 0, 0) ||
        !copyIntoFrame(*frame, rightPixels, width, height, 0, height))
        return nullptr;
    return frame;
}

} // namespace zelkcore
