/*
 * Runs a document's window: its File menu, its title, its stored frame, and the hand-over of
 * closing and activation to the app delegate. Menu items act on the document or on the shared
 * delegate, which is looked up at each use and may be null. Closing goes through closeEvent, where
 * the delegate rather than the window decides whether the document goes.
 */
#include "UI/Qt/IMainWindow.h"

#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Project/CProject.h"
#include "UI/Qt/IAlert.h"
#include "UI/Qt/IAppDelegate.h"
#include "UI/Qt/MyDocument.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

namespace quillo {

namespace {

QString localized(const char* text) { return QString::fromStdString(CXLocalizedString(text)); }

} // namespace

IMainWindow::IMainWindow(MyDocument* document) : m_document(document) {
    resize(1024, 700);
    buildMenus();
    updateTitle();
}

IMainWindow::~IMainWindow() = default;

void IMainWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(localized("File"));
    auto add = [&](const char* title, QKeySequence keys, auto handler) {
        QAction* action = file->addAction(localized(title));
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    add("New", QKeySequence::New, [] {
        if (IAppDelegate* app = IAppDelegate::sharedAppDelegate())
            app->newDocument();
    });
    add("Open...", QKeySequence::Open, [] {
        if (IAppDelegate* app = IAppDelegate::sharedAppDelegate())
            app->openDocumentsFromPanel();
    });
    file->addSeparator();
    add("Close", QKeySequence::Close, [this] { close(); });
    m_save = add("Save", QKeySequence::Save, [this] { m_document->saveDocument(); });
    add("Save As...", QKeySequence::SaveAs, [this] { m_document->saveDocumentAs(); });
    m_revert = add("Revert to Saved", QKeySequence(), [this] {
        std::string error;
        m_document->revertDocumentToSaved(error);
    });
    file->addSeparator();
    add("Quit", QKeySequence::Quit, [] {
        IAppDelegate* app = IAppDelegate::sharedAppDelegate();
        // With a delegate, quitting needs closeAllDocuments to return true; a false result keeps
        // the application running.
        if (!app || app->closeAllDocuments())
            QApplication::quit();
    });
    // Revert has no shortcut, so setting its state as the menu opens is enough. It needs both
    // unsaved changes and a path to read the saved state from.
    connect(file, &QMenu::aboutToShow, this, [this] {
        m_revert->setEnabled(m_document->isDocumentEdited() && !m_document->path().empty());
    });
}

void IMainWindow::setupView() { updateTitle(); }

// Leaves the constructor's 1024 by 700 size alone when there is no project, no screen, or a stored
// frame narrower than 200 or lower than 150.
void IMainWindow::restoreInterfaceEnvironment() {
    const zelkcore::CProject* project = m_document->getProject();
    if (!project)
        return;
    const zelkcore::CXRect& stored = project->getInterfaceSettings().m_windowRect;
    const QRect frame(int(stored.origin.x), int(stored.origin.y), int(stored.size.width), int(stored.size.height));
    if (frame.width() < 200 || frame.height() < 150)
        return;
    // A frame from another screen layout is used only where it is still visible.
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // The size is cut to the available area even if the position is then not used: a stored 2560
    // by 1400 frame on a 1920 by 1040 area becomes 1920 by 1040.
    resize(frame.size().boundedTo(available.size()));
    if (available.intersects(frame))
        move(frame.topLeft());
}

void IMainWindow::destroyOgreDependentResources() {}

void IMainWindow::onUpdateUserInterface2D(bool, bool) { update(); }

void IMainWindow::updateTitle() {
    // Qt replaces the [*] mark with its modified sign while setWindowModified is true and hides it
    // otherwise; without the mark, the title could not show unsaved changes.
    setWindowTitle(QString::fromStdString(m_document->displayName()) + "[*]");
    setWindowModified(m_document->isDocumentEdited());
}

void IMainWindow::closeEvent(QCloseEvent* event) {
    IAppDelegate* app = IAppDelegate::sharedAppDelegate();
    if (!app) {
        event->accept();
        return;
    }
    // The delegate asks about unsaved changes and deletes the document, this window with it.
    event->ignore();
    app->closeDocument(m_document);
    // The window may be gone after closeDocument, so from here on only the local app pointer is
    // used, no member.
    if (app->documents().empty())
        QApplication::quit();
}

void IMainWindow::changeEvent(QEvent* event) {
    // The event also arrives when the window loses activation; only gaining it makes this document
    // the active one.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (IAppDelegate* app = IAppDelegate::sharedAppDelegate())
            app->documentActivated(m_document);
    }
    QMainWindow::changeEvent(event);
}

} // namespace quillo
