/*
 * Runs the life of a rotate drag as a small state machine: armed, dragging with a mouse, pen or
 * touch, and done. Pointer events choose the moment and call three virtual hooks for start, turn
 * and end; an override does its own work and calls the base version too. The protractor's path and
 * text are created at the start, refilled at each turn and taken from the view at the end. Once
 * done, the handler has released its product and does not start again.
 */
#include "Core/Tools2D/CInputHandlerRotatingSelectionDotBase.h"

#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/Text/CXAttributedString.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Foundation/Text/CXTextAttributes.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Units/CMetrics.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <cmath>

namespace zelkcore {

CInputHandlerRotatingSelectionDotBase::CInputHandlerRotatingSelectionDotBase(CView2DBaseResourcer* view,
                                                                             const CObjPointer<CProduct>& product)
    : CInputHandlerView2DBase(view), m_product(product) {}

CInputHandlerRotatingSelectionDotBase::~CInputHandlerRotatingSelectionDotBase() = default;

// An override sets m_center and m_radius itself, since the protractor reads them at the first
// turn. Clearing m_changed makes a drag that ends without a turn count as unchanged.
bool CInputHandlerRotatingSelectionDotBase::startRotatingSelectionDotOperation(const CPointerEventArgs&) {
    if (!m_path)
        m_path = std::make_shared<CXBezierPath>();
    if (!m_text)
        m_text = std::make_shared<CXText>();
    m_changed = false;
    return true;
}

void CInputHandlerRotatingSelectionDotBase::showProtractor(float angle) {
    if (!m_view || !m_path || !m_text)
        return;
    // A circle around the centre with a tick every 15 degrees, the current angle as caption.
    const float unit = m_view->getOnePointLineWidth();
    // Without a measured radius the circle falls back to 30 points.
    const float radius = m_radius > 0.0f ? m_radius : 30.0f * unit;
    m_path->removeAllPoints();
    m_path->appendBezierPathWithOvalInRect(
        CXRect(m_center.x - radius, m_center.y - radius, 2.0f * radius, 2.0f * radius));
    for (int i = 0; i < 24; ++i) {
        // The factor is 15 degrees in radians, so 24 ticks close the circle. Every sixth one, at
        // 0, 90, 180 and 270 degrees, is 10 points long, the others 5.
        const float a = float(i) * 0.2617994f;
        const float inner = radius - (i % 6 == 0 ? 10.0f : 5.0f) * unit;
        m_path->moveToPoint(CXPoint(m_center.x + inner * std::cos(a), m_center.y + inner * std::sin(a)));
        m_path->lineToPoint(CXPoint(m_center.x + radius * std::cos(a), m_center.y + radius * std::sin(a)));
    }
    m_path->moveToPoint(m_center);
    // The hand points a quarter turn ahead of the angle: 0 lies along +y and 90 degrees along -x.
    // This matches the quarter turn that the derived handler subtracts from the pointer's
    // direction.
    m_path->lineToPoint(CXPoint(m_center.x - radius * std::sin(angle), m_center.y + radius * std::cos(angle)));
    // The caption runs from 0 up to 360, whatever the sign of the input: -30 degrees is shown as
    // 330.
    double degrees = std::fmod(double(angle) * 57.29577951308232, 360.0);
    if (degrees < 0.0)
        degrees += 360.0;
    CXTextAttributes attributes = CXTextAttributes::captionAttributes(ECI_Measurement);
    attributes.setColor(CXColor::operationShapeColor());
    m_text->setAttributedString(CXAttributedString(
        CMetrics::toMetricStr(degrees, DEGREES, static_cast<EMetricPrecision>(-1), WITH_UNIT), attributes));
    m_text->ensureLayoutValid();
    // The matrix holds a translation alone, so the caption stays level, 15 points outside the
    // circle on its +y side.
    m_textPlacement = CXAffineTransformStruct(1, 0, 0, 1, m_center.x, m_center.y + radius + 15.0f * unit);
    m_view->setOperatedPathAndText(m_path, m_text, m_textPlacement);
}

void CInputHandlerRotatingSelectionDotBase::rotatingSelectionDot(const CPointerEventArgs&) {
    showProtractor(m_product ? m_product->getRoll() : 0.0f);
    // Set by the call itself, not by comparing angles: one turn step is enough to mark the drag as
    // changed.
    m_changed = true;
    if (m_project && m_project->getUIController())
        m_project->getUIController()->updateUserInterface(true, false);
}

void CInputHandlerRotatingSelectionDotBase::endRotatingSelectionDotOperation() {
    // The state must still be the dragging one here, so ES_Done is set at the very end.
    if (isDragging())
        stopSmoothScrolling();
    if (m_view)
        m_view->setOperatedPathAndText(nullptr, nullptr, CXAffineTransformStruct::IDENTITY);
    m_product.reset();
    m_path.reset();
    m_text.reset();
    m_textPlacement = CXAffineTransformStruct::IDENTITY;
    m_state = ES_Done;
}

void CInputHandlerRotatingSelectionDotBase::discardEditing() {
    if (isDragging()) {
        // Cleared first, because the end hook reads the flag to decide what becomes of the undo
        // group.
        m_changed = false;
        endRotatingSelectionDotOperation();
    }
    m_state = ES_Done;
}

bool CInputHandlerRotatingSelectionDotBase::commitEditing() {
    if (isDragging())
        endRotatingSelectionDotOperation();
    m_state = ES_Done;
    return true;
}

bool CInputHandlerRotatingSelectionDotBase::pointerPressed(const CPointerEventArgs& args) {
    // A further primary press during a drag, for example after a missed release, ends it and is
    // used up. While armed, a press changes nothing.
    if (isDragging() && args.primary) {
        endRotatingSelectionDotOperation();
        return true;
    }
    return isActive();
}

bool CInputHandlerRotatingSelectionDotBase::pointerMoved(const CPointerEventArgs& args) {
    // A NaN or infinite position would pass through atan2 into the products' angles, so such moves
    // are dropped.
    if (!args.primary || !std::isfinite(args.position.x) || !std::isfinite(args.position.y))
        return isActive();
    // The device is recorded before the start hook runs, so the hook already sees a dragging
    // state. After a successful start the code falls through to the block below, and the first
    // move turns the product at once.
    if (m_state == ES_Armed) {
        m_state = args.device == EPD_Touch ? ES_Touch : args.device == EPD_Pen ? ES_Pen : ES_Mouse;
        if (!startRotatingSelectionDotOperation(args)) {
            m_state = ES_Done;
            return false;
        }
        startSmoothScrolling(args, 1.0f);
    }
    if (isDragging()) {
        continueSmoothScrolling(args);
        rotatingSelectionDot(args);
        return true;
    }
    return isActive();
}

bool CInputHandlerRotatingSelectionDotBase::pointerReleased(const CPointerEventArgs& args) {
    if (!args.primary)
        return isActive();
    // A release while still armed skips the end hook: nothing was started, so there is no group or
    // protractor to close.
    if (isDragging())
        endRotatingSelectionDotOperation();
    m_state = ES_Done;
    return true;
}

void CInputHandlerRotatingSelectionDotBase::pointerCaptureLost(const CPointerEventArgs&) {
    // An armed handler stays armed when the capture is lost.
    if (isDragging())
        endRotatingSelectionDotOperation();
}

void CInputHandlerRotatingSelectionDotBase::pointerCanceled(const CPointerEventArgs&) { discardEditing(); }

} // namespace zelkcore
