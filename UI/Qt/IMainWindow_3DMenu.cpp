// The window's 3D menu of camera tools and collision detection, and the walk timer that steps
// keyboard walking in the 3D view.
#include "UI/Qt/IMainWindow.h"

#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Qt/CQtHandlerGuard.h"
#include "Core/View3D/CCollisionDetection.h"
#include "Core/View3D/CView3DKeyboardHandler.h"
#include "Core/View3D/CView3DResourcer.h"
#include "UI/Qt/I3DView.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace quillo {

using namespace zelkcore;

namespace {

// The walk timer's period.
constexpr int kWalkTickMs = 16;

// One row of the tool menu: the action's object name and lookup key, the title before
// localization, and the tool it selects.
struct ToolItem {
    const char* action;
    const char* title;
    E3DTool tool;
};

// The order matters: build3DMenu adds the actions in this order, and the menu's update matches
// them to these rows by index.
constexpr ToolItem kToolItems[] = {
    {"tool3DSelection", "Selection", E3DT_Selection}, {"tool3DLookAround", "Look Around", E3DT_LookAround},
    {"tool3DFlyAround", "Fly Around", E3DT_FlyAround}, {"tool3DWalk", "Walk", E3DT_Walk},
    {"tool3DPan", "Pan", E3DT_PanHand},               {"tool3DZoomIn", "Zoom In", E3DT_ZoomIn},
    {"tool3DZoomOut", "Zoom Out", E3DT_ZoomOut},
};

constexpr const char* kCollisionAction = "toggleCollisionDetection";

} // namespace

// Fills m_3DActions with the seven tools at indexes 0 to 6 and the collision switch at 7. It is
// meant to run once per window: a second run would append tools past index 7, which the update
// below would treat as collision switches.
void IMainWindow::build3DMenu() {
    // Alt+3 opens the menu, and C then switches collisions.
    QMenu* menu = menuBar()->addMenu("&" + QString::fromStdString(CXLocalizedString("3D View")));
    for (const ToolItem& item : kToolItems) {
        QAction* action = menu->addAction(QString::fromStdString(CXLocalizedString(item.title)));
        action->setObjectName(QString::fromLatin1(item.action));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, tool = item.tool] {
            callQtHandler("3D tool", [&] {
                // The controller is looked up at each click rather than captured, so a click after
                // it has gone does nothing.
                if (CView3DResourcer* controller = get3DController())
                    controller->setCurrent3DTool(tool);
            });
        });
        m_3DActions.emplace_back(item.action, action);
    }
    menu->addSeparator();
    QAction* collision = menu->addAction("&" + QString::fromStdString(CXLocalizedString("Collision Detection")));
    collision->setObjectName(QString::fromLatin1(kCollisionAction));
    collision->setCheckable(true);
    connect(collision, &QAction::triggered, this, [this] {
        callQtHandler("collision detection", [&] {
            CProject* project = getProject();
            CCollisionDetection* detection = project ? project->getCollisionDetection() : nullptr;
            if (!detection)
                return;
            // The new state is taken from the detection object, not from the menu item's check
            // mark, which Qt has already flipped by the time this runs.
            detection->setEnabled(!detection->isEnabled());
            // Switched on, the camera lands on the floor below it.
            if (CView3DResourcer* controller = get3DController())
                detection->useOnlyGravity(controller->getViewCamera());
        });
    });
    m_3DActions.emplace_back(kCollisionAction, collision);
    // Check marks are read afresh at every opening, because a click flips its own item without
    // clearing the tool checked before, and the tool can also change outside this menu. setChecked
    // does not emit triggered, so no handler runs from here.
    connect(menu, &QMenu::aboutToShow, this, [this] {
        CView3DResourcer* controller = get3DController();
        CProject* project = getProject();
        const CCollisionDetection* detection = project ? project->getCollisionDetection() : nullptr;
        for (size_t i = 0; i < m_3DActions.size(); ++i) {
            QAction* action = m_3DActions[i].second;
            // Indexes inside the table are tools; the one after them is the collision switch,
            // which depends on the detection object and not on the 3D pane being visible.
            if (i < std::size(kToolItems)) {
                action->setEnabled(controller != nullptr && is3DViewVisible());
                action->setChecked(controller && controller->getCurrent3DTool() == kToolItems[i].tool);
            } else {
                action->setEnabled(detection != nullptr);
                action->setChecked(detection && detection->isEnabled());
            }
        }
    });
}

// Finds an action by the key it was stored under, such as "tool3DWalk"; an unknown key gives null.
QAction* IMainWindow::view3DAction(const std::string& action) const {
    for (const auto& [name, item] : m_3DActions)
        if (name == action)
            return item;
    return nullptr;
}

// Makes the timer on first use, as a child of the window that is deleted with it, and keeps it for
// later walks.
void IMainWindow::startWalkTimer() {
    if (!m_walkTimer) {
        m_walkTimer = new QTimer(this);
        m_walkTimer->setInterval(kWalkTickMs);
        connect(m_walkTimer, &QTimer::timeout, this, [this] { callQtHandler("walk timer", [&] { walkTimerTick(); }); });
    }
    // A running timer is left alone, since starting it again would restart its interval, and calls
    // closer together than 16 ms could then hold off every step. A hidden 3D view starts nothing.
    if (!m_walkTimer->isActive() && is3DViewVisible())
        m_walkTimer->start();
}

void IMainWindow::stopWalkTimer() {
    if (m_walkTimer)
        m_walkTimer->stop();
}

bool IMainWindow::isWalkTimerRunning() const { return m_walkTimer && m_walkTimer->isActive(); }

// Takes one walking step about every 16 ms, roughly 62 a second, until no action key is pressed,
// the 3D view is hidden or the controller is gone.
void IMainWindow::walkTimerTick() {
    CView3DResourcer* controller = get3DController();
    const bool walking = controller && is3DViewVisible() && CView3DKeyboardHandler::isAnyActionKeyPressed();
    // The last step after the keys went up ends keyboard walking.
    if (controller)
        controller->walkingPeriodic();
    // Stopping comes after the step, so a tick that finds the keys released still reaches
    // walkingPeriodic once before the timer rests.
    if (!walking)
        stopWalkTimer();
}

} // namespace quillo
