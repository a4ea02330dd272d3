/*
 * Runs an application-modal progress window without a nested event loop: `beginModal` returns at
 * once, and the work must call `pumpEvents` for the window to redraw and take clicks. Cancel only
 * sets a flag for the work to poll. One static pointer records which controller is running and
 * keeps a second from starting inside the first.
 */
#include "UI/Qt/App/IProgressDialogController.h"

#include "UI/Qt/App/IProgressWindow.h"

#include <QLabel>
#include <QPushButton>

namespace quillo {

namespace {

// Not owned; `close`, also called by the destructor, clears it.
IProgressDialogController* s_running = nullptr;

} // namespace

IProgressDialogController::IProgressDialogController() : m_window(new IProgressWindow(nullptr)) {
    m_window->setObjectName(QStringLiteral("ProgressDialog"));
    // Set before the window is first shown, since Qt applies a changed modality only on the next
    // show.
    m_window->setWindowModality(Qt::ApplicationModal);
    m_window->setFraction(0.0f);
    QObject::connect(m_window->cancelButton(), &QPushButton::clicked, m_window, [this] { m_isCancelRequested = true; });
}

IProgressDialogController::~IProgressDialogController() {
    close();
    delete m_window.data();
}

IProgressWindow* IProgressDialogController::window() const { return m_window.data(); }

void IProgressDialogController::setWindowTitle(const std::string& title) {
    if (m_window) {
        m_window->setWindowTitle(QString::fromStdString(title));
        m_window->titleField()->setText(QString::fromStdString(title));
    }
}

void IProgressDialogController::setProgressText(const std::string& text) {
    if (m_window)
        m_window->subtitleField()->setText(QString::fromStdString(text));
}

void IProgressDialogController::setProgress(float percentage) {
    if (m_window)
        m_window->setFraction(percentage / 100.0f);
}

// Calling it again on the running controller answers true and changes nothing. The cancel flag is
// not reset here.
bool IProgressDialogController::beginModal() {
    if (s_running || !m_window)
        return s_running == this;
    s_running = this;
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    return true;
}

void IProgressDialogController::close() {
    // Closing a controller that is not the running one leaves the running one in place.
    if (s_running == this)
        s_running = nullptr;
    // Not QDialog::close(): closing rejects, and rejecting is the user's Cancel.
    if (m_window && m_window->isVisible())
        m_window->done(QDialog::Accepted);
}

void IProgressDialogController::pumpEvents() {
    if (s_running == this)
        IProgressWindow::pumpEventsOnce();
}

IProgressDialogController* IProgressDialogController::running() { return s_running; }

} // namespace quillo
