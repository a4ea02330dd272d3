/*
 * Makes the window's progress controller on first use and keeps it for later calls; callers must
 * not delete it.
 */
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/App/IProgressSheetController.h"

namespace quillo {

IProgressSheetController* IMainWindow::getProgressController() {
    if (!m_progressController)
        m_progressController = std::make_shared<IProgressSheetController>();
    return m_progressController.get();
}

} // namespace quillo
