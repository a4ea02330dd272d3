/*
 * Turns a rectangle dragged on the plan into four joined walls and selects the room they enclose.
 * Each move derives an outer and an inner rectangle from the dragged centre line and the default
 * wall thickness, and gives both to the view with live dimensions. The end of the drag builds
 * walls only if the last move left an inner rectangle. The operation flag is raised at the start
 * and lowered at the end, while the undo group is opened by the wall making and closed at the end,
 * so these methods must stay in step.
 */
#include "Core/Tools2D/CInputHandlerView2DCreateRoom.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Rooms/CRoomContentVisitor.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/Walls/CWall.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zelkcore {

namespace {

// The named cursor "cursor_create_wall".
constexpr ECursorType kCreateWallCursor = ECursorType(31);

// A default-built rectangle stands for "no rectangle" here: updateRects resets to it, and the
// dimensions and the end of the drag test for it.
bool isZero(const CXRect& rect) { return rect == CXRect(); }

// Moves all four sides outwards by the given distance, so each size changes by twice that; a
// negative distance shrinks. With 0.1, a rectangle at (1, 1) of 3 by 2 becomes one at (0.9, 0.9)
// of 3.2 by 2.2; with -0.1 it becomes one at (1.1, 1.1) of 2.8 by 1.8.
CXRect grown(const CXRect& rect, float by) {
    return CXRect(rect.origin.x - by, rect.origin.y - by, rect.size.width + 2.0f * by, rect.size.height + 2.0f * by);
}

} // namespace

CInputHandlerView2DCreateRoom::CInputHandlerView2DCreateRoom(CView2DBaseResourcer* view)
    : CInputHandlerView2DCreateRectToolBase(view) {}

CInputHandlerView2DCreateRoom::~CInputHandlerView2DCreateRoom() = default;

ECursorType CInputHandlerView2DCreateRoom::getCursor(const CXPoint*) const { return kCreateWallCursor; }

const std::string& CInputHandlerView2DCreateRoom::getHelpString() const {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and the text is not looked up again.
    static const std::string help = CXLocalizedString("tool_room_rect_helpstr", "tool_room_rect_helpstr");
    return help;
}

const std::string& CInputHandlerView2DCreateRoom::getHelpInstructorStringID() const {
    static const std::string id = "tool_create_room";
    return id;
}

// Refuses and finishes the tool when there is no project, controller, current structure or storey,
// when the project is read-only, or when the thickness is unusable. The later steps use m_project
// unchecked and rely on this refusal.
bool CInputHandlerView2DCreateRoom::startRectToolOperation(const CPointerEventArgs& args) {
    const CObjPointer<CSpatialStructure> structure = m_view->getCurrentSpatialStructure();
    UIController* controller = m_project ? m_project->getUIController() : nullptr;
    // A default thickness that is not a positive number would make walls of no body.
    const float thickness = m_project ? m_project->getDefaultWallThickness() : 0.0f;
    // Written as !(thickness > 0) so that a NaN is refused along with zero and negative values;
    // isfinite then catches infinity.
    if (!controller || controller->isReadOnly() || !structure || !structure->getMyBuildingStorey() ||
        !(thickness > 0.0f) || !std::isfinite(thickness)) {
        m_state = ES_Finished;
        return false;
    }
    m_view->removeAllMeasurementsAndGuides();
    // Lowered again by endRectToolOperation, in its ES_Dragging branch.
    m_project->setOperationInProgress(true);
    m_view->setRoomBandRects(CXRect(), CXRect());
    CInputHandlerView2DCreateRectToolBase::startRectToolOperation(args);
    controller->updateUserInterface(true, false);
    return true;
}

// Offers a snapped point before a drag has begun. In other states the result is left untouched;
// with snapping off it still receives the raw position, although the return value is false.
bool CInputHandlerView2DCreateRoom::snapIdleActivePoint(const CXPoint& position, bool snap, CXPoint& result, float) {
    if (m_state != ES_Idle && m_state != ES_Pressed)
        return false;
    result = position;
    if (!snap)
        return false;
    // There is no start point yet, hence the null; moveActivePoint passes m_startPoint instead.
    m_view->snapRectToolPointToBaseMetric(result, nullptr, 0.0f);
    return true;
}

void CInputHandlerView2DCreateRoom::moveActivePoint(const CPointerEventArgs& args) {
    m_activePoint = args.position;
    // Snapping comes first, so that the rectangles, the band and the dimensions below all follow
    // from the same final point.
    if (shouldUseSnapWithPointerEvent(m_view, args))
        m_view->snapRectToolPointToBaseMetric(m_activePoint, &m_startPoint, 0.0f);
    updateRects();
    m_view->setRoomBandRects(m_innerRect, m_outerRect);
    updateAdditionalMeasurements();
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, false);
}

// Both rectangles are cleared first, so an empty drag leaves none behind from the move before.
void CInputHandlerView2DCreateRoom::updateRects() {
    m_innerRect = CXRect();
    m_outerRect = CXRect();
    const CXRect rect = calculateCurrentRect();
    if (isZero(rect))
        return;
    const float t = m_project->getDefaultWallThickness();
    m_outerRect = grown(rect, t / 2.0f);
    // With a thickness of 0.2 the shorter side must reach 0.3. A centre line of 3 by 2 gives an
    // outer rectangle of 3.2 by 2.2 and an inner one of 2.8 by 1.8; at 0.25 wide only the outer
    // one is set, and endRectToolOperation then makes no walls.
    if (std::min(rect.size.width, rect.size.height) >= 1.5f * t)
        m_innerRect = grown(rect, -t / 2.0f);
}

// Keeps the number of live dimensions equal to what is shown: two for the outer rectangle, four
// when the inner one exists too, none without an outer one. They are rebuilt only when the count
// differs, so most moves reuse them. If a creation fails, the count stays short and the next call
// starts over.
void CInputHandlerView2DCreateRoom::addAdditionalMeasurementsIfNeeded(bool outer, bool inner) {
    const size_t wanted = outer ? (inner ? 4 : 2) : 0;
    if (m_view->getOperMeasurements().size() == wanted)
        return;
    m_view->removeAllOperMeasurements();
    const CObjPointer<CSpatialStructure> structure = m_view->getCurrentSpatialStructure();
    if (!structure)
        return;
    const CViewContext* context = m_view->getViewContext();
    const float scale = context ? context->getTargetScale() : 0.01f;
    for (size_t i = 0; i < wanted; ++i) {
        CObjPointer<CMeasurement> dimension =
            CMeasurement::createEmptyMeasurement(structure.get(), CXPoint(0.0f, 0.0f), scale, PLAN_VIEW);
        if (!dimension)
            return;
        dimension->setOperationalColors();
        m_view->addOperMeasurement(dimension);
    }
}

void CInputHandlerView2DCreateRoom::updateAdditionalMeasurements() {
    const bool outer = !isZero(m_outerRect), inner = !isZero(m_innerRect);
    addAdditionalMeasurementsIfNeeded(outer, inner);
    const std::vector<CObjPointer<CMeasurement>> dimensions = m_view->getOperMeasurements();
    if (dimensions.size() < (outer ? 2u : 0u))
        return;
    const float distance = m_view->getOperationMeasurementDist();
    const float thickness = m_project->getDefaultWallThickness();
    // Width along the top side, height along the left side; the outer pair outside the band, the
    // inner pair inside the room.
    auto measure = [&](CMeasurement* dimension, const CXPoint& a, const CXPoint& b, float toLine) {
        if (!dimension->getLimit(0) || !dimension->getLimit(1))
            return;
        // Invalidated before and after the change, so that both the old and the new place of the
        // dimension are redrawn.
        m_view->invalidateRect(dimension, false, EDCT_Operated);
        dimension->getLimit(0)->setProductBinding(Ogre::Vector3(a.x, a.y, 0.0f));
        dimension->getLimit(1)->setProductBinding(Ogre::Vector3(b.x, b.y, 0.0f));
        dimension->setDistToLine(toLine);
        dimension->updateSpatialPoints(true);
        dimension->updateText(m_view);
        m_view->invalidateRect(dimension, false, EDCT_Operated);
    };
    const CXRect& o = m_outerRect;
    measure(dimensions[0].get(), CXPoint(o.origin.x, o.getMaxY()), CXPoint(o.getMaxX(), o.getMaxY()), -distance);
    measure(dimensions[1].get(), CXPoint(o.origin.x, o.origin.y), CXPoint(o.origin.x, o.getMaxY()), -distance);
    if (inner && dimensions.size() >= 4) {
        const CXRect& i = m_innerRect;
        measure(dimensions[2].get(), CXPoint(i.origin.x, i.getMaxY()), CXPoint(i.getMaxX(), i.getMaxY()),
                -(thickness + distance));
        measure(dimensions[3].get(), CXPoint(i.origin.x, i.origin.y), CXPoint(i.origin.x, i.getMaxY()),
                -(thickness + distance));
    }
}

// Returns false only before the undo group is opened. Every return after beginUndoGrouping is
// true, even when no room is found, because endRectToolOperation closes the group only on true.
bool CInputHandlerView2DCreateRoom::createRoomWalls(const CXRect& rect) {
    const CObjPointer<CSpatialStructure> structure = m_view->getCurrentSpatialStructure();
    CCommands* commands = m_project->getCommands(true);
    if (!structure || !commands)
        return false;
    const float height = structure->getMyStoreyHeight();
    const float x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    // The corners run left bottom, left top, right top, right bottom. Wall i starts at corner i
    // and later ends at the next one, so the walls are left, top, right and bottom.
    const std::array<CXPoint, 4> corners = {CXPoint(x, y), CXPoint(x, y + h), CXPoint(x + w, y + h),
                                            CXPoint(x + w, y)};
    std::array<CObjPointer<CWall>, 4> walls;
    // All four walls are created before any is inserted, so a failure here leaves the structure as
    // it was.
    for (size_t i = 0; i < 4; ++i) {
        walls[i] = CWall::createWallForResourcer(structure.get(), Ogre::Vector3(corners[i].x, corners[i].y, 0.0f),
                                                 height, m_view);
        if (!walls[i])
            return false;
    }
    if (CSelection* selection = m_view->selection())
        selection->deselectAll();
    commands->beginUndoGrouping();
    constexpr std::array<size_t, 4> order = {0, 1, 3, 2};
    for (size_t i : order)
        commands->addProductToSpatialStructure(walls[i].get(), structure.get(), false);
    // Each wall gets its far end only once all four are in the structure. The modulo closes the
    // ring: wall 3 ends at corner 0.
    for (size_t i = 0; i < 4; ++i)
        walls[i]->moveXYControlTo(2, corners[(i + 1) % 4], false);
    CRoomDatabase* rooms = structure->getMyBuildingStorey() ? structure->getMyBuildingStorey()->getRoomDatabase()
                                                             : nullptr;
    // The walls must have their final ends before this update, and the room lookup below depends
    // on it.
    if (rooms)
        rooms->updateIfRequired(true);
    for (size_t i : order)
        commands->findAndInsertPanelsIntoWall(walls[i]);
    if (!rooms)
        return true;
    const CXPoint centre(x + w / 2.0f, y + h / 2.0f);
    // Looks the room up by a square of 0.02 around the centre: for a rectangle of 4 by 3 at the
    // origin it starts at (1.99, 1.49). An index of zero or less counts as no room, and the walls
    // then stay without a room selection.
    const ERoomHint room = rooms->getRoomIdx(CXRect(centre.x - 0.01f, centre.y - 0.01f, 0.02f, 0.02f), false, nullptr);
    if (room <= 0)
        return true;
    // The room's content: its walls, the automatic floor and ceiling standing in it and what else
    // belongs to it.
    const std::vector<CObjPointer<CProduct>> content = CRoomContentVisitor(structure.get(), room).getContent();
    if (content.empty())
        return true;
    if (CSelection* selection = m_view->selection())
        selection->setSelectedProductsAsRoomSelection(content, room);
    return true;
}

void CInputHandlerView2DCreateRoom::endRectToolOperation() {
    bool inserted = false;
    const CXRect rect = calculateCurrentRect();
    // The inner rectangle is the size test, so it has to be read before it is cleared below.
    if (m_state == ES_Dragging && !isZero(rect) && !isZero(m_innerRect))
        inserted = createRoomWalls(rect);
    m_innerRect = CXRect();
    m_outerRect = CXRect();
    if (m_state == ES_Dragging) {
        m_view->setRoomBandRects(CXRect(), CXRect());
        m_view->removeAllMeasurementsAndGuides();
        m_project->setOperationInProgress(false);
        if (UIController* controller = m_project->getUIController())
            controller->updateUserInterface(true, true);
    }
    // Closes the group opened in createRoomWalls, naming the step first. When nothing was inserted
    // no group is open, so there is none to close.
    if (inserted) {
        CCommands* commands = m_project->getCommands(true);
        commands->setActionName("Create Room");
        commands->endUndoGrouping(true);
    }
    CInputHandlerView2DCreateRectToolBase::endRectToolOperation();
}

} // namespace zelkcore
