/*
 * Ties a library panel to one document window and passes that window's undo manager to a receiver.
 * For a floating panel, a new main window, the closing of the followed window and the setting of a
 * receiver all end in updateUndoManagerIfFloating. An embedded panel never calls the receiver and
 * changes its window only through setMainWindow.
 */
#include "UI/Qt/ILibraryController.h"

#include "Core/Commands/UIController.h"
#include "Core/Model/Project/CProject.h"
#include "UI/Qt/IInspectorController.h"
#include "UI/Qt/IMainWindow.h"
#include "UI/Qt/IWindowMainObserver.h"
#include "UI/Qt/MyDocument.h"

#include <QWidget>

namespace quillo {

ILibraryController::ILibraryController(IMainWindow* window, bool floating)
    : m_window(window), m_floating(floating), m_view(new QWidget) {
    m_view->setObjectName("LibraryView");
    m_view->setAutoFillBackground(true);
    if (m_floating)
        m_mainObserver = std::make_unique<IWindowMainObserver>([this](QWidget* main) { mainWindowChanged(main); },
                                                               [](QWidget*) {});
}

void ILibraryController::setMainWindow(IMainWindow* window) {
    m_window = window;
    updateUndoManagerIfFloating();
}

void ILibraryController::mainWindowChanged(QWidget* window) {
    if (!m_floating)
        return;
    auto* main = dynamic_cast<IMainWindow*>(window);
    setMainWindow(main && !IInspectorController::windowHasSheet(main) ? main : nullptr);
}

void ILibraryController::mainWindowWillClose(IMainWindow* window) {
    // Only the followed window counts: closing another one leaves the panel as it is.
    if (m_floating && window && window == m_window)
        setMainWindow(nullptr);
}

void ILibraryController::setUndoManagerReceiver(UndoManagerReceiver receiver) {
    m_undoManagerReceiver = std::move(receiver);
    updateUndoManagerIfFloating();
}

void ILibraryController::updateUndoManagerIfFloating() {
    if (!m_floating || !m_undoManagerReceiver)
        return;
    // A gap anywhere in the chain from window to project to controller hands the receiver null, so
    // it is told when there is no manager to follow.
    zelkcore::CProject* project = m_window ? m_window->getProject() : nullptr;
    zelkcore::UIController* controller = project ? project->getUIController() : nullptr;
    m_undoManagerReceiver(controller ? controller->getUndoManager() : nullptr);
}

ILibraryController::~ILibraryController() {
    // The pointer turns null once a parent has deleted the view, so the view is not deleted twice.
    if (m_view && !m_view->parent())
        delete m_view.data();
}

bool ILibraryController::selectTabByTag(int) { return false; }

bool ILibraryController::showFirstTab() { return false; }

} // namespace quillo
