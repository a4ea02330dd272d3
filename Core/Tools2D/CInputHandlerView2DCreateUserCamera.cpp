/*
 * Places a user camera in the site from the plan view and lets the pointer aim it. A press only
 * stores its point; the camera is created when the pointer moves away, when a click is released,
 * or on a tap. From then on moves drag its control 1 until the release selects it and ends the
 * operation. Each plan point is converted from the shown structure to the site before the camera
 * receives it. Commit, discard, cancel and lost capture share one ending.
 */
#include "Core/Tools2D/CInputHandlerView2DCreateUserCamera.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Events/CTappingEventArgs.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Geometry/CAxis2Placement.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Products/EOper.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View3D/CUserCamera.h"

#include <cmath>

namespace zelkcore {

namespace {

// The named cursor "cursor_create_camera".
constexpr ECursorType kCameraCursor = ECursorType(18);

bool finite(const CXPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A mouse, or a pen off the gesture recogniser.
bool isImmediate(const CPointerEventArgs& args) {
    return args.device == EPD_Mouse || (args.device == EPD_Pen && !args.gestureSource);
}

} // namespace

CInputHandlerView2DCreateUserCamera::CInputHandlerView2DCreateUserCamera(CView2DBaseResourcer* view)
    : CInputHandlerView2DBase(view) {}

CInputHandlerView2DCreateUserCamera::~CInputHandlerView2DCreateUserCamera() = default;

const std::string& CInputHandlerView2DCreateUserCamera::getHelpString() const {
    static const std::string help = CXLocalizedString("tool_camera_helpstr", "tool_camera_helpstr");
    return help;
}

const std::string& CInputHandlerView2DCreateUserCamera::getHelpInstructorStringID() const {
    static const std::string id = "tool_camera";
    return id;
}

ECursorType CInputHandlerView2DCreateUserCamera::getCursor(const CXPoint*) const { return kCameraCursor; }

// Zooming is possible while idle, or while a press has not yet made a camera and more than one
// pointer is down.
bool CInputHandlerView2DCreateUserCamera::isTempTouchZoom() const {
    if (m_state == ES_Idle)
        return true;
    return m_state == ES_Pressed && m_view && m_view->getRecognizer().getPointers().size() > 1;
}

// Falls back to the point as given when there is no view, project, site or current structure, or
// when the transform gives a coordinate that is not finite.
CXPoint CInputHandlerView2DCreateUserCamera::convertViewPtToSite(const CView2DBaseResourcer* view,
                                                                 const CXPoint& point) {
    const CProject* project = view ? view->getProject() : nullptr;
    const CSite* site = project ? project->getSite() : nullptr;
    const CObjPointer<CSpatialStructure> structure = view ? view->getCurrentSpatialStructure() : nullptr;
    if (!site || !structure)
        return point;
    CXPoint converted = point;
    CAxis2Placement::transform2D(CProduct::get2DTransform(structure.get(), site), &converted, 1);
    return finite(converted) ? converted : point;
}

// On success the camera is inserted, its operation is open and the state is ES_Aiming, so
// endCreateUserCamera must follow. On failure the state is already set and callers need no
// clean-up: ES_Finished when the project cannot take a camera, ES_Idle when the point is not
// finite or creation fails.
bool CInputHandlerView2DCreateUserCamera::beginCreateUserCamera(const CXPoint& point) {
    CSite* site = m_project ? m_project->getSite() : nullptr;
    const CViewContext* context3D = m_project ? m_project->getViewContext(MODEL_VIEW) : nullptr;
    UIController* controller = m_project ? m_project->getUIController() : nullptr;
    CCommands* commands = m_project ? m_project->getCommands(true) : nullptr;
    if (!controller || controller->isReadOnly() || !context3D || !site || !commands) {
        m_state = ES_Finished;
        return false;
    }
    if (!finite(point)) {
        m_state = ES_Idle;
        return false;
    }
    // The camera goes into the site: the point is carried there from the storey the plan shows,
    // and stands at eye height above that storey.
    const CXPoint at = convertViewPtToSite(m_view, point);
    const float elevation = m_view->getCurrentSpatialStructureWorldElevation() - site->getWorldElevation();
    // The height is relative to the site. With the storey at 6 and the site at 3 in world terms,
    // the camera stands at 3 plus kEyeHeight; a difference that is not finite counts as 0.
    const Ogre::Vector3 position(at.x, at.y, (std::isfinite(elevation) ? elevation : 0.0f) + kEyeHeight);
    CObjPointer<CUserCamera> camera = CCamera::createUserCamera(site, position);
    if (!camera) {
        m_state = ES_Idle;
        return false;
    }
    AdditionalCameraParameters parameters = camera->getCameraParameters();
    // Takes the projection over from the 3D view's context. Type 1 needs only the field of view,
    // the other case the near clip and height of the orthographic view; the remaining parameters
    // keep the camera's own values.
    parameters.m_projectionType = context3D->getCameraProjection();
    if (parameters.m_projectionType == 1) {
        parameters.m_fovY = context3D->getFieldOfView();
    } else {
        parameters.m_orthoNearClip = context3D->getOrthoNearClip();
        parameters.m_orthoHeight = context3D->getOrthoHeight();
    }
    camera->setCameraParameters(parameters);
    if (CSelection* selection = m_view->selection())
        selection->deselectAll();
    m_project->setOperationInProgress(true);
    commands->addProductToSpatialStructure(camera.get(), site, false);
    commands->setActionName("Insert User Camera");
    camera->beginOper(EOper_NewProducts, nullptr);
    // Camera and state are set together at the very end, so ES_Aiming implies that a camera
    // exists.
    m_camera = camera;
    m_state = ES_Aiming;
    return true;
}

// Completes a created camera, then resets the tool for the next one or finishes it if it is an
// auto-reset tool. Without a camera only the reset takes place.
void CInputHandlerView2DCreateUserCamera::endCreateUserCamera() {
    if (m_state != ES_Finished && m_camera) {
        if (CSelection* selection = m_view->selection())
            selection->selectProduct(CObjPointer<CProduct>(m_camera.get()));
        // Ends the operation begun in beginCreateUserCamera, unless the camera no longer has one
        // open.
        if (m_camera->getCurrentOper() != EOper_None)
            m_camera->endOper(m_view->operationData());
        stopSmoothScrolling();
        m_project->setOperationInProgress(false);
        if (UIController* controller = m_project->getUIController())
            controller->updateUserInterface(true, true);
    }
    m_pressPoint = CXPoint();
    m_camera.reset();
    if (m_state != ES_Finished)
        m_state = CView2DBaseResourcer::isAutoResetTool(m_view->getCurrent2DTool()) ? ES_Finished : ES_Idle;
    notifyHelpContextChanged();
}

// The common ending for commit, discard, cancel and lost capture. A camera being aimed is kept and
// selected in all four cases; a press that has not made one is simply forgotten.
void CInputHandlerView2DCreateUserCamera::finish() {
    if (m_state == ES_Aiming)
        endCreateUserCamera();
    else if (m_state == ES_Pressed)
        m_state = ES_Idle;
}

bool CInputHandlerView2DCreateUserCamera::pointerPressed(const CPointerEventArgs& args) {
    if (m_state == ES_Idle) {
        if (!args.primary || args.updateKind != CPointerEventArgs::UK_LeftPressed || !finite(args.position))
            return false;
        m_pressPoint = args.position;
        m_state = ES_Pressed;
        return true;
    }
    if (!isActive())
        return false;
    // A further press withdraws a waiting one, so no camera comes of it. While aiming, it is
    // consumed without effect.
    if (m_state == ES_Pressed)
        m_state = ES_Idle;
    return true;
}

bool CInputHandlerView2DCreateUserCamera::pointerMoved(const CPointerEventArgs& args) {
    if (!isActive())
        return false;
    if (!args.primary || !finite(args.position))
        return true;
    if (m_state == ES_Pressed) {
        // Small movements within the device's tolerance still count as a click.
        if (arePointsEqual(m_view, args.device, args.position, m_pressPoint))
            return true;
        // Created at the press point, not at the current position: the camera stands where the
        // drag began, and the code below moves its control towards the pointer. After a failure
        // the state has already left ES_Pressed.
        if (!beginCreateUserCamera(m_pressPoint))
            return true;
        startSmoothScrolling(args, 1.0f);
    }
    if (m_state == ES_Aiming && m_camera) {
        continueSmoothScrolling(args);
        m_camera->moveXYControlTo(1, convertViewPtToSite(m_view, args.position), nullptr);
        if (UIController* controller = m_project->getUIController())
            controller->updateUserInterface(true, false);
    }
    return true;
}

bool CInputHandlerView2DCreateUserCamera::pointerReleased(const CPointerEventArgs& args) {
    if (!isActive())
        return false;
    if (!args.primary)
        return true;
    if (m_state == ES_Pressed) {
        // The state has to go back to ES_Idle, because tapped accepts a point only in that state.
        if (!isImmediate(args)) {
            // Touch places its camera by a tap.
            m_state = ES_Idle;
            return true;
        }
        // A plain click: the camera at the release point, with its default heading.
        if (beginCreateUserCamera(finite(args.position) ? args.position : m_pressPoint))
            endCreateUserCamera();
        return true;
    }
    if (m_state == ES_Aiming)
        endCreateUserCamera();
    return true;
}

// Mouse and pen are turned away here, and pointerReleased makes the camera for a plain click. The
// camera is created and completed in one go, without an aiming phase.
bool CInputHandlerView2DCreateUserCamera::tapped(const CTappingEventArgs& args) {
    if (args.device == EPD_Mouse || args.device == EPD_Pen || m_state != ES_Idle || !finite(args.position))
        return false;
    // Does not outlast the call: beginCreateUserCamera replaces it on success and on every
    // failure.
    m_state = ES_Pressed;
    if (beginCreateUserCamera(args.position))
        endCreateUserCamera();
    return true;
}

void CInputHandlerView2DCreateUserCamera::pointerCaptureLost(const CPointerEventArgs&) { finish(); }

void CInputHandlerView2DCreateUserCamera::pointerCanceled(const CPointerEventArgs&) { finish(); }

void CInputHandlerView2DCreateUserCamera::discardEditing() { finish(); }

bool CInputHandlerView2DCreateUserCamera::commitEditing() {
    finish();
    return true;
}

} // namespace zelkcore
