// The trackpad gestures the views leave to the window: a gesture's begin and end delimit one
// gesture, whose state arbitrates between rotating, magnifying and scrolling; a horizontal swipe
// steps through the view modes and a rotation turns the selected objects.
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Qt/CQtHandlerGuard.h"
#include "Core/View3D/CCollisionDetection.h"
#include "UI/Qt/Views/I3DView.h"
#include "UI/Qt/Views/I3DViewMain.h"

#include <QApplication>
#include <QNativeGestureEvent>

#include <cmath>

namespace quillo {

using namespace zelkcore;

bool IMainWindow::event(QEvent* event) {
    if (event->type() == QEvent::NativeGesture) {
        bool taken = false;
        callQtHandler("window gesture", [&] { taken = nativeGesture(static_cast<QNativeGestureEvent*>(event)); });
        if (taken) {
            event->accept();
            return true;
        }
    }
    return QMainWindow::event(event);
}

bool IMainWindow::nativeGesture(QNativeGestureEvent* event) {
    if (!event)
        return false;
    switch (event->gestureType()) {
    case Qt::BeginNativeGesture:
        beginGesture();
        return true;
    case Qt::EndNativeGesture:
        endGesture();
        return true;
    case Qt::RotateNativeGesture:
        rotateWithEvent(float(event->value()));
        return true;
    case Qt::SwipeNativeGesture: {
        // The swipe's direction: its horizontal delta, or its angle (0 to the right).
        double dx = event->delta().x();
        if (dx == 0.0 && std::isfinite(event->value()))
            dx = std::cos(event->value() * M_PI / 180.0);
        if (std::abs(dx) < 1e-6)
            dx = 0.0;
        swipeWithEvent(float(dx));
        return true;
    }
    default:
        return false;
    }
}

void IMainWindow::beginGesture() {
    if (m_gestureStatus != 0)
        return;
    m_gestureStatus = 1;
    if (m_view3D && is3DViewVisible())
        m_view3D->setWalking(true);
}

void IMainWindow::endGesture() {
    if (m_gestureStatus == 0)
        return;
    if (m_view3D) {
        m_view3D->setWalking(false);
        if (auto* main = dynamic_cast<I3DViewMain*>(m_view3D))
            main->updateGestureOverlayPanelForAction(0);
    }
    // Scroll navigation moved the camera through walls and floors: it lands once, now.
    if (m_gestureStatus == 4)
        if (CProject* project = getProject())
            if (CCollisionDetection* detection = project->getCollisionDetection()) {
                detection->setForceSuppress(false);
                detection->useOnlyGravity(m_view3D ? m_view3D->camera() : nullptr);
            }
    m_gestureStatus = 0;
    updateView3DOverlayAreaIcon();
}

bool IMainWindow::isRotateGestureActive() const {
    return m_gestureStatus == 1 || m_gestureStatus == 3 || m_gestureStatus == 4;
}

bool IMainWindow::isMagnifyGestureActive() const {
    // A gesture that has begun rotating cannot magnify.
    return m_gestureStatus == 1 || m_gestureStatus == 2 || m_gestureStatus == 4;
}

int IMainWindow::viewModeAfterSwipe(int mode, float deltaX, bool elevationActive) {
    if (deltaX == 0.0f || !std::isfinite(deltaX))
        return mode;
    const bool negative = deltaX < 0.0f;
    switch (mode) {
    case 1:
        return negative ? (elevationActive ? 5 : 3) : 1;
    case 2:
        return negative ? 4 : (elevationActive ? 5 : 3);
    case 3:
    case 5:
        return negative ? 2 : 1;
    case 4:
        return negative ? 4 : 2;
    default:
        return 0;
    }
}

void IMainWindow::swipeWithEvent(float deltaX) {
    if (deltaX == 0.0f || !std::isfinite(deltaX))
        return;
    const int mode = mainWindowViewMode();
    const int next = viewModeAfterSwipe(mode, deltaX, isElevationViewActive());
    if (next == mode) {
        QApplication::beep();
        return;
    }
    if (next & kViewElevation)
        switchToElevationView(next);
    else
        setMainWindowViewMode(next, false);
}

int IMainWindow::rotationTargetDegrees(float roll, float degrees) {
    double a = std::fmod(double(roll) - M_PI, 2.0 * M_PI);
    if (a < 0.0)
        a += 2.0 * M_PI;
    return int(std::lround(double(degrees) + a * 180.0 / M_PI - 180.0));
}

void IMainWindow::rotateWithEvent(float degrees) {
    if (!isRotateGestureActive())
        return;
    // Whatever happens, the gesture now rotates and cannot magnify any more.
    const bool first = m_gestureStatus != 3;
    m_gestureStatus = 3;
    CProject* project = getProject();
    CCommands* undoable = project ? project->getCommands(true) : nullptr;
    CCommands* internal = project ? project->getCommands(false) : nullptr;
    CSelection* selection = project ? project->getSelection() : nullptr;
    if (!undoable || !internal || !selection || selection->selectionCount() == 0 || !std::isfinite(degrees))
        return;
    const EClassIdentification classId = CCommands::findRotationPreferredClassId(selection);
    if (classId == ECI_Root)
        return;
    const std::vector<CObjPointer<CProduct>> products = selection->getAllSelectedWithClassId(unsigned(classId), false);
    const CProduct* turned = nullptr;
    for (const CObjPointer<CProduct>& product : products)
        if (product && !product->isLocked()) {
            turned = product.get();
            break;
        }
    if (!turned || !std::isfinite(turned->getRoll()))
        return;
    const int target = rotationTargetDegrees(turned->getRoll(), degrees);
    // The first turn of a gesture, even one that began by scrolling, records where everything
    // stood, so that one undo takes the whole gesture back.
    if (first)
        for (const CObjPointer<CProduct>& product : products)
            if (product)
                undoable->createUndoForProductPlacement(product.get(), false);
    internal->rotateSelectionWithPreferredClassId(classId, float(target * M_PI / 180.0));
    if (UIController* controller = project->getUIController())
        controller->updateUserInterface(true, true);
}

} // namespace quillo
