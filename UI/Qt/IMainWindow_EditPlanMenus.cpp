// The Edit menu's undo and redo and the Plan menu's tools. The menus are interim: the full menu
// table of the window takes them over with the rest of its items.
#include "UI/Qt/IMainWindow.h"

#include "Core/Commands/CInputHandler.h"
#include "Core/Commands/CUndoManager.h"
#include "Core/Commands/UIController.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/E2DTool.h"
#include "UI/Qt/MyDocument.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace quillo {

namespace {

QString localized(const char* text) { return QString::fromStdString(CXLocalizedString(text)); }

// Null when the project, its controller or the manager is missing, so callers need a single check.
zelkcore::CUndoManager* undoManagerOf(const zelkcore::CProject* project) {
    zelkcore::UIController* controller = project ? project->getUIController() : nullptr;
    return controller ? controller->getUndoManager() : nullptr;
}

} // namespace

// Both items share one step function, which gives up an unfinished gesture, moves the undo stack,
// refreshes the views and then updates the items.
void IMainWindow::buildEditMenu() {
    QMenu* edit = menuBar()->addMenu(localized("Edit"));
    m_undo = edit->addAction(localized("Undo"));
    m_undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_redo = edit->addAction(localized("Redo"));
    m_redo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    // Each connection below keeps its own copy of this function, so it may outlive buildEditMenu;
    // it captures nothing but the window.
    const auto step = [this](bool back) {
        zelkcore::CUndoManager* undo = undoManagerOf(getProject());
        if (!undo)
            return;
        // A gesture still under way is given up first: its group is never left open under the
        // step being taken back.
        if (zelkcore::CView2DBaseResourcer* plan = getPlanController())
            if (zelkcore::CInputHandler* tool = plan->getNestedInputHandler(); tool && tool->isActive())
                tool->discardEditing();
        // Asked only now, after the gesture was discarded, so the answer fits the stack as it
        // stands. The check is repeated here because a shortcut can arrive without the menu having
        // been opened.
        if (back ? undo->canUndo() : undo->canRedo())
            back ? undo->undo() : undo->redo();
        // The project is used without a check because the undo manager found above could only come
        // from an existing project.
        if (zelkcore::UIController* controller = getProject()->getUIController())
            controller->updateUserInterface(true, true);
        // The step has changed what can be undone or redone next, so both states and titles are
        // renewed at once and not only at the next opening.
        validateEditItems();
    };
    connect(m_undo, &QAction::triggered, this, [step] { step(true); });
    connect(m_redo, &QAction::triggered, this, [step] { step(false); });
    connect(edit, &QMenu::aboutToShow, this, [this] { validateEditItems(); });
    // Gives the items a proper state before the first opening, as a disabled action ignores its
    // shortcut too.
    validateEditItems();
}

// Sets the state and title of both items from the project's undo manager. Without a manager they
// are disabled and carry the plain titles.
void IMainWindow::validateEditItems() {
    zelkcore::CUndoManager* undo = undoManagerOf(getProject());
    zelkcore::UIController* controller = getProject() ? getProject()->getUIController() : nullptr;
    // A read-only controller disables both items even when the stack holds steps, since undo and
    // redo would change the project.
    const bool viewing = controller && controller->isReadOnly();
    m_undo->setEnabled(undo && undo->canUndo() && !viewing);
    m_redo->setEnabled(undo && undo->canRedo() && !viewing);
    // The manager supplies its own title, so the text can change with every step; only the
    // fallback is localized here.
    m_undo->setText(QString::fromStdString(undo ? undo->undoMenuItemTitle() : CXLocalizedString("Undo")));
    m_redo->setText(QString::fromStdString(undo ? undo->redoMenuItemTitle() : CXLocalizedString("Redo")));
}

// Builds one checkable item for each row of the table and keeps it in m_planTools under the row's
// action name.
void IMainWindow::buildPlanMenu() {
    QMenu* plan = menuBar()->addMenu(localized("Plan"));
    // Each row holds the lookup name, the title before localization and the tool. The update at
    // the end relies on row i belonging to m_planTools[i], so a new tool needs only a new row
    // here, as long as nothing else adds to m_planTools.
    const struct {
        const char* action;
        const char* title;
        zelkcore::E2DTool tool;
    } items[] = {
        {"toolStraightWall2D", "Straight Wall", zelkcore::E2DT_CreateWall},
        {"toolArcWall2D", "Arc Wall", zelkcore::E2DT_CreateArcWall},
        {"toolRoom2D", "Room", zelkcore::E2DT_CreateRoom},
        {"toolFloor2D", "Floor", zelkcore::E2DTool(8)},
        {"toolFloorRect2D", "Rectangular Floor", zelkcore::E2DTool(10)},
        {"toolCeiling2D", "Ceiling", zelkcore::E2DTool(12)},
        {"toolCeilingRect2D", "Rectangular Ceiling", zelkcore::E2DTool(14)},
        {"toolFloorAndCeiling2D", "Floor and Ceiling", zelkcore::E2DTool(16)},
        {"toolFloorAndCeilingRect2D", "Rectangular Floor and Ceiling", zelkcore::E2DTool(18)},
        {"toolSlabOpening2D", "Slab Opening", zelkcore::E2DTool(20)},
        {"toolSlabOpeningRect2D", "Rectangular Slab Opening", zelkcore::E2DTool(22)},
        {"toolRoof2D", "Roof", zelkcore::E2DTool(24)},
        {"toolRoofRect2D", "Rectangular Roof", zelkcore::E2DTool(26)},
        {"toolBlock2D", "Block", zelkcore::E2DTool(28)},
        {"toolBlockRect2D", "Rectangular Block", zelkcore::E2DTool(30)},
        {"toolCamera2D", "Camera", zelkcore::E2DT_CreateUserCamera},
        {"toolCameraPath2D", "Camera Path", zelkcore::E2DT_CreateMovieTrack},
        {"toolDimension2D", "Dimension", zelkcore::E2DT_CreateMeasurement},
        {"toolText2D", "Text", zelkcore::E2DT_CreateText},
        {"toolGuideHorizontal2D", "Horizontal Guide", zelkcore::E2DT_CreateLayoutGuideHorizontal},
        {"toolGuideVertical2D", "Vertical Guide", zelkcore::E2DT_CreateLayoutGuideVertical},
        {"toolSelection", "Select", zelkcore::E2DT_Selection},
        {"toolPanHand2D", "Pan", zelkcore::E2DT_PanHand},
        {"toolZoomIn2D", "Zoom In", zelkcore::E2DT_ZoomIn},
        {"toolZoomOut2D", "Zoom Out", zelkcore::E2DT_ZoomOut},
        {"toolPickMaterial2D", "Pick Material", zelkcore::E2DT_PickMaterial},
    };
    for (const auto& item : items) {
        QAction* action = plan->addAction(localized(item.title));
        action->setCheckable(true);
        // The tool is copied into the handler, because the table it comes from is local and ends
        // with this function. The controller is looked up at the click and may be missing.
        connect(action, &QAction::triggered, this, [this, tool = item.tool] {
            if (zelkcore::CView2DBaseResourcer* controller = getPlanController())
                controller->setCurrent2DTool(tool, true);
        });
        m_planTools.emplace_back(item.action, action);
    }
    // The table is captured by value for the same reason: the menu opens long after this function
    // has returned, and a reference would point at a dead array.
    connect(plan, &QMenu::aboutToShow, this, [this, items] {
        zelkcore::CView2DBaseResourcer* controller = getPlanController();
        for (size_t i = 0; i < m_planTools.size(); ++i) {
            m_planTools[i].second->setEnabled(controller != nullptr);
            // Compares each row with the current tool, so the check moves with it: when the
            // controller reports E2DT_CreateArcWall, item 1 is checked and item 0 is cleared, even
            // if item 0 was the last one clicked.
            m_planTools[i].second->setChecked(controller && controller->getCurrent2DTool() == items[i].tool);
        }
    });
}

// Searches the names in table order and returns the first match: "toolRoom2D" gives the Room item.
// An unknown name, or a call before buildPlanMenu, gives null, which callers must allow for.
QAction* IMainWindow::planToolAction(const std::string& action) const {
    for (const auto& [name, item] : m_planTools)
        if (name == action)
            return item;
    return nullptr;
}

} // namespace quillo
