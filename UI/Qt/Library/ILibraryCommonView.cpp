/*
 * Looks up a tab's window and document through the parent controller at the time of asking, so a
 * change of window needs no update here. Without a controller both are null.
 */
#include "UI/Qt/Library/ILibraryCommonView.h"

#include "UI/Qt/Library/ILibraryController.h"
#include "UI/Qt/Window/IMainWindow.h"

namespace quillo {

ILibraryCommonView::ILibraryCommonView(QWidget* parent) : QWidget(parent) {}

IMainWindow* ILibraryCommonView::getInspectingMainWindow() const {
    return m_parentLibraryController ? m_parentLibraryController->mainWindow() : nullptr;
}

MyDocument* ILibraryCommonView::getInspectingDocument() const {
    return m_parentLibraryController ? m_parentLibraryController->getInspectingDocument() : nullptr;
}

void ILibraryCommonView::prepare(ILibraryController*) { updateControls(); }

bool ILibraryCommonView::isNotificationFromInspectingWindow(const void* sender) const {
    const IMainWindow* window = getInspectingMainWindow();
    // Plain addresses are compared, so a sender has to be posted as the IMainWindow pointer
    // itself.
    return !sender || !window || sender == static_cast<const void*>(window);
}

} // namespace quillo
