// The walk timer that steps keyboard walking in the 3D view.
#include "UI/Qt/IMainWindow.h"

#include "Core/Qt/CQtHandlerGuard.h"
#include "Core/View3D/CView3DKeyboardHandler.h"
#include "Core/View3D/CView3DResourcer.h"
#include "UI/Qt/I3DView.h"

#include <QTimer>

namespace quillo {

using namespace zelkcore;

namespace {

// The walk timer's period.
constexpr int kWalkTickMs = 16;

} // namespace

void IMainWindow::startWalkTimer() {
    if (!m_walkTimer) {
        m_walkTimer = new QTimer(this);
        m_walkTimer->setInterval(kWalkTickMs);
        connect(m_walkTimer, &QTimer::timeout, this, [this] { callQtHandler("walk timer", [&] { walkTimerTick(); }); });
    }
    if (!m_walkTimer->isActive() && is3DViewVisible())
        m_walkTimer->start();
}

void IMainWindow::stopWalkTimer() {
    if (m_walkTimer)
        m_walkTimer->stop();
}

bool IMainWindow::isWalkTimerRunning() const { return m_walkTimer && m_walkTimer->isActive(); }

void IMainWindow::walkTimerTick() {
    CView3DResourcer* controller = get3DController();
    const bool walking = controller && is3DViewVisible() && CView3DKeyboardHandler::isAnyActionKeyPressed();
    // The last step after the keys went up ends keyboard walking.
    if (controller)
        controller->walkingPeriodic();
    if (!walking)
        stopWalkTimer();
}

} // namespace quillo
