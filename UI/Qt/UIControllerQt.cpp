/*
 * Passes the core's requests for undo, for releasing Ogre resources and for refreshes on to one
 * document; with a null document the last two do nothing.
 */
#include "UI/Qt/UIControllerQt.h"

#include "UI/Qt/IMainWindow.h"
#include "UI/Qt/MyDocument.h"

namespace quillo {

UIControllerQt::UIControllerQt(MyDocument* document)
    : m_document(document), m_undoManager(document ? document->undoStack() : nullptr) {}

// The pointer leads to a member, so it lasts only as long as this object.
zelkcore::CUndoManager* UIControllerQt::getUndoManager() const { return &m_undoManager; }

void UIControllerQt::destroyOgreDependentResources() {
    if (m_document && m_document->getMainWindowController())
        m_document->getMainWindowController()->destroyOgreDependentResources();
}

void UIControllerQt::onUpdateUserInterface(bool update2DViews, bool update3DViews) {
    if (m_document)
        m_document->onUpdateAll2DViews(update2DViews, update3DViews);
}

} // namespace quillo
