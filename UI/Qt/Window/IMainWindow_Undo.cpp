// Undo and redo of the Edit menu, titled after the steps they take.
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Commands/Events/CInputHandler.h"
#include "Core/Commands/Undo/CUndoManager.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "UI/Qt/App/MyDocument.h"

#include <QAction>

namespace quillo {

namespace {

// Null at either link gives null, so callers test one pointer for a missing project, controller or
// manager.
zelkcore::CUndoManager* undoManagerOf(const zelkcore::CProject* project) {
    zelkcore::UIController* controller = project ? project->getUIController() : nullptr;
    return controller ? controller->getUndoManager() : nullptr;
}

} // namespace

void IMainWindow::stepUndo(bool back) {
    zelkcore::CUndoManager* undo = undoManagerOf(getProject());
    if (!undo)
        return;
    // A gesture still under way is given up first: its group is never left open under the
    // step being taken back.
    if (zelkcore::CView2DBaseResourcer* plan = getPlanController())
        if (zelkcore::CInputHandler* tool = plan->getNestedInputHandler(); tool && tool->isActive())
            tool->discardEditing();
    // Asked after the gesture is discarded, not before, so the answer fits the state the step will
    // act on. With nothing to step, the refresh below still runs.
    if (back ? undo->canUndo() : undo->canRedo())
        back ? undo->undo() : undo->redo();
    if (zelkcore::UIController* controller = getProject()->getUIController())
        controller->updateUserInterface(true, true);
    validateEditItems();
}

// Titles and enabling are set apart: a read-only controller greys both items, yet they keep naming
// the steps they would take. Without a manager they fall back to the plain localized words.
void IMainWindow::validateEditItems() {
    zelkcore::CUndoManager* undo = undoManagerOf(getProject());
    zelkcore::UIController* controller = getProject() ? getProject()->getUIController() : nullptr;
    const bool viewing = controller && controller->isReadOnly();
    m_undo->setEnabled(undo && undo->canUndo() && !viewing);
    m_redo->setEnabled(undo && undo->canRedo() && !viewing);
    m_undo->setText(QString::fromStdString(undo ? undo->undoMenuItemTitle() : CXLocalizedString("Undo")));
    m_redo->setText(QString::fromStdString(undo ? undo->redoMenuItemTitle() : CXLocalizedString("Redo")));
}

// Searching backwards from position 0 can match at the start alone, so this is a prefix test:
// "viewZoomIn" gives null even though the menu has that action.
QAction* IMainWindow::planToolAction(const std::string& action) const {
    QAction* item = menuAction(action);
    return item && action.rfind("tool", 0) == 0 ? item : nullptr;
}

} // namespace quillo
