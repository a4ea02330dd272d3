/*
 * Runs the press-and-hold cycle that the 3D camera controls share. A press picks a state, switches
 * the 3D view to walking and, if the subclass wants to hold, grabs the mouse and starts a timer.
 * Drags and ticks then both call step with the state under the last known point, and the release
 * ends the loop and lets finish undo the walking. Subclasses supply the picking, the images and
 * the actual movement.
 */
#include "UI/Qt/Views/I3DCameraCtrlView.h"

#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Qt/CQtHandlerGuard.h"
#include "UI/Qt/Views/I3DViewMain.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace quillo {

using namespace zelkcore;

I3DCameraCtrlView::I3DCameraCtrlView(QWidget* parent) : QWidget(parent) {
    m_steps.setInterval(kStepMs);
    // Qt's default coarse timer may stray from its interval, which would make held movement uneven
    // at such a short period.
    m_steps.setTimerType(Qt::PreciseTimer);
    connect(&m_steps, &QTimer::timeout, this, [this] { callQtHandler("camera control", [&] { tick(); }); });
    // Clicking the control leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

I3DCameraCtrlView::~I3DCameraCtrlView() {
    if (m_pressed && QWidget::mouseGrabber() == this)
        releaseMouse();
}

void I3DCameraCtrlView::setupWithController(IMainWindow* controller) {
    m_controller = controller;
    setImageForState(0);
}

void I3DCameraCtrlView::setImageForState(int state) {
    // The shown state starts at -1, so the first call with 0 still gets through and asks for a
    // repaint.
    if (state == m_shownState)
        return;
    m_shownState = state;
    update();
}

int I3DCameraCtrlView::pickUDCState(const QSizeF& size, const QPointF& point, bool pressOrRelease, bool startedMove) {
    const float w = float(size.width()), h = float(size.height());
    const float x = float(point.x()), y = h - float(point.y());
    // With a height of 100 a fifth is 20. A toolkit y of 70 flips to 30, under 40, and gives 3. A
    // y of 45 flips to 55, in the middle band: 1 on a press, but 2 once the press has moved, as 55
    // lies above 50.
    const float m = h / 5.0f;
    if (x < 0.0f || x >= w || y < 0.0f || y >= h)
        return 0;
    if (y < 2.0f * m)
        return 3;
    if (y < 3.0f * m) {
        if (pressOrRelease || !startedMove)
            return 1;
        return y > h / 2.0f ? 2 : 3;
    }
    return y < 5.0f * m ? 2 : 0;
}

CProject* I3DCameraCtrlView::project() const { return m_controller ? m_controller->getProject() : nullptr; }

UIController* I3DCameraCtrlView::ui() const {
    CProject* p = project();
    return p ? p->getUIController() : nullptr;
}

Ogre::Camera* I3DCameraCtrlView::camera() const {
    I3DView* view = m_controller ? m_controller->get3DView() : nullptr;
    return view ? view->camera() : nullptr;
}

void I3DCameraCtrlView::paintEvent(QPaintEvent*) {
    // Before any state is set, -1 is drawn as state 0.
    const QPixmap image = UIUtils::namedPixmap(imageNameForState(std::max(0, m_shownState)));
    if (image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Scaled to fill the control on both axes.
    painter.drawPixmap(rect(), image);
}

void I3DCameraCtrlView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    event->accept();
    callQtHandler("camera control", [&] { press(event->position(), 1); });
}

// Qt sends this event in place of the second press, so it has to start a press of its own.
void I3DCameraCtrlView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    event->accept();
    callQtHandler("camera control", [&] { press(event->position(), 2); });
}

void I3DCameraCtrlView::press(const QPointF& point, int clickCount) {
    // Nothing while a dialog or a sheet holds the application.
    if (m_pressed || !m_controller || !project() || QApplication::activeModalWidget())
        return;
    const int state = pickState(point, EventKind::Press);
    if (showsPressedStateAtOnce())
        setImageForState(state);
    // Stored before the timer starts, so a tick without any mouse movement has a point to pick
    // from.
    m_last = point;
    if (I3DView* view = m_controller->get3DView())
        view->setWalking(true);
    // Walking is already on at this point, so a press that is handled at once must go through
    // finish as well; it starts neither grab nor timer.
    if (!beginPress(state, clickCount)) {
        finish();
        return;
    }
    m_pressed = true;
    // The grab keeps drags and the release coming after the pointer has left the control.
    grabMouse();
    m_steps.start();
}

void I3DCameraCtrlView::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressed)
        return;
    event->accept();
    m_last = event->position();
    callQtHandler("camera control", [&] { step(pickState(m_last, EventKind::Drag)); });
}

void I3DCameraCtrlView::tick() {
    // Uses the point of the last press or drag, so the camera goes on moving while the mouse is
    // held still.
    if (m_pressed)
        step(pickState(m_last, EventKind::Periodic));
}

void I3DCameraCtrlView::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_pressed || event->button() != Qt::LeftButton)
        return;
    event->accept();
    // Flag, timer and grab are taken down before finish, so endPress runs with the loop already
    // over.
    m_pressed = false;
    m_steps.stop();
    if (QWidget::mouseGrabber() == this)
        releaseMouse();
    callQtHandler("camera control", [&] { finish(); });
}

// Ends held presses and those handled at once, so endPress is also called after beginPress
// returned false.
void I3DCameraCtrlView::finish() {
    endPress();
    if (m_controller)
        if (I3DView* view = m_controller->get3DView())
            view->setWalking(false);
    setImageForState(0);
}

void I3DCameraCtrlView::hovered(bool inside) {
    // Another kind of 3D view makes the cast yield null, and hovering then has no effect.
    auto* view = m_controller ? dynamic_cast<I3DViewMain*>(m_controller->get3DView()) : nullptr;
    if (!view)
        return;
    view->setMouseInsideControlPartTrackingArea(inside);
    view->scheduleControlsPanelUpdate();
}

void I3DCameraCtrlView::enterEvent(QEnterEvent* event) {
    hovered(true);
    QWidget::enterEvent(event);
}

void I3DCameraCtrlView::leaveEvent(QEvent* event) {
    hovered(false);
    QWidget::leaveEvent(event);
}

} // namespace quillo
