/*
 * Builds a camera path on the plan node by node: a press or tap places a node, a drag from it sets
 * its look or velocity, and the release waits for the next one. View points are converted to site
 * points before they reach the methods that build the track. m_state decides which of those
 * methods an event reaches, and m_nodePending tells whether the next placement appends a node or
 * moves the last one. beginCreateMovieTrack opens one undo group and endCreateMovieTrack closes
 * it, so a whole path is one step.
 */
#include "Core/Tools2D/CInputHandlerView2DCreateMovieTrack.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Events/CTappingEventArgs.h"
#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Commands/Events/EVirtualKeyCodes.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Products/EOper.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Tools2D/CInputHandlerView2DCreateUserCamera.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <cmath>

namespace zelkcore {

namespace {

// The named cursors "cursor_create_movie_track" and "cursor_create_movie_camera".
constexpr ECursorType kTrackCursor = ECursorType(25);
constexpr ECursorType kCameraCursor = ECursorType(24);

bool finite(const CXPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Devices that act on the press itself. Touch, and a pen that is a gesture source, wait for a
// movement or a tap instead.
bool isImmediate(const CPointerEventArgs& args) {
    return args.device == EPD_Mouse || (args.device == EPD_Pen && !args.gestureSource);
}

// Option or Shift keep the look: the drag sets the velocity instead.
bool keepsLook(uint32_t modifiers) { return (modifiers & (EKM_Option | EKM_Shift)) != 0; }

} // namespace

CInputHandlerView2DCreateMovieTrack::CInputHandlerView2DCreateMovieTrack(CView2DBaseResourcer* view,
                                                                         bool continueTrack)
    : CInputHandlerView2DCreateMovieTrack(view, CObjPointer<CMovieTrack>(), continueTrack) {}

// Continuing needs a track: with a null one the flag is dropped and the tool starts as if for a
// new path.
CInputHandlerView2DCreateMovieTrack::CInputHandlerView2DCreateMovieTrack(CView2DBaseResourcer* view,
                                                                         const CObjPointer<CMovieTrack>& track,
                                                                         bool continueTrack)
    : CInputHandlerView2DBase(view), m_track(track), m_continueTrack(continueTrack && track) {}

CInputHandlerView2DCreateMovieTrack::~CInputHandlerView2DCreateMovieTrack() = default;

const std::string& CInputHandlerView2DCreateMovieTrack::getHelpString() const {
    static const std::string begin = CXLocalizedString("tool_movieTrack_begin_helpstr", "tool_movieTrack_begin_helpstr");
    static const std::string end = CXLocalizedString("tool_movieTrack_end_helpstr", "tool_movieTrack_end_helpstr");
    return isActive() ? end : begin;
}

const std::string& CInputHandlerView2DCreateMovieTrack::getHelpInstructorStringID() const {
    static const std::string id = "tool_movieTrack";
    return id;
}

ECursorType CInputHandlerView2DCreateMovieTrack::getCursor(const CXPoint*) const {
    return m_state == ES_Idle ? kTrackCursor : kCameraCursor;
}

// Zooming by touch is open while idle and during a second pointer's pause. With one finger down or
// waiting it takes more than one pointer, and while a node is being placed or turned it is
// refused.
bool CInputHandlerView2DCreateMovieTrack::isTempTouchZoom() const {
    if (m_state == ES_Idle || m_state == ES_SecondPointer)
        return true;
    if (m_state == ES_TouchPressed || m_state == ES_WaitingForNode)
        return m_view && m_view->getRecognizer().getPointers().size() > 1;
    return false;
}

// Returned squared so that isNear needs no square root. With a line width of 1 the tolerance is 7
// and the result 49: an offset of (4, 5) gives 41 and is near, (5, 5) gives 50 and is not.
float CInputHandlerView2DCreateMovieTrack::getNodeTolerance2() const {
    const float tolerance = 7.0f * m_view->getOnePointLineWidth();
    return tolerance * tolerance;
}

bool CInputHandlerView2DCreateMovieTrack::isNear(const CXPoint& a, const CXPoint& b) const {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy <= getNodeTolerance2();
}

// Height of a node relative to the site: a structure at 5 on a site at 2 gives 3 plus kEyeHeight.
// A missing site counts as elevation 0, and a sum that is not finite is replaced by 0, so the node
// still gets a usable height.
float CInputHandlerView2DCreateMovieTrack::nodeHeight() const {
    const CSite* site = m_project ? m_project->getSite() : nullptr;
    const float elevation =
        m_view->getCurrentSpatialStructureWorldElevation() - (site ? site->getWorldElevation() : 0.0f);
    return (std::isfinite(elevation) ? elevation : 0.0f) + kEyeHeight;
}

// Steps within a gesture pass false and leave the 3D side alone; the end of the path passes true.
void CInputHandlerView2DCreateMovieTrack::refresh(bool update3D) {
    if (UIController* controller = m_project ? m_project->getUIController() : nullptr)
        controller->updateUserInterface(true, update3D);
}

// Either continues a track or creates one with its first node at the point. On success the undo
// group is open, the operation is running and the state is ES_Orienting. On failure no group stays
// open, and the callers run endCreateMovieTrack to settle the tool.
bool CInputHandlerView2DCreateMovieTrack::beginCreateMovieTrack(const CXPoint& sitePoint) {
    CSite* site = m_project ? m_project->getSite() : nullptr;
    const CViewContext* context3D = m_project ? m_project->getViewContext(MODEL_VIEW) : nullptr;
    UIController* controller = m_project ? m_project->getUIController() : nullptr;
    CCommands* commands = m_project ? m_project->getCommands(true) : nullptr;
    // A missing or read-only project ends the tool for good, while a bad point below only returns
    // it to idle.
    if (!controller || controller->isReadOnly() || !context3D || !site || !commands) {
        m_state = ES_Finished;
        return false;
    }
    if (!finite(sitePoint)) {
        m_state = ES_Idle;
        return false;
    }
    // The last node counts as settled at the start, whether it is new or already there. The next
    // placement thus appends a node, and Escape before that deletes none.
    m_nodePending = true;
    CSelection* selection = m_view->selection();
    // A track handed over for continuing is used wherever the press falls. A track that is merely
    // selected is continued only if the press is near its last node; otherwise a new one is made.
    bool continuing = m_continueTrack && m_track && m_track->getNodesCount() > 0;
    if (!continuing && selection && selection->selectionCount() == 1) {
        const CObjPointer<CProduct> selected = selection->getSingleSelectedWithClassId(ECI_MovieTrack, true);
        if (auto* track = dynamic_cast<CMovieTrack*>(selected.get()); track && track->getNodesCount() > 0) {
            m_track = track;
            continuing = isNear(sitePoint, track->getPositionControlPoint(track->getNodesCount() - 1));
        }
    }
    commands->beginUndoGrouping();
    // Continuing adds no node here. The track's undo record is made before anything changes it.
    if (continuing) {
        commands->createUndoForMovie(m_track.get(), false);
        commands->setActionName("Continue Construction Movie Track");
    } else {
        const Ogre::Vector3 position(sitePoint.x, sitePoint.y, nodeHeight());
        // The heading of the 3D view's camera with its tilt taken out.
        const Ogre::Quaternion q = context3D->getCameraOrientation();
        const Ogre::Quaternion level = q * Ogre::Quaternion(-q.getYaw(), Ogre::Vector3::UNIT_Y);
        float heading = level.getRoll().valueRadians();
        if (!std::isfinite(heading))
            heading = 0.0f;
        CObjPointer<CMovieTrack> track = CMovieTrack::createMovieTrack(site, position, heading);
        // The empty group is closed without keeping a step, and the reset also drops a selected
        // track that m_track may have picked up above.
        if (!track || track->getNodesCount() == 0) {
            commands->endUndoGrouping(false);
            m_track.reset();
            m_state = ES_Idle;
            return false;
        }
        track->getNodes().front().setAbsoluteLookRotation(Ogre::Quaternion(Ogre::Radian(heading), Ogre::Vector3::UNIT_Z));
        // The field of view is taken over only when the 3D view's projection reads 1; otherwise
        // the track keeps its own parameters.
        if (context3D->getCameraProjection() == 1) {
            AdditionalCameraParameters parameters = track->getCameraParameters();
            parameters.m_fovY = context3D->getFieldOfView();
            track->setCameraParameters(parameters);
        }
        track->trajectoryChanged();
        commands->addProductToSpatialStructure(track.get(), site, false);
        if (selection) {
            selection->deselectAll();
            selection->selectProduct(CObjPointer<CProduct>(track.get()));
            selection->setSelMovieOpt(track.get(), 0);
        }
        commands->setActionName("Create Movie Track");
        controller->updateUserInterface(true, true);
        m_track = track;
    }
    // Both branches meet here with the group open. endCreateMovieTrack tells from m_state whether
    // there is something to close, so the state must be set before control leaves.
    m_project->setOperationInProgress(true);
    m_track->beginOper(EOper_NewProducts, nullptr);
    m_state = ES_Orienting;
    notifyHelpContextChanged();
    return true;
}

// Places the last node, appending it first if one is pending. During a drag the first call outside
// the tolerance appends, and the later ones only move that node. With keep set, the velocity of
// the node before it is left as it is.
void CInputHandlerView2DCreateMovieTrack::addAndSetMovieNodePosition(const CXPoint& sitePoint, bool keep) {
    if (!m_track || m_track->getNodesCount() == 0 || !finite(sitePoint))
        return;
    int last = m_track->getNodesCount() - 1;
    if (m_nodePending) {
        // While the pointer is still near the last node nothing is added, which avoids two nodes
        // on one spot. The node stays pending, so a later move can add it.
        if (isNear(sitePoint, m_track->getPositionControlPoint(last))) {
            refresh(false);
            return;
        }
        m_track->addNodeAfter(last);
        // Checks that exactly one node was added: with 3 nodes last is 2, and the count must now
        // be 4. If not, the node stays pending and no existing node is moved.
        if (m_track->getNodesCount() != last + 2)
            return;
        ++last;
        m_track->setRelativeLookRotation(last, Ogre::Quaternion::IDENTITY);
        if (CSelection* selection = m_view->selection()) {
            selection->selectProduct(CObjPointer<CProduct>(m_track.get()));
            selection->setSelMovieOpt(m_track.get(), last);
        }
        // Without this each further move would append another node.
        m_nodePending = false;
    }
    m_track->setPosition(last, Ogre::Vector3(sitePoint.x, sitePoint.y, nodeHeight()));
    // The new position changes the natural course through the node before it, so its velocity is
    // worked out again unless the user asked to keep it. The first node has none before it.
    if (!keep && last > 0)
        m_track->setVelocityControlPoint(last - 1, m_track->getNaturalVelocityControlPoint(last - 1));
    m_track->setVelocityControlPoint(last, m_track->getNaturalVelocityControlPoint(last));
    refresh(false);
}

// Turns the last node towards the point. The only node of a track always gets a velocity; from the
// second node on the drag sets the look, or the velocity if keep is set. With three nodes a plain
// drag sets the look and a Shift drag the velocity.
void CInputHandlerView2DCreateMovieTrack::setMovieNodeOrientation(const CXPoint& sitePoint, bool keep) {
    if (!m_track || m_track->getNodesCount() == 0 || !finite(sitePoint))
        return;
    const int last = m_track->getNodesCount() - 1;
    const bool look = m_track->getNodesCount() > 1 && !keep;
    // Dragging back onto the node undoes the turn: the look returns to the neutral rotation, or
    // the velocity to its natural value.
    if (isNear(sitePoint, m_track->getPositionControlPoint(last))) {
        if (look)
            m_track->setRelativeLookRotation(last, Ogre::Quaternion::IDENTITY);
        else
            m_track->setVelocityControlPoint(last, m_track->getNaturalVelocityControlPoint(last));
    } else if (look) {
        m_track->setFreeLookControlPoint(last, sitePoint, true);
    } else {
        m_track->setVelocityControlPoint(last, sitePoint);
    }
    refresh(false);
}

// Drops the node in hand and ends the path, keeping the earlier nodes. A pending node means that
// this gesture has added none, so nothing is deleted then, and the only node of a track is never
// removed.
void CInputHandlerView2DCreateMovieTrack::removeLastNode() {
    if ((m_state == ES_Orienting || m_state == ES_NodeFollows) && !m_nodePending && m_track &&
        m_track->getNodesCount() > 1)
        m_track->deleteNode(m_track->getNodesCount() - 1);
    endCreateMovieTrack();
}

// Ends the path on every way out, also after a failed begin, where only the tool's own state is
// reset. The group is always closed as kept, since a discard has already deleted its node by then.
void CInputHandlerView2DCreateMovieTrack::endCreateMovieTrack() {
    // Every state after the begin holds an open group, a second pointer's pause included.
    const bool begun = m_state == ES_WaitingForNode || m_state == ES_SecondPointer || m_state == ES_Orienting ||
                       m_state == ES_NodeFollows;
    if (begun && m_track) {
        if (m_track->getCurrentOper() != EOper_None)
            m_track->endOper(m_view->operationData());
        m_project->setOperationInProgress(false);
        if (CSelection* selection = m_view->selection())
            selection->selectProduct(CObjPointer<CProduct>(m_track.get()));
        refresh(true);
        if (CCommands* commands = m_project->getCommands(true))
            commands->endUndoGrouping(true);
    }
    stopSmoothScrolling();
    m_track.reset();
    m_pressPending = false;
    // A tool made to continue one track is done after it. Otherwise a touch that began nothing
    // returns to idle, and the kind of tool decides the rest.
    if (m_continueTrack) {
        m_state = ES_Finished;
    } else if (m_state != ES_Finished) {
        m_state = m_state != ES_TouchPressed && CView2DBaseResourcer::isAutoResetTool(m_view->getCurrent2DTool())
                      ? ES_Finished
                      : ES_Idle;
    }
    notifyHelpContextChanged();
}

bool CInputHandlerView2DCreateMovieTrack::pointerPressed(const CPointerEventArgs& args) {
    if (!finite(args.position))
        return isActive();
    const bool left = args.updateKind == CPointerEventArgs::UK_LeftPressed;
    if (m_state == ES_Idle) {
        if (!args.primary || !left)
            return false;
        m_pressPending = true;
        m_pressPoint = args.position;
        m_pressDevice = args.device;
        if (!isImmediate(args)) {
            // The path is not begun yet, because the touch may still become a tap or a zoom.
            m_state = ES_TouchPressed;
            return true;
        }
        if (!beginCreateMovieTrack(CInputHandlerView2DCreateUserCamera::convertViewPtToSite(m_view, args.position)))
            endCreateMovieTrack();
        return true;
    }
    if (!isActive())
        return false;
    if (!args.primary) {
        // A second finger pauses the placing, so that its movement adds no node; its release or
        // cancel returns to waiting.
        if (m_state == ES_WaitingForNode)
            m_state = ES_SecondPointer;
        return true;
    }
    // A mouse press fixes the node that follows the pointer, or appends one if none is pending no
    // longer, and the drag then turns it. A touch is only remembered here; pointerMoved or tapped
    // places its node.
    if (m_state == ES_WaitingForNode || m_state == ES_NodeFollows) {
        m_pressPending = true;
        m_pressPoint = args.position;
        m_pressDevice = args.device;
        if (isImmediate(args)) {
            if (CSelection* selection = m_view->selection(); selection && m_track)
                selection->setSelMovieOpt(m_track.get(), m_track->getNodesCount() - 1);
            addAndSetMovieNodePosition(CInputHandlerView2DCreateUserCamera::convertViewPtToSite(m_view, args.position),
                                       false);
            m_state = ES_Orienting;
        }
    }
    return true;
}

bool CInputHandlerView2DCreateMovieTrack::pointerMoved(const CPointerEventArgs& args) {
    if (!isActive())
        return false;
    if (!args.primary || !finite(args.position))
        return true;
    const CXPoint site = CInputHandlerView2DCreateUserCamera::convertViewPtToSite(m_view, args.position);
    const bool keep = keepsLook(args.modifiers);
    if (m_state == ES_TouchPressed) {
        // The path begins at the press point rather than here, so the distance the finger needed
        // to count as moved does not shift the first node. The next move starts turning it.
        if (!arePointsEqual(m_view, args.device, args.position, m_pressPoint) &&
            !beginCreateMovieTrack(CInputHandlerView2DCreateUserCamera::convertViewPtToSite(m_view, m_pressPoint)))
            endCreateMovieTrack();
        return true;
    }
    if (m_state == ES_WaitingForNode) {
        if (isImmediate(args)) {
            // A mouse move without a press lets the next node follow the pointer, and this same
            // move goes on to place it below.
            m_state = ES_NodeFollows;
        } else if (m_pressPending && !arePointsEqual(m_view, args.device, args.position, m_pressPoint)) {
            // The node goes to where the finger came down, and the current position then turns it.
            // A move without a remembered press, or one still too short, changes nothing.
            addAndSetMovieNodePosition(CInputHandlerView2DCreateUserCamera::convertViewPtToSite(m_view, m_pressPoint),
                                       false);
            m_state = ES_Orienting;
        } else {
            return true;
        }
    }
    if (m_state == ES_Orienting || m_state == ES_NodeFollows) {
        // Scrolling starts with the first move that needs it and is not started again while a
        // scroll mode is set.
        if (getScrollMode() == 0)
            startSmoothScrolling(args, 1.0f);
        continueSmoothScrolling(args);
        if (m_state == ES_Orienting)
            setMovieNodeOrientation(site, keep);
        else
            addAndSetMovieNodePosition(site, keep);
    }
    return true;
}

bool CInputHandlerView2DCreateMovieTrack::pointerReleased(const CPointerEventArgs& args) {
    if (!isActive())
        return false;
    if (!args.primary) {
        // With the second finger up, the placing goes on where it was paused.
        if (m_state == ES_SecondPointer)
            m_state = ES_WaitingForNode;
        return true;
    }
    if (m_state == ES_TouchPressed) {
        // Touch that never moved: a tap will begin the path.
        m_state = ES_Idle;
        m_pressPending = false;
        return true;
    }
    // Applies the final direction, then marks the node as settled so that the next placement
    // appends a new one. A release while a node merely follows the mouse changes no state.
    if (m_state == ES_Orienting) {
        if (finite(args.position))
            setMovieNodeOrientation(CInputHandlerView2DCreateUserCamera::convertViewPtToSite(m_view, args.position),
                                    keepsLook(args.modifiers));
        stopSmoothScrolling();
        m_nodePending = true;
        m_state = ES_WaitingForNode;
    }
    m_pressPending = false;
    return true;
}

bool CInputHandlerView2DCreateMovieTrack::tapped(const CTappingEventArgs& args) {
    // A mouse or direct pen has already acted on its press; handling the tap too would place the
    // node twice.
    if (args.device == EPD_Mouse || (args.device == EPD_Pen && !args.gestureSource) || !finite(args.position))
        return isActive();
    const CXPoint site = CInputHandlerView2DCreateUserCamera::convertViewPtToSite(m_view, args.position);
    if (m_state == ES_Idle) {
        if (beginCreateMovieTrack(site))
            m_state = ES_WaitingForNode;
        else
            endCreateMovieTrack();
        return true;
    }
    if (m_state == ES_WaitingForNode) {
        m_nodePending = true;
        addAndSetMovieNodePosition(site, false);
        // The placement clears the flag once it has added a node. Set again, it makes a following
        // drag append a node instead of moving the one just tapped.
        m_nodePending = true;
        return true;
    }
    return isActive();
}

bool CInputHandlerView2DCreateMovieTrack::doubleTapped(const CTappingEventArgs& args) {
    // A double tap ends a running path and returns at once, so the same event cannot begin another
    // one.
    if (isActive()) {
        endCreateMovieTrack();
        return true;
    }
    if (m_state != ES_Idle || !finite(args.position))
        return false;
    // The path begins where the user tapped.
    if (beginCreateMovieTrack(CInputHandlerView2DCreateUserCamera::convertViewPtToSite(m_view, args.position)))
        m_state = ES_WaitingForNode;
    else
        endCreateMovieTrack();
    return true;
}

bool CInputHandlerView2DCreateMovieTrack::keyUp(const CKeyEventArgs& args) {
    if (isActive() && args.keyCode == EVK_Escape && (args.modifiers & 0x0F) == 0) {
        removeLastNode();
        return true;
    }
    // While a path is drawn other keys are swallowed, Escape with a modifier included. Space still
    // reaches the base handler.
    if (isActive() && args.keyCode != EVK_Space)
        return true;
    return CInputHandlerView2DBase::keyUp(args);
}

// For touch a lost capture keeps all nodes, the one in hand included. For a mouse it is ignored.
void CInputHandlerView2DCreateMovieTrack::pointerCaptureLost(const CPointerEventArgs& args) {
    if (args.primary && !isImmediate(args) && isActive())
        commitEditing();
}

void CInputHandlerView2DCreateMovieTrack::pointerCanceled(const CPointerEventArgs& args) {
    if (!isActive())
        return;
    if (!args.primary && m_state == ES_SecondPointer) {
        m_state = ES_WaitingForNode;
        return;
    }
    // Between nodes a cancel leaves the path open, as no node is in hand. In the other active
    // states it drops the current node and ends the path.
    if (m_state != ES_WaitingForNode && m_state != ES_SecondPointer)
        discardEditing();
}

// Takes back only the node being placed; the path drawn before it stays as an undo step.
void CInputHandlerView2DCreateMovieTrack::discardEditing() {
    if (isActive())
        removeLastNode();
}

// Unlike a discard, this keeps the last node where it stands, even if it was still following the
// pointer.
bool CInputHandlerView2DCreateMovieTrack::commitEditing() {
    if (isActive())
        endCreateMovieTrack();
    return true;
}

} // namespace zelkcore
