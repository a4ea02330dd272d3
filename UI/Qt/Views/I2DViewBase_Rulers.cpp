// The rulers of the 2D views: following the view, making layout guides from a ruler press and
// echoing a moved object's extent.
#include "UI/Qt/Views/I2DViewBase.h"

#include "Core/Foundation/System/CSettings.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "UI/Qt/Pages/IPanelComposerExtScrollView.h"
#include "UI/Qt/Views/IRulerView.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include <cmath>

namespace quillo {

using namespace zelkcore;

namespace {

// The ruler's copy of a left-button event, sent on to the view at the same place of the screen.
void sendToView(QWidget& view, const QMouseEvent& event, QEvent::Type type) {
    // The screen position is the one both widgets agree on; the ruler's local position would mean
    // another place in the view.
    const QPointF global = event.globalPosition();
    // Qt's convention for mouse events: a move names no button that caused it, and a release no
    // longer lists its button as held. A press has the left button in both.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent copy(type, view.mapFromGlobal(global), global, button, held, event.modifiers(), event.pointingDevice());
    copy.setTimestamp(event.timestamp());
    // sendEvent delivers before it returns, so the copy can live on the stack, and the view has
    // handled the event when the caller goes on.
    QCoreApplication::sendEvent(&view, &copy);
}

// Whole device pixels, as lines on a ruler are drawn.
double onPixelGrid(double value) {
    // 12.7 becomes 12.5 and -0.3 becomes -0.5. A value already on the grid stays put, so rounding
    // it again does no harm.
    return std::floor(value) + 0.5;
}

} // namespace

bool I2DViewBase::rulersShown() const {
    // True also guarantees a scroll view, which drawEchoLines relies on when it uses m_scrollView
    // unchecked.
    return m_scrollView && m_scrollView->rulersVisible();
}

void I2DViewBase::updateRulersPosition() {
    if (!m_scrollView)
        return;
    const double upp = getUnitsPerPoint();
    const CXPoint& origin = getVisibleOrigin();
    if (IRulerView* ruler = m_scrollView->horizontalRuler())
        ruler->setModelMapping(origin.x, upp);
    // The vertical ruler starts at the top of the view, where the model's y is largest. With
    // origin.y 100, a height of 400 points and 2 units per point it is given 900; the horizontal
    // ruler starts at origin.x directly.
    if (IRulerView* ruler = m_scrollView->verticalRuler())
        ruler->setModelMapping(origin.y + height() * upp, upp);
}

void I2DViewBase::rulerMousePressed(IRulerView* ruler, QMouseEvent*) {
    // A second press before the release is ignored; it would otherwise record the guide tool as
    // the previous one.
    if (!ruler || !m_viewResourcer || m_rulerClick.waiting || m_rulerClick.dragging)
        return;
    // Must be read before the command below, which changes the tool.
    m_rulerClick.previousTool = get2DToolState();
    m_viewResourcer->execute(ruler->orientation() == Qt::Horizontal ? "t2d_GuidelineHor" : "t2d_GuidelineVert");
    m_rulerClick.waiting = true;
}

void I2DViewBase::rulerMouseMoved(IRulerView*, QMouseEvent* event) {
    if (!event || !(event->buttons() & Qt::LeftButton))
        return;
    if (m_rulerClick.waiting) {
        // A drag: the guide tool starts a new guide as if the press had been in the view.
        m_rulerClick.waiting = false;
        // The state changes before the events are sent, because the view handles them inside these
        // calls. From here on a release ends a drag and no longer gives back the old tool.
        m_rulerClick.dragging = true;
        sendToView(*this, *event, QEvent::MouseButtonPress);
        sendToView(*this, *event, QEvent::MouseMove);
        return;
    }
    // When the view has grabbed the mouse, Qt delivers the moves to it directly, and forwarding
    // them too would give it the same move twice.
    if (m_rulerClick.dragging && QWidget::mouseGrabber() != this)
        sendToView(*this, *event, QEvent::MouseMove);
}

void I2DViewBase::rulerMouseReleased(IRulerView*, QMouseEvent* event) {
    // Still waiting means that no drag began: the press was a mere click, and the tool chosen
    // before it returns.
    if (m_rulerClick.waiting) {
        m_rulerClick.waiting = false;
        if (m_viewResourcer)
            m_viewResourcer->setCurrent2DTool(E2DTool(m_rulerClick.previousTool), true);
        return;
    }
    if (m_rulerClick.dragging) {
        // After a drag the previous tool is not set here; the view gets the release and the guide
        // tool finishes its work.
        m_rulerClick.dragging = false;
        if (event && QWidget::mouseGrabber() != this)
            sendToView(*this, *event, QEvent::MouseButtonRelease);
    }
}

bool I2DViewBase::echoAllowed() const {
    const CSettings* settings = CSettings::getSingleton();
    return rulersShown() && settings && settings->APGetShowRulerlines();
}

// Callers check echoAllowed first, so the scroll view exists. Each ruler gets two lines, moved
// from their old position to the new one.
void I2DViewBase::drawEchoLines(const QRectF& rect) {
    IRulerView* horizontal = m_scrollView->horizontalRuler();
    IRulerView* vertical = m_scrollView->verticalRuler();
    // The view's points are the rulers' points along them: both start where the view starts.
    const QRectF ruler(QPointF(onPixelGrid(rect.left()), onPixelGrid(rect.top())),
                       QPointF(onPixelGrid(rect.right()), onPixelGrid(rect.bottom())));
    // A position of -1 stands for no line. The first drawing moves the lines from -1 to, say, 10.5
    // and 40.5; if the left edge then goes to 12.9, that line moves from 10.5 to 12.5.
    const bool moving = m_echoingMoveToRulers;
    if (horizontal) {
        horizontal->moveRulerline(moving ? m_horizontalRulerLineRect.left() : -1, ruler.left());
        horizontal->moveRulerline(moving ? m_horizontalRulerLineRect.right() : -1, ruler.right());
    }
    if (vertical) {
        vertical->moveRulerline(moving ? m_verticalRulerLineRect.top() : -1, ruler.top());
        vertical->moveRulerline(moving ? m_verticalRulerLineRect.bottom() : -1, ruler.bottom());
    }
    // The rounded positions are kept, since the next move must name the old line exactly where it
    // was drawn. Both members hold the whole rectangle, but only x is read from the first and only
    // y from the second.
    m_horizontalRulerLineRect = ruler;
    m_verticalRulerLineRect = ruler;
}

void I2DViewBase::beginEchoingMoveToRulers(const QRectF& rect) {
    if (!echoAllowed())
        return;
    // Lines of an earlier echo come off first; otherwise the new echo would start from their
    // positions and not from -1.
    if (m_echoingMoveToRulers)
        stopEchoingMoveToRulers();
    drawEchoLines(rect);
    // Set after drawing, because drawEchoLines takes a set flag to mean that lines are already
    // there.
    m_echoingMoveToRulers = true;
}

void I2DViewBase::continueEchoingMoveToRulers(const QRectF& rect) {
    if (!echoAllowed() || !m_echoingMoveToRulers)
        return;
    drawEchoLines(rect);
    // Kept unrounded in view points, for resumeEchoingMoveToRulers to draw again.
    m_lastEchoRect = rect;
}

void I2DViewBase::stopEchoingMoveToRulers() {
    if (!echoAllowed() || !m_echoingMoveToRulers)
        return;
    if (IRulerView* horizontal = m_scrollView->horizontalRuler()) {
        // Moving a line to -1 takes it off the ruler. The stored positions are needed for this, so
        // they are cleared only afterwards.
        horizontal->moveRulerline(m_horizontalRulerLineRect.left(), -1);
        horizontal->moveRulerline(m_horizontalRulerLineRect.right(), -1);
    }
    if (IRulerView* vertical = m_scrollView->verticalRuler()) {
        vertical->moveRulerline(m_verticalRulerLineRect.top(), -1);
        vertical->moveRulerline(m_verticalRulerLineRect.bottom(), -1);
    }
    m_horizontalRulerLineRect = QRectF();
    m_verticalRulerLineRect = QRectF();
    m_echoingMoveToRulers = false;
}

void I2DViewBase::pauseEchoingMoveToRulers() {
    if (!echoAllowed() || !m_echoingMoveToRulers)
        return;
    // Takes the lines off the rulers and clears the flag, which is then set again below.
    stopEchoingMoveToRulers();
    // Paused, not stopped: resume draws the last rectangle again.
    m_echoingMoveToRulers = true;
    m_horizontalRulerLineRect = QRectF();
    m_verticalRulerLineRect = QRectF();
    m_pausedEcho = true;
}

void I2DViewBase::resumeEchoingMoveToRulers() {
    if (!echoAllowed() || !m_echoingMoveToRulers || !m_pausedEcho)
        return;
    m_pausedEcho = false;
    // The flag goes off before the new start, so beginEchoingMoveToRulers does not try to remove
    // lines that are already gone and draws from -1.
    m_echoingMoveToRulers = false;
    beginEchoingMoveToRulers(m_lastEchoRect);
}

} // namespace quillo
