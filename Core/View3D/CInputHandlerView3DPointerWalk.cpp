/*
 * Walks the camera while the left button is held, at a speed and in a direction given by where the
 * pointer is in the view. The view is divided into nine numbered rectangles; pointer events only
 * store the position and its area, and the periodic timer turns them into steps, so the camera
 * keeps moving under a still pointer. The area number links the rectangles, the cursor table and
 * the switch in getStep, so all three must keep the same order. Every way of ending goes through
 * endOperation, which stops the timer.
 */
#include "Core/View3D/CInputHandlerView3DPointerWalk.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Events/CPointerEventArgs.h"
#include "Core/Commands/Events/CTappingEventArgs.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/View3D/CView3DResourcer.h"

#include <OgreVector.h>

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// The upper and lower rows are split in thirds; the middle row is split 4:1:4 in ninths, which
// leaves a narrow centre to stand still in.
constexpr float kThird = 1.0f / 3.0f;
constexpr float kNinth = 1.0f / 9.0f;
// At the outer edge of its area a step moves about this far (metres) and turns this much.
constexpr float kStep = 0.2f;
constexpr float kTurn = 2.0f * 3.14159265358979f / 180.0f;

// Indexed by area number, in the order in which fillWalk3DAreas sets the rectangles.
const char* const kCursors[CInputHandlerView3DPointerWalk::kAreas] = {
    "cursor3D_footsteps",   "cursor3D_move_forward_left", "cursor3D_move_forward",
    "cursor3D_move_forward_right", "cursor3D_turn_left", "cursor3D_turn_right",
    "cursor3D_strafe_left", "cursor3D_move_backward",      "cursor3D_strafe_right"};

// Closed on all four sides, so neighbouring areas share their edges and the search order in
// pickWalk3DArea decides who gets them.
bool contains(const CXRect& rect, const CXPoint& p) {
    return p.x >= rect.origin.x && p.y >= rect.origin.y && p.x <= rect.origin.x + rect.size.width &&
           p.y <= rect.origin.y + rect.size.height;
}

} // namespace

CInputHandlerView3DPointerWalk::CInputHandlerView3DPointerWalk(CView3DResourcer* view)
    : CInputHandlerView3DBase(view) {
    fillWalk3DAreas();
}

// y grows upwards: areas 1 to 3 are the upper row, 4, 0 and 5 the middle one, and 6 to 8 the lower
// one.
void CInputHandlerView3DPointerWalk::fillWalk3DAreas() {
    m_areas[0] = CXRect(4 * kNinth, 0.4f, kNinth, 0.2f);
    m_areas[1] = CXRect(0, 0.6f, kThird, 0.4f);
    m_areas[2] = CXRect(kThird, 0.6f, kThird, 0.4f);
    m_areas[3] = CXRect(2 * kThird, 0.6f, kThird, 0.4f);
    m_areas[4] = CXRect(0, 0.4f, 4 * kNinth, 0.2f);
    m_areas[5] = CXRect(5 * kNinth, 0.4f, 4 * kNinth, 0.2f);
    m_areas[6] = CXRect(0, 0, kThird, 0.4f);
    m_areas[7] = CXRect(kThird, 0, kThird, 0.4f);
    m_areas[8] = CXRect(2 * kThird, 0, kThird, 0.4f);
}

int CInputHandlerView3DPointerWalk::pickWalk3DArea(const CXPoint& position) const {
    if (!std::isfinite(position.x) || !std::isfinite(position.y))
        return -1;
    // Counts down, so the higher number wins on a shared edge and the centre is tried last: y =
    // 0.4 at x = 0.2 belongs to both 4 and 6 and gives 6.
    for (int area = kAreas - 1; area >= 0; --area)
        if (contains(m_areas[area], position))
            return area;
    // Beyond the view: the areas along the nearest border, bounds closed on both sides.
    const float x = std::clamp(position.x, 0.0f, 1.0f);
    const float y = std::clamp(position.y, 0.0f, 1.0f);
    const auto byY = [&](int low, int middle, int high) { return y <= 0.4f ? low : y <= 0.6f ? middle : high; };
    const auto byX = [&](int left, int middle, int right) { return x <= kThird ? left : x <= 2 * kThird ? middle : right; };
    // The sides are tested before top and bottom, so they win at the corners: (1.3, 1.4) has its y
    // clamped to 1 and gives area 3, while (-0.2, 0.5) gives 4.
    if (position.x < 0.0f)
        return byY(6, 4, 1);
    if (position.x > 1.0f)
        return byY(8, 5, 3);
    if (position.y > 1.0f)
        return byX(1, 2, 3);
    if (position.y < 0.0f)
        return byX(6, 7, 8);
    // Only a position within the view that no rectangle holds gets here. For -1, getStep gives no
    // motion and getCursor the forward image.
    return -1;
}

void CInputHandlerView3DPointerWalk::getStep(const CXPoint& position, int area, Ogre::Vector3& move,
                                             float& turn) const {
    move = Ogre::Vector3::ZERO;
    turn = 0.0f;
    // The centre (0) and -1 leave with zero move and turn, which periodic takes as standing still.
    if (area < 1 || area >= kAreas)
        return;
    // Beyond the view the step is the one at its border.
    const float x = std::clamp(position.x, 0.0f, 1.0f);
    const float y = std::clamp(position.y, 0.0f, 1.0f);
    const CXRect& r = m_areas[area];
    const float ax = r.origin.x, ay = r.origin.y, aw = r.size.width, ah = r.size.height;
    // Fractions of the area's size, 0 to 1. Despite its name, fromTop is 0 at the low y edge and 1
    // at the high one; fromBottom runs the other way.
    const float fromTop = std::abs(y - ay) / ah;
    const float fromBottom = std::abs(ah - (y - ay)) / ah;
    const float fromRight = std::abs(aw - (x - ax)) / aw;
    const float fromLeft = std::abs(x - ax) / aw;
    // The small addend keeps a step from being zero at the area's inner edge. In area 2 at y =
    // 0.8, fromTop is 0.2 / 0.4 = 0.5, so move.z is -0.2 * 0.6 = -0.12, forward because the camera
    // looks along -z. A positive turn is to the left.
    switch (area) {
    case 1:
        move.z = -kStep * (fromTop + 0.01f);
        turn = kTurn * (fromRight + 0.01f);
        break;
    case 2:
        move.z = -kStep * (fromTop + 0.1f);
        break;
    case 3:
        move.z = -kStep * (fromTop + 0.01f);
        turn = -kTurn * (fromLeft + 0.01f);
        break;
    case 4:
        turn = kTurn * (fromRight + 0.01f);
        break;
    case 5:
        turn = -kTurn * (fromLeft + 0.01f);
        break;
    case 6:
        move.x = -kStep * (fromRight + 0.01f);
        break;
    case 7:
        move.z = kStep * (fromBottom + 0.01f);
        break;
    case 8:
        move.x = kStep * (fromLeft + 0.01f);
        break;
    default:
        break;
    }
}

ECursorType CInputHandlerView3DPointerWalk::getCursor(const CXPoint* position) const {
    const int area = position ? pickWalk3DArea(*position) : -1;
    return cursorNamed(area >= 0 ? kCursors[area] : "cursor3D_move_forward");
}

const std::string& CInputHandlerView3DPointerWalk::getHelpString() const { return helpText("tool3D_walk_helpstr"); }

const std::string& CInputHandlerView3DPointerWalk::getHelpInstructorStringID() const {
    static const std::string id = "tool3D_walk";
    return id;
}

bool CInputHandlerView3DPointerWalk::pointerPressed(const CPointerEventArgs& args) {
    if (!args.primary)
        return m_active;
    if (m_active || args.updateKind != CPointerEventArgs::UK_LeftPressed || !camera() || !project())
        return false;
    m_position = args.position;
    m_area = pickWalk3DArea(m_position);
    m_pView->setWalking(true, true);
    if (CCommands* commands = undoableCommands())
        commands->beforeCameraMove(true, true, false);
    // Set before the timer starts, because periodic refuses to step without it.
    m_active = true;
    m_pView->restartPeriodicTimer();
    return true;
}

bool CInputHandlerView3DPointerWalk::pointerMoved(const CPointerEventArgs& args) {
    if (!args.primary)
        return m_active;
    if (m_active) {
        m_position = args.position;
        m_area = pickWalk3DArea(m_position);
    }
    // The cursor follows the pointer without a press too, showing in advance what a press there
    // would do.
    if (m_pView)
        m_pView->setDefaultCursor(getCursor(&args.position), true);
    return m_active;
}

bool CInputHandlerView3DPointerWalk::periodic() {
    if (!m_active)
        return false;
    Ogre::Vector3 move;
    float turn = 0.0f;
    getStep(m_position, m_area, move, turn);
    // No step in the centre, yet the result stays true as after a step; only the end of the press
    // makes it false.
    if (move == Ogre::Vector3::ZERO && turn == 0.0f)
        return true;
    if (UIController* controller = ui())
        controller->translateCameraAndUpdateUI(move, Ogre::Radian(turn), Ogre::Radian(0.0f), false);
    return true;
}

bool CInputHandlerView3DPointerWalk::pointerReleased(const CPointerEventArgs& args) {
    if (!args.primary)
        return m_active;
    const bool was = m_active;
    endOperation();
    return was;
}

void CInputHandlerView3DPointerWalk::pointerCanceled(const CPointerEventArgs&) { endOperation(); }

bool CInputHandlerView3DPointerWalk::rightTapped(const CTappingEventArgs& args) { return args.device != EPD_Mouse; }

// Does nothing without a press in progress, so release, cancel and commit may follow one another.
void CInputHandlerView3DPointerWalk::endOperation() {
    if (!m_active)
        return;
    m_active = false;
    m_pView->setWalking(false, true);
    m_pView->stopPeriodicTimer();
}

} // namespace zelkcore
