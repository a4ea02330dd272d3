/*
 * Turns a drag on a wall handle into one undo step that reshapes a selected room. The first
 * pointer move with contact picks a second wall, opens the undo group and begins the operation on
 * the walls; later moves slide the walls, and a single end method closes everything and selects
 * the room again. Release, capture loss, cancel, discard, commit and the destructor all lead to
 * that end method, and m_mode makes it run once. Cancel and discard differ from the rest by
 * clearing m_moved first, the flag with which the undo group is closed.
 */
#include "Core/Tools2D/CInputHandlerMovingRoomSelectionDot.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Rooms/CRoomContentVisitor.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/Tools2D/CInputHandlerView2DSelection.h"
#include "Core/View2D/BaseMetricRoomSnappingStruct.h"
#include "Core/View2D/CGuide.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/Walls/CWall.h"

#include <cmath>
#include <set>

namespace zelkcore {

namespace {

constexpr int kMiddle = 1;
// cos 10°: walls closer to parallel than that continue the same side of the room.
constexpr double kParallelCosine = 0.9848078;
// cos 85°: walls closer to a right angle than that are taken as perpendicular.
constexpr double kPerpendicularCosine = 0.0871557;

// Absolute cosine of the angle between two wall axes, so opposite directions count as the same
// line. For (3,4) and (4,0) it is 12 / (5 * 4) = 0.6. A wall without length gives 1, which reads
// as parallel: the walk along the room passes over it and it never counts as perpendicular.
double absCosine(const CWall* a, const CWall* b) {
    const CXPoint da = a->getCentralGuide().getDirection(), db = b->getCentralGuide().getDirection();
    const double la = std::hypot(double(da.x), double(da.y)), lb = std::hypot(double(db.x), double(db.y));
    if (la == 0.0 || lb == 0.0)
        return 1.0;
    return std::abs((double(da.x) * db.x + double(da.y) * db.y) / (la * lb));
}

// Tells by which end a wall is joined to another; a match in either slot is enough. With end false
// the start of the wall is examined (handle 0), with true its end (handle 2).
bool isAmongConnections(const CWall* wall, bool end, const CWall* other) {
    const CWallConnection& c = wall->getConnection(end);
    return c.leftWall.get() == other || c.rightWall.get() == other;
}

// Reduces an orientation to the direction of its X axis. Two such directions with a negative dot
// product are more than 90 degrees apart, which is how the end of the drag notices a wall that
// turned round.
Ogre::Vector3 directionOf(const Ogre::Quaternion& q) { return q * Ogre::Vector3::UNIT_X; }

} // namespace

CInputHandlerMovingRoomSelectionDot::CInputHandlerMovingRoomSelectionDot(CView2DBaseResourcer* view,
                                                                         const CObjPointer<CProduct>& product,
                                                                         int handle, const CXPoint& pressPoint)
    : CInputHandlerView2DBase(view), m_handle(handle), m_pressPoint(pressPoint) {
    // For another product or a handle outside 0 to 2, m_wall stays empty, and the start method
    // then ends the handler at the first move.
    if (auto* wall = dynamic_cast<CWall*>(product.get()); wall && handle >= 0 && handle <= 2)
        m_wall = CObjPointer<CWall>(wall);
}

CInputHandlerMovingRoomSelectionDot::~CInputHandlerMovingRoomSelectionDot() {
    // A handler destroyed in mid-drag still has an open undo group and a running operation, so
    // they are closed here. In the not-started and ended modes there is nothing to close.
    if (m_mode > EM_NotStarted && m_mode < EM_Ended)
        endMovingRoomSelectionDotOperation();
}

ECursorType CInputHandlerMovingRoomSelectionDot::getCursor(const CXPoint*) const {
    if (m_mode == EM_Mouse)
        return CInputHandlerView2DSelection::getCursorForPickedHandle(m_view, m_wall.get(), m_handle);
    return ECursorType(1);
}

CRoomDatabase* CInputHandlerMovingRoomSelectionDot::roomDatabase() const {
    // Null when there is no current structure or it belongs to no storey; callers test the result
    // before use.
    const CObjPointer<CSpatialStructure> structure = m_view->getCurrentSpatialStructure();
    CBuildingStorey* storey = structure ? structure->getMyBuildingStorey() : nullptr;
    return storey ? storey->getRoomDatabase() : nullptr;
}

CObjPointer<CWall> CInputHandlerMovingRoomSelectionDot::findConnectedWall(const CObjPointer<CWall>& wall, int end,
                                                                        const CSelection* selection) {
    // Handle numbers are mapped to the connection's flag here: 0 is false, 2 is true. The middle
    // handle 1 has no joint and yields no wall.
    if (!wall || !selection || (end != 0 && end != 2) || !wall->isConnectionValid(end == 2))
        return CObjPointer<CWall>();
    const CWallConnection& c = wall->getConnection(end == 2);
    if (c.leftWall && c.leftWall == c.rightWall)
        return c.leftWall;
    // With two different neighbours the selection decides which one bounds the room; the left slot
    // is tried first.
    for (const CObjPointer<CWall>& candidate : {c.leftWall, c.rightWall})
        if (candidate && selection->isSelectedProduct(candidate.get()))
            return candidate;
    return CObjPointer<CWall>();
}

std::pair<CObjPointer<CWall>, int>
CInputHandlerMovingRoomSelectionDot::findNonParallelConectedWall(const CObjPointer<CWall>& wall, int end) const {
    const CSelection* selection = m_view->selection();
    // The starting wall counts as visited, so a walk round a closed ring of nearly parallel walls
    // stops instead of circling forever.
    std::set<const CWall*> visited{wall.get()};
    CObjPointer<CWall> previous = wall;
    int from = end;
    while (previous) {
        CObjPointer<CWall> next = findConnectedWall(previous, from, selection);
        if (!next || !visited.insert(next.get()).second)
            break;
        // The end by which the walk goes on: the one away from the previous wall.
        const int nextEnd = isAmongConnections(next.get(), false, previous.get())  ? 2
                            : isAmongConnections(next.get(), true, previous.get()) ? 0
                                                                                   : -1;
        // The angle is taken between consecutive walls, not against the first one. Three walls
        // that each turn by 8 degrees (cosine about 0.990) are all passed, although together they
        // turn by 24. The returned end may be -1 if the wall does not name the previous one at
        // either end.
        if (absCosine(previous.get(), next.get()) <= kParallelCosine)
            return {next, nextEnd};
        if (nextEnd < 0)
            break;
        previous = next;
        from = nextEnd;
    }
    return {CObjPointer<CWall>(), -1};
}

std::pair<CXPoint, CXPoint> CInputHandlerMovingRoomSelectionDot::getWallInnerPointsForRoomHint(const CWall* wall,
                                                                                              int roomIndex,
                                                                                              bool other) {
    if (!wall)
        return {};
    const CWall::Plan& plan = wall->getPlan();
    const std::pair<CXPoint, CXPoint> left(plan.startLeftCorner, plan.endLeftCorner);
    const std::pair<CXPoint, CXPoint> right(plan.startRightCorner, plan.endRightCorner);
    // Room hint 0 belongs to the left outline and hint 1 to the right. If both sides carry the
    // same room, the left side is taken.
    if (roomIndex == wall->getRoomHint(0))
        return other ? right : left;
    if (roomIndex == wall->getRoomHint(1))
        return other ? left : right;
    return {};
}

bool CInputHandlerMovingRoomSelectionDot::startMovingRoomSelectionDotOperation() {
    UIController* controller = m_project ? m_project->getUIController() : nullptr;
    CSelection* selection = m_view->selection();
    CCommands* commands = m_project ? m_project->getCommands(true) : nullptr;
    COperationData* data = m_view->operationData();
    // All conditions are tested before the undo group is opened, so a refused start leaves nothing
    // to close; m_groupOpen is still false.
    if (!controller || controller->isReadOnly() || !data || !m_view->getCurrentSpatialStructure() || !m_wall ||
        m_handle > 2 || !selection || !commands) {
        m_mode = EM_Ended;
        return false;
    }
    if (m_handle == kMiddle) {
        const auto atStart = findNonParallelConectedWall(m_wall, 0);
        const auto atEnd = findNonParallelConectedWall(m_wall, 2);
        // Of the turning walls found at the two ends, the one with the greater minimum length
        // becomes the second wall, and a tie goes to the start. With 2 at the start and 3 at the
        // end, the end wins.
        auto chosen = atStart;
        if (!atStart.first || (atEnd.first && atStart.first->getMinLength() < atEnd.first->getMinLength()))
            chosen = atEnd;
        if (chosen.first) {
            m_secondWall = chosen.first;
            // The walk reports the end away from the dragged side, while the joint side is needed
            // here: 2 becomes 0 and 0 becomes 2.
            m_secondEnd = chosen.second == 0 ? 2 : 0;
        }
        // Keeps the wall from jumping to the pointer. Pressed at (5,3) with the handle at (4,3),
        // the offset is (1,0), and a pointer at (7,3) later gives the target (6,3).
        const CXPoint middle = m_wall->getXYHandleLocation(kMiddle);
        m_grabOffset = CXPoint(m_pressPoint.x - middle.x, m_pressPoint.y - middle.y);
    } else if (m_wall->getConnection(m_handle == 2).hasNeighbour() && m_wall->isConnectionValid(m_handle == 2)) {
        const CWallConnection& c = m_wall->getConnection(m_handle == 2);
        for (const CObjPointer<CWall>& candidate : {c.leftWall, c.rightWall})
            if (candidate && selection->isSelectedProduct(candidate.get())) {
                m_secondWall = candidate;
                break;
            }
        // The second wall is held by the end that touches the dragged wall. If neither of its ends
        // names that wall, -1 makes the start fail just below.
        if (m_secondWall)
            m_secondEnd = isAmongConnections(m_secondWall.get(), false, m_wall.get())  ? 0
                          : isAmongConnections(m_secondWall.get(), true, m_wall.get()) ? 2
                                                                                       : -1;
    }
    if (!m_secondWall || m_secondEnd < 0) {
        m_mode = EM_Ended;
        return false;
    }
    m_moved = false;
    m_roomIndex = selection->getRoomHint();
    // Orientations before the drag; they go to the snapping and are compared with the final ones
    // to find the room's side.
    m_wallOrientation = m_wall->getDirection();
    m_secondOrientation = m_secondWall->getDirection();
    if (m_handle != kMiddle) {
        // The wall at the far end of each moved wall, 2 - 0 = 2 or 2 - 2 = 0, tells whether that
        // wall stands at a right angle to its next one. For the middle handle both flags keep
        // their false default.
        const CObjPointer<CWall> far = findConnectedWall(m_wall, 2 - m_handle, selection);
        m_firstPerpendicular = far && absCosine(m_wall.get(), far.get()) < kPerpendicularCosine;
        const CObjPointer<CWall> secondFar = findConnectedWall(m_secondWall, 2 - m_secondEnd, selection);
        m_secondPerpendicular = secondFar && absCosine(m_secondWall.get(), secondFar.get()) < kPerpendicularCosine;
    }
    m_view->removeAllMeasurementsAndGuides();
    if (m_view->isSnapEnabled())
        m_view->removeAllGuides();
    commands->beginUndoGrouping();
    m_groupOpen = true;
    m_project->setOperationInProgress(true);
    m_wall->beginOper(EOper_HandleWithJoined, data);
    if (m_handle != kMiddle)
        m_secondWall->beginOper(EOper_HandleWithJoined, data);
    // Takes the same operation data as the beginOper calls, so it follows them, and it must come
    // before the first movement for undo to hold the old state.
    commands->createUndoForOperatedProducts(data);
    return true;
}

void CInputHandlerMovingRoomSelectionDot::movingRoomSelectionDot(const CPointerEventArgs& args) {
    // A NaN or infinite position would spread into the wall geometry, so such an event is dropped
    // and the walls stay as they were.
    if (!std::isfinite(args.position.x) || !std::isfinite(args.position.y))
        return;
    CXPoint target = args.position;
    if (m_handle == kMiddle)
        target = CXPoint(target.x - m_grabOffset.x, target.y - m_grabOffset.y);
    // Sliding a wall by its middle keeps it parallel: for a corner both walls pass through the
    // target, so their joint follows the pointer.
    if (shouldUseSnapWithPointerEvent(m_view, args)) {
        // The view snaps the target and slides the walls itself.
        BaseMetricRoomSnappingStruct first, second;
        first.wall = m_wall;
        first.handle = m_handle;
        first.preferred = m_firstPerpendicular;
        first.orientation = m_wallOrientation;
        second.wall = m_secondWall;
        second.handle = m_secondEnd;
        second.preferred = m_secondPerpendicular;
        second.orientation = m_secondOrientation;
        m_view->snapRoomBandPointToBaseMetric(target, m_roomIndex, first, second, 0.0f);
    } else {
        m_wall->moveXYControlTo(kMiddle, target, m_view);
        if (m_handle != kMiddle)
            m_secondWall->moveXYControlTo(kMiddle, target, m_view);
    }
    m_view->updateOperMeasurementsBounds();
    m_moved = true;
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, false);
}

void CInputHandlerMovingRoomSelectionDot::endMovingRoomSelectionDotOperation() {
    if (m_mode == EM_Ended)
        return;
    // Set before the work below, so that a later release, capture loss or destructor call finds
    // the drag ended and returns.
    m_mode = EM_Ended;
    if (!m_groupOpen)
        return;
    // The room lies on the other side of the wall when exactly one of the two walls turned round.
    const bool wallReversed = directionOf(m_wallOrientation).dotProduct(directionOf(m_wall->getDirection())) < 0.0f;
    const bool secondReversed =
        directionOf(m_secondOrientation).dotProduct(directionOf(m_secondWall->getDirection())) < 0.0f;
    const bool changed = wallReversed != secondReversed;
    // The side is read before the room updates below, since m_roomIndex is the number from the
    // start of the drag. A room on side 0 with just one wall reversed ends on side 1; with both or
    // neither reversed it stays on 0.
    int side = -1;
    if (m_roomIndex == m_wall->getRoomHint(0))
        side = changed ? 1 : 0;
    else if (m_roomIndex == m_wall->getRoomHint(1))
        side = changed ? 0 : 1;

    if (CRoomDatabase* rooms = roomDatabase())
        rooms->updateIfRequired(false);
    if (getScrollMode() != 0)
        stopSmoothScrolling();
    if (COperationData* data = m_view->operationData())
        data->endOperation();
    // The walls' joints and the automatic slabs settle within the step, so that its redo gives the
    // same document.
    if (CRoomDatabase* rooms = roomDatabase())
        rooms->updateIfRequired(true);
    m_project->setOperationInProgress(false);
    UIController* controller = m_project->getUIController();
    if (controller)
        controller->updateUserInterface(true, true);
    CCommands* commands = m_project->getCommands(true);
    commands->setActionName("Reshape room");
    commands->endUndoGrouping(m_moved);
    m_groupOpen = false;

    CSelection* selection = m_view->selection();
    const CObjPointer<CSpatialStructure> structure = m_view->getCurrentSpatialStructure();
    if (selection) {
        selection->deselectAll();
        // A room that cannot be found again leaves the selection empty: it needs a known side, a
        // wall that still has a parent, some content and a room index above 0.
        if (side >= 0 && structure && m_wall->getParent()) {
            if (CRoomDatabase* rooms = roomDatabase())
                rooms->updateIfRequired(true);
            CRoomContentVisitor content(structure.get(), m_wall, unsigned(side));
            if (!content.getContent().empty() && content.getRoomIndex() > 0)
                selection->setSelectedProductsAsRoomSelection(content.getContent(), content.getRoomIndex());
        }
    }
    if (controller)
        controller->updateUserInterface(true, true);
    m_secondWall.reset();
}

// ---- Events ----

bool CInputHandlerMovingRoomSelectionDot::pointerMoved(const CPointerEventArgs& args) {
    if (!args.primary)
        return isActive();
    if (m_mode == EM_NotStarted) {
        // Only while the pointer is in contact: a mouse with its button held, or a pen or finger.
        if (args.device == EPD_Mouse && (args.buttons & 1) == 0)
            return true;
        // The device number is turned into the mode by subtraction, so device 2 gives 1, EM_Mouse.
        // The enum of devices and EMode have to stay in step.
        m_mode = 3 - int(args.device);
        if (!startMovingRoomSelectionDotOperation())
            return true;
        // Scrolling begins after a successful start, because a refused start does not pass through
        // the end method that stops it.
        startSmoothScrolling(args, 1.0f);
    }
    if (m_mode >= EM_Mouse && m_mode <= EM_Touch) {
        continueSmoothScrolling(args);
        movingRoomSelectionDot(args);
    }
    return true;
}

bool CInputHandlerMovingRoomSelectionDot::pointerPressed(const CPointerEventArgs& args) {
    // A new primary press during a drag closes it and keeps what was moved so far.
    if (args.primary && m_mode >= EM_Mouse && m_mode <= EM_Touch)
        endMovingRoomSelectionDotOperation();
    return true;
}

bool CInputHandlerMovingRoomSelectionDot::pointerReleased(const CPointerEventArgs& args) {
    // A release before any drag finishes the handler without touching the document.
    if (m_mode == EM_NotStarted)
        m_mode = EM_Ended;
    else if (args.primary && m_mode >= EM_Mouse && m_mode <= EM_Touch)
        endMovingRoomSelectionDotOperation();
    return true;
}

void CInputHandlerMovingRoomSelectionDot::pointerCaptureLost(const CPointerEventArgs&) {
    // Losing the capture keeps the move, unlike a cancel.
    if (m_mode >= EM_Mouse && m_mode <= EM_Touch)
        endMovingRoomSelectionDotOperation();
}

void CInputHandlerMovingRoomSelectionDot::pointerCanceled(const CPointerEventArgs&) {
    if (m_mode >= EM_Mouse && m_mode <= EM_Touch) {
        m_moved = false;
        endMovingRoomSelectionDotOperation();
    }
}

void CInputHandlerMovingRoomSelectionDot::discardEditing() {
    if (m_mode >= EM_Mouse && m_mode <= EM_Touch) {
        m_moved = false;
        endMovingRoomSelectionDotOperation();
    }
}

bool CInputHandlerMovingRoomSelectionDot::commitEditing() {
    // False means that no drag was running; a handler not yet started stays ready.
    if (m_mode >= EM_Mouse && m_mode <= EM_Touch) {
        endMovingRoomSelectionDotOperation();
        return true;
    }
    return false;
}

} // namespace zelkcore
