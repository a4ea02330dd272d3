/*
 * Turns a widget's Qt events into core view records and feeds them to a weakly held controller.
 * Input comes in by one of two routes: the view's own filter while nothing is tracked, and an
 * application-wide filter, whose existence is itself the tracking state, while an operation runs.
 * Both end in deliver(), which converts through recordsOf() and picks the controller's normal or
 * tracked handler. A timer adds periodic records beside them. Each route runs inside
 * callQtHandler, and when that reports failure abandonTracking() puts the controller and the view
 * back in the untracked state.
 */
#include "Core/Qt/CHostViewQt.h"

#include "Core/Commands/Events/CViewEvent.h"
#include "Core/Commands/Events/CViewResourcer.h"
#include "Core/Qt/CCursorsQt.h"
#include "Core/Qt/CQtHandlerGuard.h"
#include "Core/Qt/CViewEventQt.h"
#include "Core/Qt/CXInputStateQt.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSplitter>
#include <QTabletEvent>
#include <QTouchEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

bool isMouseButtonEvent(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick;
}

bool isInputEvent(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// Screen position of an event, so that it can be placed in the view whichever widget got it. Types
// not listed, such as Leave, fall back to where the pointer is now, which may have moved since the
// event.
QPointF globalPositionOf(const QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::Wheel:
    case QEvent::Enter:
        return static_cast<const QSinglePointEvent*>(event)->globalPosition();
    default:
        return QCursor::pos();
    }
}

} // namespace

// Filters the application's events while the controller tracks an operation.
class CHostViewQt::CTrackingFilter : public QObject {
public:
    explicit CTrackingFilter(CHostViewQt& host) : m_host(host) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A tool that throws ends its tracking rather than the process.
        bool handled = true;
        if (!callQtHandler("tracked view event", [&] { handled = m_host.routeTrackedEvent(watched, event); }))
            m_host.abandonTracking();
        return handled;
    }

private:
    CHostViewQt& m_host;
};

CHostViewQt::CHostViewQt(QWidget* view) : m_view(view) {
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { onPeriodic(); });
    if (!m_view)
        return;
    if (m_view->focusPolicy() == Qt::NoFocus)
        m_view->setFocusPolicy(Qt::StrongFocus);
    m_view->setAttribute(Qt::WA_AcceptTouchEvents);
    m_view->installEventFilter(this);
}

CHostViewQt::~CHostViewQt() {
    // Tracking ends first because the application filter holds a reference to this object and must
    // not be called after it is gone.
    endEventTracking();
    m_timer.stop();
    if (m_view)
        m_view->removeEventFilter(this);
}

void CHostViewQt::setController(const std::shared_ptr<CViewResourcer>& controller) { m_controller = controller; }

std::shared_ptr<CViewResourcer> CHostViewQt::controller() const { return m_controller.lock(); }

QWidget* CHostViewQt::getView() const { return m_view.data(); }

bool CHostViewQt::isEventTracking() const { return m_trackingFilter != nullptr; }

int CHostViewQt::getPeriodicIntervalMs() const { return m_timer.isActive() ? m_periodMs : 0; }

Qt::CursorShape CHostViewQt::cursorShapeOf(ECursorType cursor) {
    switch (cursor) {
    case ECT_Crosshair: return Qt::CrossCursor;
    case ECT_PointingHand: return Qt::PointingHandCursor;
    case ECT_OpenHand: return Qt::OpenHandCursor;
    case ECT_ClosedHand: return Qt::ClosedHandCursor;
    case ECT_OperationNotAllowed: return Qt::ForbiddenCursor;
    case ECT_DragCopy: return Qt::DragCopyCursor;
    default: return Qt::ArrowCursor;
    }
}

void* CHostViewQt::getWindow() const { return m_view ? m_view->window() : nullptr; }

bool CHostViewQt::isShownInWindow() const {
    if (!m_view || !m_view->window() || !m_view->isVisible())
        return false;
    // A split view keeps a collapsed pane visible with no room: it shows nothing.
    const QWidget* child = m_view.data();
    // Walks up to the window and asks each splitter on the way about the pane that holds the view.
    // With sizes 300 and 0 and the view somewhere inside the second pane, the result is false even
    // though Qt reports the view visible; nested splitters are checked the same way.
    for (const QWidget* parent = child->parentWidget(); parent; child = parent, parent = parent->parentWidget()) {
        if (const auto* splitter = qobject_cast<const QSplitter*>(parent)) {
            const int index = splitter->indexOf(const_cast<QWidget*>(child));
            const QList<int> sizes = splitter->sizes();
            if (index >= 0 && index < sizes.size() && sizes[index] == 0)
                return false;
        }
    }
    return true;
}

void CHostViewQt::setKeyboardFocus() {
    if (m_view)
        m_view->setFocus(Qt::OtherFocusReason);
}

bool CHostViewQt::hasKeyboardFocus() const { return m_view && m_view->hasFocus(); }

CXSize CHostViewQt::getSize() const {
    return m_view ? CXSize(float(m_view->width()), float(m_view->height())) : CXSize();
}

float CHostViewQt::getDevicePixelRatio() const { return m_view ? float(m_view->devicePixelRatioF()) : 1.0f; }

bool CHostViewQt::getPointerPosition(CXPoint& out) const {
    if (!m_view)
        return false;
    out = CViewEventQt::viewPoint(*m_view, QPointF(m_view->mapFromGlobal(QCursor::pos())));
    return true;
}

void CHostViewQt::setTrackingOptions(uint32_t options) {
    m_trackingOptions = options;
    applyMouseTracking();
}

void CHostViewQt::applyMouseTracking() {
    // Without mouse tracking Qt sends moves only while a button is down. It is therefore on during
    // an operation whatever the options say, and otherwise only if the controller asked for moves;
    // this has to run again after either changes.
    if (m_view)
        m_view->setMouseTracking(isEventTracking() || (m_trackingOptions & CInputHandler::TO_MouseMoved));
}

void CHostViewQt::setCursor(ECursorType cursor) {
    m_cursor = cursor;
    applyCursor();
}

void CHostViewQt::applyCursor() {
    // Types without a cursor of their own leave the one shown.
    QCursor cursor;
    if (!m_view || !CCursorsQt::instance().nativeCursor(m_cursor, cursor))
        return;
    m_view->setCursor(cursor);
}

void CHostViewQt::startPeriodicEvents(float delay, float period) {
    if (!(period > 0.0f) || !std::isfinite(period))
        return;
    // Seconds become whole milliseconds between 1 and one day: 0.0004 s rounds to 0 and is raised
    // to 1, since a zero interval would fire on every pass of the event loop.
    const auto toMs = [](float seconds) {
        return int(std::clamp(std::lround(double(seconds) * 1000.0), 1l, 24l * 3600l * 1000l));
    };
    m_periodMs = toMs(period);
    // One timer serves both waits: for a delay of 0.5 and a period of 0.05 it starts at 500 ms,
    // and onPeriodic() switches it to 50 ms at the first tick. A delay that is zero, negative or
    // not finite makes the first wait one period.
    m_timer.start(delay > 0.0f && std::isfinite(delay) ? toMs(delay) : m_periodMs);
}

void CHostViewQt::stopPeriodicEvents() {
    m_timer.stop();
    m_periodMs = 0;
}

void CHostViewQt::onPeriodic() {
    if (m_timer.interval() != m_periodMs && m_periodMs > 0)
        m_timer.setInterval(m_periodMs);
    const std::shared_ptr<CViewResourcer> owner = controller();
    if (!owner) {
        stopPeriodicEvents();
        return;
    }
    CViewEvent event;
    event.type = CViewEvent::VE_Periodic;
    const bool tracked = isEventTracking();
    if (!callQtHandler("periodic view event",
                       [&] { tracked ? owner->handleTrackedEvent(event) : owner->handleEvent(event); }))
        abandonTracking();
}

void CHostViewQt::beginEventTracking() {
    if (isEventTracking() || !QCoreApplication::instance())
        return;
    m_trackingFilter = std::make_unique<CTrackingFilter>(*this);
    QCoreApplication::instance()->installEventFilter(m_trackingFilter.get());
    // The live key state must still see the keys that tracking takes.
    CXInputStateQt::keepAheadOfOtherFilters();
    applyMouseTracking();
    if (m_view && m_view->isVisible())
        m_view->grabMouse();
}

void CHostViewQt::endEventTracking() {
    if (!isEventTracking())
        return;
    // The order matters: the filter is taken off the application, then release() empties the
    // pointer, so that isEventTracking() is already false when applyMouseTracking() runs below.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(m_trackingFilter.get());
    // Deleted later: this may run inside the filter's own call.
    m_trackingFilter.release()->deleteLater();
    if (m_view && QWidget::mouseGrabber() == m_view)
        m_view->releaseMouse();
    applyMouseTracking();
    applyCursor();
}

std::vector<CViewEvent> CHostViewQt::recordsOf(QWidget& receiver, QEvent* event, bool& repeatedPress) {
    std::vector<CViewEvent> records;
    repeatedPress = false;
    CViewEvent record;
    bool made = false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        made = CViewEventQt::fromMouseEvent(receiver, *mouse, record);
        break;
    }
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        made = CViewEventQt::fromTabletEvent(receiver, *static_cast<const QTabletEvent*>(event), record);
        break;
    case QEvent::Wheel:
        made = CViewEventQt::fromWheelEvent(receiver, *static_cast<const QWheelEvent*>(event), record);
        break;
    case QEvent::Enter:
    case QEvent::Leave:
        // Crossing another widget is no crossing of the view.
        made = &receiver == m_view && CViewEventQt::fromCrossingEvent(receiver, *event, record);
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        made = CViewEventQt::fromKeyEvent(*static_cast<const QKeyEvent*>(event), record);
        break;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        if (&receiver == m_view)
            records = CViewEventQt::fromTouchEvent(receiver, *static_cast<const QTouchEvent*>(event));
        return records;
    default:
        break;
    }
    if (!made)
        return records;
    if (record.type == CViewEvent::VE_Pointer || record.type == CViewEvent::VE_Wheel) {
        // The record was made in the receiver's coordinates, so an event caught on another widget
        // is placed again by its screen position. For a child at (100, 50) in the view, a press at
        // its (10, 10) maps to (110, 60), which viewPoint() and windowPoint() then convert. This
        // comes before the click count because presses are compared by their distance in view
        // coordinates.
        if (&receiver != m_view) {
            const QPointF local = m_view->mapFromGlobal(globalPositionOf(event));
            record.pointer.position = CViewEventQt::viewPoint(*m_view, local);
            record.pointer.windowPosition = CViewEventQt::windowPoint(*m_view, local);
        }
        if (isMouseButtonEvent(event->type())) {
            const auto* mouse = static_cast<const QMouseEvent*>(event);
            const uint32_t bit = CViewEventQt::buttonBitOf(int(mouse->button()));
            const uint64_t milliseconds = mouse->timestamp();
            // A double-click event that finds its button still held since the counted press stands
            // for that same press and gives no record. With no such press held, it falls through
            // and counts as a press itself.
            if (event->type() == QEvent::MouseButtonDblClick && m_clicks.repeatsPress(bit, milliseconds)) {
                repeatedPress = true;
                return records;
            }
            if (event->type() == QEvent::MouseButtonRelease)
                record.clickCount = m_clicks.release(bit);
            else
                record.clickCount = m_clicks.press(bit, record.pointer.position.x, record.pointer.position.y,
                                                   milliseconds);
        }
    }
    records.push_back(record);
    return records;
}

bool CHostViewQt::deliver(QWidget& receiver, QEvent* event, bool tracked) {
    const std::shared_ptr<CViewResourcer> owner = controller();
    if (!owner)
        return false;
    bool repeatedPress = false;
    const std::vector<CViewEvent> records = recordsOf(receiver, event, repeatedPress);
    // A double-click event after its own press is that press again.
    if (repeatedPress)
        return true;
    bool handled = false;
    for (const CViewEvent& record : records) {
        // Asked anew for each record, since handling one can end the tracking; the rest of a touch
        // event's records then go to the normal handler.
        const bool nowTracked = tracked && isEventTracking();
        // The call stands left of the || so that it runs for each record; with the operands
        // swapped, the first handled record would keep the later ones from the controller.
        handled = (nowTracked ? owner->handleTrackedEvent(record) : owner->handleEvent(record)) || handled;
    }
    return handled;
}

bool CHostViewQt::handleOwnEvent(QEvent* event) {
    if (!m_view || !isInputEvent(event->type()) || event->type() == QEvent::ContextMenu)
        return false;
    const bool handled = deliver(*m_view, event, false);
    if (handled)
        event->accept();
    return handled;
}

bool CHostViewQt::routeTrackedEvent(QObject* watched, QEvent* event) {
    const std::shared_ptr<CViewResourcer> owner = controller();
    if (!owner || !m_view) {
        endEventTracking();
        return false;
    }
    switch (event->type()) {
    case QEvent::ApplicationDeactivate:
        owner->endEventTracking();
        return false;
    case QEvent::ApplicationStateChange:
        if (static_cast<const QApplicationStateChangeEvent*>(event)->applicationState() != Qt::ApplicationActive)
            owner->endEventTracking();
        return false;
    case QEvent::WindowDeactivate:
        // The deactivation may show up on the window's widget or on its QWindow, and either one
        // counts; that of another window does not end the operation.
        if (watched == m_view->window() || watched == static_cast<QObject*>(m_view->window()->windowHandle()))
            owner->endEventTracking();
        return false;
    default:
        break;
    }
    // A window hands its input on to its widgets, where it is seen again.
    if (!watched->isWidgetType() || !isInputEvent(event->type()))
        return false;
    QWidget& receiver = *static_cast<QWidget*>(watched);
    const bool inHostWindow = receiver.window() == m_view->window();

    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        const QPointF global = globalPositionOf(event);
        // While the view holds the pointer its presses come to it, wherever they are.
        QWidget* target = &receiver;
        // The grabber receives presses made elsewhere too, so the widget under the pointer is
        // looked up to learn where the press really fell. If there is none, the receiver stays the
        // target.
        if (&receiver == QWidget::mouseGrabber())
            if (QWidget* under = QApplication::widgetAt(global.toPoint()))
                target = under;
        if (target != m_view && !m_view->isAncestorOf(target)) {
            owner->endEventTracking();
            if (target == &receiver)
                return false;
            const auto* press = static_cast<const QMouseEvent*>(event);
            // A grabbed press has to be sent on by hand, with its position mapped to the target
            // and its screen position unchanged. The application's filters see the copy too, so
            // the owner is told to end before it is sent. Returning true then stops the original
            // from also reaching the grabber.
            QMouseEvent copy(press->type(), target->mapFromGlobal(global), global, press->button(), press->buttons(),
                             press->modifiers(), press->pointingDevice());
            copy.setTimestamp(press->timestamp());
            QCoreApplication::sendEvent(target, &copy);
            return true;
        }
    }
    // Other widgets keep their own crossings, so that their hover states stay right.
    if ((event->type() == QEvent::Enter || event->type() == QEvent::Leave) && &receiver != m_view)
        return false;
    // The crossing check has to come before this one, or Enter and Leave of widgets in other
    // windows would be dropped here.
    if (!inHostWindow && event->type() != QEvent::MouseMove)
        return true;
    if (event->type() == QEvent::ContextMenu)
        return true;
    // What the controller made of the event is ignored: during tracking the receiving widget must
    // not act on it either way.
    deliver(receiver, event, true);
    return true;
}

bool CHostViewQt::eventFilter(QObject* watched, QEvent* event) {
    // While tracking, the application filter has already offered the view's input to the
    // controller, and delivering it here as well would handle it twice.
    if (watched == m_view && !isEventTracking()) {
        // A tool that throws has its event taken as handled, so that the widget does not act on
        // it too, and any tracking it began ends.
        bool handled = true;
        if (!callQtHandler("view event", [&] { handled = handleOwnEvent(event); }))
            abandonTracking();
        return handled;
    }
    return QObject::eventFilter(watched, event);
}

void CHostViewQt::abandonTracking() {
    // The controller may throw again while it stops, so its part runs guarded. The view's own
    // tracking is ended afterwards in any case, which does nothing if the controller's call
    // already led there.
    callQtHandler("ending a view's tracking", [&] {
        if (const std::shared_ptr<CViewResourcer> owner = controller())
            owner->endEventTracking();
    });
    endEventTracking();
}

} // namespace zelkcore
