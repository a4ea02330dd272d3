#include "UI/Qt/ILibraryController.h"

#include <QWidget>

namespace quillo {

ILibraryController::ILibraryController(IMainWindow* window, bool floating)
    : m_window(window), m_floating(floating), m_view(new QWidget) {
    m_view->setObjectName("LibraryView");
    m_view->setAutoFillBackground(true);
}

ILibraryController::~ILibraryController() {
    if (m_view && !m_view->parent())
        delete m_view.data();
}

bool ILibraryController::selectTabByTag(int) { return false; }

bool ILibraryController::showFirstTab() { return false; }

} // namespace quillo
