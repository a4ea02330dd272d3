/*
 * Gives the plan's input handlers their shared behaviour: default answers to keys and wheel,
 * scrolling at the view's edge, the test for snapping, angle labels, pick distances and wheel
 * zoom. For edge scrolling a handler starts it with its pointer event, passes on later events and
 * stops it at the end; in between, periodic moves the view and replays the last event through
 * pointerMoved. The static helpers keep no state in the handler and take the view or context they
 * need.
 */
#include "Core/Tools2D/CInputHandlerView2DBase.h"

#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Commands/Events/EVirtualKeyCodes.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/Text/CXAttributedString.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Foundation/Text/CXTextAttributes.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Units/CMetrics.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

// The project comes from the view, so without a view both are null, and the methods test them
// before use.
CInputHandlerView2DBase::CInputHandlerView2DBase(CView2DBaseResourcer* view)
    : m_view(view), m_project(view ? view->getProject() : nullptr) {}

CInputHandlerView2DBase::~CInputHandlerView2DBase() = default;

uint32_t CInputHandlerView2DBase::getTrackingOptions() const {
    return TO_MouseMoved | TO_CursorUpdate;
}

void CInputHandlerView2DBase::notifyHelpContextChanged() {
    if (m_project && m_project->getUIController())
        m_project->getUIController()->updateHelpInterface(m_view);
}

bool CInputHandlerView2DBase::pointerWheel(const CPointerEventArgs& args) {
    // The modifiers must be Option and nothing else; with a further key held the wheel is left
    // unhandled.
    if (args.modifiers != EKM_Option)
        return false;
    return zoomWithPointerWheel(args, m_view);
}

bool CInputHandlerView2DBase::keyDown(const CKeyEventArgs& args) {
    // An active handler claims the keys so that they go no further, except Space, which it reports
    // as unhandled. keyUp and keyModifiers follow the same rule.
    return isActive() && args.keyCode != EVK_Space;
}

bool CInputHandlerView2DBase::keyUp(const CKeyEventArgs& args) {
    return isActive() && args.keyCode != EVK_Space;
}

bool CInputHandlerView2DBase::keyModifiers(const CKeyEventArgs& args) {
    return isActive() && args.keyCode != EVK_Space;
}

float CInputHandlerView2DBase::getPeriodicInterval() const {
    return m_scrollSpeed != 0.0f ? 0.05f : 0.0f;
}

// Makes one scroll step and returns true, or returns false when there is nothing to scroll, which
// includes a pointer more than 30 points inside the visible edges.
bool CInputHandlerView2DBase::periodic() {
    if (m_scrollSpeed == 0.0f || m_scrollMode != 1 || !m_view || !m_view->getViewContext())
        return false;
    const float u = m_view->getOnePointLineWidth();
    const CXRect r = m_view->getVisibleRect();
    if (!(r.size.width > 0.0f) || !(r.size.height > 0.0f))
        return false;
    const CXPoint p = m_lastPointer.position;
    const float inset = 30.0f * u;
    if (p.x >= r.origin.x + inset && p.x <= r.getMaxX() - inset && p.y >= r.origin.y + inset &&
        p.y <= r.getMaxY() - inset)
        return false;
    // The diagonals of the view choose one axis, so that a corner scrolls one way only.
    const float nx = (p.x - r.origin.x) / r.size.width;
    // nx and ny run from 0 to 1 across the view. In a view of 100 by 80 points a pointer at (95,
    // 40) has nx 0.95 and ny 0.5: ny is below nx and above 1 - nx, so the step goes to +x, 5
    // points at speed 1.
    const float ny = (p.y - r.origin.y) / r.size.height;
    const float step = 5.0f * u * m_scrollSpeed;
    CXPoint delta(0, 0);
    if (ny > nx && ny > 1 - nx)
        delta.y = step;
    else if (ny <= nx && ny > 1 - nx)
        delta.x = step;
    else if (ny > nx && ny <= 1 - nx)
        delta.x = -step;
    else
        delta.y = -step;
    CViewContext* context = m_view->getViewContext();
    // The location is the centre of the visible area, moved on by the step.
    context->setLocation(CXPoint(r.origin.x + r.size.width / 2 + delta.x, r.origin.y + r.size.height / 2 + delta.y));
    m_view->adjustViewToViewport(false, false);
    // The pointer rests on the screen while the plan slides under it, so its plan position moves
    // by the same step. Replaying it lets the drag follow the scrolling without a real move.
    m_lastPointer.position = CXPoint(p.x + delta.x, p.y + delta.y);
    pointerMoved(m_lastPointer);
    return true;
}

void CInputHandlerView2DBase::startSmoothScrolling(const CPointerEventArgs& args, float speed) {
    m_scrollMode = 1;
    // The speed is set before the timer restarts, so getPeriodicInterval already answers 0.05 by
    // then; stopSmoothScrolling sets it to 0 in the same order.
    m_scrollSpeed = speed;
    m_lastPointer = args;
    if (m_view)
        m_view->restartPeriodicTimer();
}

void CInputHandlerView2DBase::continueSmoothScrolling(const CPointerEventArgs& args) {
    m_lastPointer = args;
}

void CInputHandlerView2DBase::stopSmoothScrolling() {
    m_scrollMode = 0;
    m_scrollSpeed = 0.0f;
    if (m_view)
        m_view->restartPeriodicTimer();
}

bool CInputHandlerView2DBase::shouldUseSnapWithPointerEvent(CView2DBaseResourcer* view, const CPointerEventArgs& args) {
    if (!view || !view->isSnapEnabled())
        return false;
    // Suspending snapping in the middle of a drag must also remove the guides already on show.
    // With snapping switched off altogether, the return above leaves them untouched.
    if (view->isSnapSuspended() || (args.modifiers & EKM_Command)) {
        view->removeAllMeasurementsAndGuides();
        return false;
    }
    return true;
}

bool CInputHandlerView2DBase::shouldUseSnapWithManipulationEvent(CView2DBaseResourcer* view,
                                                                 const CManipulationEventArgs&) {
    if (!view || !view->isSnapEnabled())
        return false;
    // The manipulation event is not consulted; Command is read from the keyboard state.
    if (view->isSnapSuspended() || (CKeyEventArgs::getKeyModifiers() & EKM_Command)) {
        view->removeAllMeasurementsAndGuides();
        return false;
    }
    return true;
}

void CInputHandlerView2DBase::constructArcSegmentAngleLabel(
    float angle, const CXPoint& position, float direction, float side, const CViewContext* context,
    std::pair<std::shared_ptr<CXText>, CXAffineTransformStruct>& label) {
    if (!context || !label.first)
        return;
    constexpr double kTwoPi = 6.283185307179586;
    constexpr double kPi = 3.141592653589793;
    constexpr double kPointSize = 0.00035277777;
    const auto wrapped = [](double a) {
        a = std::fmod(a, kTwoPi);
        return a < 0.0 ? a + kTwoPi : a;
    };
    // Folds the angle to its unsigned size between 0 and 180 degrees. 270 becomes 90 after the
    // half turn, and |90 - 180| is 90; 350 becomes 170 and gives 10.
    const double folded = wrapped(wrapped(angle) - kPi);
    const double degrees = std::fabs(folded * 57.29577951308232 - 180.0);
    CXTextAttributes attributes = CXTextAttributes::captionAttributes(ECI_Measurement);
    attributes.setColor(CXColor::operationShapeColor());
    label.first->setAttributedString(CXAttributedString(
        CMetrics::toMetricStr(degrees, DEGREES, static_cast<EMetricPrecision>(-1), WITH_UNIT), attributes));
    label.first->ensureLayoutValid();

    // Both values are divisors below, so zero or negative ones are replaced.
    const float scale = context->getTargetScale() > 0.0f ? context->getTargetScale() : 0.01f;
    const float zoom = context->getZoom() > 0.0f ? context->getZoom() : 1.0f;
    // The label's size in the plan stays constant between zoom 1 and 1.5, so there it grows on
    // screen with the zoom. Outside that range it follows 1 / zoom: twice as large at 0.5, half as
    // large at 3.
    const double k = std::min(std::max(double(zoom), 1.0), 1.5) * kPointSize / (scale * zoom);
    // Half the text height plus a gap places the label's middle beside the line; a negative side
    // puts it on the other side.
    double shift = label.first->getLayoutSize().height * k * 0.5 + 10.0 * (kPointSize / scale);
    if (side < 0.0f)
        shift = -shift;
    double turn = direction;
    // A label along a line that points left is turned over, so that it reads upright.
    const double heading = wrapped(direction);
    // The limits are 100 and 280 degrees, not 90 and 270, so a line at 95 degrees keeps its label
    // unturned, while one at 180 gets a turn of 0.
    if (heading >= 1.7453292519943295 && heading < 4.886921905584122)
        turn -= kPi;
    // The offset uses the line's own direction and not the turned one, so flipping the text does
    // not move it across the line.
    const double c = std::cos(direction), s = std::sin(direction);
    const CXPoint shifted(float(position.x - s * shift), float(position.y + c * shift));
    const double tc = std::cos(turn), ts = std::sin(turn);
    label.second = CXAffineTransformStruct(float(tc), float(ts), float(-ts), float(tc), shifted.x, shifted.y);
}

float CInputHandlerView2DBase::getPickPrecision(const CView2DBaseResourcer* view, EPointerDevice device) {
    const double point = view ? double(view->getOnePointLineWidth()) : 0.0;
    // A finger gets about 17 points and other devices about 5.7. Without a view the distance is 0,
    // and arePointsEqual then accepts just coinciding points.
    return float(point * (device == EPD_Touch ? 16.970562748477143 : 5.656854249492381));
}

bool CInputHandlerView2DBase::arePointsEqual(CView2DBaseResourcer* view, EPointerDevice device, const CXPoint& a,
                                             const CXPoint& b) {
    const double precision = getPickPrecision(view, device);
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
    // Comparing squares saves the root; a distance equal to the precision still counts as equal.
    return dx * dx + dy * dy <= precision * precision;
}

bool CInputHandlerView2DBase::zoomWithPointerWheel(const CPointerEventArgs& args, CView2DBaseResourcer* view) {
    if (!view || !view->getViewContext())
        return true;
    const float current = view->getViewContext()->getZoom();
    // A zero, negative or non-finite zoom counts as 1, since the logarithm below needs a positive
    // number.
    const double z = current > 0.0f && std::isfinite(current) ? current : 1.0;
    // With the option key held the toolkit may hand a vertical wheel on as a horizontal one.
    const double d = args.wheelDelta.y != 0.0f ? args.wheelDelta.y : args.wheelDelta.x;
    double s = 0;
    // Rounding away from zero makes a small turn a full step: 0.5 to 8 gives 1 step. A delta of
    // 120 would give 15 and is held at 8.
    if (std::fabs(d) >= 0.5)
        s = d > 0 ? std::min(std::ceil(d * 0.125), 8.0) : std::max(std::floor(d * 0.125), -8.0);
    const double k = std::floor(s + std::log(z) * 23.083120654223414 + 0.5);
    view->setZoom(float(std::exp(k * 0.0625 / 1.4426950408889634)), args.position);
    return true;
}

} // namespace zelkcore
