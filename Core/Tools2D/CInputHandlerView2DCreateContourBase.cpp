/*
 * Collects the points of a contour click by click or touch by touch, and calls
 * afterContourChanged() when the list changes. The list holds the committed points and, in
 * ES_ActivePoint, one more at its end that follows the pointer. ES_OpenPointerUp is the rest
 * between presses, and ES_SecondPointer a pause while another pointer is down. A mouse starts the
 * contour at the press, while touch waits for movement, so a mere tap starts nothing. Finishing,
 * cancelling and discarding all end in endContour(), which empties the list.
 */
#include "Core/Tools2D/CInputHandlerView2DCreateContourBase.h"

#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Events/CTappingEventArgs.h"
#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Commands/Events/EVirtualKeyCodes.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <cmath>

namespace zelkcore {

namespace {

bool finite(const CXPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A mouse, or a pen off the gesture recogniser: the contour begins at the press.
bool isImmediate(const CPointerEventArgs& args) {
    return args.device == EPD_Mouse || (args.device == EPD_Pen && !args.gestureSource);
}

} // namespace

CInputHandlerView2DCreateContourBase::CInputHandlerView2DCreateContourBase(CView2DBaseResourcer* view)
    : CInputHandlerView2DBase(view) {}

CInputHandlerView2DCreateContourBase::~CInputHandlerView2DCreateContourBase() = default;

// The position is limited first and snapped second, so snapping starts from an allowed point. The
// tolerance matters only for the first point; later ones go through snapPointToBaseMetric().
CXPoint CInputHandlerView2DCreateContourBase::transformedPoint(const CPointerEventArgs& args, bool first,
                                                               float tolerance) {
    CXPoint point = projectPointInLimitedContour(args.position);
    if (!shouldUseSnapWithPointerEvent(m_view, args))
        return point;
    if (first)
        m_view->snapPointInplace(point, tolerance, nullptr, nullptr);
    else
        point = snapPointToBaseMetric(point);
    return point;
}

bool CInputHandlerView2DCreateContourBase::isNearPoint(EPointerDevice device, const CXPoint& a,
                                                       const CXPoint& b) const {
    return arePointsEqual(m_view, device, a, b);
}

// Runs with the first point already in m_points. It returns true here, but callers also handle
// false, by calling endContour().
bool CInputHandlerView2DCreateContourBase::beginContour() {
    m_state = ES_Committed;
    afterContourChanged();
    return true;
}

// Empties the list, so whatever is to be built from the contour must read the points before this
// runs.
void CInputHandlerView2DCreateContourBase::endContour() {
    stopSmoothScrolling();
    m_pressRecord = CPointerEventArgs();
    m_points.clear();
    if (m_state != ES_Finished)
        m_state = CView2DBaseResourcer::isAutoResetTool(m_view->getCurrent2DTool()) ? ES_Finished : ES_Idle;
}

// Appends once, then only moves: {A} in ES_Committed becomes {A, P} in ES_ActivePoint, and the
// next call makes it {A, Q}. In other states it does nothing, so callers leave ES_OpenPointerUp
// first.
void CInputHandlerView2DCreateContourBase::setActivePoint(const CPointerEventArgs& args) {
    if (!finite(args.position))
        return;
    const CXPoint point = transformedPoint(args, false, 0.0f);
    if (m_state == ES_Committed) {
        // Until the pointer leaves the pick precision of the last point no active point appears,
        // which avoids a segment of almost no length.
        if (!m_points.empty() && isNearPoint(args.device, point, m_points.back()))
            return;
        m_points.push_back(point);
        m_state = ES_ActivePoint;
    } else if (m_state == ES_ActivePoint && !m_points.empty()) {
        m_points.back() = point;
    } else {
        return;
    }
    afterContourChanged();
}

void CInputHandlerView2DCreateContourBase::commitPoint(const CPointerEventArgs& args) {
    if (!finite(args.position))
        return;
    const CXPoint point = transformedPoint(args, false, 0.0f);
    if (m_state == ES_Committed) {
        if (!m_points.empty() && isNearPoint(args.device, point, m_points.back()))
            return;
        m_points.push_back(point);
    } else if (m_state == ES_ActivePoint && !m_points.empty()) {
        // With {A, B, P} and P placed on B, the list returns to {A, B}.
        if (m_points.size() >= 2 && isNearPoint(args.device, point, m_points[m_points.size() - 2])) {
            // A click on the point before adds nothing: the active point does not stay behind as
            // a committed one.
            m_points.pop_back();
        } else {
            m_points.back() = point;
        }
        m_state = ES_Committed;
    } else {
        return;
    }
    afterContourChanged();
}

// While a point follows the pointer, the one before it goes: {A, B, P} becomes {A, P}. Without
// one, the last committed point starts following instead: {A, B} stays, with B active. The first
// point is never removed here.
void CInputHandlerView2DCreateContourBase::removeLastCommitedPoint() {
    if (m_state == ES_ActivePoint && m_points.size() >= 3) {
        m_points.erase(m_points.end() - 2);
    } else if (m_state == ES_Committed && m_points.size() >= 2) {
        m_state = ES_ActivePoint;
    } else {
        return;
    }
    afterContourChanged();
}

// Only the point still following the pointer is dropped; the committed ones remain in the list
// until endContour().
void CInputHandlerView2DCreateContourBase::dropActivePointAndEnd() {
    if (m_state == ES_ActivePoint) {
        if (!m_points.empty())
            m_points.pop_back();
        m_state = ES_Committed;
        afterContourChanged();
    }
    endContour();
}

bool CInputHandlerView2DCreateContourBase::isTempTouchZoom() const {
    if (m_state == ES_Idle || m_state == ES_SecondPointer)
        return true;
    if (m_state == ES_TouchPressed || m_state == ES_OpenPointerUp)
        return m_view && m_view->getRecognizer().getPointers().size() > 1;
    return false;
}

bool CInputHandlerView2DCreateContourBase::pointerPressed(const CPointerEventArgs& args) {
    const bool left = args.updateKind == CPointerEventArgs::UK_LeftPressed;
    const bool right = args.updateKind == CPointerEventArgs::UK_RightPressed;
    if (m_state == ES_Idle) {
        if (!args.primary || !left || !finite(args.position))
            return false;
        m_pressRecord = args;
        if (!isImmediate(args)) {
            m_state = ES_TouchPressed;
            return true;
        }
        m_points = {transformedPoint(args, true, 0.0f)};
        if (beginContour()) {
            startSmoothScrolling(args, 1.0f);
            return true;
        }
        endContour();
        return false;
    }
    if (!isActive())
        return false;
    // Another press before the first drag has begun abandons the pending contour.
    if (m_state == ES_TouchPressed) {
        endContour();
        return true;
    }
    if (!args.primary) {
        // Only a resting contour is paused by a second pointer; while a point is being dragged the
        // extra press is consumed without effect.
        if (m_state == ES_OpenPointerUp)
            m_state = ES_SecondPointer;
        return true;
    }
    if (m_state == ES_OpenPointerUp || m_state == ES_Committed || m_state == ES_ActivePoint) {
        if (isImmediate(args)) {
            if (m_state == ES_OpenPointerUp)
                m_state = ES_Committed;
            if (left)
                setActivePoint(args);
            else if (right)
                removeLastCommitedPoint();
        } else {
            // Touch adds nothing yet: lifting in place commits a point through pointerReleased(),
            // and moving makes the point follow the finger.
            m_pressRecord = args;
        }
    }
    return true;
}

bool CInputHandlerView2DCreateContourBase::pointerMoved(const CPointerEventArgs& args) {
    if (m_state == ES_Idle) {
        // Hover before the first click: the guides show where it would snap.
        if (args.primary && isImmediate(args) && finite(args.position) && shouldUseSnapWithPointerEvent(m_view, args)) {
            CXPoint point = args.position;
            m_view->snapPointInplace(point, 0.0f, nullptr, nullptr);
            if (UIController* controller = m_project ? m_project->getUIController() : nullptr)
                controller->updateUserInterface(true, false);
        }
        return false;
    }
    if (!isActive())
        return false;
    if (!args.primary || !finite(args.position))
        return true;
    if (m_state == ES_TouchPressed) {
        if (arePointsEqual(m_view, args.device, args.position, m_pressRecord.position))
            return true;
        const float tolerance = args.device == EPD_Mouse ? 0.0f : getPickPrecision(m_view, args.device);
        // The contour starts where the finger went down, not where it is now, and the modifiers of
        // that press decide whether it snaps.
        m_points = {transformedPoint(m_pressRecord, true, tolerance)};
        if (beginContour())
            startSmoothScrolling(args, 1.0f);
        else
            endContour();
        return true;
    }
    if (m_state == ES_OpenPointerUp) {
        if (isImmediate(args)) {
            m_state = ES_Committed;
        } else if (!arePointsEqual(m_view, args.device, args.position, m_pressRecord.position)) {
            m_state = ES_Committed;
            if (getScrollMode() == 0)
                startSmoothScrolling(args, 1.0f);
            // The pressed position enters as the active point, and the block below moves it to the
            // current position at once, so the drag adds one point, not two.
            setActivePoint(m_pressRecord);
        }
    }
    if (m_state == ES_Committed || m_state == ES_ActivePoint) {
        continueSmoothScrolling(args);
        setActivePoint(args);
    }
    return true;
}

bool CInputHandlerView2DCreateContourBase::pointerReleased(const CPointerEventArgs& args) {
    if (!isActive())
        return false;
    if (!args.primary) {
        if (m_state == ES_SecondPointer)
            m_state = ES_OpenPointerUp;
        return true;
    }
    switch (m_state) {
    case ES_TouchPressed:
        endContour();
        return true;
    case ES_SecondPointer:
        m_state = ES_OpenPointerUp;
        return true;
    case ES_OpenPointerUp:
        if (isImmediate(args))
            return true;
        // commitPoint() ignores ES_OpenPointerUp, so a tap has to change the state before its
        // point can be added.
        m_state = ES_Committed;
        break;
    case ES_Committed:
    case ES_ActivePoint:
        if (!isImmediate(args))
            stopSmoothScrolling();
        break;
    default:
        return true;
    }
    commitPoint(args);
    // Set even when commitPoint() refused the point as a repeat, so each release leaves the
    // contour at rest.
    m_state = ES_OpenPointerUp;
    if (!isImmediate(args) && m_view->isSnapEnabled())
        m_view->removeAllGuides();
    return true;
}

bool CInputHandlerView2DCreateContourBase::keyDown(const CKeyEventArgs& args) {
    if (isActive()) {
        const uint32_t modifiers = args.modifiers & 0x0F;
        if (args.keyCode == EVK_Escape && modifiers == 0) {
            dropActivePointAndEnd();
            return true;
        }
        if (args.keyCode == EVK_Z && modifiers == EKM_Command) {
            // Undo works between clicks too, but removeLastCommitedPoint() knows only the two
            // drawing states. With a single point left nothing is removed, yet the key is still
            // consumed.
            if (m_state == ES_OpenPointerUp)
                m_state = ES_Committed;
            removeLastCommitedPoint();
            return true;
        }
    }
    return CInputHandlerView2DBase::keyDown(args);
}

// The second click of a double click falls within the pick precision of the first and adds no
// point, so the contour can end as it stands.
bool CInputHandlerView2DCreateContourBase::doubleTapped(const CTappingEventArgs&) {
    if (!isActive())
        return false;
    endContour();
    return true;
}

bool CInputHandlerView2DCreateContourBase::rightTapped(const CTappingEventArgs&) {
    // No context menu while a contour is drawn.
    return isActive();
}

void CInputHandlerView2DCreateContourBase::pointerCanceled(const CPointerEventArgs& args) {
    if (!args.primary || !isActive())
        return;
    // At rest no press is in progress, so the cancel costs nothing; with a second pointer down it
    // only ends the pause. Otherwise the contour ends without its active point.
    if (m_state == ES_OpenPointerUp)
        return;
    if (m_state == ES_SecondPointer) {
        m_state = ES_OpenPointerUp;
        return;
    }
    dropActivePointAndEnd();
}

// Unlike a cancel, this ends the contour with the active point still in the list. Mouse and direct
// pen input ignore it.
void CInputHandlerView2DCreateContourBase::pointerCaptureLost(const CPointerEventArgs& args) {
    if (args.primary && !isImmediate(args) && isActive())
        commitEditing();
}

void CInputHandlerView2DCreateContourBase::discardEditing() {
    if (isActive())
        dropActivePointAndEnd();
}

// Reports success even when there was nothing to commit.
bool CInputHandlerView2DCreateContourBase::commitEditing() {
    if (isActive())
        endContour();
    return true;
}

} // namespace zelkcore
