/*
 * Connects a Qt widget to the controller that runs a 2D view; calls that need the controller do
 * nothing or give a default while there is none. Input passes the event filter first, which takes
 * key equivalents and zoom gestures and lets the rest go on to the widget. News comes back as
 * named messages in `notify`, which calls hooks that derived views can override. A resize refits
 * the zoom before it reports the new bounds.
 */
#include "UI/Qt/Views/I2DViewBase.h"

#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Qt/CQtHandlerGuard.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "UI/Qt/Pages/IPanelComposerExtScrollView.h"
#include "UI/Qt/Window/IViewHostWindow.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QThread>

#include <cmath>

namespace quillo {

using namespace zelkcore;

namespace {

// One count for every 2D view: a magnify gesture belongs to the pointer, not to a view.
int g_magnifyEvents = 0;

} // namespace

I2DViewBase::I2DViewBase(QWidget* parent) : CPlanWidgetQt(parent) {
    // After the input adapter's filter, so this one sees the events first.
    installEventFilter(this);
}

I2DViewBase::~I2DViewBase() {
    // Derived destructors call `destroy` as well, so it must bear being called twice.
    destroy();
}

void I2DViewBase::setViewResourcer(const std::shared_ptr<CView2DBaseResourcer>& controller) {
    // Both are set together, so that this class and the widget base work with the same controller.
    m_viewResourcer = controller;
    setController(controller);
}

CProject* I2DViewBase::getProject() const {
    return m_viewResourcer ? m_viewResourcer->getProject() : nullptr;
}

bool I2DViewBase::isEditingText() const {
    return m_viewResourcer && m_viewResourcer->isTextEditInProgress() != 0;
}

// ---- Zoom ----

float I2DViewBase::getZoom() const {
    const CViewContext* context = m_viewResourcer ? m_viewResourcer->getViewContext() : nullptr;
    const float zoom = context ? context->getZoom() : 1.0f;
    // A zoom of zero, below zero or NaN reads as 1, like a missing context, so the zoom steps have
    // a positive value to multiply.
    return zoom > 0.0f ? zoom : 1.0f;
}

int I2DViewBase::getZoomFitMode() const {
    const CViewContext* context = m_viewResourcer ? m_viewResourcer->getViewContext() : nullptr;
    return context ? int(context->getZoomMode()) : 0;
}

void I2DViewBase::setZoomByVal(float zoom) {
    if (m_viewResourcer && std::isfinite(zoom))
        m_viewResourcer->setZoom(zoom);
}

void I2DViewBase::viewZoomIn() {
    setZoomByVal(getZoom() * kZoomStep);
}

void I2DViewBase::viewZoomOut() {
    // The factor is 1/√2, so two steps out multiply the zoom by one half: 1, 0.707, 0.5.
    setZoomByVal(getZoom() * 0.70710677f);
}

void I2DViewBase::viewZoomToFit(int mode) {
    if (m_viewResourcer)
        m_viewResourcer->setZoomToFit(mode);
}

int I2DViewBase::magnifyEventCounter() {
    return g_magnifyEvents;
}

void I2DViewBase::magnifyWithEvent(double magnification, const QPointF& point) {
    if (!m_window || !m_window->isMagnifyGestureActive() || !m_viewResourcer)
        return;
    // Status 1 marks the first event of a gesture, which is applied at once and restarts the
    // count. After it every third event is applied: of seven events the first, fourth and seventh
    // change the zoom.
    if (m_window->gestureStatus() == 1) {
        m_window->setGestureStatus(2);
        g_magnifyEvents = 0;
    } else if (++g_magnifyEvents % 3 != 0) {
        return;
    }
    const float zoom = float((magnification + 1.0) * getZoom());
    if (std::isfinite(zoom)) {
        const CXAffineTransformStruct t = m_viewResourcer->getInputTransform();
        // Qt counts y down, the controller up: in a view 600 high, y 100 becomes 500. The input
        // transform then maps the point to the coordinates in which `setZoom` takes its fixed
        // point.
        const CXPoint local(float(point.x()), float(height() - point.y()));
        const CXPoint fixed(t.a * local.x + t.c * local.y + t.tx, t.b * local.x + t.d * local.y + t.ty);
        m_viewResourcer->setZoom(zoom, fixed);
    }
    m_window->setGestureStatus(2);
}

// ---- Tools and snapping ----

int I2DViewBase::get2DToolState() const {
    return m_viewResourcer ? int(m_viewResourcer->getCurrent2DTool()) : 0;
}

void I2DViewBase::set2DToolState(int tool) {
    if (m_viewResourcer)
        m_viewResourcer->setCurrent2DTool(E2DTool(tool), true);
}

// The notification's sender is the window when there is one, else the view; off the main thread
// none is posted.
void I2DViewBase::after2DToolChanged() {
    // The new tool's cursor shows at once.
    if (m_viewResourcer)
        m_viewResourcer->setDefaultCursor(m_viewResourcer->getCurrentCursor(), true);
    // Observers read the tool from the view.
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        CXEventCenter::postNotification("Tool 2D Changed", m_window ? static_cast<const void*>(m_window) : this);
}

bool I2DViewBase::shouldUseSnapWithModifiers(Qt::KeyboardModifiers modifiers) const {
    // With snapping switched off the guides are left alone; only the Control modifier or a
    // suspension clears them, since they would show a snap that is not applied.
    if (!m_viewResourcer || !m_viewResourcer->isSnapEnabled())
        return false;
    if ((modifiers & Qt::ControlModifier) || m_viewResourcer->isSnapSuspended()) {
        m_viewResourcer->removeAllMeasurementsAndGuides();
        return false;
    }
    return true;
}

// ---- The host's news ----

void I2DViewBase::setDocument(const CXRect& document, const CXPoint& visibleOrigin, double unitsPerPoint) {
    CPlanWidgetQt::setDocument(document, visibleOrigin, unitsPerPoint);
    if (m_scrollView)
        m_scrollView->documentChanged();
    updateRulersPosition();
}

void I2DViewBase::setRulerUnits(const std::string& unitName) {
    CPlanWidgetQt::setRulerUnits(unitName);
    if (m_scrollView)
        m_scrollView->rulerUnitsChanged();
}

// Other messages are ignored. `I2DView` overrides `afterZoomChanged`, so its window and zoom box
// are updated from here.
void I2DViewBase::notify(const std::string& message) {
    if (message == "afterZoomChanged")
        afterZoomChanged();
    else if (message == "after2DToolChanged")
        after2DToolChanged();
}

void I2DViewBase::toggleRulerText() {
    if (m_viewResourcer)
        m_viewResourcer->setShowRulerText(!m_viewResourcer->isShowRulerText());
}

void I2DViewBase::updateRulerText() {
    if (m_viewResourcer)
        m_viewResourcer->updateRulerText();
}

// ---- Qt ----

bool I2DViewBase::event(QEvent* event) {
    // Starts as true, so an event whose handling breaks off before an answer counts as handled;
    // the filter below starts from false and lets such an event go on.
    bool handled = true;
    callQtHandler("2D view event", [&] { handled = CPlanWidgetQt::event(event); });
    return handled;
}

bool I2DViewBase::offerKeyEquivalent(QKeyEvent* event) {
    return m_keyEquivalent.offer(*event, [this](QKeyEvent& key) {
        bool taken = false;
        callQtHandler("key equivalent", [&] { taken = performKeyEquivalent(&key); });
        return taken;
    });
}

bool I2DViewBase::eventFilter(QObject* watched, QEvent* event) {
    if (watched != this)
        return CPlanWidgetQt::eventFilter(watched, event);
    bool handled = false;
    callQtHandler("2D view event", [&] {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            handled = offerKeyEquivalent(static_cast<QKeyEvent*>(event));
            break;
        case QEvent::KeyPress:
            // The press whose key equivalent the controller took is not given to it again.
            handled = m_keyEquivalent.taken && m_keyEquivalent.sameAs(*static_cast<QKeyEvent*>(event));
            // Cleared after each press, so one taken offer holds back one press at most; the same
            // key needs a new offer next time.
            m_keyEquivalent = IKeyEquivalentOffer();
            break;
        case QEvent::NativeGesture: {
            auto* gesture = static_cast<QNativeGestureEvent*>(event);
            if (gesture->gestureType() == Qt::ZoomNativeGesture) {
                magnifyWithEvent(gesture->value(), gesture->position());
                // Taken even when `magnifyWithEvent` skipped the step, so a skipped step does not
                // go on to the widget.
                handled = true;
            }
            break;
        }
        default:
            break;
        }
    });
    return handled;
}

void I2DViewBase::wheelEvent(QWheelEvent* event) {
    if (m_scrollView)
        m_scrollView->scrollWithWheel(event);
    else
        CPlanWidgetQt::wheelEvent(event);
}

void I2DViewBase::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!m_viewResourcer || !m_viewResourcer->getProject())
        return;
    callQtHandler("2D view resize", [&] {
        // The fit comes before the viewport adjustment, and the bounds are reported last, so
        // derived views work with the final zoom. Without a project none of this runs.
        m_viewResourcer->reapplyZoomToFit(true);
        m_viewResourcer->adjustViewToViewport(true, false);
    });
    viewBoundsDidChange();
}

} // namespace quillo
