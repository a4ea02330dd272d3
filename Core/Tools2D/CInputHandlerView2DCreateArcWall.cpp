/*
 * Draws a curved wall interactively and turns it into a chain of straight walls. Pointer events
 * drive one state variable: the first point puts a temporary straight wall into the structure, the
 * second replaces it with a previewed arc, and the pointer or the curvature slider then supplies a
 * third point that bends it. A mouse works by separate clicks, touch by drag and release, so the
 * same states are left from different handlers. Each recalculation stores the segment points.
 * Finishing and discarding share one closing routine, which decides by state and point count
 * whether walls are built from them.
 */
#include "Core/Tools2D/CInputHandlerView2DCreateArcWall.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Events/CTappingEventArgs.h"
#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Commands/Events/EVirtualKeyCodes.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CalculateArcWall.h"

#include <cmath>

namespace zelkcore {

namespace {

// The named cursor "cursor_create_arcwall".
constexpr ECursorType kCreateArcWallCursor = ECursorType(32);
// Radians: the angle step handed to the arc calculation is one degree, or with Shift alone 15 ×
// 0.0174533 ≈ 0.2618.
constexpr float kOneDegree = 0.0174533f;
constexpr float kFifteenDegrees = 0.2617994f;
// How far the segments of a new arc may stray from the circle.
constexpr float kSegmentParameter = 0.03f;

// Keeps NaN and infinity out of the stored points; comparisons with NaN are false, so the distance
// and length tests would no longer mean anything.
bool finite(const CXPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// True for devices that draw click by click, acting on the press. The others draw by dragging:
// they wait in ES_TouchPressed until they move and act on the release.
bool immediate(EPointerDevice device, bool gestureSource) {
    return device == EPD_Mouse || (device == EPD_Pen && !gestureSource);
}

} // namespace

CInputHandlerView2DCreateArcWall::CInputHandlerView2DCreateArcWall(CView2DBaseResourcer* view)
    : CInputHandlerView2DEditArcWallBase(view) {}

CInputHandlerView2DCreateArcWall::~CInputHandlerView2DCreateArcWall() {
    // A tool replaced mid-gesture leaves no preview wall behind.
    if (m_baseWall)
        removeBaseWallIfNeeded();
}

ECursorType CInputHandlerView2DCreateArcWall::getCursor(const CXPoint*) const { return kCreateArcWallCursor; }

// The method returns a reference, so the texts live in statics; they are looked up on the first
// call and not again.
const std::string& CInputHandlerView2DCreateArcWall::getHelpString() const {
    static const std::string idle = CXLocalizedString("tool_arc_wall_helpstr", "tool_arc_wall_helpstr");
    static const std::string end = CXLocalizedString("tool_arc_wall_endpoint_helpstr", "tool_arc_wall_endpoint_helpstr");
    static const std::string radius = CXLocalizedString("tool_arc_wall_radius_helpstr", "tool_arc_wall_radius_helpstr");
    // Both bending states also count as active, so they are tested before isActive(); the other
    // way round the radius text would never be returned.
    if (m_state == ES_Bending || m_state == ES_SliderBending)
        return radius;
    return isActive() ? end : idle;
}

const std::string& CInputHandlerView2DCreateArcWall::getHelpInstructorStringID() const {
    static const std::string id = "tool_arc_wall";
    return id;
}

// Between touches the arc rests in ES_ArcShown and zooming is open whatever the number of
// pointers. Before drawing begins it takes a second pointer, and in the other states the answer is
// false, so dragging an end is not taken for a zoom.
bool CInputHandlerView2DCreateArcWall::isTempTouchZoom() const {
    if (m_state == ES_ArcShown)
        return true;
    return (m_state == ES_Idle || m_state == ES_TouchPressed) && m_view->getRecognizer().getPointers().size() > 1;
}

// Expects m_startPoint to be set by the press already; args only supplies the device and modifiers
// for snapping, because for touch it is the later move event. A refusal leaves ES_Finished, so
// isDone() turns true, and nothing has been added to the project by then.
bool CInputHandlerView2DCreateArcWall::beginCreateArcWall(const CPointerEventArgs& args) {
    UIController* controller = m_project ? m_project->getUIController() : nullptr;
    const CObjPointer<CSpatialStructure> structure = m_view->getCurrentSpatialStructure();
    m_thickness = m_project ? m_project->getDefaultWallThickness() : 0.0f;
    // A document's default thickness that is not a positive number would give walls of no body.
    if (!controller || controller->isReadOnly() || !structure || !(m_thickness > 0.0f) || !std::isfinite(m_thickness)) {
        m_state = ES_Finished;
        return false;
    }
    if (!m_path)
        m_path = std::make_shared<CXBezierPath>();
    if (!m_dotPath)
        m_dotPath = std::make_shared<CXBezierPath>();
    m_points.clear();
    resetAngleText();
    m_segmentCount = 1;
    m_angleStep = kOneDegree;
    // Snapping changes m_startPoint itself, so it has to come before the end point and the
    // temporary wall are derived from it.
    if (shouldUseSnapWithPointerEvent(m_view, args))
        m_view->snapPointInplace(m_startPoint, args.device == EPD_Mouse ? 0.0f : getPickPrecision(m_view, args.device),
                                 nullptr, nullptr);
    m_endPoint = m_startPoint;
    m_baseWall = CWall::createWallForResourcer(structure.get(), Ogre::Vector3(m_startPoint.x, m_startPoint.y, 0.0f),
                                               structure->getMyStoreyHeight(), m_view);
    if (!m_baseWall) {
        m_state = ES_Finished;
        return false;
    }
    // While the end is being placed the temporary wall is a real product of the structure.
    // Whatever is switched on from here on (measurements, wall drawing, guides) is switched off
    // again in removeBaseWallIfNeeded(), so an addition here needs its counterpart there.
    m_project->getCommands(false)->addProductToSpatialStructure(m_baseWall.get(), structure.get(), false);
    m_baseWall->beginOper(EOper_NewProducts, nullptr);
    m_baseWall->addOperMeasurements(m_view, 2);
    if (CSelection* selection = m_view->selection()) {
        selection->deselectAll();
        selection->selectProduct(m_baseWall);
    }
    m_project->setOperationInProgress(true);
    if (m_view->isSnapEnabled()) {
        m_view->removeAllGuides();
        m_view->setWallDrawing(true);
    }
    m_state = ES_FirstEnd;
    controller->updateUserInterface(true, false);
    notifyHelpContextChanged();
    return true;
}

// Works only from ES_ArcShown to ES_SliderBending, so callers set the state first. The points and
// radius kept here are the ones endCreateArcWall() builds from, which keeps the finished walls in
// step with the last preview.
void CInputHandlerView2DCreateArcWall::calculateArcWall(const CXPoint& start, const CXPoint& end,
                                                        const CXPoint& third) {
    if (m_state < ES_ArcShown || m_state > ES_SliderBending)
        return;
    // The segment count was found while the end was being placed and stays fixed during bending;
    // only the third point and the angle step vary.
    const CalculateArcWall arc({start, end, third}, kSegmentParameter, m_thickness, m_angleStep, m_segmentCount);
    m_points = arc.m_points;
    m_arcRadius = arc.m_radius;
    CalculateArcWall::constructArcWallRepresentation(m_points, m_thickness, m_path);
    updateAngleText(arc.m_angle, m_segmentCount, start, end, arc.m_heightPoint, arc.m_radius);
    CXAffineTransformStruct dots = CXAffineTransformStruct::IDENTITY;
    CalculateArcWall::constructHelperDotRepresentation({start, end}, m_dotPath, dots);
    m_view->setOperatedPathAndText(m_path, angleText(), anglePlacement());
    m_view->setOperatedHelperPath(m_dotPath, dots);
}

// The caller must have set ES_Bending or ES_ArcShown already: from ES_BaseWall calculateArcWall()
// would return at once and endCreateArcWall() would make no wall.
void CInputHandlerView2DCreateArcWall::showArcOrEnd() {
    if (m_segmentCount < 2) {
        createStraightWall(m_startPoint, m_endPoint);
        endCreateArcWall();
        return;
    }
    calculateArcWall(m_startPoint, m_endPoint, m_endPoint);
}

bool CInputHandlerView2DCreateArcWall::pointerPressed(const CPointerEventArgs& args) {
    if (!finite(args.position))
        return false;
    const bool leftPress = args.updateKind == CPointerEventArgs::UK_LeftPressed;
    if (m_state == ES_Idle && args.primary && leftPress) {
        m_startPoint = args.position;
        // A touch may still turn out to be a tap or the first finger of a zoom, so only its
        // position is kept and pointerMoved() begins the wall.
        if (!immediate(args.device, args.gestureSource)) {
            m_state = ES_TouchPressed;
            return true;
        }
        if (beginCreateArcWall(args)) {
            startSmoothScrolling(args, 1.0f);
            return true;
        }
        return false;
    }
    if (!isActive() || !args.primary || !leftPress)
        return false;
    // The second click fixes the end. In ES_FirstEnd, with the end still too close to the start, a
    // press matches no branch: it is consumed and changes nothing.
    if (m_state == ES_BaseWall) {
        removeBaseWallIfNeeded();
        m_state = ES_Bending;
        showArcOrEnd();
    } else if (m_state == ES_ArcShown) {
        // A new touch resumes bending only when it lands on the shown arc. Elsewhere it is
        // consumed and the arc stays, until tapped() finishes it.
        if (pickInArcWallRepresentation(args.position, getPickPrecision(m_view, args.device))) {
            m_state = ES_Bending;
            startSmoothScrolling(args, 1.0f);
        }
    } else if (m_state >= ES_Bending && m_state <= ES_SliderBending && immediate(args.device, args.gestureSource)) {
        endCreateArcWall();
    }
    return true;
}

void CInputHandlerView2DCreateArcWall::movingActivePoint(const CPointerEventArgs& args) {
    CXPoint point = args.position;
    const bool snap = shouldUseSnapWithPointerEvent(m_view, args);
    if (m_state == ES_FirstEnd || m_state == ES_BaseWall) {
        if (!m_baseWall)
            return;
        if (snap)
            m_view->snapPointToBaseMetric(point, m_baseWall.get(), 2, 0.0f);
        // Control 2 is the end opposite the start point; the finished segments are stretched to
        // their next point through the same control.
        m_baseWall->moveXYControlTo(2, point, false);
        if (m_view->isSnapEnabled())
            m_view->invalidateGuides();
        m_view->updateOperMeasurementsBounds();
        // The end counts as placed only beyond half the thickness: with a thickness of 0.2, a
        // length of 0.08 stays in ES_FirstEnd and 0.15 gives ES_BaseWall. The test runs on each
        // move, so going back towards the start returns to ES_FirstEnd.
        if (m_baseWall->getLength() > 0.5f * m_thickness) {
            m_segmentCount = CalculateArcWall::findMaxSegmentsNumber(m_startPoint, point, kSegmentParameter, m_thickness);
            m_state = ES_BaseWall;
        } else {
            m_state = ES_FirstEnd;
        }
        m_endPoint = point;
    } else if (m_state >= ES_Bending && m_state <= ES_SliderBending) {
        if (m_state == ES_SliderStarted) {
            m_state = ES_SliderBending;
            startSmoothScrolling(args, 1.0f);
        }
        // Equality after the mask means Shift must be the only one of the four low modifier bits
        // set; with Command held too, the step stays at one degree.
        m_angleStep = (args.modifiers & 0x0F) == EKM_Shift ? kFifteenDegrees : kOneDegree;
        calculateArcWall(m_startPoint, m_endPoint, point);
    }
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, false);
    notifyHelpContextChanged();
}

bool CInputHandlerView2DCreateArcWall::pointerMoved(const CPointerEventArgs& args) {
    if (!args.primary)
        return isActive();
    if (!finite(args.position))
        return isActive();
    if (m_state == ES_Idle) {
        // Only the guides' feedback.
        if (shouldUseSnapWithPointerEvent(m_view, args)) {
            CXPoint point = args.position;
            m_view->snapPointInplace(point, 0.0f, nullptr, nullptr);
        }
        return false;
    }
    if (m_state == ES_TouchPressed) {
        // Movement within the pick precision is still a tap. Beyond it the wall begins at the
        // pressed point, and the same event continues below to place the other end.
        if (!arePointsEqual(m_view, args.device, args.position, m_startPoint)) {
            if (beginCreateArcWall(args))
                startSmoothScrolling(args, 1.0f);
            else
                return false;
        } else {
            return true;
        }
    }
    continueSmoothScrolling(args);
    movingActivePoint(args);
    return true;
}

bool CInputHandlerView2DCreateArcWall::pointerReleased(const CPointerEventArgs& args) {
    if (!args.primary)
        return isActive();
    if (!isActive())
        return false;
    // Clicking devices did their work on the press. Returning before stopSmoothScrolling() keeps
    // the view scrolling between clicks, with no button held.
    if (immediate(args.device, args.gestureSource))
        return true;
    stopSmoothScrolling();
    if (m_state >= ES_Bending && m_state <= ES_SliderBending) {
        endCreateArcWall();
    } else if (m_state == ES_BaseWall) {
        removeBaseWallIfNeeded();
        m_state = ES_ArcShown;
        showArcOrEnd();
    } else if (m_state == ES_TouchPressed) {
        // A touch lifted before moving far enough has created nothing, so returning to idle needs
        // no cleanup.
        m_state = ES_Idle;
    }
    return true;
}

bool CInputHandlerView2DCreateArcWall::pickInArcWallRepresentation(const CXPoint& point, float tolerance) const {
    if (!m_path)
        return false;
    for (const CXPoint& offset : {CXPoint(0, 0), CXPoint(tolerance, 0), CXPoint(-tolerance, 0), CXPoint(0, tolerance),
                                  CXPoint(0, -tolerance)})
        if (m_path->containsPoint(point + offset))
            return true;
    return false;
}

// Does nothing without a temporary wall, so it can be called on each way out, whatever the state.
void CInputHandlerView2DCreateArcWall::removeBaseWallIfNeeded() {
    if (!m_baseWall)
        return;
    // The member is cleared before the removal starts, so a nested call finds no wall and returns;
    // the local carries it through the steps below.
    const CObjPointer<CWall> wall = m_baseWall;
    m_baseWall.reset();
    if (m_view->isSnapEnabled())
        m_view->removeAllGuides();
    m_view->removeAllOperMeasurements();
    m_view->setWallDrawing(false);
    wall->CProduct::endOper(m_view->operationData());
    m_project->getCommands(false)->removeProductFromSpatialStructure(wall.get(), false);
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, false);
}

// Creates no wall itself: it leaves a chain of two points, from which endCreateArcWall() builds a
// single one.
void CInputHandlerView2DCreateArcWall::createStraightWall(const CXPoint& start, const CXPoint& end) {
    m_points = {start, end};
}

// The state and points the caller leaves decide the outcome, so both are read before they are
// reset. Preview and temporary wall go first in either case, then walls are made if allowed, and
// finally the fields are cleared for the next arc.
void CInputHandlerView2DCreateArcWall::endCreateArcWall() {
    removeBaseWallIfNeeded();
    m_view->setOperatedPathAndText(nullptr, nullptr, CXAffineTransformStruct::IDENTITY);
    m_view->setOperatedHelperPath(nullptr, CXAffineTransformStruct::IDENTITY);
    m_project->setOperationInProgress(false);
    const CObjPointer<CSpatialStructure> structure = m_view->getCurrentSpatialStructure();
    const bool makes = (m_state == ES_ArcShown || m_state == ES_Bending || m_state == ES_SliderBending) &&
                       m_points.size() >= 2 && structure;
    if (makes) {
        CCommands* commands = m_project->getCommands(true);
        if (CSelection* selection = m_view->selection())
            selection->deselectAll();
        // The slider bends the arc being drawn, so an arc ended from it is made in this tool's own
        // group like any other.
        commands->beginUndoGrouping();
        // Two points give one straight wall, more give an arc of one wall fewer than points: five
        // points, four walls. Each wall starts at one point and is stretched to the next, so
        // neighbours meet exactly.
        const bool arc = m_points.size() > 2;
        CCommands::Products walls;
        for (size_t i = 0; i + 1 < m_points.size(); ++i) {
            CObjPointer<CWall> wall =
                CWall::createWallForResourcer(structure.get(), Ogre::Vector3(m_points[i].x, m_points[i].y, 0.0f),
                                              structure->getMyStoreyHeight(), m_view);
            if (!wall)
                continue;
            wall->setCreationTool(arc ? 2 : 0);
            if (arc)
                wall->setArcParameters(m_arcRadius, kSegmentParameter);
            commands->addProductToSpatialStructure(wall.get(), structure.get(), false);
            wall->moveXYControlTo(2, m_points[i + 1], false);
            walls.push_back(CObjPointer<CProduct>(wall.get()));
        }
        UIController* controller = m_project->getUIController();
        if (!walls.empty()) {
            if (controller)
                controller->updateUserInterface(true, true);
            commands->retileMaterialsForJustCreatedArcWall(walls);
        }
        commands->setActionName(arc ? "Create Arc Wall" : "Insert Wall");
        // Reached even when no wall could be created, so the group opened above is closed on this
        // path too.
        commands->endUndoGrouping(!walls.empty());
        // Selected once the group closed: closing it joins the segments, and only joined segments
        // are found again as one arc.
        if (CSelection* selection = m_view->selection(); selection && !walls.empty()) {
            CCommands::Products found;
            if (walls.size() > 1 && CalculateArcWall::findArcWallsAfterConnection(walls, found))
                selection->setSelectedProductsAsArcWallSelection(found);
            else
                selection->setSelectedProducts(walls);
            if (controller)
                controller->updateUserInterface(true, true);
        }
    }
    stopSmoothScrolling();
    m_path.reset();
    m_dotPath.reset();
    m_points.clear();
    resetAngleText();
    m_startPoint = m_endPoint = CXPoint(0.0f, 0.0f);
    if (m_state != ES_Finished)
        m_state = CView2DBaseResourcer::isAutoResetTool(m_view->getCurrent2DTool()) ? ES_Finished : ES_Idle;
    notifyHelpContextChanged();
}

void CInputHandlerView2DCreateArcWall::discardEditing() {
    if (!isActive())
        return;
    // Emptying the points is what makes this a discard: endCreateArcWall() builds only from two or
    // more, so it just cleans up.
    m_points.clear();
    endCreateArcWall();
}

bool CInputHandlerView2DCreateArcWall::commitEditing() {
    if (!isActive())
        return false;
    // Committing while the end is being placed turns the temporary wall into a straight one. The
    // state must change as well, since endCreateArcWall() makes nothing from ES_BaseWall; from
    // ES_FirstEnd a commit therefore only cleans up.
    if (m_state == ES_BaseWall) {
        createStraightWall(m_startPoint, m_endPoint);
        m_state = ES_Bending;
    }
    endCreateArcWall();
    return true;
}

// In ES_ArcShown the arc waits between touches and no drag depends on the pointer, so a cancel
// leaves it standing.
void CInputHandlerView2DCreateArcWall::pointerCanceled(const CPointerEventArgs& args) {
    if (args.primary && m_state != ES_ArcShown)
        discardEditing();
}

bool CInputHandlerView2DCreateArcWall::tapped(const CTappingEventArgs&) {
    if (m_state != ES_ArcShown)
        return false;
    endCreateArcWall();
    return true;
}

// The points are empty until an arc has been calculated, so the slider cannot take over while the
// ends are still being placed.
void CInputHandlerView2DCreateArcWall::startEditArcWallCurvature() {
    if (isActive() && !m_points.empty())
        m_state = ES_SliderBending;
}

// The angle becomes a third point, so slider and pointer share one calculation. The angle step is
// the one left by the last pointer move.
void CInputHandlerView2DCreateArcWall::editingArcWallCurvature(float angle) {
    if (m_state != ES_SliderBending || !std::isfinite(angle))
        return;
    calculateArcWall(m_startPoint, m_endPoint, CalculateArcWall::findArcWallHeightPt(m_startPoint, m_endPoint, angle));
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, false);
}

// Letting go of the slider finishes the arc, just as the last click does.
void CInputHandlerView2DCreateArcWall::endEditArcWallCurvature() {
    if (isActive())
        endCreateArcWall();
}

} // namespace zelkcore
