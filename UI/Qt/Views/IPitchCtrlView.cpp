/*
 * Turns presses on the control into camera pitch. A step changes the kept value m_fPitch and
 * applyPitch then turns the camera by what is still missing; a double click on the middle takes
 * the same path with a value of 0. m_bStartedMove is set by the first moving step, cleared by
 * endPress, and passed to pickUDCState in between.
 */
#include "UI/Qt/Views/IPitchCtrlView.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Geometry/CoreMath.h"
#include "Core/Model/Project/CProject.h"

#include <OgreCamera.h>

namespace quillo {

using namespace zelkcore;

namespace {

// One degree in radians, pi / 180.
constexpr float kPitchStep = 0.017453293f;

} // namespace

IPitchCtrlView::IPitchCtrlView(QWidget* parent) : I3DCameraCtrlView(parent) {}

void IPitchCtrlView::setupWithController(IMainWindow* controller) {
    m_fPitch = 0;
    m_bStartedMove = false;
    I3DCameraCtrlView::setupWithController(controller);
}

const char* IPitchCtrlView::imageNameForState(int state) const {
    return state == 2 ? "arrow_control_up" : state == 3 ? "arrow_control_down" : "arrow_control";
}

int IPitchCtrlView::pickState(const QPointF& point, EventKind kind) const {
    return pickUDCState(size(), point, kind == EventKind::Press || kind == EventKind::Release, m_bStartedMove);
}

bool IPitchCtrlView::beginPress(int state, int clickCount) {
    // Comes before the state is looked at, so a press on the middle announces a camera move too.
    if (CProject* p = project())
        if (CCommands* commands = p->getCommands(true))
            commands->beforeCameraMove(false, true, false);
    if (state != 1)
        return true;
    // The middle runs no loop; a double click levels the camera.
    if (clickCount >= 2) {
        m_fPitch = 0;
        applyPitch();
    }
    return false;
}

void IPitchCtrlView::step(int state) {
    if (state == 2) {
        m_fPitch += kPitchStep;
        m_bStartedMove = true;
    } else if (state == 3) {
        m_fPitch -= kPitchStep;
        m_bStartedMove = true;
    }
    // State 1 applies the unchanged value again; state 0 only changes the picture.
    if (state != 0)
        applyPitch();
    setImageForState(state);
}

void IPitchCtrlView::applyPitch() {
    Ogre::Camera* view = camera();
    UIController* controller = ui();
    if (!view || !controller)
        return;
    Ogre::Radian yaw, current;
    CoreMath::decomposeOgreCameraToZELKAngles(view->getRealOrientation(), &yaw, &current);
    // The kept value has the opposite sign of the camera's pitch, so their sum is the turn still
    // needed: 0.20 kept with the camera at -0.15 gives 0.05, and at -0.20 it gives 0.
    controller->translateCameraAndUpdateUI(Ogre::Vector3::ZERO, Ogre::Radian(0),
                                           Ogre::Radian(m_fPitch + current.valueRadians()), false);
}

} // namespace quillo
