// The project settings dialog, as a sheet on the document window.
#include "UI/Qt/Window/IMainWindow.h"

#include "UI/Qt/App/IProjectSetupController.h"
#include "UI/Qt/App/MyDocument.h"

namespace quillo {

bool IMainWindow::showProjectSetupDialogWithTab(int tab) {
    if (!m_document || !m_document->getProject())
        return false;
    // A dialog still up is closed first, so the window shows one settings sheet, opened on the tab
    // asked for.
    if (m_projectSetup) {
        m_projectSetup->close();
        m_projectSetup->deleteLater();
    }
    m_projectSetup = new IProjectSetupController(m_document, tab, this);
    m_projectSetup->setAttribute(Qt::WA_DeleteOnClose);
    // Returns at once: true means the sheet was opened, not that settings were changed.
    m_projectSetup->open();
    return true;
}

IProjectSetupController* IMainWindow::projectSetupController() const {
    return m_projectSetup;
}

} // namespace quillo
