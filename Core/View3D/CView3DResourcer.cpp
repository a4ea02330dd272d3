/*
 * Gives a 3D view its Ogre window, its camera and the frames drawn with them. The constructor
 * makes the window; createContextDependedResources later adds a camera on its own scene node and a
 * viewport, which need the project's scene manager, and destroyContextDependedResources takes them
 * away again. Camera moves end in afterCameraMove, which marks the view for redraw through
 * invalidateView; drawSceneToTarget then draws the window or an off-screen target between
 * beginDraw and endDraw. The drawing flag those two set and clear lives in the project's scene
 * manager, so it holds for every view of that project.
 */
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/View3D/CView3DResourcer.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Data/CXClipboard.h"
#include "Core/Foundation/Geometry/CoreMath.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/System/CXPrimaryContextScope.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Products/AdditionalCameraParameters.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/View3D/CInputHandlerView3DZoom.h"
#include "Core/View3D/CRenderingParameters.h"
#include "Core/View3D/CSceneManager.h"
#include "Core/View3D/I3DHostView.h"

#include <OgreCamera.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreOverlay.h>
#include <OgreRenderSystem.h>
#include <OgreRenderTexture.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreSceneNode.h>
#include <OgreTextureManager.h>
#include <OgreTimer.h>
#include <OgreViewport.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zelkcore {

std::shared_ptr<CView3DResourcer> CView3DResourcer::ms_aux3DView;
int CView3DResourcer::ms_windowCounter = 0;
bool CView3DResourcer::ms_canRender = true;

namespace {

constexpr const char* kFirstWindowName = "OGRE Render Window";

std::string newGuidText64() {
    _GUID guid;
    ZelkCreateGuid(&guid);
    char buffer[32];
    return getString64FromGuid(guid, buffer, sizeof buffer);
}

std::string newGuidText16() {
    _GUID guid;
    ZelkCreateGuid(&guid);
    char buffer[48];
    return getString16FromGuid(guid, buffer, sizeof buffer);
}

// The first window's controller makes the window under the name every part of the engine set-up
// looks for; later windows are numbered.
thread_local bool t_makingFirstWindow = false;

} // namespace

// Window creation can fail without an exception leaving the constructor, so a finished object may
// have no render window; the methods that use the window test m_pRenderWindow first.
CView3DResourcer::CView3DResourcer(I3DHostView* host) : CViewResourcer(host), m_pHost3D(host) { createOgreWindow(); }

CView3DResourcer::~CView3DResourcer() { destroyOgreWindow(); }

// Showing the window also asks for a frame, because drawSceneToTarget refuses to draw a hidden
// window and requests made meanwhile left it undrawn.
void CView3DResourcer::setHostShown(bool shown) {
    if (!m_pRenderWindow || !isOgreAlive())
        return;
    CXOgreLockGuard lock;
    m_pRenderWindow->setHidden(!shown);
    if (shown)
        invalidateView();
}

void CView3DResourcer::destroyOgreWindow() {
    m_drawnToWindow = false;
    // Once Ogre is gone the window pointer can no longer be used, so it is only forgotten, not
    // destroyed.
    if (!m_pRenderWindow || !isOgreAlive()) {
        m_pRenderWindow = nullptr;
        return;
    }
    try {
        CXOgreLockGuard lock;
        // The camera, its viewport and the project's listener hang on the window, so they go
        // first, while the window still exists. releaseRenderTexture follows for the case where
        // this step is skipped; it does nothing when the texture is already gone.
        if (m_pCamera && getProject() && getProject()->getSceneManager())
            destroyContextDependedResources();
        releaseRenderTexture();
        if (Ogre::RenderSystem* renderSystem = Ogre::Root::getSingleton().getRenderSystem())
            renderSystem->destroyRenderWindow(m_pRenderWindow->getName());
    } catch (const Ogre::Exception& e) {
        CXLogOgreException(__FILE__, __LINE__, e.getDescription().c_str());
    }
    m_pRenderWindow = nullptr;
}

bool CView3DResourcer::initFirst3DWindow() {
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    if (!root || !root->getRenderSystem())
        return false;
    // The flag has to be set before construction, since the constructor itself calls
    // createOgreWindow, which reads it to choose the name. It is lowered right after, so that
    // later views on this thread get numbered names.
    t_makingFirstWindow = true;
    auto controller = std::make_shared<CView3DResourcer>(nullptr);
    t_makingFirstWindow = false;
    // On failure the new controller is dropped here and ms_aux3DView keeps what it held before.
    if (!controller->getRenderWindow())
        return false;
    ms_aux3DView = std::move(controller);
    return true;
}

void CView3DResourcer::releaseFirst3DWindow() { ms_aux3DView.reset(); }

Ogre::RenderWindow* CView3DResourcer::getFirst3DRenderWindow() {
    return ms_aux3DView ? ms_aux3DView->getRenderWindow() : nullptr;
}

bool CView3DResourcer::createOgreWindow() {
    if (m_pRenderWindow)
        return true;
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    Ogre::RenderSystem* renderSystem = root ? root->getRenderSystem() : nullptr;
    if (!renderSystem)
        return false;
    CXOgreLockGuard lock;
    Ogre::NameValuePairList params;
    const CSettings* settings = CSettings::getSingleton();
    if (settings) {
        // A negative sample count from the settings is passed as 0, which means no anti-aliasing.
        params["FSAA"] = Ogre::StringConverter::toString(std::max(0, settings->getFSAASamples()));
    } else {
        // Without settings the anti-aliasing that start-up chose is passed on.
        const Ogre::ConfigOptionMap& options = renderSystem->getConfigOptions();
        if (auto fsaa = options.find("FSAA"); fsaa != options.end()) {
            const Ogre::String& value = fsaa->second.currentValue;
            // Keeps only the part before the first space: "4 [Quality]" becomes "4". A value
            // without a space is kept whole, because find then answers npos and substr runs to the
            // end.
            params["FSAA"] = value.substr(0, value.find(' '));
        }
    }
    const std::string hint = CXSettings::getStringValueForKey("APFSAAHint", "");
    if (!hint.empty())
        params["FSAAHint"] = hint;
    params["depthBuffer"] = "true";
    // This size is kept only by a window without a native parent, which is also created hidden.
    unsigned width = 32, height = 32;
    const uint64_t parent = m_pHost3D ? m_pHost3D->getNativeWindowId() : 0;
    if (m_pHost3D && parent != 0) {
        params["parentWindowHandle"] = Ogre::StringConverter::toString(size_t(parent));
        const CXSize size = getNativeViewSize();
        const float ratio = std::max(1.0f, m_pHost3D->getDevicePixelRatio());
        // The host's size is multiplied by the pixel ratio and rounded, so 801 wide at ratio 1.5
        // gives 1201.5 and then 1202 pixels. Ratios below 1 count as 1, a size below one pixel
        // becomes 1, and a size that is not finite becomes 1 before it could reach the conversion
        // to unsigned, which is undefined for such values.
        width = std::isfinite(size.width) ? unsigned(std::max(1.0f, std::round(size.width * ratio))) : 1;
        height = std::isfinite(size.height) ? unsigned(std::max(1.0f, std::round(size.height * ratio))) : 1;
    } else {
        params["hidden"] = "true";
    }
    std::string name = kFirstWindowName;
    if (!t_makingFirstWindow) {
        char buffer[48];
        // The counter only goes up, so the number of a closed window is not given out again; Ogre
        // needs window names to be unique.
        std::snprintf(buffer, sizeof buffer, "3D Model View %d", ms_windowCounter++);
        name = buffer;
    }
    glFinish();
    try {
        try {
            m_pRenderWindow = root->createRenderWindow(name, width, height, false, &params);
        } catch (const Ogre::Exception& e) {
            CXLogOgreException(__FILE__, __LINE__, e.getDescription().c_str());
            // The second attempt keeps the name and parameters and changes only the size, to 1 by
            // 1. If it throws, the outer handlers leave the view without a window.
            m_pRenderWindow = root->createRenderWindow(name, 1, 1, false, &params);
        }
    } catch (const Ogre::Exception& e) {
        // Without GLX (no display, no visual) the second attempt fails too: the view has no window.
        CXLogOgreException(__FILE__, __LINE__, e.getDescription().c_str());
        m_pRenderWindow = nullptr;
    } catch (const std::exception& e) {
        CXLogStdException(__FILE__, __LINE__, e.what());
        m_pRenderWindow = nullptr;
    }
    if (!m_pRenderWindow)
        return false;
    // Inactive and not auto-updated, the window is skipped when Ogre updates its targets by
    // itself. beginDraw switches both on for one frame and endDraw switches them off again.
    m_pRenderWindow->setActive(false);
    m_pRenderWindow->setAutoUpdated(false);
    CXOgreLock::restoreContext();
    return true;
}

// ---- Camera --------------------------------------------------------------------------------------

void CView3DResourcer::createContextDependedResources() {
    resetNestedInputHandler();
    CProject* project = getProject();
    // An existing camera ends the call here, so calling twice does not add a second listener,
    // camera or viewport.
    if (!project || !isOgreAlive() || !m_pRenderWindow || m_pCamera)
        return;
    CSceneManager* manager = project->getSceneManager();
    if (!manager)
        return;
    CXOgreLockGuard lock;
    m_pRenderWindow->addListener(project);
    m_pCamera = manager->createCamera(newGuidText16());
    m_pCamera->setPolygonMode(Ogre::PM_SOLID);
    Ogre::SceneNode* node = manager->getRootSceneNode()->createChildSceneNode();
    node->attachObject(m_pCamera);
    // Ogre's fixed yaw axis is Y by default; this scene has Z up, and without this line lookAt
    // would roll the camera.
    node->setFixedYawAxis(true, Ogre::Vector3::UNIT_Z);
    // A starting pose in case the view context gives none: at height 1.65, looking level and
    // diagonally between +X and +Y. resetCameraToViewContext below replaces it when the project
    // has a view context, so the order matters.
    node->setPosition(0.0f, 0.0f, 1.65f);
    node->lookAt(Ogre::Vector3(50.0f, 50.0f, 1.65f), Ogre::Node::TS_WORLD);
    m_pCamera->setNearClipDistance(0.1f);
    m_pCamera->setFarClipDistance(1000.0f);
    m_pCamera->setAutoAspectRatio(true);
    resetCameraToViewContext();
    Ogre::Viewport* viewport = m_pRenderWindow->addViewport(m_pCamera, 0);
    viewport->setBackgroundColour(Ogre::ColourValue(0.2f, 0.4f, 0.1f, 1.0f));
    viewport->setClearEveryFrame(true, Ogre::FBT_COLOUR | Ogre::FBT_DEPTH);
    viewport->setOverlaysEnabled(false);
}

void CView3DResourcer::destroyContextDependedResources() {
    // The input handler is dropped before the early return, so it goes even when there is no
    // project or Ogre has already shut down.
    setInputHandler(nullptr);
    m_walking = false;
    CProject* project = getProject();
    if (!project || !isOgreAlive())
        return;
    CXOgreLockGuard lock;
    // The render texture may have a viewport that uses m_pCamera. It and the window's viewports
    // must go before the camera is destroyed, or they would keep a pointer to a dead camera.
    releaseRenderTexture();
    if (m_pRenderWindow) {
        m_pRenderWindow->removeAllViewports();
        m_pRenderWindow->removeListener(project);
    }
    if (m_pCamera) {
        Ogre::SceneManager* manager = m_pCamera->getSceneManager();
        // The node is read before destroyCamera, as the camera cannot be asked for it afterwards.
        // It was created for this camera alone, so it is destroyed too and does not pile up under
        // the root node.
        Ogre::SceneNode* node = m_pCamera->getParentSceneNode();
        manager->destroyCamera(m_pCamera->getName());
        if (node)
            manager->destroySceneNode(node);
        m_pCamera = nullptr;
    }
}

void CView3DResourcer::resetCameraToViewContext() {
    CProject* project = getProject();
    const CViewContext* context = getViewContext();
    if (m_pCamera && project && context) {
        const Ogre::Vector3& position = context->getCameraPosition();
        const Ogre::Quaternion& orientation = context->getCameraOrientation();
        // A document's camera at no real place starts from the default view instead.
        if (std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z) &&
            std::isfinite(orientation.w) && std::isfinite(orientation.x) && std::isfinite(orientation.y) &&
            std::isfinite(orientation.z) && orientation.Norm() > 1e-6f)
            project->setupViewParametersForCamera(m_pCamera, position, orientation,
                                                  context->getAdditionalCameraParameters(), true);
        else
            resetCameraToDefault();
        afterCameraMove();
    }
    // The host's controls are refreshed even when there was no camera or context to apply.
    if (m_pHost3D)
        m_pHost3D->updateCameraControls();
}

// The other camera resets with a stored pose come through here. Without a camera, a project or a
// live Ogre the request is dropped, not kept for later. The preview passes false for modelFrame,
// while cameras and movie nodes pass true.
void CView3DResourcer::resetCameraTo(const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                                     const AdditionalCameraParameters& parameters, bool modelFrame) {
    CProject* project = getProject();
    if (!m_pCamera || !project || !isOgreAlive())
        return;
    CXOgreLockGuard lock;
    project->setupViewParametersForCamera(m_pCamera, position, orientation, parameters, modelFrame);
    afterCameraMove();
}

void CView3DResourcer::resetCameraTo(CCamera* camera) {
    if (!camera)
        return;
    // The predefined views stand around the model as it is now.
    if (camera->isPredefined())
        if (CProject* project = getProject(); project && project->getSite())
            project->getSite()->updateDefCameras(m_pCamera);
    resetCameraTo(camera->getLocation(), camera->getDirection(), camera->getCameraParameters(), true);
}

void CView3DResourcer::resetCameraToSelection() {
    const CSelection* selected = selection();
    // Works for exactly one selected product; with several selected there is no telling which to
    // look from, and the camera stays where it is.
    if (!selected || selected->selectionCount() != 1)
        return;
    CProduct* product = selected->getMainProduct();
    if (!product)
        return;
    if (product->isKindOf(ECI_Camera)) {
        resetCameraTo(static_cast<CCamera*>(product));
    } else if (product->isKindOf(ECI_MovieTrack)) {
        const auto* track = static_cast<const CMovieTrack*>(product);
        const int64_t node = selected->getSelMovieOpt(track);
        // The chosen node's index may be negative or out of date, so it is checked before it
        // becomes an unsigned subscript: a track of 3 nodes accepts 0 to 2, and -1 leaves the
        // camera alone.
        if (node < 0 || node >= int64_t(track->getNodesCount()))
            return;
        const CMovieNode& chosen = track->getNodes()[size_t(node)];
        resetCameraTo(chosen.m_position, chosen.getAbsoluteLookRotation(), track->getCameraParameters(), true);
    }
}

bool CView3DResourcer::canZoom(bool in) const {
    const CProject* project = getProject();
    if (!m_pCamera || !project)
        return false;
    // Only the height of an orthographic view has limits here; a perspective camera can be zoomed
    // either way.
    if (m_pCamera->getProjectionType() == Ogre::PT_PERSPECTIVE)
        return true;
    if (m_pCamera->getProjectionType() != Ogre::PT_ORTHOGRAPHIC)
        return false;
    float lowest = 0.0f, highest = 0.0f;
    project->calculateMinMaxOrthoCameraProjectionHeight(lowest, highest);
    // A height within a tenth of a millimetre of its limit counts as at the limit.
    constexpr float kSameHeight = 0.0001f;
    const float height = m_pCamera->getOrthoWindowHeight();
    // With limits 1 and 100, a height of 1.00005 leaves 0.00005 to the lower limit, so zooming in
    // is refused while zooming out is allowed.
    return in ? height - lowest > kSameHeight : highest - height > kSameHeight;
}

void CView3DResourcer::setPreviewSceneBoxAndCameraPosDir(const CObjPointer<CProduct>& product,
                                                         EPreviewAngle angle) {
    // Both values are cleared first, so a null product or one without a finite box does not leave
    // the previous product's framing behind. The other preview methods then work around the
    // origin.
    m_previewBox.setNull();
    m_previewDirection = Ogre::Vector3::ZERO;
    if (!product)
        return;
    const Ogre::AxisAlignedBox local = product->getLocalAABB(0);
    if (!local.isFinite())
        return;
    const Ogre::Matrix4 transform = CProduct::get3DTransform(product.get(), nullptr);
    m_previewBox = local;
    m_previewBox.transform(transform);
    // Angles other than these two look from world -Y, whatever the product's own rotation; the two
    // handled below turn with the product.
    if (angle != EPA_Front && angle != EPA_FrontSideAndAbove) {
        m_previewDirection = Ogre::Vector3::NEGATIVE_UNIT_Y;
        return;
    }
    Ogre::Vector3 direction = angle == EPA_Front ? Ogre::Vector3(0.0f, -1.0f, 0.0f) : Ogre::Vector3(0.75f, -1.0f, 0.5f);
    // A roof side is seen from its outer face.
    if (product->getClassId() == ECI_RoofSide) {
        direction.x = -direction.x;
        direction.y = -direction.y;
    }
    // Only the linear part of the transform is applied, because a direction must turn with the
    // product but not move with its position. Normalising then removes any scale the transform
    // carries.
    m_previewDirection = (transform.linear() * direction).normalisedCopy();
}

void CView3DResourcer::resetPreviewCamera() {
    if (!m_pCamera || !getProject() || !isOgreAlive())
        return;
    AdditionalCameraParameters parameters;
    parameters.m_projectionType = 1;
    parameters.m_fovY = 1.0471976f;
    // This first sets the projection and field of view; the pose it gives is a placeholder that
    // the lines below replace. It must come before the distance is worked out, which reads the
    // field of view back from the camera.
    resetCameraTo(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, parameters, false);
    Ogre::SceneNode* node = m_pCamera->getParentSceneNode();
    if (!node)
        return;
    const bool finite = m_previewBox.isFinite();
    const Ogre::Vector3 centre = finite ? m_previewBox.getCenter() : Ogre::Vector3::ZERO;
    // Half the box's diagonal is the radius of a sphere around the whole box, so the product fits
    // from any side and stays in view while the camera turns around it.
    const float radius = finite ? m_previewBox.getHalfSize().length() : 1.0f;
    // Without a direction the camera would stand on the point it looks at.
    Ogre::Vector3 direction = m_previewDirection;
    // Written as a negated comparison so that a NaN length also falls back to -Y.
    if (!(direction.squaredLength() > 0.0f) || !std::isfinite(direction.squaredLength()))
        direction = Ogre::Vector3::NEGATIVE_UNIT_Y;
    direction.normalise();
    CXOgreLockGuard lock;
    m_pCamera->setNearClipDistance(0.1f);
    m_pCamera->setFarClipDistance(10.0f);
    node->setFixedYawAxis(true, Ogre::Vector3::UNIT_Z);
    // The distance at which the radius fills half the view's height, plus a tenth. For radius 1
    // and a field of view of 60 degrees this is 1 / tan(30°) * 1.1, about 1.905; with the near
    // distance of 0.1 the camera stands about 2.005 from the centre.
    const float distance = radius / std::tan(m_pCamera->getFOVy().valueRadians() / 2.0f) * 1.1f;
    node->_setDerivedPosition(centre + direction * (m_pCamera->getNearClipDistance() + distance));
    node->lookAt(centre, Ogre::Node::TS_WORLD);
    // The far plane grows with the product, or a large one would be cut off. In the example above
    // 10 is less than 19.05, so the far distance becomes 19.05.
    if (m_pCamera->getFarClipDistance() < 10.0f * distance)
        m_pCamera->setFarClipDistance(10.0f * distance);
    afterCameraMove();
}

void CView3DResourcer::previewCameraRotateAroundCenter(float angle) {
    Ogre::SceneNode* node = m_pCamera ? m_pCamera->getParentSceneNode() : nullptr;
    if (!node || !isOgreAlive() || !std::isfinite(angle))
        return;
    const Ogre::Vector3 centre = m_previewBox.isFinite() ? m_previewBox.getCenter() : Ogre::Vector3::ZERO;
    // The angle is in radians and the axis is the camera's own up direction, taken before the
    // move. With that axis along Z, a quarter turn takes an offset of (0, -5, 0) to (5, 0, 0), so
    // the distance to the centre is kept.
    const Ogre::Quaternion turn(Ogre::Radian(angle), m_pCamera->getDerivedUp().normalisedCopy());
    CXOgreLockGuard lock;
    node->_setDerivedPosition(centre + turn * (m_pCamera->getDerivedPosition() - centre));
    node->lookAt(centre, Ogre::Node::TS_WORLD);
    afterCameraMove();
}

void CView3DResourcer::previewCameraCloser() { stepPreviewCamera(true); }

void CView3DResourcer::previewCameraFarther() { stepPreviewCamera(false); }

void CView3DResourcer::stepPreviewCamera(bool closer) {
    Ogre::SceneNode* node = m_pCamera ? m_pCamera->getParentSceneNode() : nullptr;
    if (!node || !isOgreAlive())
        return;
    const bool finite = m_previewBox.isFinite();
    // A tenth of the box's radius, so that a step looks alike for small and large products; 0.05
    // when there is no box.
    const float step = finite ? 0.1f * m_previewBox.getHalfSize().length() : 0.05f;
    const Ogre::Vector3 centre = finite ? m_previewBox.getCenter() : Ogre::Vector3::ZERO;
    const float distance = m_pCamera->getRealPosition().distance(centre);
    // Stops the camera before it passes through the centre. For radius 1 the step is 0.1, and
    // moving closer is refused from a distance of 0.2 inwards; moving away is refused from 1000
    // on.
    if (closer ? distance <= 2.0f * step : distance >= 1000.0f)
        return;
    CXOgreLockGuard lock;
    // The camera looks along its node's -Z.
    node->translate(Ogre::Vector3(0.0f, 0.0f, closer ? -step : step), Ogre::Node::TS_LOCAL);
    afterCameraMove();
}

bool CView3DResourcer::willContextMenuBeShown() {
    return !m_cameraGesture && m_currentTool == E3DT_Selection && !isActive();
}

// Last step of the methods that move the camera: the user interface that depends on the camera is
// brought up to date, then a frame is asked for. Code that moves the camera node directly has to
// call it as well.
void CView3DResourcer::afterCameraMove() {
    if (CProject* project = getProject())
        if (UIController* controller = project->getUIController())
            controller->updateMain3DCameraDependent();
    invalidateView();
}

// ---- Drawing -------------------------------------------------------------------------------------

void CView3DResourcer::invalidateView() {
    // The mark is set even when the view is not visible and the host is not asked to paint, so the
    // need for a frame is not lost.
    m_needsRedraw = true;
    if (m_pHost3D && isVisible())
        m_pHost3D->setNeedsDisplay();
}

bool CView3DResourcer::drawScene(bool swap) { return drawSceneToTarget(m_pRenderWindow, m_pCamera, swap, false); }

// Prepares one frame and answers whether it may be drawn. After true the caller must call endDraw;
// after false from one of the tests it must not, because the drawing flag may belong to another
// draw that is still running.
bool CView3DResourcer::beginDraw(Ogre::RenderTarget* target, Ogre::Camera* camera) {
    if (!target->getNumViewports())
        return false;
    Ogre::Viewport* viewport = target->getViewport(0);
    if (!camera || !viewport)
        return false;
    // The rendering parameters come from this view's project, so a camera from another scene
    // manager is refused.
    if (!m_pCamera || camera->getSceneManager() != m_pCamera->getSceneManager())
        return false;
    CProject* project = getProject();
    CSceneManager* manager = project ? project->getSceneManager() : nullptr;
    if (!manager || manager->isDrawing())
        return false;
    manager->setDrawing(true);
    CRenderingParameters parameters(project, m_drawingState, m_resizing, m_walking);
    // Shadows show in off-screen renders and previews, never in the project's interactive view.
    const UIController* controller = project->getUIController();
    if (controller && controller->getView3DResourcer() == this)
        parameters.dropShadows();
    if ((m_drawingState & CRenderingParameters::kBackgroundMask) == 1) {
        // Mid grey stands unless the host supplies a colour of its own.
        Ogre::ColourValue background(0.5f, 0.5f, 0.5f, 1.0f);
        CXColor own;
        if (m_pHost3D && m_pHost3D->getBackgroundColour(own))
            background = Ogre::ColourValue(own.getRed(), own.getGreen(), own.getBlue(), own.getAlpha());
        parameters.setBackgroundColour(background);
    }
    parameters.apply(project, viewport, camera->getDerivedDirection());
    // The overlay is shown just for this view's frame and hidden in endDraw, so it does not appear
    // in frames other views draw.
    if (m_pOverlay)
        m_pOverlay->show();
    target->setAutoUpdated(true);
    target->setActive(true);
    return true;
}

void CView3DResourcer::endDraw(Ogre::RenderTarget* target) {
    if (CProject* project = getProject())
        if (CSceneManager* manager = project->getSceneManager())
            manager->setDrawing(false);
    if (target) {
        target->setAutoUpdated(false);
        target->setActive(false);
    }
    if (m_pOverlay)
        m_pOverlay->hide();
}

bool CView3DResourcer::drawSceneToTarget(Ogre::RenderTarget* target, Ogre::Camera* camera, bool swapBuffers,
                                         bool finish) {
    if (!target || !isOgreAlive() || !camera)
        return false;
    CXOgreLockGuard lock;
    // A hidden or closed window is not drawn.
    if (target == m_pRenderWindow && (m_pRenderWindow->isClosed() || m_pRenderWindow->isHidden()))
        return false;
    bool began = false;
    // Only frames for the window can be interrupted; off-screen targets are drawn to the end, as
    // their picture is wanted whole.
    const bool interruptible = target == m_pRenderWindow && m_frameInterruption;
    if (target == m_pRenderWindow)
        m_lastDrawInterrupted = false;
    // A frame that would stop at once is not begun.
    if (interruptible && m_frameInterruption()) {
        m_lastDrawInterrupted = true;
        m_needsRedraw = true;
        return false;
    }
    // A draw of the same project already in progress keeps its flag: only a begun draw ends one.
    try {
        began = beginDraw(target, camera);
        if (!began) {
            // A refused window frame is asked for again, for example when another draw of the
            // project was in progress; a refused off-screen draw is only reported as false.
            if (target == m_pRenderWindow)
                invalidateView();
            return false;
        }
        Ogre::Root& root = Ogre::Root::getSingleton();
        const unsigned long start = root.getTimer()->getMicroseconds();
        // Cleared before the update, not after it, so that a change reported while the frame is
        // being drawn still leads to another one.
        if (target == m_pRenderWindow)
            m_needsRedraw = false;
        const CMaterialOrganizer* catalog = CMaterialOrganizer::getOrganizer();
        const unsigned built = catalog ? catalog->getBuiltSchemeTechniquesCount() : 0;
        auto* manager = interruptible ? dynamic_cast<CSceneManager*>(camera->getSceneManager()) : nullptr;
        if (manager)
            manager->beginInterruptibleFrame(m_frameInterruption);
        target->update(swapBuffers);
        // Techniques built during the frame were not drawn whole: the frame is drawn again at once,
        // so that neither a picture nor the window shows it without them.
        bool interrupted = manager && manager->endInterruptibleFrame();
        if (!interrupted && catalog && catalog->getBuiltSchemeTechniquesCount() != built) {
            if (manager)
                manager->beginInterruptibleFrame(m_frameInterruption);
            target->update(swapBuffers);
            interrupted = manager && manager->endInterruptibleFrame();
        }
        // An interrupted frame stays marked for redraw and does not count as drawn: m_lastDrawTime
        // and m_drawnToWindow keep their earlier values.
        if (interrupted) {
            m_lastDrawInterrupted = true;
            m_needsRedraw = true;
            endDraw(target);
            CXOgreLock::restoreContext();
            return false;
        }
        // Waits until the graphics driver has carried out all commands, so the time measured below
        // then includes that work.
        if (finish)
            glFinish();
        root._fireFrameRenderingQueued();
        // In microseconds, covering the second update too when new techniques made one necessary.
        m_lastDrawTime = int64_t(root.getTimer()->getMicroseconds() - start);
        if (target == m_pRenderWindow) {
            m_drawnToWindow = true;
            // Remembers that this picture was drawn while resizing, so that windowResized asks for
            // a proper one even if the size no longer changes.
            m_drawnPlain = m_resizing;
        }
        endDraw(target);
        CXOgreLock::restoreContext();
        return true;
    } catch (const Ogre::Exception& e) {
        CXLogOgreException(__FILE__, __LINE__, e.getDescription().c_str());
    } catch (const std::exception&) {
        CXLogStdException(__FILE__, __LINE__, "");
    }
    if (began)
        endDraw(target);
    CXOgreLock::restoreContext();
    return false;
}

void CView3DResourcer::windowResized(unsigned width, unsigned height) {
    if (!m_pRenderWindow || !isOgreAlive())
        return;
    CXOgreLockGuard lock;
    width = std::max(1u, width);
    height = std::max(1u, height);
    // The picture on screen stays valid at the same size, unless it was drawn plain while resizing.
    const bool valid = m_drawnToWindow && !m_drawnPlain && !m_resizing && m_pRenderWindow->getWidth() == width &&
                       m_pRenderWindow->getHeight() == height;
    // The size given is the host's own. Asking the engine to read it back from the X windows instead
    // would take the host window's size on the server, which lags behind while the host is not yet
    // shown: the first frames would be drawn at the size of a window that was never on screen.
    m_pRenderWindow->resize(width, height);
    CXOgreLock::restoreContext();
    if (!valid)
        invalidateView();
}

bool CView3DResourcer::clearFrameBuffer() {
    if (!m_pRenderWindow || !isOgreAlive())
        return false;
    CXOgreLockGuard lock;
    Ogre::RenderSystem* renderSystem = Ogre::Root::getSingleton().getRenderSystem();
    if (!renderSystem || m_pRenderWindow->getNumViewports() == 0)
        return false;
    // The engine's current viewport is put back after the loop, as clearing makes each of the
    // window's viewports current in turn.
    Ogre::Viewport* previous = renderSystem->_getViewport();
    const Ogre::ColourValue grey(0xe3 / 255.0f, 0xe3 / 255.0f, 0xe3 / 255.0f, 1.0f);
    for (unsigned short i = 0; i < m_pRenderWindow->getNumViewports(); ++i) {
        renderSystem->_setViewport(m_pRenderWindow->getViewport(i));
        renderSystem->clearFrameBuffer(Ogre::FBT_COLOUR, grey, 1.0f, 0);
    }
    if (previous)
        renderSystem->_setViewport(previous);
    // The scene is not drawn here, so the swap is what brings the grey to the screen.
    m_pRenderWindow->swapBuffers();
    CXOgreLock::restoreContext();
    return true;
}

// Scales view coordinates to the unit square that getVisibleRect answers: in a view of 800 by 600,
// the point (400, 300) becomes (0.5, 0.5). A view with no usable size gets the identity, which
// avoids dividing by zero.
CXAffineTransformStruct CView3DResourcer::getInputTransform() const {
    const CXSize size = getNativeViewSize();
    if (!(size.width > 0.0f) || !(size.height > 0.0f) || !std::isfinite(size.width) || !std::isfinite(size.height))
        return CXAffineTransformStruct{1, 0, 0, 1, 0, 0};
    return CXAffineTransformStruct{1.0f / size.width, 0, 0, 1.0f / size.height, 0, 0};
}

CXRect CView3DResourcer::getVisibleRect() const { return CXRect(0, 0, 1, 1); }

// ---- Render texture ------------------------------------------------------------------------------

Ogre::TexturePtr CView3DResourcer::createRenderTexture(const CXSize& size, unsigned fsaa, bool recreate) {
    if (!isOgreAlive() || !std::isfinite(size.width) || !std::isfinite(size.height))
        return Ogre::TexturePtr();
    CXOgreLockGuard lock;
    if (recreate)
        releaseRenderTexture();
    // Fractions are cut off, so 640.7 becomes 640, and sizes below 1 become 1.
    const unsigned width = unsigned(std::max(1.0f, size.width));
    const unsigned height = unsigned(std::max(1.0f, size.height));
    // A texture of the same size and sample count is handed out again, so the picture from an
    // earlier call is overwritten by the next draw into it.
    if (m_renderTexture) {
        if (m_renderTexture->getWidth() == width && m_renderTexture->getHeight() == height &&
            m_renderTexture->getFSAA() == fsaa)
            return m_renderTexture;
        releaseRenderTexture();
    }
    Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();
    const std::string name = "rtt_" + newGuidText64();
    // Made in the primary context, the texture does not depend on whichever window drew last.
    CXPrimaryContextScope primaryContext;
    try {
        if (textures.resourceExists(name, CGlobals::getContentGroupName()))
            m_renderTexture = textures.getByName(name, CGlobals::getContentGroupName());
        else
            m_renderTexture = textures.createManual(name, CGlobals::getContentGroupName(), Ogre::TEX_TYPE_2D, width,
                                                    height, 1, 0, Ogre::PF_R8G8B8, Ogre::TU_RENDERTARGET, nullptr,
                                                    false, fsaa, "");
    } catch (const Ogre::Exception& e) {
        CXLogOgreException(__FILE__, __LINE__, e.getDescription().c_str());
        return Ogre::TexturePtr();
    }
    Ogre::RenderTarget* target = m_renderTexture->getBuffer()->getRenderTarget();
    Ogre::Viewport* viewport = target->getNumViewports() ? target->getViewport(0) : nullptr;
    if (!viewport || !viewport->getCamera()) {
        target->removeAllViewports();
        // Without a camera the texture is still returned but has no viewport, and beginDraw
        // refuses such a target.
        viewport = m_pCamera ? target->addViewport(m_pCamera) : nullptr;
    }
    if (viewport) {
        viewport->setClearEveryFrame(true, Ogre::FBT_COLOUR | Ogre::FBT_DEPTH);
        viewport->setBackgroundColour(Ogre::ColourValue::White);
        viewport->setShadowsEnabled(false);
        viewport->setOverlaysEnabled(false);
    }
    target->setAutoUpdated(false);
    return m_renderTexture;
}

void CView3DResourcer::releaseRenderTexture() {
    if (!m_renderTexture)
        return;
    if (Ogre::TextureManager* textures = Ogre::TextureManager::getSingletonPtr()) {
        CXOgreLockGuard lock;
        // The viewports are removed while the texture's target still exists; after that the
        // manager's entry and this view's own reference are both dropped.
        if (Ogre::RenderTarget* target = m_renderTexture->getBuffer()->getRenderTarget())
            target->removeAllViewports();
        textures->remove(m_renderTexture);
    }
    m_renderTexture.reset();
}

// ---- Commands and tools --------------------------------------------------------------------------

namespace {

const std::string kProductsPasteboardType = "com.vantrelsoft.quillo.arrayofzippedxmldocuments";

} // namespace

bool CView3DResourcer::canExecute(const std::string& command) {
    CProject* project = getProject();
    if (!project)
        return false;
    if (command == "Cancel" || command == "ToggleWireframe")
        return true;
    // Both zoom commands are answered from the camera's limits here; names not handled in this
    // method are left to the project's UIController.
    if (command == "ZoomIn" || command == "ZoomOut")
        return canZoom(command == "ZoomIn");
    if (command == "Paste") {
        const CXClipboard clipboard(false);
        return clipboard.contains(kProductsPasteboardType) || clipboard.contains(CXClipboard::ImageFormatType()) ||
               clipboard.contains(CXClipboard::StorageItemFormatType());
    }
    UIController* controller = project->getUIController();
    return controller && controller->canExecute(command);
}

bool CView3DResourcer::execute(const std::string& command) {
    CProject* project = getProject();
    if (!project)
        return false;
    UIController* controller = project->getUIController();
    if (command == "ToggleWireframe") {
        if (m_pCamera)
            m_pCamera->setPolygonMode(m_pCamera->getPolygonMode() == Ogre::PM_SOLID ? Ogre::PM_WIREFRAME
                                                                                   : Ogre::PM_SOLID);
        invalidateView();
        return true;
    }
    // Each Cancel undoes one thing. With another tool active and two products selected, the first
    // returns to the selection tool, the second clears the selection, and only the third reaches
    // the controller.
    if (command == "Cancel") {
        if (m_currentTool != E3DT_Selection) {
            setCurrent3DTool(E3DT_Selection);
            return true;
        }
        if (CSelection* selected = selection(); selected && selected->selectionCount() > 0) {
            selected->deselectAll();
            if (controller)
                controller->updateUserInterface(true, true);
            return true;
        }
        return controller && controller->execute(command);
    }
    // Zooming by command runs one step of the zoom tool.
    if (command == "ZoomIn" || command == "ZoomOut") {
        CInputHandlerView3DZoom zoom(this, command == "ZoomIn" ? E3DT_ZoomIn : E3DT_ZoomOut);
        return zoom.executeZoomCommand();
    }
    // The controller receives this command under another name; the remaining commands are passed
    // on unchanged.
    if (command == "Delete")
        return controller && controller->execute("DeleteFrom3D");
    return controller && controller->execute(command);
}

} // namespace zelkcore
