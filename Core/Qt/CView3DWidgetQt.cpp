#include "Core/Qt/CView3DWidgetQt.h"

#include "Core/Linux/CQuitKeyWatcherX.h"
#include "Core/Qt/CQtHandlerGuard.h"
#include "Core/Qt/CShownFramesQt.h"
#include "Core/View3D/CView3DResourcer.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QResizeEvent>
#include <QTimer>

#include <OgreException.h>
#include <OgreRenderWindow.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

// The X headers come last: their macros would clash with Qt's names.
#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace zelkcore {

namespace {

// One for the application, made when a 3D view first needs it.
CQuitKeyWatcherX& quitKeys() {
    static CQuitKeyWatcherX watcher;
    return watcher;
}

// An interrupted frame is tried again after this, not at once: the toolkit meanwhile handles the
// key that stopped it.
constexpr int kRetryAfterInterruptionMs = 100;

} // namespace

// Hears the exposes of the watched X windows among the toolkit's events; the toolkit does not
// know those windows and would drop the events.
class CView3DWidgetQt::CExposeListener : public QAbstractNativeEventFilter {
public:
    explicit CExposeListener(CView3DWidgetQt& view) : m_view(view) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~CExposeListener() override {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
    }
    CExposeListener(const CExposeListener&) = delete;
    CExposeListener& operator=(const CExposeListener&) = delete;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (!message || type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // A key the toolkit dispatches no longer stops frames: it is handled from now on.
        if ((event->response_type & 0x7f) == XCB_KEY_PRESS)
            quitKeys().keyDispatched(static_cast<const xcb_key_press_event_t*>(message)->time);
        if ((event->response_type & 0x7f) != XCB_EXPOSE)
            return false;
        const auto* expose = static_cast<const xcb_expose_event_t*>(message);
        // The last of a run of exposes stands for the whole run; one the server made before the
        // last frame began is covered by that frame.
        if (expose->count == 0 && std::find(m_windows.begin(), m_windows.end(), expose->window) != m_windows.end() &&
            !(m_framed && int32_t(event->full_sequence - m_frameMark) < 0))
            m_view.renderWindowExposed();
        return false;
    }

    std::vector<uint32_t> m_windows;
    // The toolkit connection's request that the server had handled when the last frame began.
    uint32_t m_frameMark = 0;
    bool m_framed = false;

private:
    CView3DWidgetQt& m_view;
};

CView3DWidgetQt::CView3DWidgetQt(QWidget* parent) : QWidget(parent), m_input(this) {
    // The engine draws into a child of the widget's own X window; Qt must neither paint it nor
    // fill it behind the engine's back.
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

CView3DWidgetQt::~CView3DWidgetQt() {
    m_exposeListener.reset();
    // The GL window lives inside this widget's native window and would go with it behind the
    // engine's back.
    if (auto controller = m_controller.lock())
        controller->destroyOgreWindow();
}

void CView3DWidgetQt::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    listenToRenderWindowExposes();
    if (auto controller = m_controller.lock())
        callQtHandler("3D view shown", [&] { controller->setHostShown(true); });
}

void CView3DWidgetQt::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (auto controller = m_controller.lock())
        callQtHandler("3D view hidden", [&] { controller->setHostShown(false); });
}

void CView3DWidgetQt::setController(const std::shared_ptr<CView3DResourcer>& controller) {
    m_controller = controller;
    m_input.setController(controller);
    // A quit pressed while a long frame is drawn stops the frame rather than wait for it.
    if (controller)
        controller->setFrameInterruption([] { return quitKeys().isQuitPending(); });
    resizeRenderWindow();
}

uint64_t CView3DWidgetQt::getNativeWindowId() const {
    // Asking for the id makes the native window when it does not exist yet.
    return uint64_t(const_cast<CView3DWidgetQt*>(this)->winId());
}

bool CView3DWidgetQt::getBackgroundColour(CXColor& out) const {
    if (!m_background)
        return false;
    out = *m_background;
    return true;
}

void CView3DWidgetQt::setNeedsDisplay() {
    m_displayPending = true;
    update();
}

void CView3DWidgetQt::drawFrameNow() {
    m_displayPending = true;
    const bool previous = std::exchange(m_drawingNow, true);
    repaint();
    m_drawingNow = previous;
}

void CView3DWidgetQt::paintEvent(QPaintEvent*) {
    // The render window may have come after the widget was shown.
    if (!m_exposeListener || m_exposeListener->m_windows.empty())
        listenToRenderWindowExposes();
    // A frame the host would replace at once is not begun: the request waits for the frame that
    // replaces it.
    if (!m_drawingNow && holdsFrame())
        return;
    const bool requested = std::exchange(m_displayPending, false);
    auto controller = m_controller.lock();
    if (!controller)
        return;
    // The toolkit paints its own window when it appears or is uncovered; the GL child above it
    // keeps its picture unless the server said otherwise, which the listener hears.
    const bool heard = m_exposeListener && !m_exposeListener->m_windows.empty();
    if (!requested && !m_pictureLost && heard && controller->hasDrawnToWindow() && !controller->needsRedraw())
        return;
    const std::optional<uint32_t> mark = heard ? serverMark(*controller) : std::nullopt;
    bool drawn = false;
    // The watcher hears the quit key in this window's inferiors.
    if (QWidget* top = window(); top && top->testAttribute(Qt::WA_WState_Created))
        quitKeys().watch(uint32_t(top->winId()));
    callQtHandler("3D view paint", [&] { drawn = controller->drawScene(true); });
    if (!drawn && controller->wasLastDrawInterrupted()) {
        m_pictureLost = true;
        QTimer::singleShot(kRetryAfterInterruptionMs, this, [this] { update(); });
    }
    if (drawn) {
        m_pictureLost = false;
        if (mark && m_exposeListener) {
            m_exposeListener->m_frameMark = *mark;
            m_exposeListener->m_framed = true;
        }
        CShownFramesQt::frameShown(this);
    }
}

std::optional<uint32_t> CView3DWidgetQt::serverMark(CView3DResourcer& controller) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    // The engine's own requests, its resizes among them, reach the server first: the exposes they
    // cause come before the mark.
    if (Ogre::RenderWindow* window = controller.getRenderWindow())
        for (const char* attribute : {"XDISPLAY", "DISPLAY"}) {
            Display* display = nullptr;
            try {
                window->getCustomAttribute(attribute, &display);
            } catch (const Ogre::Exception&) {
                display = nullptr;
            }
            if (display)
                XSync(display, False);
        }
    const xcb_get_input_focus_cookie_t cookie = xcb_get_input_focus(connection);
    std::free(xcb_get_input_focus_reply(connection, cookie, nullptr));
    return cookie.sequence;
}

void CView3DWidgetQt::listenToRenderWindowExposes() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display || !testAttribute(Qt::WA_WState_Created))
        return;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, Window(winId()), &root, &parent, &children, &count))
        return;
    if (!m_exposeListener)
        m_exposeListener = std::make_unique<CExposeListener>(*this);
    m_exposeListener->m_windows.clear();
    for (unsigned i = 0; i < count; ++i) {
        // Only this client's interest in the window changes; the engine keeps its own.
        XSelectInput(display, children[i], ExposureMask);
        m_exposeListener->m_windows.push_back(uint32_t(children[i]));
    }
    if (children)
        XFree(children);
    XFlush(display);
}

void CView3DWidgetQt::renderWindowExposed() {
    ++m_exposes;
    m_pictureLost = true;
    update();
}

void CView3DWidgetQt::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    resizeRenderWindow();
}

void CView3DWidgetQt::resizeRenderWindow() {
    auto controller = m_controller.lock();
    if (!controller)
        return;
    const qreal ratio = devicePixelRatioF();
    callQtHandler("3D view resize", [&] {
        controller->windowResized(unsigned(std::lround(width() * ratio)), unsigned(std::lround(height() * ratio)));
    });
}

} // namespace zelkcore
