// Keyboard walking: while a walking key is held and the 3D view shows, a timer steps the 3D
// view's keyboard walking every 16 ms, reading the keys held on each tick, so that the speed does
// not depend on the keyboard's repeat rate.
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Qt/CQtHandlerGuard.h"
#include "Core/Qt/CVirtualKeyCodesQt.h"
#include "Core/View3D/CView3DKeyboardHandler.h"
#include "Core/View3D/CView3DResourcer.h"
#include "UI/Qt/Views/I2DView.h"
#include "UI/Qt/Views/I3DView.h"
#include "UI/Qt/App/IProgressWindow.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

namespace quillo {

using namespace zelkcore;

namespace {

// The walk timer's period.
constexpr int kWalkTickMs = 16;

} // namespace

bool IMainWindow::isActionKeyCode(int code) {
    // A, S, D, Z, C, Q, W, E among the codes up to 14; then the four arrows.
    constexpr unsigned kLetterMask = 28999;
    if (code >= 0 && code <= 14)
        return (kLetterMask >> unsigned(code)) & 1u;
    return code >= 123 && code <= 126;
}

bool IMainWindow::isAnyActionKey(const QKeyEvent& event) {
    return isActionKeyCode(int(CVirtualKeyCodesQt::fromEvent(event)));
}

bool IMainWindow::areKeyEventsAllowed() const {
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return true;
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus) ||
        qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus))
        return false;
    auto* list = qobject_cast<QComboBox*>(focus);
    return !(list && list->isEditable());
}

bool IMainWindow::keyDown(QKeyEvent* event) {
    if (!event || !areKeyEventsAllowed() || !getProject())
        return false;
    const bool shown3D = is3DViewVisible();
    if (shown3D && CView3DKeyboardHandler::isAnyActionKeyPressed()) {
        runWalkTimer();
        return true;
    }
    stopWalkTimer();
    // An action key with the 3D view shown but nothing held any more is spent.
    return shown3D && isAnyActionKey(*event);
}

void IMainWindow::keyUp(QKeyEvent* event) {
    if (!event || !areKeyEventsAllowed())
        return;
    if (!CView3DKeyboardHandler::isAnyActionKeyPressed())
        stopWalkTimer();
}

void IMainWindow::keyPressEvent(QKeyEvent* event) {
    bool taken = false;
    callQtHandler("window key", [&] { taken = keyDown(event); });
    if (taken)
        event->accept();
    else
        QMainWindow::keyPressEvent(event);
}

void IMainWindow::keyReleaseEvent(QKeyEvent* event) {
    callQtHandler("window key", [&] { keyUp(event); });
    QMainWindow::keyReleaseEvent(event);
}

void IMainWindow::runWalkTimer() {
    if (!m_walkTimer) {
        m_walkTimer = new QTimer(this);
        m_walkTimer->setInterval(kWalkTickMs);
        connect(m_walkTimer, &QTimer::timeout, this, [this] { callQtHandler("walk timer", [&] { walkTimerTick(); }); });
    }
    if (!is3DViewVisible())
        return;
    if (m_view3D)
        m_view3D->setFocus(Qt::OtherFocusReason);
    // A running timer starts its period again; the walk goes on.
    m_walkTimer->start();
    if (m_view3D)
        m_view3D->setWalking(true);
}

void IMainWindow::stopWalkTimer() {
    if (!m_walkTimer || !m_walkTimer->isActive())
        return;
    m_walkTimer->stop();
    if (m_view3D)
        m_view3D->setWalking(false);
    // The camera symbol moved.
    if (I2DView* plan = get2DView())
        plan->update();
}

bool IMainWindow::isWalkTimerRunning() const { return m_walkTimer && m_walkTimer->isActive(); }

void IMainWindow::updateCamera() {
    if (CView3DResourcer* controller = get3DController())
        controller->walkingPeriodic();
}

void IMainWindow::walkTimerTick() {
    // Work behind a progress window pumps events; the camera waits until it is done.
    if (!m_view3D || IProgressWindow::isAnyUp())
        return;
    const bool walking = is3DViewVisible() && CView3DKeyboardHandler::isAnyActionKeyPressed();
    // The last step after the keys went up ends keyboard walking.
    updateCamera();
    if (!walking)
        stopWalkTimer();
}

} // namespace quillo
