/*
 * Turns wheel, trackpad and pinch input into camera commands, and keeps the window's floating
 * panels placed over the view. A wheel event passes through `wheelDeltaOf` and `scrollWheel`,
 * which either starts one of the base class's running gestures or asks the pure function
 * `wheelStep` what to do and hands the result to the project's commands and UI controller. Pinches
 * arrive through `eventFilter` instead. The panels are positioned in global screen coordinates, so
 * moves, resizes, shows and tool changes recompute them from `screenRect`, and showing or hiding
 * is put off to the event loop. The hover flags and the stored context menu point carry state from
 * one event to a later one.
 */
#include "UI/Qt/Views/I3DViewMain.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Data/CXClipboard.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Qt/CQtHandlerGuard.h"
#include "Core/Qt/CViewEventQt.h"
#include "Core/View3D/CCollisionDetection.h"
#include "Core/View3D/CView3DResourcer.h"
#include "UI/Qt/Views/I2DView.h"
#include "UI/Qt/Views/I3DOverlayAreaPanel.h"
#include "UI/Qt/Window/IMainWindow.h"

#include <OgreCamera.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QMenu>
#include <QNativeGestureEvent>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace quillo {

using namespace zelkcore;

namespace {

// Bounds one step's camera translation, so a fast flick cannot throw the camera far: a delta of 3
// gives 0.2, a delta of 0.1 stays 0.1.
float clampA(float v) { return std::clamp(v, -0.2f, 0.2f); }
// The tighter bound for a change of orthographic height: a delta of 1 gives 0.05.
float clampB(float v) { return std::clamp(v, -0.05f, 0.05f); }
// A turn for a delta, with the delta's sign.
double g(float d) {
    // The angle has a constant part of 0.1 degree, so a zero delta would still give a small
    // negative turn; callers test for zero first. A delta of -2 gives -(0.7 * 2 + 0.1) = -1.5
    // degrees, in radians.
    const double f = I3DView::rotateDeltaAngleWithGestureDelta(d);
    return d > 0.0f ? f : -f;
}

// The delay before the hover mode looks again where the pointer is.
constexpr int kControlsPanelDelayMs = 20;
// The controls panel stands this high above the view's bottom edge.
constexpr int kControlsPanelMargin = 5;

// A null camera counts as perspective, so callers still need their own null check before using the
// camera on that path.
bool isOrthographic(const Ogre::Camera* camera) {
    return camera && camera->getProjectionType() == Ogre::PT_ORTHOGRAPHIC;
}

} // namespace

// The view is created without a parent widget; the window is handed over as the controller, not as
// the owner in Qt's widget tree. Strong focus lets both a click and the Tab key give the view the
// keyboard.
I3DViewMain::I3DViewMain(IMainWindow* window, CProject* project) : I3DView(nullptr, project) {
    setWindowController(window);
    setMain3DView(true);
    setFocusPolicy(Qt::StrongFocus);
    buildContextMenu();
}

I3DViewMain::~I3DViewMain() = default;

// The base class stores the general host interface, so the cast yields null both when no window is
// set and when the host is another kind of window. Callers check for null.
IMainWindow* I3DViewMain::getMainWindow() const { return dynamic_cast<IMainWindow*>(getWindowController()); }

// --- Wheel and pinch ---

I3DViewMain::WheelStep I3DViewMain::wheelStep(uint32_t modifiers, float dX, float dY, bool orthographic,
                                               int gestureStatus) {
    // Depends on its arguments alone and changes nothing, so the mapping from input to movement
    // can be checked without a view. The returned step keeps its defaults, with `act` false, for
    // non-finite deltas.
    WheelStep step;
    if (!std::isfinite(dX) || !std::isfinite(dY))
        return step;
    const bool option = modifiers & EKM_Option, command = modifiers & EKM_Command, shift = modifiers & EKM_Shift;
    // Option is tested first and returns on its own, so it wins over Shift and ignores the
    // horizontal delta. Together with Command it moves along y; alone it zooms.
    if (option) {
        if (dY == 0.0f)
            return step;
        step.act = true;
        if (command) {
            step.move.y = clampA(dY);
            step.icon = dY > 0.0f ? 6 : 7;
            step.suppressCollisions = gestureStatus == 4;
        } else if (orthographic) {
            // A positive delta shrinks the visible height, which brings an orthographic picture
            // closer; moving the camera along its axis would not change the scale.
            step.heightChange = -clampB(dY);
            step.icon = 13;
        } else {
            // The sign is reversed because an Ogre camera looks down its negative z axis, so a
            // positive delta moves forward.
            step.move.z = -clampA(dY);
            step.alongView = true;
            step.icon = 13;
        }
        return step;
    }
    if (dX == 0.0f && dY == 0.0f)
        return step;
    step.act = true;
    // Command turns without moving. Each axis is tested separately because `g` returns a turn even
    // for zero, which would make a purely horizontal scroll drift in pitch.
    if (command) {
        if (dX != 0.0f)
            step.yaw = g(dX);
        if (dY != 0.0f)
            step.pitch = g(dY);
        step.icon = 12;
        return step;
    }
    // Shift makes the horizontal delta slide the camera sideways; without it the same delta turns
    // the camera. The vertical delta is handled after both cases, so a diagonal scroll combines
    // the two effects.
    if (shift) {
        if (dX != 0.0f) {
            step.move.x = -clampA(dX);
            step.icon = dX > 0.0f ? 10 : 11;
        }
    } else if (dX != 0.0f) {
        step.yaw = g(dX);
        step.icon = dX > 0.0f ? 8 : 9;
    }
    if (dY != 0.0f) {
        if (orthographic) {
            step.heightChange = -clampB(dY);
            step.icon = 13;
        } else {
            step.move.z = -clampA(dY);
            // The icon shows the dominant axis, while both axes still act. In perspective without
            // modifiers, dX = 1 and dY = -3 give a yaw of 0.8 degrees, a z move of 0.2 and icon 5,
            // replacing the 9 or 8 chosen for the turn.
            if (std::abs(dY) > std::abs(dX))
                step.icon = dY > 0.0f ? 4 : 5;
        }
    }
    return step;
}

QPointF I3DViewMain::wheelDeltaOf(const QWheelEvent& event) {
    // Pixel deltas are used as they come when the device reports them; otherwise the angle is
    // divided by 120, Qt's value for one standard notch, so an angle of (0, 240) becomes (0, 2).
    QPointF delta = event.pixelDelta().isNull() ? QPointF(event.angleDelta()) / 120.0 : QPointF(event.pixelDelta());
    // Swapping the axes matters because the Option branch of `wheelStep` reads the vertical delta
    // alone: with Alt held, (1, 0) becomes (0, 1).
    if (event.modifiers() & Qt::AltModifier)
        delta = QPointF(delta.y(), delta.x());
    return delta;
}

void I3DViewMain::wheelEvent(QWheelEvent* event) {
    // Only what the tool left comes here.
    const QPointF delta = wheelDeltaOf(*event);
    callQtHandler("3D wheel", [&] {
        scrollWheel(float(delta.x()), float(delta.y()), CViewEventQt::modifiersOf(int(event->modifiers())));
    });
    // Accepted even when nothing moved, so the parent widgets do not get the same scroll as well.
    event->accept();
}

// Works in two stages: a trackpad scroll may start a running gesture, and whatever does not is
// applied as a single step. Missing collaborators or non-finite deltas end it before any state
// changes.
void I3DViewMain::scrollWheel(float dX, float dY, uint32_t modifiers) {
    CView3DResourcer* controller = getViewResourcer();
    CProject* project = controller ? controller->getProject() : nullptr;
    IMainWindow* window = getMainWindow();
    if (!project || !window || !std::isfinite(dX) || !std::isfinite(dY))
        return;
    Ogre::Camera* view = camera();
    CCommands* commands = project->getCommands(true);
    UIController* ui = project->getUIController();
    if (!commands || !ui)
        return;
    // States 1 and 4 mark a scroll that may become a gesture; it is moved to 4 before the tool is
    // looked up, and `wheelStep` and the icon update below read that new value.
    if (window->gestureStatus() == 1 || window->gestureStatus() == 4) {
        window->setGestureStatus(4);
        // A temporary tool takes precedence over the current one, and its kind comes from the
        // settings, with a fixed number as fallback when there are none.
        const int tool = controller->isTempToolActive()
                             ? int(CSettings::getSingleton() ? CSettings::getSingleton()->APGetDefaultTemp3DTool() : 7)
                             : int(controller->getCurrent3DTool());
        if (tool == E3DT_LookAround || tool == E3DT_FlyAround || tool == E3DT_PanHand) {
            // Announced before the gesture starts, as for single steps, so the commands hear of
            // the camera move ahead of the first change.
            commands->beforeCameraMove(true, true, true);
            if (tool == E3DT_LookAround)
                lookAroundWithGestureEvent();
            else if (tool == E3DT_FlyAround)
                flyAroundWithGestureEvent(mapFromGlobal(QCursor::pos()));
            else
                panHandWithGestureEvent();
            // Leaves here whether or not the gesture could start, so this event does not also move
            // the camera by one step.
            return;
        }
    }
    const bool orthographic = isOrthographic(view);
    const WheelStep step = wheelStep(modifiers, dX, dY, orthographic, window->gestureStatus());
    if (!step.act)
        return;
    if (step.suppressCollisions)
        if (CCollisionDetection* detection = project->getCollisionDetection())
            detection->setForceSuppress(true);
    if (window->gestureStatus() == 4)
        updateGestureOverlayPanelForAction(step.icon);
    // An orthographic view uses just the height change of the step; its translation and turn are
    // not applied. This branch must stay ahead of the null check, though a null camera does not
    // enter it.
    if (orthographic) {
        commands->setSelectedOrthoCameraProjectionDeltaHeight(step.heightChange, true);
        ui->updateUserInterface(false, true);
        return;
    }
    if (!view)
        return;
    commands->beforeCameraMove(true, true, true);
    ui->translateCameraAndUpdateUI(step.move, Ogre::Radian(Ogre::Real(step.yaw)), Ogre::Radian(Ogre::Real(step.pitch)),
                                   step.alongView);
}

// Acts only while the window reports an active pinch. If the project, camera, commands or UI is
// missing, the gesture state is reset to 0; a non-finite value is skipped without touching the
// state, so the pinch can go on.
void I3DViewMain::magnifyWithEvent(float magnification) {
    IMainWindow* window = getMainWindow();
    if (!window || !window->isMagnifyGestureActive())
        return;
    CView3DResourcer* controller = getViewResourcer();
    CProject* project = controller ? controller->getProject() : nullptr;
    Ogre::Camera* view = camera();
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    UIController* ui = project ? project->getUIController() : nullptr;
    if (!project || !view || !commands || !ui) {
        window->setGestureStatus(0);
        return;
    }
    if (!std::isfinite(magnification))
        return;
    // The perspective move is proportional and not clamped, the height change is: a magnification
    // of 0.1 moves the camera by -0.22 along the view, or changes the height by -0.05.
    if (isOrthographic(view)) {
        commands->setSelectedOrthoCameraProjectionDeltaHeight(-clampB(magnification), true);
        ui->updateUserInterface(false, true);
    } else {
        commands->beforeCameraMove(true, true, true);
        ui->translateCameraAndUpdateUI(Ogre::Vector3(0, 0, -2.2f * magnification), Ogre::Radian(0), Ogre::Radian(0),
                                       true);
    }
    updateGestureOverlayPanelForAction(13);
    window->setGestureStatus(2);
}

// Pointer moves are observed and then passed on, so tracking the hover band does not take them
// from the tool. Native gestures are looked at here only while no navigation gesture runs;
// otherwise the base class receives them as steps of that gesture.
bool I3DViewMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this && event->type() == QEvent::MouseMove)
        trackControlsArea(static_cast<QMouseEvent*>(event)->position().toPoint());
    // Native gestures the running navigation does not take: pinch here, the rest to the window.
    if (watched == this && event->type() == QEvent::NativeGesture && getRunningGesture() == G_None) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        bool taken = false;
        callQtHandler("3D gesture", [&] {
            if (gesture->gestureType() == Qt::ZoomNativeGesture) {
                magnifyWithEvent(float(gesture->value()));
                // A zoom counts as taken even if `magnifyWithEvent` did nothing, so it reaches
                // neither the window nor the base class.
                taken = true;
            } else if (IViewHostWindow* window = getWindowController()) {
                taken = window->nativeGesture(gesture);
            }
        });
        if (taken) {
            event->accept();
            return true;
        }
    }
    return I3DView::eventFilter(watched, event);
}

// --- Context menu ---

void I3DViewMain::buildContextMenu() {
    // The menu is a child of the view, which therefore deletes it. It is built once and reused for
    // each request.
    m_contextMenu = new QMenu(this);
    const struct {
        const char* title;
        const char* action;
        const char* command;
    } items[] = {{"Cut", "cut", "Cut"},
                 {"Copy", "copy", "Copy"},
                 {"Paste", "paste", ""},
                 {"Duplicate", "duplicate", "Duplicate"},
                 {"Delete", "delete", "Delete"},
                 {"", "", ""},
                 {"Hide", "makeObjectsInvisible", "MakeInvisible"},
                 {"Lock", "lockObjects", "Lock"},
                 {"Unlock", "unlockObjects", "Unlock"}};
    for (const auto& entry : items) {
        // An empty action name marks a separator.
        if (!*entry.action) {
            m_contextMenu->addSeparator();
            continue;
        }
        QAction* item = m_contextMenu->addAction(QString::fromUtf8(entry.title));
        item->setObjectName(QString::fromLatin1(entry.action));
        // Copied into strings and captured by value, because the table is local and the handler
        // runs long after this method has returned.
        const std::string action = entry.action, command = entry.command;
        connect(item, &QAction::triggered, this, [this, action, command] {
            callQtHandler("3D context menu", [&] {
                CView3DResourcer* controller = getViewResourcer();
                IMainWindow* window = getMainWindow();
                if (!controller || !window)
                    return;
                // Paste needs a place as well as a command, so it uses the point stored by
                // `menuForEvent`. The other editing actions go to the 3D controller, and hiding
                // and locking go to the window.
                if (action == "paste")
                    controller->paste(CXClipboard(false), m_contextMenuPoint);
                else if (action == "cut" || action == "copy" || action == "duplicate" || action == "delete")
                    controller->execute(command);
                else
                    window->execute(command);
            });
        });
    }
}

QMenu* I3DViewMain::menuForEvent(const QPointF& position) {
    CView3DResourcer* controller = getViewResourcer();
    IMainWindow* window = getMainWindow();
    if (!controller || !window)
        return nullptr;
    // Focus is taken before the checks below, so the view becomes first responder even when no
    // menu results.
    window->setFirstResponder(this);
    const CXPoint point =
        controller->getInputTransform().transformPoint(CViewEventQt::viewPoint(*this, position));
    if (!std::isfinite(point.x) || !std::isfinite(point.y))
        return nullptr;
    // Asked before the selection is adjusted, so a tool that refuses the menu leaves the selection
    // as it was.
    if (!controller->willContextMenuBeShown())
        return nullptr;
    controller->adjustSelectionForContextMenu(point, EPD_Mouse);
    // Kept because the menu's actions fire later, when the pointer has moved away; Paste then
    // still uses the clicked point.
    m_contextMenuPoint = point;
    // The interface is refreshed after the selection change and before the menu is customised and
    // returned.
    if (UIController* ui = controller->getProject() ? controller->getProject()->getUIController() : nullptr)
        ui->updateUserInterface(true, true);
    I2DView* plan = window->get2DView();
    return plan ? plan->CustomizeCustomMenu(m_contextMenu, false) : m_contextMenu;
}

void I3DViewMain::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = nullptr;
    callQtHandler("3D context menu", [&] { menu = menuForEvent(QPointF(event->pos())); });
    // `popup` returns at once, so the chosen action runs later from the event loop. The event is
    // accepted without a menu too, which keeps the parent from being asked for one.
    if (menu)
        menu->popup(event->globalPos());
    event->accept();
}

// --- Size limit ---

QRect I3DViewMain::limitedFrame(const QSize& superview, int maxWidth, int maxHeight) {
    // A limit of 0 or less means no limit in that dimension. A superview of 2000 x 900 with limits
    // 1600 and 0 gives the frame (200, 0, 1600, 900).
    QRect frame(0, 0, superview.width(), superview.height());
    if (maxWidth > 0 && frame.width() > maxWidth) {
        // `setX` moves the left edge and keeps the right one, which alters the width; `setWidth`
        // must therefore come after it. An odd remainder is rounded down: 1000 with a limit of 801
        // starts at 99.
        frame.setX(int(std::floor((superview.width() - maxWidth) / 2.0)));
        frame.setWidth(maxWidth);
    }
    if (maxHeight > 0 && frame.height() > maxHeight) {
        frame.setY(int(std::floor((superview.height() - maxHeight) / 2.0)));
        frame.setHeight(maxHeight);
    }
    return frame;
}

// Fits the view into its parent widget, and does nothing until it has one. Without settings both
// limits stay 0 and the view fills the parent.
void I3DViewMain::resizeWithOldSuperviewSize() {
    QWidget* holder = parentWidget();
    if (!holder)
        return;
    int maxWidth = 0, maxHeight = 0;
    if (const CSettings* settings = CSettings::getSingleton())
        settings->getMaxViewSize(maxWidth, maxHeight);
    const QRect frame = limitedFrame(holder->size(), maxWidth, maxHeight);
    if (frame != geometry())
        setGeometry(frame);
}

// --- Focus, drawing and tool ---

void I3DViewMain::focusInEvent(QFocusEvent* event) {
    I3DView::focusInEvent(event);
    if (IViewHostWindow* window = getWindowController())
        window->updateHelpContextForCurrentView();
}

void I3DViewMain::focusOutEvent(QFocusEvent* event) {
    // Keyboard walking stops when the view loses the keyboard.
    if (IViewHostWindow* window = getWindowController(); window && isWalking())
        window->stopWalkTimer();
    I3DView::focusOutEvent(event);
}

void I3DViewMain::paintEvent(QPaintEvent* event) {
    // The base class draws first, so the frame rate field is updated after the paint it follows.
    I3DView::paintEvent(event);
    const CSettings* settings = CSettings::getSingleton();
    if (settings && settings->m_fpsDisplayEnabled)
        if (IViewHostWindow* window = getWindowController())
            window->updateFPSField();
}

// Remembers the last of the two looking tools and clears the gesture icon for them. The panels are
// updated for any tool, because the walk tool hides the controls panel.
void I3DViewMain::after3DToolChanged() {
    if (CView3DResourcer* controller = getViewResourcer()) {
        const E3DTool tool = controller->getCurrent3DTool();
        if (tool == E3DT_LookAround || tool == E3DT_FlyAround) {
            if (CSettings* settings = CSettings::getSingleton())
                settings->APSetLastFlyLookAround3DTool(int(tool));
            // Icon 0 lies outside the displayed range, so this hides the gesture panel.
            updateGestureOverlayPanelForAction(0);
        }
    }
    updateAllFloatingPanelsPositionAndVisibility();
    I3DView::after3DToolChanged();
}

// The panels stand at global positions and do not travel with the view, so a move has to place
// them again.
void I3DViewMain::moveEvent(QMoveEvent* event) {
    I3DView::moveEvent(event);
    updateAllFloatingPanelsPositionAndVisibility();
}

void I3DViewMain::resizeEvent(QResizeEvent* event) {
    I3DView::resizeEvent(event);
    updateAllFloatingPanelsPositionAndVisibility();
}

void I3DViewMain::showEvent(QShowEvent* event) {
    I3DView::showEvent(event);
    // Waits for the next pass of the event loop, and tests visibility again because the view may
    // have been hidden in between.
    QTimer::singleShot(0, this, [this] {
        callQtHandler("floating panels", [&] {
            if (isVisible())
                updateAllFloatingPanelsPositionAndVisibility();
        });
    });
}

// --- Floating panels ---

QRect I3DViewMain::screenRect() const {
    if (!window() || !isVisible())
        return QRect();
    // The visible region leaves out what parent widgets clip, so panels are placed within the part
    // that can be seen. A hidden view gives an empty rectangle, which `panelFits` rejects, and the
    // panels are hidden.
    const QRect visible = visibleRegion().boundingRect();
    return QRect(mapToGlobal(visible.topLeft()), visible.size());
}

bool I3DViewMain::panelFits(const QRect& s, const QSize& panel) {
    // The comparison is strict, and 16 is the least size assumed for a panel: a 200 x 50 panel
    // needs at least 201 x 51.
    return s.width() > std::max(panel.width(), 16) && s.height() > std::max(panel.height(), 16);
}

// This two-argument overload hides `QWidget::setVisible(bool)` by name inside the class; to show
// the view itself, use `show` and `hide` or qualify the call.
void I3DViewMain::setVisible(bool visible, QWidget* panel) {
    if (!panel)
        return;
    // The call runs later: the view or the panel may be gone by then.
    QPointer<QWidget> target(panel);
    QTimer::singleShot(0, this, [target, visible] {
        if (!target)
            return;
        // The state is read when the call runs, not when it was requested, so repeated requests do
        // not show or raise a panel twice.
        if (visible && target->isHidden()) {
            target->show();
            target->raise();
        } else if (!visible && !target->isHidden()) {
            target->hide();
        }
    });
}

void I3DViewMain::updateAllFloatingPanelsPositionAndVisibility() {
    updateOverlayAreaPanelPositionAndVisibility();
    updateControlsPanelPositionAndVisibility();
}

void I3DViewMain::updateOverlayAreaPanelPositionAndVisibility() {
    IMainWindow* window = getMainWindow();
    I3DOverlayAreaPanel* p = window ? window->view3DOverlayAreaPanel() : nullptr;
    CView3DResourcer* controller = getViewResourcer();
    CProject* project = controller ? controller->getProject() : nullptr;
    if (!p || !controller || !project || !window->isVisible())
        return;
    const QRect s = screenRect();
    const bool placed = panelFits(s, p->size());
    // The main overlay panel sits in the top right corner of the visible rectangle. It shows only
    // when it fits and has an icon other than 0.
    if (placed)
        p->move(s.x() + s.width() - p->width(), s.y());
    setVisible(placed && p->iconType() != 0, p);
    const CCollisionDetection* detection = project->getCollisionDetection();
    I3DOverlayAreaPanel* q = window->secondaryView3DOverlayAreaPanel();
    if (!q || !detection || !detection->isEnabled())
        return;
    // The second panel starts 0.63 of its own width to the left of the first, so their frames
    // overlap. With a right edge at 1000 and both panels 100 wide, they start at 837 and 900. The
    // fit test uses this combined width.
    const double shifted = 0.63 * q->width();
    const bool fits = placed && s.width() > std::max(shifted + p->width(), 16.0) &&
                      s.height() > std::max({q->height(), p->height(), 16});
    if (fits)
        q->move(int(std::lround(s.x() + s.width() - p->width() - shifted)), s.y());
    setVisible(fits && q->iconType() != 0, q);
}

void I3DViewMain::updateControlsPanelPositionAndVisibility() {
    IMainWindow* window = getMainWindow();
    QWidget* c = window ? window->view3DControlsPanel() : nullptr;
    const CSettings* settings = CSettings::getSingleton();
    if (!c || !settings || !window->isVisible())
        return;
    // Mode 0 keeps the panel hidden, mode 1 shows it on hover, and other values show it whenever
    // it fits. The walk tool hides it in each mode.
    const int mode = settings->APGet3DWalkControlDisplayMode();
    const QRect s = screenRect();
    const bool placeable = panelFits(s, c->size()) && mode != 0 && get3DToolState() != E3DT_Walk;
    if (placeable)
        c->move(s.x() + s.width() / 2 - c->width() / 2, s.y() + s.height() - kControlsPanelMargin - c->height());
    // In hover mode the panel is placed here, but the pointer decides whether it shows. If it
    // cannot be placed, control falls through to the call below, which hides it.
    if (mode == 1 && placeable) {
        updateControlsPanel();
        return;
    }
    setVisible(placeable && mode != 1, c);
}

void I3DViewMain::updateControlsPanel() {
    IMainWindow* window = getMainWindow();
    QWidget* c = window ? window->view3DControlsPanel() : nullptr;
    const CSettings* settings = CSettings::getSingleton();
    // Mode and tool are checked again because this also runs from a delayed timer, and either may
    // have changed since it was started.
    if (!c || !settings || settings->APGet3DWalkControlDisplayMode() != 1 || get3DToolState() == E3DT_Walk)
        return;
    // Either flag keeps the panel up: the pointer may be over the band in the view or over a
    // control of the panel itself.
    const bool over = m_isMouseInsideControlsTrackingArea || m_isMouseInsideControlPartTrackingArea;
    if (over && c->isHidden()) {
        const QRect s = screenRect();
        // Room is needed for showing only; the hiding branch below works at any view size.
        if (!panelFits(s, c->size()))
            return;
        c->move(s.x() + s.width() / 2 - c->width() / 2, s.y() + s.height() - kControlsPanelMargin - c->height());
        setVisible(true, c);
    } else if (!over && !c->isHidden()) {
        setVisible(false, c);
    }
}

void I3DViewMain::scheduleControlsPanelUpdate() {
    // The short wait lets a pointer passing from the band to a control update both flags before
    // they are read. Several timers may be pending; each reads the flags as they are then, and a
    // repeated look changes nothing.
    QTimer::singleShot(kControlsPanelDelayMs, this, [this] { callQtHandler("controls panel", [&] { updateControlsPanel(); }); });
}

void I3DViewMain::updateGestureOverlayPanelForAction(int icon) {
    IMainWindow* window = getMainWindow();
    I3DOverlayAreaPanel* g = window ? window->gestureOverlayPanel() : nullptr;
    if (!g)
        return;
    const QRect s = screenRect();
    // Too small a view hides the panel and leaves its icon type unchanged.
    if (!panelFits(s, g->size())) {
        setVisible(false, g);
        return;
    }
    // The range 4 to 13 covers the icons `wheelStep` can choose. Other values, such as 0, are
    // still stored in the panel but hide it.
    const bool shown = icon >= 4 && icon <= 13;
    if (shown)
        g->move(s.x() + s.width() / 2 - g->width() / 2, s.y() + s.height() / 2 - g->height() / 2);
    g->setIconType(icon);
    setVisible(shown, g);
}

QRect I3DViewMain::controlsPanelRect() const {
    IMainWindow* window = getMainWindow();
    const QWidget* c = window ? window->view3DControlsPanel() : nullptr;
    const QSize panel = c ? c->size() : QSize(0, 0);
    // In the toolkit's coordinates, y down: the band along the bottom edge.
    const int h = panel.height() + kControlsPanelMargin;
    // The band includes the margin, so the pointer does not leave it between the panel and the
    // view's edge. An 800 x 600 view with a 200 x 40 panel gives (300, 555, 200, 45). Without a
    // panel the width is 0 and no point lies inside.
    return QRect((width() - panel.width()) / 2, height() - h, panel.width(), h);
}

void I3DViewMain::setMouseInsideControlsTrackingArea(bool inside) {
    // Called on every pointer move, so unchanged values return early; otherwise each move would
    // start another timer.
    if (m_isMouseInsideControlsTrackingArea == inside)
        return;
    m_isMouseInsideControlsTrackingArea = inside;
    scheduleControlsPanelUpdate();
}

void I3DViewMain::setMouseInsideControlPartTrackingArea(bool inside) {
    // Stores the flag without scheduling a look, unlike the setter for the band; the value counts
    // the next time `updateControlsPanel` runs.
    m_isMouseInsideControlPartTrackingArea = inside;
}

void I3DViewMain::trackControlsArea(const QPoint& position) {
    setMouseInsideControlsTrackingArea(controlsPanelRect().contains(position));
}

void I3DViewMain::leaveEvent(QEvent* event) {
    // No pointer moves reach the view once the pointer has left, so without this the band would
    // still count as hovered.
    setMouseInsideControlsTrackingArea(false);
    I3DView::leaveEvent(event);
}

} // namespace quillo
