/*
 * Turns presses, moves, releases and key input into a chain of straight walls built live in the
 * structure. beginCreateWallOperation prepares the helpers and the first wall, moves then reshape
 * the current wall through the move controller, and a click just marks its point as committed. The
 * release or the next move ends that wall, and the move starts its successor from the wall's end.
 * m_state decides which of these steps may run, and endCreateWallOperation is the single way out
 * of ES_Drawing, because it closes the undo group and clears the shared pointers.
 */
#include "Core/Tools2D/CInputHandlerView2DCreateWall.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Events/CTappingEventArgs.h"
#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Commands/Events/EVirtualKeyCodes.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWallMoveController.h"
#include "Core/Walls/CWallShorterSideVisitor.h"

#include <cmath>

namespace zelkcore {

namespace {

// The named cursor "cursor_create_wall".
constexpr ECursorType kCreateWallCursor = ECursorType(31);

// Keeps NaN and infinite coordinates from reaching the stored points, from where they would pass
// into wall geometry.
bool finite(const CXPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Does nothing when the structure is null, belongs to no storey or has no room database, so
// callers need no checks of their own.
void updateRoomDatabase(const CObjPointer<CSpatialStructure>& structure) {
    if (CBuildingStorey* storey = structure ? structure->getMyBuildingStorey() : nullptr)
        if (CRoomDatabase* rooms = storey->getRoomDatabase())
            rooms->updateIfRequired(false);
}

} // namespace

CInputHandlerView2DCreateWall::CInputHandlerView2DCreateWall(CView2DBaseResourcer* view)
    : CInputHandlerView2DBase(view) {}

// Defined here because the unique_ptr members hold types the header merely declares; deleting them
// needs the complete classes included above.
CInputHandlerView2DCreateWall::~CInputHandlerView2DCreateWall() = default;

// The comparison is strict: a wall 0.2 thick and 0.1 long fails, and so does a null wall.
bool CInputHandlerView2DCreateWall::isLongEnough(const CWall* wall) {
    return wall && wall->getLength() > 0.5f * wall->getThickness();
}

// Immediate devices start a wall on the press and end it with a later click. The others wait for a
// movement and finish their wall on release.
bool CInputHandlerView2DCreateWall::isImmediate(const CPointerEventArgs& args) {
    return args.device == EPD_Mouse || (args.device == EPD_Pen && !args.gestureSource);
}

ECursorType CInputHandlerView2DCreateWall::getCursor(const CXPoint*) const { return kCreateWallCursor; }

const std::string& CInputHandlerView2DCreateWall::getHelpString() const {
    static const std::string idle = CXLocalizedString("tool_straight_wall_helpstr", "tool_straight_wall_helpstr");
    static const std::string drawing =
        CXLocalizedString("tool_straight_wall_endpoint_helpstr", "tool_straight_wall_endpoint_helpstr");
    // Returning references is sound because both strings are function statics, looked up once on
    // the first call.
    return isActive() ? drawing : idle;
}

const std::string& CInputHandlerView2DCreateWall::getHelpInstructorStringID() const {
    static const std::string id = "tool_straight_wall";
    return id;
}

// Zooming is allowed before drawing starts: freely when idle, and in ES_Pressed once a second
// pointer is down. While a wall is being drawn the answer is false.
bool CInputHandlerView2DCreateWall::isTempTouchZoom() const {
    if (m_state == ES_Idle)
        return true;
    return m_state == ES_Pressed && m_view && m_view->getRecognizer().getPointers().size() > 1;
}

// ---- Pointer events ----

bool CInputHandlerView2DCreateWall::pointerPressed(const CPointerEventArgs& args) {
    if (!finite(args.position))
        return false;
    const bool leftPress = args.updateKind == CPointerEventArgs::UK_LeftPressed;
    if (m_state == ES_Idle && args.primary && leftPress) {
        // Stored unsnapped; beginCreateWallOperation does the snapping, so a delayed touch start
        // still begins at the pressed point.
        m_startPoint = args.position;
        if (!isImmediate(args)) {
            m_state = ES_Pressed;
            return true;
        }
        if (beginCreateWallOperation(args)) {
            startSmoothScrolling(args, 1.0f);
            return true;
        }
        // A failed begin may leave helpers and m_structure behind, so the common ending clears
        // them and settles the state.
        endCreateWallOperation();
        return false;
    }
    // While drawing, a primary press sets the wall's end. In ES_Pressed no wall exists yet, so
    // another left press just abandons the start.
    if (isActive() && leftPress) {
        if (m_state == ES_Drawing && args.primary)
            commitActivePoint(args);
        else if (m_state == ES_Pressed)
            endCreateWallOperation();
        return true;
    }
    return false;
}

// On false the caller must call endCreateWallOperation. A document that can't be drawn in leaves
// the state ES_Finished; a wall that couldn't be started leaves it as it was, with no undo group
// open.
bool CInputHandlerView2DCreateWall::beginCreateWallOperation(const CPointerEventArgs& args) {
    m_currentWall.reset();
    m_previousWall.reset();
    m_endFaceSearch.reset();
    m_moveController.reset();
    // Handle 2 is the end that follows the pointer, and handle 0 is the opposite end.
    m_activeHandle = 2;
    m_pointCommitted = false;
    m_commitPending = false;

    m_structure = m_view->getCurrentSpatialStructure();
    UIController* controller = m_project ? m_project->getUIController() : nullptr;
    // A document's default thickness that is not a positive number would draw walls of no body.
    const float thickness = m_project ? m_project->getDefaultWallThickness() : 0.0f;
    // Written as !(thickness > 0) so that NaN is refused along with zero and negatives; isfinite
    // then refuses infinity.
    if (!controller || controller->isReadOnly() || !m_view->operationData() || !m_structure ||
        !m_structure->getMyBuildingStorey() || !(thickness > 0.0f) || !std::isfinite(thickness)) {
        m_state = ES_Finished;
        return false;
    }
    m_storeyHeight = m_structure->getMyStoreyHeight();
    m_currentPoint = m_startPoint;
    const bool snap = shouldUseSnapWithPointerEvent(m_view, args);
    if (snap)
        m_view->snapPointInplace(m_currentPoint, args.device == EPD_Mouse ? 0.0f : getPickPrecision(m_view, args.device),
                                 nullptr, nullptr);
    // Looks for an existing wall at the snapped start point, which setCurrentActivePoint later
    // uses as the wall to draw from. It runs before the new wall joins the structure, so the
    // search can't find that wall itself.
    m_endFaceSearch = std::make_unique<CWallShorterSideVisitor>(m_currentPoint, m_view->getSnapSens());
    m_structure->visitHierarchy(m_endFaceSearch.get(), CVisitor::kSkipAuxiliaryProducts, -1);
    m_moveController = std::make_unique<CWallMoveController>(m_view, m_currentPoint, 0.0f);
    if (!startCreateCurrentWall())
        return false;
    m_project->setOperationInProgress(true);
    if (m_view->isSnapEnabled()) {
        m_view->removeAllGuides();
        m_view->setWallDrawing(true);
    }
    updateRoomDatabase(m_structure);
    // Takes over the snapped point, so that later moves measure from where the wall really starts.
    m_startPoint = m_currentPoint;
    // Set after the group has been opened: ES_Drawing is what tells endCreateWallOperation that
    // there is a group to close.
    m_state = ES_Drawing;
    notifyHelpContextChanged();
    return true;
}

// Creates the next wall, or, when m_currentWall is still set, puts that same wall back into
// operation. It fails just before a wall is added, so false means that this call has changed
// nothing in the document.
bool CInputHandlerView2DCreateWall::startCreateCurrentWall() {
    CCommands* commands = m_project->getCommands(true);
    if (!commands)
        return false;
    if (!m_currentWall) {
        // A following wall starts at the previous wall's actual end, since connecting may have
        // moved that end away from the clicked point.
        const CXPoint start = m_previousWall ? m_previousWall->getXYHandleLocation(2) : m_currentPoint;
        CObjPointer<CWall> wall = CWall::createWallForResourcer(
            m_structure.get(), Ogre::Vector3(start.x, start.y, 0.0f), m_storeyHeight, m_view);
        if (!wall)
            return false;
        // A wall with a predecessor finds the chain's group already open; opening another here
        // would leave one unclosed, as the chain ends with a single endUndoGrouping.
        if (!m_previousWall)
            commands->beginUndoGrouping();
        commands->addProductToSpatialStructure(wall.get(), m_structure.get(), false);
        m_currentWall = wall;
    }
    m_activeHandle = 2;
    if (CSelection* selection = m_view->selection()) {
        selection->deselectAll();
        selection->selectProduct(m_currentWall);
    }
    // From here getCurrentOper is no longer EOper_None, which setCurrentActivePoint and
    // endCreateCurrentWall both require.
    m_currentWall->beginOper(EOper_NewProducts, nullptr);
    m_currentWall->addOperMeasurements(m_view, m_activeHandle);
    m_commitPending = false;
    return true;
}

// Moves the wall's active end to m_currentPoint, choosing what to draw around: the previous wall
// of the chain, else a wall found at the start point, else the bare start point. The controller
// may hand back a different handle, so m_activeHandle has to be taken from each call.
void CInputHandlerView2DCreateWall::setCurrentActivePoint(bool snap) {
    if (!m_currentWall || m_currentWall->getCurrentOper() == EOper_None || !m_moveController)
        return;
    if (m_previousWall)
        m_activeHandle = m_moveController->moveXYControlAroundPreviousWall(m_activeHandle, m_currentWall.get(),
                                                                           m_previousWall.get(), 2, m_view, snap,
                                                                           m_currentPoint);
    else if (m_endFaceSearch && m_endFaceSearch->m_pWall)
        m_activeHandle = m_moveController->moveXYControlAroundPreviousWall(
            m_activeHandle, m_currentWall.get(), m_endFaceSearch->m_pWall, m_endFaceSearch->m_handle, m_view, snap,
            m_currentPoint);
    else
        m_activeHandle = m_moveController->moveXYControlAroundStartPoint(m_activeHandle, m_startPoint,
                                                                         m_currentWall.get(), m_view, snap,
                                                                         m_currentPoint);
    if (m_view->isSnapEnabled())
        m_view->invalidateGuides();
    m_view->updateOperMeasurementsBounds();
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, false);
}

// Applies to the first wall of a chain, and just while neither guide of the controller is in use,
// so that it doesn't compete with guide snapping.
void CInputHandlerView2DCreateWall::snapCurrentPointToBaseMetricIfNeeded(const CPointerEventArgs& args) {
    if (m_previousWall || !m_currentWall || !m_moveController || m_moveController->m_useGuide1 ||
        m_moveController->m_useGuide2 || !shouldUseSnapWithPointerEvent(m_view, args))
        return;
    // Shift widens the reach with the wall: at length 4 it is 1.04, without Shift it is 0.
    const float reach = (args.modifiers & EKM_Shift) ? 0.26f * m_currentWall->getLength() : 0.0f;
    m_view->snapPointToBaseMetric(m_currentPoint, m_currentWall.get(), m_activeHandle, reach);
}

// Leaves the wall in operation, so it can still be adjusted until the release. m_commitPending is
// cleared when the next wall starts, while m_pointCommitted stays set until another chain begins.
void CInputHandlerView2DCreateWall::commitActivePoint(const CPointerEventArgs& args) {
    m_currentPoint = args.position;
    snapCurrentPointToBaseMetricIfNeeded(args);
    setCurrentActivePoint(shouldUseSnapWithPointerEvent(m_view, args));
    m_pointCommitted = true;
    m_commitPending = true;
}

bool CInputHandlerView2DCreateWall::pointerMoved(const CPointerEventArgs& args) {
    if (!args.primary)
        return isActive();
    if (!isActive())
        return false;
    if (!finite(args.position))
        return true;
    // Movement within the device's tolerance is ignored, so a trembling finger starts no wall.
    if (m_state == ES_Pressed && !arePointsEqual(m_view, args.device, args.position, m_startPoint)) {
        if (beginCreateWallOperation(args))
            startSmoothScrolling(args, 1.0f);
        else
            endCreateWallOperation();
    }
    // Tested afresh rather than as an else, because the move that has just started a wall should
    // also draw it.
    if (m_state == ES_Drawing) {
        continueSmoothScrolling(args);
        movingActivePoint(args);
    }
    return true;
}

void CInputHandlerView2DCreateWall::movingActivePoint(const CPointerEventArgs& args) {
    m_currentPoint = args.position;
    snapCurrentPointToBaseMetricIfNeeded(args);
    // The wall is due to end if a click is still pending, or has already ended if the release did
    // it, in which case its operation is EOper_None. Either way the next wall starts on this move.
    if (m_pointCommitted && (m_commitPending || !m_currentWall || m_currentWall->getCurrentOper() == EOper_None)) {
        if (endCreateCurrentWall())
            endCreateWallOperation();
        // Joining another wall has just ended the chain and cleared the pointers, so the state
        // must be read again.
        if (isActive()) {
            if (m_currentWall && m_structure->hasProduct(m_currentWall)) {
                // A wall too short to keep is drawn again from the same corner.
                if (isLongEnough(m_currentWall.get())) {
                    m_previousWall = m_currentWall;
                    m_currentWall.reset();
                }
            } else {
                // A wall no longer in the structure can't be the corner to continue from.
                m_currentWall.reset();
            }
            m_view->removeAllOperMeasurements();
            if (!startCreateCurrentWall())
                endCreateWallOperation();
        }
    }
    // Both the ending and a failed start above may have left ES_Drawing.
    if (isActive())
        setCurrentActivePoint(shouldUseSnapWithPointerEvent(m_view, args));
}

// With a mouse, the release of the first click finds m_pointCommitted false, so the wall keeps
// following the pointer; the release of the second click ends it. Touch commits here, so one drag
// makes one wall.
bool CInputHandlerView2DCreateWall::pointerReleased(const CPointerEventArgs& args) {
    if (!args.primary)
        return isActive();
    if (!isActive())
        return false;
    if (m_state == ES_Drawing) {
        const bool immediate = isImmediate(args);
        if (finite(args.position)) {
            if (!immediate)
                commitActivePoint(args);
            setCurrentActivePoint(shouldUseSnapWithPointerEvent(m_view, args));
        }
        if (m_pointCommitted && endCreateCurrentWall())
            endCreateWallOperation();
        // If the wall joined another one just above, the state is no longer ES_Drawing and this
        // call returns at once.
        if (!immediate)
            endCreateWallOperationRemovingTooShort();
    } else if (m_state == ES_Pressed) {
        // Pressed and released without moving: no wall was made, so there is just state to reset.
        endCreateWallOperation();
    }
    return true;
}

// False also covers a wall that has already ended or is too short, and such a wall is left
// untouched.
bool CInputHandlerView2DCreateWall::endCreateCurrentWall() {
    if (!m_currentWall || m_currentWall->getCurrentOper() == EOper_None || !isLongEnough(m_currentWall.get()))
        return false;
    bool connected = false;
    if (m_activeHandle == 0 || m_activeHandle == 2) {
        // The fixed end is connected first and its result ignored; the moving end alone decides
        // whether the chain stops.
        CWallMoveController::tweakToConnect(m_currentWall, m_view, m_activeHandle == 0 ? 2 : 0, nullptr);
        CWallMoveController::tweakToConnect(m_currentWall, m_view, m_activeHandle, &connected);
    }
    m_currentWall->endOper(m_view->operationData());
    // Comes after endOper, so that rooms are worked out from the wall's final position.
    updateRoomDatabase(m_structure);
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, false);
    return connected;
}

bool CInputHandlerView2DCreateWall::endCreateWallOperationRemovingTooShort() {
    if (m_state != ES_Drawing)
        return false;
    // With no end point committed there is nothing to finish: the input counts as handled and
    // drawing goes on.
    if (!m_pointCommitted)
        return true;
    if (m_currentWall) {
        CWallMoveController::tweakToConnect(m_currentWall, m_view, -1, nullptr);
        if (CSelection* selection = m_view->selection())
            selection->selectProduct(m_currentWall);
        if (m_currentWall->getCurrentOper() != EOper_None)
            m_currentWall->endOper(m_view->operationData());
        // After the last click, small moves can leave a stub as the current wall. It is removed
        // and the previous wall takes its place, so the ending below judges a wall that was kept.
        if (!isLongEnough(m_currentWall.get())) {
            m_project->getCommands(true)->removeProductFromSpatialStructure(m_currentWall.get(), false);
            m_currentWall = m_previousWall;
            m_previousWall.reset();
        }
    }
    endCreateWallOperation();
    return true;
}

// Also serves ES_Pressed and failed starts, where the document part is skipped and just the fields
// are reset.
void CInputHandlerView2DCreateWall::endCreateWallOperation() {
    if (m_state == ES_Drawing) {
        stopSmoothScrolling();
        if (m_view->isSnapEnabled())
            m_view->removeAllGuides();
        m_project->setOperationInProgress(false);
        m_view->setWallDrawing(false);
        m_view->removeAllOperMeasurements();
        if (COperationData* data = m_view->operationData())
            data->endOperation();
        // Must be read before the pointers are reset. A previous wall has already passed the
        // length test, so its presence alone means the chain has something to keep.
        const bool keep = m_previousWall || (m_currentWall && isLongEnough(m_currentWall.get()));
        if (UIController* controller = m_project->getUIController())
            controller->updateUserInterface(true, true);
        CCommands* commands = m_project->getCommands(true);
        commands->setActionName("Insert Wall");
        commands->endUndoGrouping(keep);
    }
    m_currentWall.reset();
    m_previousWall.reset();
    m_structure.reset();
    m_endFaceSearch.reset();
    m_moveController.reset();
    m_startPoint = CXPoint(0.0f, 0.0f);
    m_currentPoint = CXPoint(0.0f, 0.0f);
    // ES_Finished from a refused start is preserved. Otherwise an auto-reset tool finishes, and
    // any other returns to idle, ready for a new chain.
    if (m_state != ES_Finished)
        m_state = CView2DBaseResourcer::isAutoResetTool(m_view->getCurrent2DTool()) ? ES_Finished : ES_Idle;
    notifyHelpContextChanged();
}

// With wall A done and B being drawn, B is removed and A becomes current, so the undo step is
// kept. With just a first wall, nothing remains and the group ends with false.
void CInputHandlerView2DCreateWall::removeLastWall() {
    if (m_state == ES_Drawing) {
        m_view->removeAllOperMeasurements();
        if (m_currentWall) {
            // The product's own ending only: no joining and no panels for a wall that goes.
            m_currentWall->CProduct::endOper(m_view->operationData());
            m_project->getCommands(true)->removeProductFromSpatialStructure(m_currentWall.get(), false);
        }
        m_currentWall = m_previousWall;
        m_previousWall.reset();
        if (m_currentWall)
            if (CSelection* selection = m_view->selection())
                selection->selectProduct(m_currentWall);
    }
    endCreateWallOperation();
}

// ---- The other entries ----

void CInputHandlerView2DCreateWall::discardEditing() {
    if (isActive())
        removeLastWall();
}

bool CInputHandlerView2DCreateWall::commitEditing() {
    if (m_state == ES_Drawing) {
        // Imitates a mouse click at the last point, so the usual commit path places the end.
        CPointerEventArgs args;
        args.primary = true;
        args.device = EPD_Mouse;
        args.position = m_currentPoint;
        commitActivePoint(args);
        // A wall that joined another needs the plain ending; otherwise the wall may be too short
        // and has to be checked for removal.
        if (endCreateCurrentWall())
            endCreateWallOperation();
        else
            endCreateWallOperationRemovingTooShort();
    } else if (m_state == ES_Pressed) {
        endCreateWallOperation();
    }
    return true;
}

// For touch, losing the pointer counts as finishing. A mouse draws between clicks with no button
// held, so its chain goes on.
void CInputHandlerView2DCreateWall::pointerCaptureLost(const CPointerEventArgs& args) {
    if (args.primary && !isImmediate(args))
        commitEditing();
}

void CInputHandlerView2DCreateWall::pointerCanceled(const CPointerEventArgs& args) {
    if (args.primary)
        discardEditing();
}

bool CInputHandlerView2DCreateWall::doubleTapped(const CTappingEventArgs& args) {
    if (args.device == EPD_Mouse || (args.device == EPD_Pen && !args.gestureSource))
        return endCreateWallOperationRemovingTooShort();
    return false;
}

// Escape counts when the low four modifier bits are clear. Other keys are consumed while drawing,
// except Space, which is passed on.
bool CInputHandlerView2DCreateWall::keyUp(const CKeyEventArgs& args) {
    if (isActive() && args.keyCode == EVK_Escape && (args.modifiers & 0x0F) == 0) {
        removeLastWall();
        return true;
    }
    return isActive() && args.keyCode != EVK_Space;
}

} // namespace zelkcore
