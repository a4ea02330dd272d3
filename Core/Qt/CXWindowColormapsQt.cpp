#include "Core/Qt/CXWindowColormapsQt.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

// The X headers come last: their macros would clash with Qt's names.
#include <X11/Xlib.h>

namespace zelkcore {

namespace {

Display* applicationDisplay() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

void useDefaultColormap(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || !attributes.screen)
        return;
    Screen* screen = attributes.screen;
    if (attributes.visual != DefaultVisualOfScreen(screen) || attributes.colormap == DefaultColormapOfScreen(screen))
        return;
    XSetWindowColormap(display, window, DefaultColormapOfScreen(screen));
    XFlush(display);
}

} // namespace

CXWindowColormapsQt::CXWindowColormapsQt() {
    if (applicationDisplay())
        QCoreApplication::instance()->installEventFilter(this);
}

CXWindowColormapsQt::~CXWindowColormapsQt() {
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool CXWindowColormapsQt::eventFilter(QObject* watched, QEvent* event) {
    // The platform window exists, and is not mapped yet, when its window hears that its surface
    // was made. Another client's window wrapped by Qt keeps what its owner gave it.
    if (event->type() != QEvent::PlatformSurface || !watched->isWindowType() ||
        static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() != QPlatformSurfaceEvent::SurfaceCreated)
        return false;
    auto* window = static_cast<QWindow*>(watched);
    if (window->type() == Qt::ForeignWindow)
        return false;
    if (Display* display = applicationDisplay())
        useDefaultColormap(display, Window(window->winId()));
    return false;
}

} // namespace zelkcore
