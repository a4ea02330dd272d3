/*
 * Edits an arc of walls, or one straight wall, by taking the walls out of the structure and
 * showing a preview path in their place. Dot drags, curvature values and segmentation values
 * change the three base points or the segment parameter, and recalculateArcWall turns these into
 * the polyline m_points, the path and the dots. endEditArcWall then builds one new wall per
 * polyline piece, copied from m_master. It serves both outcomes: entered with m_state already
 * ES_Finished, it builds nothing and closes the undo group as unchanged.
 */
#include "Core/Tools2D/CInputHandlerView2DEditArcWall.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Events/CTappingEventArgs.h"
#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Commands/Events/EVirtualKeyCodes.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/Cursors.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CalculateArcWall.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// Both steps are in radians.
constexpr float kOneDegree = 0.0174533f;
constexpr float kFifteenDegrees = 0.2617994f;
// These two bound the segment parameter, both for the segmentation control and for what is written
// to the new walls.
constexpr float kSmallestSegmentParameter = 0.0075f;
constexpr float kLargestSegmentParameter = 0.075f;

bool finite(const CXPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The angle an arc spans, from its chord: a chord of 2 with radius 1 gives 2 * asin(1), half a
// turn. The radius may be negative, its sign being ignored, and radius 0 stands for a straight
// wall. The clamp matters because rounding can push the ratio just above 1, where asin returns
// NaN.
float chordAngle(float chord, float radius) {
    if (radius == 0.0f || !(chord > 0.0f))
        return 0.0f;
    return 2.0f * std::asin(std::clamp(chord / (2.0f * std::fabs(radius)), 0.0f, 1.0f));
}

} // namespace

// For segmentation the walls stay in place until startEditArcWallSegmentation is called. Otherwise
// the edit starts here, and may already be ES_Finished afterwards if the selection doesn't suit.
CInputHandlerView2DEditArcWall::CInputHandlerView2DEditArcWall(CView2DBaseResourcer* view, bool segmentation,
                                                               bool openGroup)
    : CInputHandlerView2DEditArcWallBase(view) {
    if (segmentation)
        m_state = ES_Segmentation;
    else
        startEditArcWall(openGroup);
}

CInputHandlerView2DEditArcWall::~CInputHandlerView2DEditArcWall() {
    // A tool replaced mid-edit gives the walls back rather than leave the group open.
    if (m_state != ES_Finished && m_groupOpen) {
        // Set beforehand because endEditArcWall would build new walls in another state.
        m_state = ES_Finished;
        endEditArcWall();
    }
}

ECursorType CInputHandlerView2DEditArcWall::getCursor(const CXPoint* position) const {
    if (!position || m_state != ES_Idle)
        return ECT_Arrow;
    const int dot = getDotNumber(*position, getPickPrecision(m_view, EPD_Mouse));
    if (dot == 0 || dot == 1)
        return ECT_ResizeAny;
    // The height dot bends the wall across its chord, so the cursor is turned from the chord's
    // direction.
    if (dot == 2)
        return Cursors::getPerpendicularResizeCursorType(std::atan2(m_endPoint.y - m_startPoint.y,
                                                                    m_endPoint.x - m_startPoint.x));
    return ECT_Arrow;
}

const std::string& CInputHandlerView2DEditArcWall::getHelpInstructorStringID() const {
    static const std::string id = "tool_edit_arc_wall";
    return id;
}

// m_arcAngle is stored without a sign and the side of the bend lives in the radius: radius -5 with
// angle 0.8 gives -0.8.
float CInputHandlerView2DEditArcWall::signedArcAngle() const { return m_arcRadius < 0.0f ? -m_arcAngle : m_arcAngle; }

// Every check comes before the first change, so a refused start leaves document and selection as
// they were. With openGroup false, m_groupOpen stays false and this object closes no group.
void CInputHandlerView2DEditArcWall::startEditArcWall(bool openGroup) {
    UIController* controller = m_project ? m_project->getUIController() : nullptr;
    CSpatialStructure* structure = m_project ? m_project->getCurrentSpatialStructurePtr(PLAN_VIEW) : nullptr;
    CSelection* selection = m_view->selection();
    if (!controller || controller->isReadOnly() || !structure || !selection || selection->isSelectionEmpty() ||
        !selection->areAllSelectedOf(ECI_Wall)) {
        m_state = ES_Finished;
        return;
    }
    std::vector<CObjPointer<CProduct>> selected;
    selection->getSortedSelectedProducts(selected);
    const bool arcSelection = selection->getSelectionKind() == CSelection::ESK_ArcWall;
    // Several walls are accepted just as an arc selection; otherwise exactly one wall must be
    // selected.
    if (!arcSelection && selected.size() != 1) {
        m_state = ES_Finished;
        return;
    }
    const CObjPointer<CWall> first(dynamic_cast<CWall*>(selected.front().get()));
    if (!first) {
        m_state = ES_Finished;
        return;
    }
    m_master = first;
    m_thickness = first->getThickness();
    m_arcRadius = first->getArcRadius();
    // A wall with no positive precision of its own starts from 0.03.
    m_segmentParameter = first->getArcPrecision() > 0.0f ? first->getArcPrecision() : 0.03f;
    m_angleStep = kOneDegree;
    m_path = std::make_shared<CXBezierPath>();
    m_dotPath = std::make_shared<CXBezierPath>();
    std::vector<CObjPointer<CProduct>> walls;
    CalculateArcWall::AcrWallBasePoints base;
    if (arcSelection && CalculateArcWall::findArcWalls(first, walls, true, &base)) {
        m_startPoint = base.m_startPt;
        m_endPoint = base.m_endPt;
        m_heightPoint = base.m_heightPt;
        const CXPoint chord = m_endPoint - m_startPoint;
        // The angle is derived from chord and radius so that later end drags can preserve it.
        m_arcAngle = chordAngle(std::hypot(chord.x, chord.y), m_arcRadius);
    } else {
        // Reached for a single straight wall, and also when no arc is found around the first wall.
        // The edit then covers that wall alone, with the middle of its axis as the height point
        // and the radius it reported replaced by 0.
        walls = {CObjPointer<CProduct>(first.get())};
        m_startPoint = first->getXYHandleLocation(0);
        m_endPoint = first->getXYHandleLocation(2);
        m_heightPoint = (m_startPoint + m_endPoint) * 0.5f;
        m_arcRadius = 0.0f;
        m_arcAngle = 0.0f;
    }
    m_project->setOperationInProgress(true);
    m_view->removeAllOperMeasurements();
    CCommands* commands = m_project->getCommands(true);
    // Opened before the walls are removed, so that their removal and the new walls fall into the
    // same undo step.
    if (openGroup) {
        commands->beginUndoGrouping();
        m_groupOpen = true;
    }
    selection->deselectAll();
    for (const CObjPointer<CProduct>& wall : walls)
        commands->removeProductFromSpatialStructure(wall.get(), false);
    // ES_Segmentation has to survive, since it suppresses the dots and later names the undo step.
    if (m_state != ES_Segmentation)
        m_state = ES_Idle;
    // The walls are gone from the structure by now, so the preview must be drawn at once.
    recalculateArcWall();
}

// Derives everything shown from the three points. The calculated radius is stored back, but the
// base points are not, so during a drag they stay where the pointer put them even if the arc is
// rounded to m_angleStep.
void CInputHandlerView2DEditArcWall::recalculateArcWall() {
    const int count = CalculateArcWall::findMaxSegmentsNumber(m_startPoint, m_endPoint, m_segmentParameter, m_thickness);
    const CalculateArcWall arc({m_startPoint, m_endPoint, m_heightPoint}, m_segmentParameter, m_thickness,
                               m_angleStep, count);
    m_points = arc.m_points;
    m_arcRadius = arc.m_radius;
    // The third dot sits on the calculated arc rather than under the pointer; a straight wall has
    // it at the middle of the chord.
    const CXPoint middle = arc.m_radius != 0.0f ? arc.m_heightPoint : (m_startPoint + m_endPoint) * 0.5f;
    if (m_state == ES_Segmentation)
        m_dots.clear();
    else
        m_dots = {m_startPoint, m_endPoint, middle};
    // The path exists from startEditArcWall to endEditArcWall; outside that span there is nothing
    // to display.
    if (!m_path)
        return;
    CalculateArcWall::constructArcWallRepresentation(m_points, m_thickness, m_path);
    // The angle is shown just while the curvature is being changed.
    if (m_state == ES_HeightDot)
        updateAngleText(arc.m_angle, count, m_startPoint, m_endPoint, arc.m_heightPoint, arc.m_radius);
    else
        resetAngleText();
    if (m_view->isSnapEnabled())
        m_view->invalidateGuides();
    CXAffineTransformStruct dots = CXAffineTransformStruct::IDENTITY;
    CalculateArcWall::constructHelperDotRepresentation(m_dots, m_dotPath, dots);
    m_view->setOperatedPathAndText(m_path, angleText(), anglePlacement());
    m_view->setOperatedHelperPath(m_dotPath, dots);
}

// Finds the nearest dot within the tolerance, limit included, or -1. On a tie the later dot wins:
// distances 0.1, 0.3 and 0.1 with tolerance 0.2 give dot 2.
int CInputHandlerView2DEditArcWall::getDotNumber(const CXPoint& point, float tolerance) const {
    int best = -1;
    float nearest = tolerance;
    for (size_t i = 0; i < m_dots.size() && i < 3; ++i) {
        const float d = std::hypot(point.x - m_dots[i].x, point.y - m_dots[i].y);
        if (d <= nearest) {
            nearest = d;
            best = int(i);
        }
    }
    return best;
}

bool CInputHandlerView2DEditArcWall::pointerPressed(const CPointerEventArgs& args) {
    if (!args.primary || m_state != ES_Idle || !finite(args.position) ||
        args.updateKind != CPointerEventArgs::UK_LeftPressed)
        return isActive();
    const int dot = m_dots.size() >= 2 ? getDotNumber(args.position, getPickPrecision(m_view, args.device)) : -1;
    if (dot >= 0) {
        startSmoothScrolling(args, 1.0f);
        // Keeps the dot from jumping to the pointer: a dot at x 3.0 pressed at 2.9 stays 0.1 ahead
        // for the whole drag.
        m_grabOffset = m_dots[size_t(dot)] - args.position;
        m_state = dot == 0 ? ES_StartDot : (dot == 1 ? ES_EndDot : ES_HeightDot);
        return true;
    }
    // Touch and recogniser pens don't end the edit here; tapped does that for them.
    if (args.device == EPD_Mouse || (args.device == EPD_Pen && !args.gestureSource)) {
        // A click off the dots ends the edit; an arc nobody changed is left as it was.
        if (!m_edited)
            m_state = ES_Finished;
        endEditArcWall();
    }
    return true;
}

// Moving an end keeps the angle the arc had when the drag began, so doubling the chord doubles the
// radius. Moving the height dot changes the curvature and leaves both ends alone.
void CInputHandlerView2DEditArcWall::editingArcWall(const CPointerEventArgs& args) {
    CXPoint point = args.position + m_grabOffset;
    const bool snap = shouldUseSnapWithPointerEvent(m_view, args);
    if (m_state == ES_EndDot || m_state == ES_StartDot) {
        const bool end = m_state == ES_EndDot;
        // The opposite end is the reference for snapping the dragged one.
        if (snap)
            m_view->snapArcWallPointToBaseMetric(point, end ? m_startPoint : m_endPoint, 0.0f);
        (end ? m_endPoint : m_startPoint) = point;
        m_heightPoint = m_arcAngle != 0.0f ? CalculateArcWall::findArcWallHeightPt(m_startPoint, m_endPoint, signedArcAngle())
                                           : (m_startPoint + m_endPoint) * 0.5f;
    } else if (m_state == ES_HeightDot) {
        // Shift must be the one modifier set among the low four bits to get the coarse step.
        m_angleStep = (args.modifiers & 0x0F) == EKM_Shift ? kFifteenDegrees : kOneDegree;
        m_heightPoint = point;
    }
    // From now on a click off the dots builds new walls instead of restoring the old ones.
    m_edited = true;
    recalculateArcWall();
    continueSmoothScrolling(args);
}

bool CInputHandlerView2DEditArcWall::pointerMoved(const CPointerEventArgs& args) {
    if (!args.primary || !finite(args.position))
        return isActive();
    // The range test relies on the dot states being consecutive in the enum.
    if (m_state >= ES_StartDot && m_state <= ES_HeightDot)
        editingArcWall(args);
    return isActive();
}

// Settles the drag and returns to idle with the edit still open, so other dots can be dragged
// before it ends.
bool CInputHandlerView2DEditArcWall::pointerReleased(const CPointerEventArgs& args) {
    if (!args.primary || m_state < ES_StartDot || m_state > ES_HeightDot)
        return isActive();
    // Takes the ends from the calculated polyline, so that the stored points agree with what is
    // shown.
    if (!m_points.empty()) {
        m_startPoint = m_points.front();
        m_endPoint = m_points.back();
    }
    // Angle and height point are recomputed in this order, since the height point is found from
    // the new angle and the sign of the radius.
    const CXPoint chord = m_endPoint - m_startPoint;
    m_arcAngle = chordAngle(std::hypot(chord.x, chord.y), m_arcRadius);
    m_heightPoint = m_arcRadius != 0.0f ? CalculateArcWall::findArcWallHeightPt(m_startPoint, m_endPoint, signedArcAngle())
                                        : (m_startPoint + m_endPoint) * 0.5f;
    // Changed before recalculateArcWall, which would otherwise show the angle text again.
    m_state = ES_Idle;
    m_view->removeAllGuides();
    stopSmoothScrolling();
    recalculateArcWall();
    m_view->inputHandlerChanged();
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, false);
    return true;
}

// Builds the result if there is one, closes the group, restores a selection and clears the
// preview. Walls are built when the state isn't ES_Finished and the polyline has at least two
// points.
void CInputHandlerView2DEditArcWall::endEditArcWall() {
    m_view->setOperatedPathAndText(nullptr, nullptr, CXAffineTransformStruct::IDENTITY);
    m_view->setOperatedHelperPath(nullptr, CXAffineTransformStruct::IDENTITY);
    m_view->removeAllMeasurementsAndGuides();
    if (m_project)
        m_project->setOperationInProgress(false);
    CCommands* commands = m_project ? m_project->getCommands(true) : nullptr;
    CCommands::Products walls;
    const char* name = "";
    CSpatialStructure* structure = m_project ? m_project->getCurrentSpatialStructurePtr(PLAN_VIEW) : nullptr;
    if (m_state != ES_Finished && commands && structure && m_master && m_points.size() >= 2) {
        // Two points make one straight wall; five points make an arc of four walls.
        const bool arc = m_points.size() > 2;
        for (size_t i = 0; i + 1 < m_points.size(); ++i) {
            CObjPointer<CWall> wall = CWall::createWallFromMaster(
                m_master, structure, Ogre::Vector3(m_points[i].x, m_points[i].y, m_master->getPlacement().getLocation().z));
            if (!wall)
                continue;
            wall->setCreationTool(arc ? 2 : 0);
            // The clamp is needed because the starting value comes from the edited wall itself and
            // may lie outside the two limits. Straight walls get radius 0.
            wall->setArcParameters(arc ? m_arcRadius : 0.0f,
                                   std::clamp(m_segmentParameter, kSmallestSegmentParameter, kLargestSegmentParameter));
            commands->addProductToSpatialStructure(wall.get(), structure, false);
            // The wall is created at its start point and gets its direction and length here, so
            // its connections are invalidated after this move.
            wall->moveXYControlTo(2, m_points[i + 1], false);
            wall->invalidateWallConnections();
            walls.push_back(CObjPointer<CProduct>(wall.get()));
        }
        // The openings and panels the old walls hosted lie in the new segments: they are hosted
        // again in the same step, or doors would stop cutting their wall.
        for (const CObjPointer<CProduct>& wall : walls)
            commands->findAndInsertPanelsIntoWall(CObjPointer<CWall>(static_cast<CWall*>(wall.get())));
        if (!walls.empty()) {
            if (UIController* controller = m_project->getUIController())
                controller->updateUserInterface(true, true);
            commands->retileMaterialsForJustCreatedArcWall(walls);
            // Reads the state, which is why ES_Finished is assigned at the very end.
            name = m_state == ES_Segmentation ? "Change Arc Wall Segmentation" : "Edit Arc Wall Geometry";
        }
    }
    if (UIController* controller = m_project ? m_project->getUIController() : nullptr)
        controller->updateUserInterface(true, true);
    if (m_groupOpen && commands) {
        commands->setActionName(name);
        // With no wall built the flag is false and the name empty, as after a discard.
        commands->endUndoGrouping(!walls.empty());
        // Prevents a later call, such as the destructor's, from closing the group twice.
        m_groupOpen = false;
    }
    // Selected once the group closed: closing it joins the segments, and only joined segments
    // are found again as one arc.
    if (CSelection* selection = m_view->selection(); selection && !walls.empty()) {
        CCommands::Products found;
        if (walls.size() > 1 && CalculateArcWall::findArcWallsAfterConnection(walls, found))
            selection->setSelectedProductsAsArcWallSelection(found);
        else
            selection->setSelectedProducts(walls);
    }
    stopSmoothScrolling();
    m_master.reset();
    m_points.clear();
    m_dots.clear();
    m_path.reset();
    m_dotPath.reset();
    m_state = ES_Finished;
}

void CInputHandlerView2DEditArcWall::discardEditing() {
    if (!isActive())
        return;
    // Marks the edit as abandoned before the shared ending runs.
    m_state = ES_Finished;
    endEditArcWall();
}

bool CInputHandlerView2DEditArcWall::commitEditing() {
    if (!isActive())
        return false;
    endEditArcWall();
    return true;
}

// A cancel in the middle of a drag gives up the whole edit, not just that drag. Between drags it
// has no effect.
void CInputHandlerView2DEditArcWall::pointerCanceled(const CPointerEventArgs& args) {
    if (args.primary && m_state >= ES_StartDot && m_state <= ES_HeightDot)
        discardEditing();
}

// Ends the edit for touch. Mouse and direct pen are refused because pointerPressed already handles
// their clicks.
bool CInputHandlerView2DEditArcWall::tapped(const CTappingEventArgs& args) {
    if (!isActive() || args.device == EPD_Mouse || (args.device == EPD_Pen && !args.gestureSource))
        return false;
    endEditArcWall();
    return true;
}

// Starts curvature editing by value instead of by dragging. Borrowing the height dot's state makes
// recalculateArcWall show the angle and lets editingArcWallCurvature through.
void CInputHandlerView2DEditArcWall::startEditArcWallCurvature() {
    if (m_state == ES_Idle)
        m_state = ES_HeightDot;
}

// Takes a signed angle in radians, the form signedArcAngle gives, and places the height point from
// it with both ends fixed.
void CInputHandlerView2DEditArcWall::editingArcWallCurvature(float angle) {
    if (m_state != ES_HeightDot || !std::isfinite(angle))
        return;
    m_heightPoint = CalculateArcWall::findArcWallHeightPt(m_startPoint, m_endPoint, angle);
    m_edited = true;
    recalculateArcWall();
}

void CInputHandlerView2DEditArcWall::endEditArcWallCurvature() {
    if (isActive())
        endEditArcWall();
}

// The m_groupOpen test stops a repeated start from opening a second group and removing walls
// again.
void CInputHandlerView2DEditArcWall::startEditArcWallSegmentation() {
    if (m_state == ES_Segmentation && !m_groupOpen)
        startEditArcWall(true);
}

void CInputHandlerView2DEditArcWall::editingArcWallSegmentation(float value) {
    if (m_state != ES_Segmentation || !std::isfinite(value))
        return;
    value = std::clamp(value, 0.0f, 1.0f);
    // Maps 0 to 1 linearly onto the allowed range: 0 gives 0.0075, 0.5 gives 0.04125 and 1 gives
    // 0.075.
    m_segmentParameter = (1.0f - value) * kSmallestSegmentParameter + value * kLargestSegmentParameter;
    m_edited = true;
    recalculateArcWall();
}

// If editing was never started, m_master is still null and the ending builds no walls.
void CInputHandlerView2DEditArcWall::endEditArcWallSegmentation() {
    if (isActive())
        endEditArcWall();
}

} // namespace zelkcore
