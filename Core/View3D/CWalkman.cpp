/*
 * Renders a project's 3D scene off screen with two cameras of its own and hands back raw pixels.
 * The walkman camera holds the pose that setCamera gives it; the render camera hangs on the same
 * node and takes over its settings for each picture. A screenshot call checks its arguments,
 * splits a stereo pair into two mono pictures, then obtains a render target and draws the image in
 * one piece or, when it is larger than the target, in tiles. The target is kept between calls
 * while its size and alpha still fit. The pose must be set before the screenshot that should show
 * it.
 */
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/View3D/CWalkman.h"

#include "Core/Commands/Controller/UIController.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/System/CXPrimaryContextScope.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/System/IProgressCallback.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View3D/CRenderingParameters.h"
#include "Core/View3D/CSceneManager.h"
#include "Core/View3D/CView3DResourcer.h"

#include <OgreCamera.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreRenderSystem.h>
#include <OgreRenderTexture.h>
#include <OgreRoot.h>
#include <OgreSceneNode.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace zelkcore {

namespace {

// Serves as a mask in two tests: any of these bits asks for a pair, and both at once are refused.
constexpr uint32_t kStereoBits = EWF_StereoSideBySide | EWF_StereoTopBottom;
// Half the distance between the eyes of a stereo pair, in model units.
constexpr float kEyeOffset = 0.032f;
// Beyond any image this renderer is asked for, and within what a side of a pixel box can say.
constexpr unsigned kMaxImageSide = 1u << 16;
// The side limit alone would still admit 65536 × 65536 pixels of 4 bytes, which is 16 GiB; this
// cap stops at 4 GiB.
constexpr size_t kMaxImageBytes = size_t(1) << 32;

// Engine objects such as cameras and textures need unique names, so several walkmen can live side
// by side only with a fresh id in each name.
std::string newGuidText() {
    _GUID guid;
    ZelkCreateGuid(&guid);
    char buffer[32];
    return getString64FromGuid(guid, buffer, sizeof buffer);
}

// correctInteriorAlpha takes the fourth byte of every four as alpha, which holds for these two
// formats.
bool isAlphaByteFormat(Ogre::PixelFormat format) {
    return format == Ogre::PF_BYTE_BGRA || format == Ogre::PF_BYTE_RGBA;
}

// The relative size of `pixels` of `of` for a viewport: a quarter pixel more, so that the engine's
// truncation to whole pixels lands on `pixels`, and never beyond the target.
float viewportFraction(size_t pixels, size_t of) {
    // For 100 pixels of 512 this gives 100.25 / 512, which scales back to 100.25 and is cut to
    // 100. An exact 100 / 512 could round to just under 100 and lose a pixel. For 512 of 512 the
    // result is held at 1.
    return std::min(1.0f, (float(pixels) + 0.25f) / float(of));
}

bool shadowsUseInfiniteFarPlane() { return CXSettings::getBoolValueForKey("APShadowUseInfiniteFarPlane", true); }

// The walkman's two cameras and the node they hang on; what is null is passed over.
void destroyCameraRig(Ogre::SceneManager* manager, Ogre::Camera* render, Ogre::Camera* walkman, Ogre::SceneNode* node) {
    // The manager is used only for an object that exists, so it may be null when all three of the
    // others are.
    if (render)
        manager->destroyCamera(render->getName());
    if (walkman)
        manager->destroyCamera(walkman->getName());
    if (node)
        manager->destroySceneNode(node);
}

} // namespace

// Leaves either both cameras or neither. A missing project, context, scene manager or engine ends
// it early, and an exception undoes what was made so far, so callers learn of a failure only when
// a later call returns false.
CWalkman::CWalkman(CProject* project, bool panoramaMode) : m_pProject(project), m_panoramaMode(panoramaMode) {
    if (!project)
        return;
    const CViewContext* context = project->getViewContext(MODEL_VIEW);
    CSceneManager* manager = project->getSceneManager();
    if (!context || !isOgreAlive() || !manager)
        return;
    CXOgreLockGuard lock;
    Ogre::SceneNode* node = nullptr;
    try {
        const std::string guid = newGuidText();
        m_pWalkmanCamera = manager->createCamera("walkmanCamera_" + guid);
        m_pWalkmanCamera->setAutoAspectRatio(false);
        // A direct child of the root node, so its local position is also its world position; the
        // stereo code relies on this when it shifts the node by an offset in world space.
        node = manager->getRootSceneNode()->createChildSceneNode();
        // Yaw turns about the camera's own up axis, as the panorama faces need.
        node->setFixedYawAxis(false);
        node->attachObject(m_pWalkmanCamera);
        if (UIController* controller = project->getUIController())
            if (CView3DResourcer* view = controller->getView3DResourcer(); view && view->getViewCamera())
                m_pWalkmanCamera->setPolygonMode(view->getViewCamera()->getPolygonMode());
        // Changed on a local copy, so forcing the perspective projection for a panorama does not
        // reach the view context.
        AdditionalCameraParameters parameters = context->getAdditionalCameraParameters();
        if (m_panoramaMode)
            parameters.m_projectionType = 1;
        project->setupViewParametersForCamera(m_pWalkmanCamera, context->getCameraPosition(),
                                              context->getCameraOrientation(), parameters, true);
        // The render camera hangs on the same node, so it always stands where the walkman camera is.
        m_pRenderCamera = manager->createCamera("walkmanRenderCamera_" + guid);
        // With automatic aspect the viewport would overwrite the ratio whenever its size changes,
        // which happens for each tile; the ratio has to stay what the caller asked for.
        m_pRenderCamera->setAutoAspectRatio(false);
        m_pRenderCamera->setPolygonMode(m_pWalkmanCamera->getPolygonMode());
        node->attachObject(m_pRenderCamera);
        return;
    } catch (const Ogre::Exception& e) {
        CXLogOgreException(__FILE__, __LINE__, e.getDescription().c_str());
    } catch (const std::exception&) {
        CXLogStdException(__FILE__, __LINE__, "");
    }
    // A renderer without both cameras renders nothing.
    try {
        destroyCameraRig(manager, m_pRenderCamera, m_pWalkmanCamera, node);
    } catch (const Ogre::Exception& e) {
        CXLogOgreException(__FILE__, __LINE__, e.getDescription().c_str());
    }
    // Cleared even if the clean-up threw, so that canRenderNow refuses and the destructor does not
    // destroy the same cameras again.
    m_pRenderCamera = m_pWalkmanCamera = nullptr;
}

CWalkman::~CWalkman() {
    if (!m_pProject)
        return;
    if (UIController* controller = m_pProject->getUIController())
        controller->sync2DFrustumWith3DContext();
    if (!isOgreAlive())
        return;
    CXOgreLockGuard lock;
    try {
        // The target goes before the cameras because its viewport refers to the render camera.
        // Node and scene manager are then read from the walkman camera while it still exists. As
        // there are both cameras or neither, a null manager means there is nothing left to
        // destroy.
        destroyRenderTarget();
        Ogre::SceneNode* node = cameraNode();
        Ogre::SceneManager* manager = m_pWalkmanCamera ? m_pWalkmanCamera->getSceneManager() : nullptr;
        if (m_pRenderCamera)
            m_pRenderCamera->setCullingFrustum(nullptr);
        destroyCameraRig(manager, m_pRenderCamera, m_pWalkmanCamera, node);
    } catch (const Ogre::Exception& e) {
        CXLogOgreException(__FILE__, __LINE__, e.getDescription().c_str());
    }
}

Ogre::SceneNode* CWalkman::cameraNode() const {
    return m_pWalkmanCamera ? m_pWalkmanCamera->getParentSceneNode() : nullptr;
}

// Gate for both screenshot calls: once it has passed, the code behind it uses the cameras, their
// node and the scene manager without testing them again.
bool CWalkman::canRenderNow() const {
    return m_pProject && m_pWalkmanCamera && m_pRenderCamera && cameraNode() && isOgreAlive() &&
           CView3DResourcer::canRender() && m_pProject->getSceneManager();
}

// A maximum of 0 leaves the choice to the settings, and a maximum below the minimum is raised to
// it in createRenderTarget. An existing target keeps its size until the next picture is asked for.
void CWalkman::setRenderTargetSideLimits(unsigned minimum, unsigned maximum) {
    m_minTargetSide = std::max(1u, minimum);
    m_maxTargetSide = maximum;
}

// Returns 0 for anything that may not be rendered: an empty or oversized image, a compressed
// format or one without whole pixel bytes. The sides are limited before they are multiplied, so
// the product cannot overflow 64 bits. An image of 1920 × 1080 at 4 bytes gives 8294400.
size_t CWalkman::imageByteCount(unsigned width, unsigned height, Ogre::PixelFormat format) {
    const size_t pixelBytes = Ogre::PixelUtil::getNumElemBytes(format);
    if (width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide || pixelBytes == 0 ||
        Ogre::PixelUtil::isCompressed(format))
        return 0;
    const size_t bytes = size_t(width) * size_t(height) * pixelBytes;
    return bytes <= kMaxImageBytes ? bytes : 0;
}

bool CWalkman::allocateImage(std::vector<unsigned char>& pixels, unsigned width, unsigned height,
                             Ogre::PixelFormat format) {
    // The size is approved before the vector is touched, and a failed allocation is logged and
    // reported as false instead of being thrown at the caller.
    const size_t bytes = imageByteCount(width, height, format);
    if (bytes == 0)
        return false;
    try {
        pixels.resize(bytes);
    } catch (const std::exception&) {
        CXLogStdException(__FILE__, __LINE__, "");
        return false;
    }
    return true;
}

// ---- Placing the camera --------------------------------------------------------------------------

bool CWalkman::setCamera(const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                         const AdditionalCameraParameters& parameters, bool followInPlan) {
    if (!isValid())
        return false;
    AdditionalCameraParameters own = parameters;
    if (m_panoramaMode)
        own.m_projectionType = 1;
    // Placing the camera needs the engine, but the plan below is updated without it, so a missing
    // engine does not make the call fail.
    if (m_pWalkmanCamera && isOgreAlive()) {
        CXOgreLockGuard lock;
        m_pProject->setupViewParametersForCamera(m_pWalkmanCamera, position, orientation, own, true);
    }
    UIController* controller = m_pProject->getUIController();
    CView2DBaseResourcer* plan = controller ? controller->getView2DPlanResourcer() : nullptr;
    if (followInPlan && plan) {
        // Model cameras look along +X: the heading is where that axis turns in the plan.
        const Ogre::Vector3 look = orientation * Ogre::Vector3::UNIT_X;
        CView2DBaseResourcer::DrawingFrustumInfo info;
        info.positionX = position.x;
        info.positionY = position.y;
        info.positionZ = position.z;
        // A look direction of (0, 1, 0) gives a heading of π/2. The height part is ignored, so
        // looking up or down does not turn the marker.
        info.heading = std::atan2(look.y, look.x);
        info.perspective = own.m_projectionType == 1;
        info.fieldOfView = own.m_fovY;
        info.orthoOffset = 0.1f;
        plan->setDrawingFrustumInfo(info);
        const CXRect visible = plan->getVisibleRect();
        // The position needs a margin of 0.25 to every edge. With a visible range of 0 to 10, x =
        // 9.8 reaches 10.05 and makes the plan centre on the camera, so it scrolls before the
        // marker leaves the view.
        const bool inside = position.x - 0.25f >= visible.origin.x && position.x + 0.25f <= visible.getMaxX() &&
                            position.y - 0.25f >= visible.origin.y && position.y + 0.25f <= visible.getMaxY();
        if (!inside) {
            const CViewContext* planContext = plan->getViewContext();
            // Keeps the plan's present zoom while moving it; 1 stands in when there is no context
            // or its zoom is not positive.
            const float zoom = planContext && planContext->getZoom() > 0.0f ? planContext->getZoom() : 1.0f;
            plan->setZoomAndCenter(0, zoom, CXPoint(position.x, position.y));
            plan->adjustViewToViewport(false, false);
        }
    }
    return true;
}

bool CWalkman::setCameraToCamera(const CCamera* camera) {
    if (!camera)
        return false;
    const CAxis2Placement& placement = camera->getPlacement();
    // Jumping to a stored camera leaves the plan alone; setCameraToTime is the call that makes it
    // follow.
    return setCamera(placement.getLocation(), placement.getDirection(), camera->getCameraParameters(), false);
}

float CWalkman::getMovieDuration(const CMovieTrack* track) const { return track ? track->getTotalTime() : 0.0f; }

bool CWalkman::isMovieInLoopMode(const CMovieTrack* track) const { return track && track->isClosed(); }

bool CWalkman::setCameraToTime(float seconds, const CMovieTrack* track) {
    if (!track)
        return false;
    MovieFrame frame;
    // Set beforehand, so that the rotation is defined even if the track does not fill it in.
    frame.m_absoluteLookRotation = Ogre::Quaternion::IDENTITY;
    if (!track->getFrameForTime(seconds, frame))
        return false;
    return setCamera(frame.m_position, frame.m_absoluteLookRotation, track->getCameraParameters(), true);
}

// ---- Render target -------------------------------------------------------------------------------

bool CWalkman::createRenderTarget(unsigned width, unsigned height, Ogre::PixelFormat format) {
    // An explicit limit wins over the settings. Without one, a setting of 300 or a negative value
    // becomes 512, and missing settings give 1024.
    unsigned maximum = m_maxTargetSide;
    if (maximum == 0) {
        const CSettings* settings = CSettings::getSingleton();
        maximum = std::max(settings ? unsigned(std::max(0, settings->getMaxAuxViewSize())) : 1024u, 512u);
    }
    maximum = std::max(maximum, m_minTargetSide);
    // Each side is clamped on its own, so the target can be smaller than the image: a width of
    // 3000 under a limit of 2048 gives 2048, and renderMono then works in tiles. A small image may
    // get a larger target, of which only a corner is used.
    const unsigned targetWidth = std::min(std::max(width, m_minTargetSide), maximum);
    const unsigned targetHeight = std::min(std::max(height, m_minTargetSide), maximum);
    // A texture of the same size serves whatever its pixel format, as the read-back converts; only
    // an image that keeps alpha needs a texture that has it.
    if (m_renderTexture && m_renderTexture->getWidth() == targetWidth &&
        m_renderTexture->getHeight() == targetHeight &&
        (!Ogre::PixelUtil::hasAlpha(format) || Ogre::PixelUtil::hasAlpha(m_renderTexture->getFormat())))
        return true;
    destroyRenderTarget();
    const CSettings* settings = CSettings::getSingleton();
    const unsigned samples = settings ? unsigned(std::max(0, settings->getFSAASamples())) : 0u;
    // Made in the primary context, the texture outlives any window that closes meanwhile.
    CXPrimaryContextScope primaryContext;
    m_renderTexture = Ogre::TextureManager::getSingleton().createManual(
        "walkmanRttTex_" + newGuidText(), Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME, Ogre::TEX_TYPE_2D,
        targetWidth, targetHeight, 1, 0, format, Ogre::TU_RENDERTARGET, nullptr, false, samples,
        CXSettings::getStringValueForKey("APFSAAHint", ""));
    m_pRenderTarget = m_renderTexture ? m_renderTexture->getBuffer()->getRenderTarget() : nullptr;
    if (!m_pRenderTarget) {
        destroyRenderTarget();
        return false;
    }
    // The project listens for as long as the target exists; destroyRenderTarget must take it off
    // again before the texture goes.
    m_pRenderTarget->addListener(m_pProject);
    // Drawn only by explicit update calls; otherwise the engine's normal frames would render this
    // target too.
    m_pRenderTarget->setAutoUpdated(false);
    Ogre::Viewport* viewport = m_pRenderTarget->addViewport(m_pRenderCamera);
    viewport->setBackgroundColour(Ogre::ColourValue(0.2f, 0.4f, 0.1f, 1.0f));
    viewport->setClearEveryFrame(true, Ogre::FBT_COLOUR | Ogre::FBT_DEPTH);
    viewport->setOverlaysEnabled(false);
    return true;
}

// Also serves a half-made target and none at all, as each part is tested first. Listener and
// viewports come off before the texture is removed, because the target belongs to the texture's
// buffer and its pointer is dead afterwards.
void CWalkman::destroyRenderTarget() {
    if (m_pRenderTarget) {
        m_pRenderTarget->removeListener(m_pProject);
        m_pRenderTarget->removeAllViewports();
    }
    if (m_renderTexture)
        if (Ogre::TextureManager* textures = Ogre::TextureManager::getSingletonPtr())
            textures->remove(m_renderTexture->getName(), m_renderTexture->getGroup());
    m_renderTexture.reset();
    m_pRenderTarget = nullptr;
    // The depth buffer that served the target goes when no other target uses it.
    if (Ogre::Root* root = Ogre::Root::getSingletonPtr())
        if (Ogre::RenderSystem* renderSystem = root->getRenderSystem())
            renderSystem->_cleanupDepthBuffers(false);
}

// ---- The render core -----------------------------------------------------------------------------

bool CWalkman::createRawPixelsScreenshot(std::vector<unsigned char>& pixels, Ogre::PixelFormat format,
                                         unsigned width, unsigned height, float fovY, uint32_t drawingState,
                                         EWalkmanFlags flags, IProgressCallback* progress) {
    if (!canRenderNow() || !allocateImage(pixels, width, height, format))
        return false;
    // The box only wraps the vector's memory, with rows packed without gaps, so the vector must
    // not be resized while the picture is being made.
    const Ogre::PixelBox box(width, height, 1, format, pixels.data());
    return createRawPixelsScreenshot(box, fovY, float(width) / float(height), drawingState, flags, progress);
}

bool CWalkman::createRawPixelsScreenshot(const Ogre::PixelBox& destination, float fovY, float aspect,
                                         uint32_t drawingState, EWalkmanFlags flags, IProgressCallback* progress) {
    // Sides are clamped before they are narrowed to unsigned, so a huge one cannot wrap round to a
    // small number: it arrives as 65537 and imageByteCount refuses it.
    if (!canRenderNow() || !destination.data || destination.getDepth() != 1 ||
        imageByteCount(unsigned(std::min<size_t>(destination.getWidth(), kMaxImageSide + 1)),
                       unsigned(std::min<size_t>(destination.getHeight(), kMaxImageSide + 1)),
                       destination.format) == 0)
        return false;
    // The angle is in radians and must lie between 0 and just under π, where the tangent of its
    // half is still usable. NaN and infinity are refused for both values.
    if (!std::isfinite(fovY) || !(fovY > 0.0f) || !(fovY < 3.1415f) || !std::isfinite(aspect) || !(aspect > 0.0f))
        return false;
    if (!(flags & kStereoBits))
        return renderMono(destination, fovY, aspect, drawingState, flags, progress);
    if ((flags & kStereoBits) == kStereoBits)
        return false;

    Ogre::SceneNode* node = cameraNode();
    const Ogre::Vector3 position = node->getPosition();
    // The camera's right axis in world space, half an eye distance long; the left eye subtracts it
    // and the right eye adds it.
    const Ogre::Vector3 offset = m_pWalkmanCamera->getDerivedOrientation() * Ogre::Vector3(kEyeOffset, 0, 0);
    // Whatever the eyes do, the camera ends where it stood.
    struct PositionGuard {
        Ogre::SceneNode* node;
        Ogre::Vector3 position;
        ~PositionGuard() { node->setPosition(position); }
    } guard{node, position};
    // The halves meet without a gap, and the second takes the odd pixel: a width of 101 gives 50
    // and 51 columns. The left eye gets the left or the top half.
    Ogre::Box first(destination.left, destination.top, destination.right, destination.bottom);
    Ogre::Box second = first;
    if (flags & EWF_StereoSideBySide)
        first.right = second.left = destination.left + uint32_t(destination.getWidth() / 2);
    else
        first.bottom = second.top = destination.top + uint32_t(destination.getHeight() / 2);
    // Without the stereo bits each call below goes straight to renderMono; with them it would
    // split again and again.
    const auto mono = EWalkmanFlags(flags & ~kStereoBits);
    node->setPosition(position - offset);
    // An image one pixel wide or high leaves the first half empty and fails here, and a failed
    // left eye spares the right one. Both eyes keep the caller's aspect, so each full view is
    // squeezed into its half: 2000 × 1000 with aspect 2 puts a view of ratio 2 into 1000 × 1000.
    const bool left = first.getWidth() > 0 && first.getHeight() > 0 &&
                      createRawPixelsScreenshot(destination.getSubVolume(first, false), fovY, aspect, drawingState,
                                                mono, progress);
    node->setPosition(position + offset);
    const bool right = left && createRawPixelsScreenshot(destination.getSubVolume(second, false), fovY, aspect,
                                                         drawingState, mono, progress);
    return left && right;
}

bool CWalkman::renderMono(const Ogre::PixelBox& destination, float fovY, float aspect, uint32_t drawingState,
                          EWalkmanFlags flags, IProgressCallback* progress) {
    if ((flags & EWF_KeepAlphaOpaqueInterior) && !isAlphaByteFormat(destination.format))
        return false;
    const size_t width = destination.getWidth(), height = destination.getHeight();
    CXOgreLockGuard lock;
    bool rendered = false;
    try {
        if (createRenderTarget(unsigned(width), unsigned(height), destination.format)) {
            // Read before the new ratio replaces it, since the orthographic height below depends
            // on it.
            const float oldAspect = m_pWalkmanCamera->getAspectRatio();
            m_pWalkmanCamera->setFOVy(Ogre::Radian(fovY));
            const bool ortho = m_pWalkmanCamera->getProjectionType() == Ogre::PT_ORTHOGRAPHIC;
            // Keeps the old width in view when the picture is narrower: from aspect 2 to 1 the
            // height doubles, so the width, height times aspect, stays the same. For a wider
            // picture the factor stops at 1 and the height is unchanged.
            const float orthoHeight = std::max(oldAspect / aspect, 1.0f) * m_pWalkmanCamera->getOrthoWindowHeight();
            m_pWalkmanCamera->setAspectRatio(aspect);
            // A tile matrix must not survive into this picture, so the custom projection is
            // dropped before the walkman camera's settings are taken over. The widened
            // orthographic height is set after that, on the render camera alone.
            m_pRenderCamera->setCustomProjectionMatrix(false);
            m_pRenderCamera->synchroniseBaseSettingsWith(m_pWalkmanCamera);
            if (ortho)
                m_pRenderCamera->setOrthoWindowHeight(orthoHeight);

            CRenderingParameters parameters(m_pProject, drawingState, false, false);
            // One bit is cleared for every picture, others only when the flags ask for it. This
            // has to happen before the parameters are applied, in either branch below.
            uint32_t bits = parameters.getVisibilityBits() & ~uint32_t(0x100000);
            if (flags & EWF_NoEyeLight)
                bits &= ~uint32_t(0x20000);
            if (flags & EWF_NoReflections)
                bits &= ~CRenderingParameters::kReflectionsBit;
            parameters.setVisibilityBits(bits);

            const size_t targetWidth = m_pRenderTarget->getWidth(), targetHeight = m_pRenderTarget->getHeight();
            Ogre::Viewport* viewport = m_pRenderTarget->getViewport(0);
            if (targetWidth >= width && targetHeight >= height) {
                parameters.apply(m_pProject, viewport, m_pWalkmanCamera->getDerivedDirection());
                viewport->setDimensions(0, 0, viewportFraction(width, targetWidth),
                                        viewportFraction(height, targetHeight));
                // With a buffer swap: an anti-aliased texture resolves its samples there.
                const CMaterialOrganizer* catalog = CMaterialOrganizer::getOrganizer();
                const unsigned built = catalog ? catalog->getBuiltSchemeTechniquesCount() : 0;
                m_pRenderTarget->update(true);
                // A material drawn for the first time under the scheme got its technique during
                // the frame, which then lacked parts of it: the picture is drawn once more.
                if (catalog && catalog->getBuiltSchemeTechniquesCount() != built)
                    m_pRenderTarget->update(true);
                // The drawing commands must have finished before the pixels are read back.
                glFinish();
                copyTargetRegion(destination, width, height, 0, 0);
                rendered = true;
            } else {
                rendered = renderTiles(destination, parameters, progress);
            }
        }
    } catch (const Ogre::Exception& e) {
        CXLogOgreException(__FILE__, __LINE__, e.getDescription().c_str());
        rendered = false;
    } catch (const std::exception&) {
        CXLogStdException(__FILE__, __LINE__, "");
        rendered = false;
    }
    try {
        // Updating a target by hand does not send this event as the engine's own frame loop does.
        // It goes out after a failed picture too, and an exception from a listener is logged
        // without changing the result.
        Ogre::Root::getSingleton()._fireFrameRenderingQueued();
    } catch (const Ogre::Exception& e) {
        CXLogOgreException(__FILE__, __LINE__, e.getDescription().c_str());
    }
    CXOgreLock::restoreContext();
    // The correction steps through the pixels by width alone, so it needs rows without gaps. The
    // halves of a side-by-side pair keep the row pitch of the whole image and are passed over.
    if (rendered && (flags & EWF_KeepAlphaOpaqueInterior) && destination.rowPitch == width)
        correctInteriorAlpha(destination.getTopLeftFrontPixelPtr(), width, height);
    return rendered;
}

void CWalkman::copyTargetRegion(const Ogre::PixelBox& destination, size_t width, size_t height, size_t column,
                                size_t row) {
    const size_t pixelBytes = Ogre::PixelUtil::getNumElemBytes(destination.format);
    // The target is read into a tightly packed buffer first and then copied row by row, since the
    // destination's rows may be longer than the region. With a pitch of 1000, column 512 and 4
    // bytes a pixel, the second row starts at byte (1000 + 512) × 4 = 6048. The buffer is a member
    // and is reused from tile to tile.
    m_tilePixels.resize(width * height * pixelBytes);
    const Ogre::PixelBox region(uint32_t(width), uint32_t(height), 1, destination.format, m_tilePixels.data());
    m_pRenderTarget->copyContentsToMemory(Ogre::Box(0, 0, uint32_t(width), uint32_t(height)), region,
                                          Ogre::RenderTarget::FB_AUTO);
    unsigned char* base = destination.getTopLeftFrontPixelPtr();
    for (size_t r = 0; r < height; ++r)
        std::memcpy(base + ((row + r) * destination.rowPitch + column) * pixelBytes,
                    m_tilePixels.data() + r * width * pixelBytes, width * pixelBytes);
}

bool CWalkman::renderTiles(const Ogre::PixelBox& destination, CRenderingParameters& parameters,
                           IProgressCallback* progress) {
    const size_t width = destination.getWidth(), height = destination.getHeight();
    const size_t tileWidth = m_pRenderTarget->getWidth(), tileHeight = m_pRenderTarget->getHeight();
    CSceneManager* manager = m_pProject->getSceneManager();
    Ogre::Viewport* viewport = m_pRenderTarget->getViewport(0);
    // Taken before any custom matrix is set, as the camera would hand back that matrix instead of
    // the projection of the whole view.
    const Ogre::Matrix4 projection = m_pRenderCamera->getProjectionMatrix();
    // Objects are culled against the whole view and not against the single tile, so the tiles all
    // draw from the same set.
    m_pRenderCamera->setCullingFrustum(m_pWalkmanCamera);
    // Every way out, an exception included, leaves the cameras and the scene manager as a view
    // expects them.
    struct TileStateGuard {
        Ogre::Camera* camera;
        CSceneManager* manager;
        ~TileStateGuard() {
            camera->setCustomProjectionMatrix(false);
            camera->setCullingFrustum(nullptr);
            manager->invalidatePerFrameScissorRectCache();
            manager->setShadowUseInfiniteFarPlane(shadowsUseInfiniteFarPlane());
        }
    } guard{m_pRenderCamera, manager};

    // Both quotients round up: 3000 × 2000 pixels on a 2048 × 2048 target make 2 × 1 tiles.
    const size_t tiles = ((width + tileWidth - 1) / tileWidth) * ((height + tileHeight - 1) / tileHeight);
    // The callback's own range is divided among the tiles: from 0.2 to 0.6 with two tiles, the
    // first one reports 0.4.
    const float start = progress ? progress->m_progressStart : 0.0f;
    const float span = progress ? progress->m_progressEnd - progress->m_progressStart : 1.0f;
    size_t done = 0;
    for (size_t y0 = 0; y0 < height; y0 += tileHeight) {
        for (size_t x0 = 0; x0 < width; x0 += tileWidth) {
            const size_t tileW = std::min(tileWidth, width - x0), tileH = std::min(tileHeight, height - y0);
            // True before the first tile only, as renderMono leaves applying the parameters to
            // this method when it tiles.
            if (!parameters.areApplied()) {
                // One full frame first, so that shadows are prepared for the whole view.
                parameters.apply(m_pProject, viewport, m_pWalkmanCamera->getDerivedDirection());
                manager->setShadowUseInfiniteFarPlane(false);
                manager->invalidatePerFrameScissorRectCache();
                viewport->setDimensions(0, 0, 1, 1);
                m_pRenderCamera->setCustomProjectionMatrix(false);
                m_pRenderTarget->update(true);
                glFinish();
            }
            const float w = float(width), h = float(height), s = float(tileW), n = float(tileH);
            // Scales and shifts clip space so that the tile fills the viewport. For an image 200
            // wide and tiles of 100 the scale is 2; the shift is +1 for x0 = 0, mapping -1..0 to
            // -1..1, and -1 for x0 = 100, mapping 0..1 to -1..1. The shift sits in the fourth
            // column, so it also holds in perspective.
            const Ogre::Matrix4 tile(w / s, 0, 0, (w - 2.0f * float(x0) - s) / s, 0, h / n, 0,
                                     (h - 2.0f * float(y0) - n) / n, 0, 0, 1, 0, 0, 0, 0, 1);
            m_pRenderCamera->setCustomProjectionMatrix(true, tile * projection);
            manager->invalidatePerFrameScissorRectCache();
            // Tiles at the right and top edges can be smaller than the target, so the viewport
            // shrinks with them.
            viewport->setDimensions(0, 0, viewportFraction(tileW, tileWidth), viewportFraction(tileH, tileHeight));
            m_pRenderTarget->update(true);
            glFinish();
            // Tile rows count from the bottom of the image.
            copyTargetRegion(destination, tileW, tileH, x0, height - y0 - tileH);
            ++done;
            // Asked after every tile, the last included. A cancel makes the whole picture count as
            // failed, though the tiles drawn so far are already in the destination.
            if (progress && progress->shouldCancelWhileSetProgress(start + float(done) * span / float(tiles)))
                return false;
        }
    }
    return true;
}

// Makes half-transparent pixels inside a shape more opaque and leaves its outline soft. It expects
// 4 bytes a pixel with alpha last and changes nothing but the alpha.
void CWalkman::correctInteriorAlpha(unsigned char* pixels, size_t width, size_t height) {
    if (!pixels || width == 0 || height == 0)
        return;
    // Decided on the alpha as rendered, so that a raised pixel does not change its neighbours' test.
    std::vector<unsigned char> alpha(width * height);
    for (size_t i = 0; i < alpha.size(); ++i)
        alpha[i] = pixels[i * 4 + 3];
    for (size_t y = 0; y < height; ++y) {
        for (size_t x = 0; x < width; ++x) {
            const size_t i = y * width + x;
            const unsigned a = alpha[i];
            // Empty and fully opaque pixels are already final.
            if (a == 0 || a == 255)
                continue;
            // Only the neighbours inside the buffer are asked.
            const bool interior = (x == 0 || alpha[i - 1]) && (x + 1 == width || alpha[i + 1]) &&
                                  (y == 0 || alpha[i - width]) && (y + 1 == height || alpha[i + width]);
            // A pixel with a fully transparent neighbour to the left, right, above or below
            // belongs to the outline and keeps its alpha. Diagonal neighbours are not asked, and
            // the image border does not count as empty.
            if (!interior)
                continue;
            // The alpha grows with its square: 20 becomes 125, and from 29 upwards the result is
            // 255. For very small values the formula falls below the input, 3 giving 2.8, so the
            // larger of the two is kept and no pixel loses opacity.
            const double raised = std::min(255.0, double(a) * 80.0 / 255.0 * double(a));
            pixels[i * 4 + 3] = static_cast<unsigned char>(std::max<double>(a, std::floor(raised)));
        }
    }
}

} // namespace zelkcore
