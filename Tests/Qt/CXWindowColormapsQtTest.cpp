#include "Core/Qt/CXWindowColormapsQt.h"

#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <gtest/gtest.h>

// The X headers come last: their macros would clash with Qt's and the test framework's names.
#include <X11/Xlib.h>

namespace quillotest {
namespace {

struct WindowLook {
    bool onDefaultVisual = false;
    bool onDefaultColormap = false;
};

WindowLook lookOf(Display* display, WId window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, Window(window), &attributes) || !attributes.screen)
        return {};
    return {attributes.visual == DefaultVisualOfScreen(attributes.screen),
            attributes.colormap == DefaultColormapOfScreen(attributes.screen)};
}

// The services the suite installs watch every window made from its start.
TEST(CXWindowColormapsQtTest, windowsOnTheDefaultVisualShareTheScreensColormapAndOthersKeepTheirOwn) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    ASSERT_NE(display, nullptr);

    QWidget window;
    window.resize(300, 200);
    auto* native = new QWidget(&window);
    native->setAttribute(Qt::WA_NativeWindow);
    native->setGeometry(10, 10, 100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QMenu menu;
    menu.addAction("Item");
    menu.popup(window.mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    for (const auto& [id, what] : {std::pair{window.winId(), "a window"}, std::pair{native->winId(), "a native child"},
                                   std::pair{menu.winId(), "a popup"}}) {
        const WindowLook look = lookOf(display, id);
        EXPECT_TRUE(look.onDefaultVisual) << what;
        EXPECT_TRUE(look.onDefaultColormap) << what;
    }
    menu.close();

    // A window with an alpha channel is on a 32-bit visual where the server has one: the screen's
    // colormap is not of that visual, and the window keeps the colormap made for it.
    QWidget translucent;
    translucent.setAttribute(Qt::WA_TranslucentBackground);
    translucent.resize(50, 50);
    translucent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&translucent));
    const WindowLook look = lookOf(display, translucent.winId());
    EXPECT_EQ(look.onDefaultColormap, look.onDefaultVisual);
}

} // namespace
} // namespace quillotest
