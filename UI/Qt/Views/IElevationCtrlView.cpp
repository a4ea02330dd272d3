/*
 * Turns presses on the control into a wanted eye height and moves the 3D camera to it. beginPress
 * announces the camera move and suppresses collisions, step changes the height kept in
 * m_fElevation, and applyElevation converts it into a relative move. endPress must follow
 * beginPress, as it lifts the suppression and lets the camera settle.
 */
#include "UI/Qt/Views/IElevationCtrlView.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View3D/CCollisionDetection.h"
#include "UI/Qt/Window/IMainWindow.h"

#include <OgreCamera.h>

namespace quillo {

using namespace zelkcore;

namespace {

constexpr float kElevationStep = 0.05f;

} // namespace

IElevationCtrlView::IElevationCtrlView(QWidget* parent) : I3DCameraCtrlView(parent) {}

void IElevationCtrlView::setupWithController(IMainWindow* controller) {
    m_fElevation = kEyeHeight;
    m_bStartedMove = false;
    I3DCameraCtrlView::setupWithController(controller);
}

const char* IElevationCtrlView::imageNameForState(int state) const {
    return state == 2 ? "arrow_control_up" : state == 3 ? "arrow_control_down" : "arrow_control";
}

int IElevationCtrlView::pickState(const QPointF& point, EventKind kind) const {
    return pickUDCState(size(), point, kind == EventKind::Press || kind == EventKind::Release, m_bStartedMove);
}

bool IElevationCtrlView::beginPress(int state, int clickCount) {
    CProject* p = project();
    if (CCommands* commands = p ? p->getCommands(true) : nullptr)
        commands->beforeCameraMove(true, false, false);
    // Rising and sinking pass through walls and floors.
    if (CCollisionDetection* detection = p ? p->getCollisionDetection() : nullptr)
        detection->setForceSuppress(true);
    // State 1 is the middle: a single click there changes nothing, and a double click sets the
    // height from the plan's storey. A storey at 3.0 gives 4.65; without a plan the base is 0.
    if (state != 1)
        return true;
    if (clickCount >= 2) {
        const IMainWindow* window = getController();
        const CView2DBaseResourcer* plan = window ? window->getPlanController() : nullptr;
        m_fElevation = (plan ? plan->getCurrentSpatialStructureWorldElevation() : 0.0f) + kEyeHeight;
        applyElevation();
    }
    return false;
}

void IElevationCtrlView::step(int state) {
    if (state == 2) {
        m_fElevation += kElevationStep;
        m_bStartedMove = true;
    } else if (state == 3) {
        m_fElevation -= kElevationStep;
        m_bStartedMove = true;
    }
    if (state != 0)
        applyElevation();
    setImageForState(state);
}

void IElevationCtrlView::applyElevation() {
    Ogre::Camera* view = camera();
    UIController* controller = ui();
    if (!view || !controller)
        return;
    // The kept height is absolute while the controller takes a relative move. A target of 1.70
    // with the camera at 1.65 gives a rise of 0.05.
    const float rise = m_fElevation - view->getRealPosition().z;
    controller->translateCameraAndUpdateUI(Ogre::Vector3(0, rise, 0), Ogre::Radian(0), Ogre::Radian(0), false);
}

void IElevationCtrlView::endPress() {
    m_bStartedMove = false;
    CProject* p = project();
    if (CCollisionDetection* detection = p ? p->getCollisionDetection() : nullptr) {
        // Collisions come back on before gravity is applied to the camera.
        detection->setForceSuppress(false);
        detection->useOnlyGravity(camera());
    }
}

} // namespace quillo
