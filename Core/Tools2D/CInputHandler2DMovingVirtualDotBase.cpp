/*
 * Runs the drag that bends one outline segment, as a small state machine: armed, dragging, done.
 * The first valid pointer move opens an undo group and stores the segment's two ends; each further
 * move fits an arc through those ends and the pointer and has the subclass rebuild the element.
 * Release, a second press, lost capture, commit and cancel lead to one closing method, which ends
 * the operation and the undo group and marks the handler done. Two flags carry the outcome there:
 * whether the group is open and whether something was rebuilt.
 */
#include "Core/Tools2D/CInputHandler2DMovingVirtualDotBase.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Geometry/CoreMath.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View2D/CContourHelper.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <cmath>

namespace zelkcore {

namespace {

constexpr double kPi = 3.141592653589793;

} // namespace

CInputHandler2DMovingVirtualDotBase::CInputHandler2DMovingVirtualDotBase(CView2DBaseResourcer* view,
                                                                         const CObjPointer<CProduct>& product,
                                                                         int handle)
    : CInputHandlerView2DBase(view), m_product(product), m_handle(handle) {}

CInputHandler2DMovingVirtualDotBase::~CInputHandler2DMovingVirtualDotBase() = default;

ECursorType CInputHandler2DMovingVirtualDotBase::getCursor(const CXPoint*) const { return ECT_ResizeAny; }

// Everything that can fail is checked before the first side effect, so a false return leaves no
// undo group open and the handler done.
bool CInputHandler2DMovingVirtualDotBase::startMovingVirtualDotOperation(const CPointerEventArgs& args) {
    UIController* controller = m_project ? m_project->getUIController() : nullptr;
    COperationData* data = m_view ? m_view->operationData() : nullptr;
    CCommands* commands = m_project ? m_project->getCommands(true) : nullptr;
    if (!data || !controller || controller->isReadOnly() || !commands || !m_product || !m_view->getViewContext()) {
        m_state = ES_Done;
        return false;
    }
    const std::shared_ptr<CXBezierPath> contour = getActiveContour();
    CContourHelper helper(contour);
    const CContourHelper::VirtualHandleInfo* info = contour ? helper.getVirtualHandleInfo(m_handle) : nullptr;
    if (!info) {
        m_state = ES_Done;
        return false;
    }
    m_view->removeAllOperMeasurements();
    if (m_view->isSnapEnabled())
        m_view->removeAllGuides();
    commands->beginUndoGrouping();
    // Tells endMovingVirtualDotOperation() that there is a group and an operation to close;
    // without it, ending an armed handler would close a group it never opened.
    m_groupOpen = true;
    m_project->setOperationInProgress(true);
    // The device number selects the state: bending with a pen gives 1 + 2 * 1 = 3, ES_BendPen, and
    // another handle dragged by touch gives 2 + 2 * 2 = 6, ES_OtherTouch.
    const int device = args.device == EPD_Touch ? 2 : args.device == EPD_Pen ? 1 : 0;
    if (info->kind == CContourHelper::EHK_Line || info->kind == CContourHelper::EHK_Arc) {
        // The ends are stored once and every arc is computed from them, so the bend depends on the
        // current pointer and not on the steps before it.
        m_segment = info->contourIndex;
        m_segmentStart = info->segmentStart;
        m_segmentEnd = info->segmentEnd;
        // The undo record has to be made before the first rebuild, while the product still has its
        // old contour.
        commands->createUndoForChangeContourGeometry(m_product.get(), m_view->getViewKind());
        m_product->beginOper(EOper_HandleWithJoined, data);
        m_state = ES_BendMouse + 2 * device;
    } else {
        // This state counts as dragging but not as bending: moves change nothing, and the group is
        // closed with m_changed still false.
        m_state = ES_OtherMouse + 2 * device;
    }
    if (!m_angleText)
        m_angleText = std::make_shared<CXText>();
    return true;
}

void CInputHandler2DMovingVirtualDotBase::movingArcDot(const CPointerEventArgs& args) {
    const CXPoint pointer = translatePtFromViewToLocalSpace(args.position);
    // The angle step in radians: 15 degrees with Shift, otherwise 1 degree.
    const float step = (args.modifiers & EKM_Shift) ? 0.2617994f : 0.017453292f;
    float radius = 0.0f, angle = 0.0f;
    const bool fitted = CoreMath::calculateRadiusForPoints(m_segmentStart, m_segmentEnd, pointer, step, radius, angle);
    // Stays 0 when no arc could be fitted, which leads to the straight line below.
    int valid = 0;
    float rx = radius, ry = radius, rotation = 0.0f;
    if (fitted) {
        double chord = std::atan2(double(m_segmentEnd.y) - m_segmentStart.y, double(m_segmentEnd.x) - m_segmentStart.x);
        // Brings the chord's direction into -180 up to 180 degrees. fmod keeps the sign of its
        // first operand, hence the added turn. A chord pointing along +y has pi/2, becomes -pi/2,
        // then 3 pi/2, and 270 - 180 gives a rotation of 90.
        chord = std::fmod(chord - kPi, 2.0 * kPi);
        if (chord < 0.0)
            chord += 2.0 * kPi;
        rotation = float(chord * 180.0 / kPi - 180.0);
        valid = CXBezierPath::makeArcParamsValid(m_segmentStart, m_segmentEnd, rx, ry, rotation);
    }
    // A negative result skips this move altogether, so the outline and label keep their last
    // state.
    if (valid < 0)
        return;
    bool rebuilt = false;
    if (valid == 1) {
        // The sign of the radius goes into the fifth value, 1 for negative and 0 otherwise. The
        // stored end closes the element, so the next segment still joins it.
        const float values[7] = {rx, ry, rotation, 0.0f, radius < 0.0f ? 1.0f : 0.0f, m_segmentEnd.x, m_segmentEnd.y};
        rebuilt = rebuildContourElement(values, 7, CXBezierArcTo);
        const CXPoint middle = translatePtFromLocalToViewSpace(
            CXPoint((m_segmentStart.x + m_segmentEnd.x) / 2, (m_segmentStart.y + m_segmentEnd.y) / 2));
        const float direction = std::atan2(m_segmentEnd.y - m_segmentStart.y, m_segmentEnd.x - m_segmentStart.x);
        // The pair holds copies: the text object is shared through its pointer, but the placement
        // must be copied back afterwards.
        std::pair<std::shared_ptr<CXText>, CXAffineTransformStruct> label(m_angleText, m_anglePlacement);
        constructArcSegmentAngleLabel(angle, middle, direction, radius, m_view->getViewContext(), label);
        m_anglePlacement = label.second;
        m_view->setOperatedPathAndText(nullptr, m_angleText, m_anglePlacement);
    } else {
        // A straight segment needs just its end point, and the angle label is taken away.
        const float values[2] = {m_segmentEnd.x, m_segmentEnd.y};
        rebuilt = rebuildContourElement(values, 2, CXBezierLineTo);
        m_view->setOperatedPathAndText(nullptr, nullptr, CXAffineTransformStruct::IDENTITY);
    }
    // Once set, this stays set for the drag, even if the segment is later pulled straight again.
    m_changed = m_changed || rebuilt;
    if (m_project && m_project->getUIController())
        m_project->getUIController()->updateUserInterface(true, false);
}

// May be called in any state and does its work once. While still armed no group is open, so it
// merely clears the label, stops scrolling and ends the handler.
void CInputHandler2DMovingVirtualDotBase::endMovingVirtualDotOperation() {
    if (m_state == ES_Done)
        return;
    if (m_view)
        m_view->setOperatedPathAndText(nullptr, nullptr, CXAffineTransformStruct::IDENTITY);
    m_angleText.reset();
    stopSmoothScrolling();
    if (m_groupOpen) {
        // The operation is ended and the interface updated while the undo group is still open; the
        // name and the m_changed flag are given to the group last.
        if (COperationData* data = m_view->operationData())
            data->endOperation();
        m_project->setOperationInProgress(false);
        if (UIController* controller = m_project->getUIController())
            controller->updateUserInterface(true, true);
        CCommands* commands = m_project->getCommands(true);
        commands->setActionName("Edit Arc Segment");
        commands->endUndoGrouping(m_changed);
        m_groupOpen = false;
    }
    m_product.reset();
    m_state = ES_Done;
}

void CInputHandler2DMovingVirtualDotBase::discardEditing() {
    // Cleared first, because the closing method passes this flag to endUndoGrouping().
    m_changed = false;
    endMovingVirtualDotOperation();
}

bool CInputHandler2DMovingVirtualDotBase::commitEditing() {
    endMovingVirtualDotOperation();
    return true;
}

bool CInputHandler2DMovingVirtualDotBase::pointerPressed(const CPointerEventArgs& args) {
    // A primary press in the middle of a drag ends it and keeps the bend.
    if (isDragging() && args.primary) {
        endMovingVirtualDotOperation();
        return true;
    }
    return isActive();
}

bool CInputHandler2DMovingVirtualDotBase::pointerMoved(const CPointerEventArgs& args) {
    if (!args.primary || !std::isfinite(args.position.x) || !std::isfinite(args.position.y))
        return isActive();
    // The drag starts with the first move, not with the press, and the same event already bends
    // the segment.
    if (m_state == ES_Armed) {
        if (!startMovingVirtualDotOperation(args))
            return false;
        startSmoothScrolling(args, 1.0f);
    }
    if (isBending()) {
        continueSmoothScrolling(args);
        movingArcDot(args);
    }
    return isActive();
}

bool CInputHandler2DMovingVirtualDotBase::pointerReleased(const CPointerEventArgs& args) {
    if (!args.primary)
        return isActive();
    if (isDragging())
        endMovingVirtualDotOperation();
    // Needed for a release without any move: the handler is still armed then, and no undo group
    // was opened.
    m_state = ES_Done;
    return true;
}

// Losing the capture keeps the bend made so far, unlike a cancel. An armed handler stays armed.
void CInputHandler2DMovingVirtualDotBase::pointerCaptureLost(const CPointerEventArgs&) {
    if (isDragging())
        endMovingVirtualDotOperation();
}

void CInputHandler2DMovingVirtualDotBase::pointerCanceled(const CPointerEventArgs&) { discardEditing(); }

} // namespace zelkcore
