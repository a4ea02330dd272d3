/*
 * Maps a point on a 3 x 3 pad to a state from 0 to 8, and each state to a camera step and a
 * picture. A press first notifies the project's commands, then each step moves the camera through
 * the UI controller, and the end of the press repaints the plan. The state numbers tie the picture
 * list, the cell table and stepOf together, so a change to one needs the same change in the
 * others.
 */
#include "UI/Qt/Views/I3DMoveCtrlView.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Project/CProject.h"
#include "UI/Qt/Views/I2DView.h"
#include "UI/Qt/Window/IMainWindow.h"

#include <OgreVector.h>

namespace quillo {

using namespace zelkcore;

namespace {

constexpr float kStepMetres = 0.1f;
constexpr float kStepYaw = 0.017453292f;

} // namespace

I3DMoveCtrlView::I3DMoveCtrlView(QWidget* parent) : I3DCameraCtrlView(parent) {}

const char* I3DMoveCtrlView::imageNameForState(int state) const {
    static const char* const kImages[] = {"ctrl3d_no_move",     "ctrl3d_move_forwardLeft", "ctrl3d_move_forward",
                                          "ctrl3d_move_forwardRight", "ctrl3d_turn_left", "ctrl3d_turn_right",
                                          "ctrl3d_strafe_left", "ctrl3d_move_backward",    "ctrl3d_strafe_right"};
    // The state is the index into the list, so the order of the names matters; a state out of
    // range shows the picture of state 0.
    return state >= 0 && state <= 8 ? kImages[state] : kImages[0];
}

int I3DMoveCtrlView::pick3DWalkArea(const QSizeF& size, const QPointF& point, QRectF* cell) {
    const float w = float(size.width()) / 3.0f, h = float(size.height()) / 3.0f;
    // The cells counted from the bottom (y up), in the order they are tested.
    const struct {
        // The centre, column 1 and row 1, has no entry, so a point there matches nothing and gives
        // 0.
        int column, row, state;
    } cells[] = {{0, 0, 6}, {1, 0, 7}, {2, 0, 8}, {0, 1, 4}, {2, 1, 5}, {0, 2, 1}, {1, 2, 2}, {2, 2, 3}};
    // Flips y to count from the bottom: in a 90 x 90 control the point (45, 10) becomes (45, 80),
    // which lies in column 1, row 2, and gives state 2.
    const float x = float(point.x()), y = float(size.height()) - float(point.y());
    for (const auto& c : cells) {
        const QRectF tested(c.column * w, c.row * h, w, h);
        // Written before the test, so a hit leaves its own cell here and a miss leaves the top
        // right one, in y-up coordinates.
        if (cell)
            *cell = tested;
        if (x >= tested.left() && x < tested.right() && y >= tested.top() && y < tested.bottom())
            return c.state;
    }
    return 0;
}

// Forward is negative z and a left turn is positive yaw, so state 1 gives z = -0.1 with a positive
// yaw. Unknown states leave all three at zero.
void I3DMoveCtrlView::stepOf(int state, float& x, float& z, float& yaw) {
    x = z = yaw = 0.0f;
    switch (state) {
    case 1: z = -kStepMetres; yaw = kStepYaw; break;
    case 2: z = -kStepMetres; break;
    case 3: z = -kStepMetres; yaw = -kStepYaw; break;
    case 4: yaw = kStepYaw; break;
    case 5: yaw = -kStepYaw; break;
    case 6: x = -kStepMetres; break;
    case 7: z = kStepMetres; break;
    case 8: x = kStepMetres; break;
    default: break;
    }
}

int I3DMoveCtrlView::pickState(const QPointF& point, EventKind) const { return pick3DWalkArea(size(), point); }

bool I3DMoveCtrlView::beginPress(int, int) {
    if (CProject* p = project())
        if (CCommands* commands = p->getCommands(true))
            commands->beforeCameraMove(true, true, false);
    return true;
}

void I3DMoveCtrlView::step(int state) {
    if (state != 0)
        if (UIController* controller = ui()) {
            float x = 0, z = 0, yaw = 0;
            stepOf(state, x, z, yaw);
            controller->translateCameraAndUpdateUI(Ogre::Vector3(x, 0, z), Ogre::Radian(yaw), Ogre::Radian(0), false);
        }
    // Runs for state 0 too, so sliding onto the centre stops the movement and shows the idle
    // picture.
    setImageForState(state);
}

void I3DMoveCtrlView::endPress() {
    // The camera symbol moved.
    if (IMainWindow* window = getController())
        if (I2DView* plan = window->get2DView())
            plan->update();
}

} // namespace quillo
