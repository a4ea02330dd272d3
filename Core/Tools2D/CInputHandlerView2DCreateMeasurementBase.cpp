/*
 * Turns pointer and key events into the steps of drawing a dimension and leaves the model work to
 * the virtual begin, move, set and end methods. A mouse, or a pen that is no gesture source,
 * begins on the press; touch waits in ES_TouchPressed until the finger has moved. Every way out,
 * be it success, failure, commit or discard, passes through endCreateMeasurement, which resets the
 * shared state. A subclass must therefore finish its own work before it calls the base end.
 */
#include "Core/Tools2D/CInputHandlerView2DCreateMeasurementBase.h"

#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Events/EVirtualKeyCodes.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <cmath>

namespace zelkcore {

namespace {

bool finite(const CXPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A pen that acts as a gesture source is treated like touch.
bool isImmediate(const CPointerEventArgs& args) {
    return args.device == EPD_Mouse || (args.device == EPD_Pen && !args.gestureSource);
}

} // namespace

CInputHandlerView2DCreateMeasurementBase::CInputHandlerView2DCreateMeasurementBase(CView2DBaseResourcer* view)
    : CInputHandlerView2DBase(view) {}

CInputHandlerView2DCreateMeasurementBase::~CInputHandlerView2DCreateMeasurementBase() = default;

bool CInputHandlerView2DCreateMeasurementBase::beginCreateMeasurement(const CPointerEventArgs& args) {
    if (isImmediate(args)) {
        if (UIController* controller = m_project ? m_project->getUIController() : nullptr)
            controller->updateUserInterface(true, false);
    } else if (m_measurement) {
        // Touch ends on release without the step that places the line, so the line gets its offset
        // here: a line width of 0.5 gives 9.
        m_measurement->setDistToLine(18.0f * m_view->getLineWidth());
    }
    m_state = ES_SecondEnd;
    notifyHelpContextChanged();
    return true;
}

void CInputHandlerView2DCreateMeasurementBase::endCreateMeasurement() {
    stopSmoothScrolling();
    m_pressPoint = CXPoint(0.0f, 0.0f);
    m_lastPoint = CXPoint(0.0f, 0.0f);
    m_measurement.reset();
    m_discarded = false;
    // A touch that never began a dimension does not use up a one-shot tool.
    if (m_state == ES_TouchPressed)
        m_state = ES_Idle;
    else if (m_state != ES_Finished)
        m_state = CView2DBaseResourcer::isAutoResetTool(m_view->getCurrent2DTool()) ? ES_Finished : ES_Idle;
    notifyHelpContextChanged();
}

bool CInputHandlerView2DCreateMeasurementBase::isTempTouchZoom() const {
    if (m_state == ES_Idle)
        return true;
    // A second finger may still turn the touch into a zoom, as no dimension exists yet.
    return m_state == ES_TouchPressed && m_view && m_view->getRecognizer().getPointers().size() > 1;
}

bool CInputHandlerView2DCreateMeasurementBase::pointerPressed(const CPointerEventArgs& args) {
    // Other buttons and pointers are swallowed during a drawing and passed on otherwise.
    if (!args.primary || args.updateKind != CPointerEventArgs::UK_LeftPressed)
        return isActive();
    if (!finite(args.position))
        return isActive();
    if (m_state == ES_Idle) {
        m_pressPoint = args.position;
        if (!isImmediate(args)) {
            m_state = ES_TouchPressed;
            return true;
        }
        if (!beginCreateMeasurement(args)) {
            // The end also runs after a failed begin, to clear the press point and settle the
            // state.
            endCreateMeasurement();
            return false;
        }
        startSmoothScrolling(args, 1.0f);
        return true;
    }
    if (m_state == ES_SecondEnd || m_state == ES_Line) {
        setActivePoint(args);
        return true;
    }
    if (m_state == ES_TouchPressed) {
        endCreateMeasurement();
        return true;
    }
    return false;
}

bool CInputHandlerView2DCreateMeasurementBase::pointerMoved(const CPointerEventArgs& args) {
    if (!isActive())
        return false;
    if (!args.primary || !finite(args.position))
        return true;
    if (m_state == ES_TouchPressed) {
        // A tap leaves no dimension, since the begin waits until the finger leaves the press
        // point. The first end is still m_pressPoint, and the second end follows from the next
        // move on.
        if (!arePointsEqual(m_view, args.device, args.position, m_pressPoint)) {
            if (beginCreateMeasurement(args))
                startSmoothScrolling(args, 1.0f);
            else
                endCreateMeasurement();
        }
        return true;
    }
    continueSmoothScrolling(args);
    movingActivePoint(args);
    return true;
}

bool CInputHandlerView2DCreateMeasurementBase::pointerReleased(const CPointerEventArgs& args) {
    if (!isActive())
        return false;
    if (!args.primary || isImmediate(args))
        return true;
    if (m_state == ES_SecondEnd) {
        // The end below runs even if setActivePoint ignores this point for being too close to the
        // last one.
        if (finite(args.position))
            setActivePoint(args);
        if (m_measurement)
            if (CSelection* selection = m_view->selection())
                selection->selectProduct(m_measurement);
        endCreateMeasurement();
    } else if (m_state == ES_TouchPressed) {
        endCreateMeasurement();
    }
    return true;
}

void CInputHandlerView2DCreateMeasurementBase::discardEditing() {
    if (!isActive())
        return;
    // The dimension goes with the roll-back of its insertion, which leaves no redo step.
    m_discarded = true;
    endCreateMeasurement();
}

bool CInputHandlerView2DCreateMeasurementBase::commitEditing() {
    if (!isActive())
        return true;
    if (m_state == ES_SecondEnd && m_measurement) {
        CPointerEventArgs args;
        args.primary = true;
        args.device = EPD_Mouse;
        args.position = m_measurement->getXYHandleLocation(1);
        // Commits the second end where it stands now. setActivePoint would ignore a point equal to
        // m_lastPoint, so that one is pushed far away: an end at x = 250 gives a last point at x =
        // 1000250.
        m_lastPoint = CXPoint(args.position.x + 1.0e6f, args.position.y);
        setActivePoint(args);
    }
    if (m_measurement)
        if (CSelection* selection = m_view->selection())
            selection->selectProduct(m_measurement);
    endCreateMeasurement();
    return true;
}

// The mouse draws by separate presses with the button up in between, so only for touch does a lost
// capture end the drawing, and it keeps the dimension.
void CInputHandlerView2DCreateMeasurementBase::pointerCaptureLost(const CPointerEventArgs& args) {
    if (args.primary && !isImmediate(args))
        commitEditing();
}

void CInputHandlerView2DCreateMeasurementBase::pointerCanceled(const CPointerEventArgs& args) {
    if (args.primary)
        discardEditing();
}

bool CInputHandlerView2DCreateMeasurementBase::keyUp(const CKeyEventArgs& args) {
    // Escape counts only with the four low modifier bits clear; other keys go on to the base
    // handler.
    if (isActive() && args.keyCode == EVK_Escape && (args.modifiers & 0x0F) == 0) {
        discardEditing();
        return true;
    }
    return CInputHandlerView2DBase::keyUp(args);
}

} // namespace zelkcore
