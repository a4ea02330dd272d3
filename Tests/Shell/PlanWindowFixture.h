#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Tests/Shell/ShellFixture.h"
#include "UI/Qt/Views/I2DView.h"
#include "UI/Qt/Window/IMainWindow.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <cmath>
#include <cstdint>
#include <string>

namespace quillotest {

// A new document's window whose plan is worked by synthetic mouse events, as the user would, with
// Command (Ctrl here) held so that points land where the test puts them.
class PlanWindowTest : public ShellTest {
protected:
    quillo::IMainWindow* openWindow() {
        quillo::MyDocument* document = m_delegate.newDocument();
        quillo::IMainWindow* window = document->getMainWindowController();
        window->resize(1200, 800);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        window->setMainWindowViewMode(2, false);
        QApplication::processEvents();
        return window;
    }
    // The model of the document as Save writes it, after the interface's refresh; the window's
    // layout and the views' zoom, which follow the window settling on screen, are left out.
    static std::string saved(quillo::IMainWindow& window) {
        window.getProject()->update(true, true, {});
        const std::string xml = xmlOf(*window.getProject());
        const size_t from = xml.find("<Site"), to = xml.rfind("</Site>");
        EXPECT_TRUE(from != std::string::npos && to != std::string::npos && from < to);
        return from != std::string::npos && to != std::string::npos && from < to ? xml.substr(from, to - from) : xml;
    }
    // The first line where two documents differ, to tell what changed.
    static std::string firstDifference(const std::string& a, const std::string& b) {
        size_t i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i])
            ++i;
        const size_t start = a.rfind('\n', i) == std::string::npos ? 0 : a.rfind('\n', i) + 1;
        return a.substr(start, a.find('\n', i) - start) + " | " + b.substr(start, b.find('\n', i) - start);
    }
    static QPointF at(quillo::IMainWindow& window, zelkcore::CXPoint model) {
        return window.get2DView()->widgetPointOf(model);
    }
    // A whole-metre point near the middle of what the plan shows, where a gesture of a few metres
    // stays clear of the edges that scroll the view.
    static zelkcore::CXPoint middle(quillo::IMainWindow& window) {
        const zelkcore::CXRect visible = window.getPlanController()->getVisibleRect();
        return zelkcore::CXPoint(std::round(visible.origin.x + visible.size.width / 2.0f),
                                 std::round(visible.origin.y + visible.size.height / 2.0f));
    }
    // A move, with the left button held or not.
    void moveTo(quillo::IMainWindow& window, zelkcore::CXPoint model, bool held = false) {
        quillo::I2DView* plan = window.get2DView();
        const QPointF local = at(window, model);
        QMouseEvent move(QEvent::MouseMove, local, plan->mapToGlobal(local), Qt::NoButton,
                         held ? Qt::LeftButton : Qt::NoButton, m_modifiers);
        QApplication::sendEvent(plan, &move);
        QApplication::processEvents();
    }
    // One button event as the window system delivers it, 20 ms after the one before.
    void button(quillo::IMainWindow& window, QEvent::Type type, zelkcore::CXPoint model) {
        quillo::I2DView* plan = window.get2DView();
        const QPointF local = at(window, model);
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, plan->mapToGlobal(local), Qt::LeftButton, held, m_modifiers);
        m_clock += 20;
        event.setTimestamp(m_clock);
        QApplication::sendEvent(plan, &event);
        QApplication::processEvents();
    }
    void click(quillo::IMainWindow& window, zelkcore::CXPoint model) {
        moveTo(window, model);
        // Far apart in time from the click before: no double click.
        m_clock += 5000;
        button(window, QEvent::MouseButtonPress, model);
        button(window, QEvent::MouseButtonRelease, model);
    }
    void doubleClick(quillo::IMainWindow& window, zelkcore::CXPoint model) {
        m_clock += 5000;
        button(window, QEvent::MouseButtonPress, model);
        button(window, QEvent::MouseButtonRelease, model);
        button(window, QEvent::MouseButtonPress, model);
        button(window, QEvent::MouseButtonDblClick, model);
        button(window, QEvent::MouseButtonRelease, model);
    }
    // Press, drag in a few steps, release.
    void drag(quillo::IMainWindow& window, zelkcore::CXPoint from, zelkcore::CXPoint to) {
        moveTo(window, from);
        m_clock += 5000;
        button(window, QEvent::MouseButtonPress, from);
        for (int step = 1; step <= 4; ++step)
            moveTo(window, zelkcore::CXPoint(from.x + (to.x - from.x) * step / 4.0f,
                                             from.y + (to.y - from.y) * step / 4.0f),
                   true);
        button(window, QEvent::MouseButtonRelease, to);
    }
    uint64_t m_clock = 1000000;
    // Held through every event; a test that snaps takes Command away.
    Qt::KeyboardModifiers m_modifiers = Qt::ControlModifier;
};

} // namespace quillotest
