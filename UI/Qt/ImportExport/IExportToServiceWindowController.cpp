/*
 * Runs the share view as a sheet and passes its outcome on to whoever opened it. The stored
 * completion doubles as the open flag: beginSheetFor() fills it, and sheetDidEnd() or the
 * destructor empties it before calling it. The view ends the sheet through the callback set in the
 * constructor; code 1 leads to a result alert, other codes go straight to the completion. From
 * then on the alert carries the completion, so it no longer depends on this window.
 */
#include "UI/Qt/ImportExport/IExportToServiceWindowController.h"

#include "Core/Foundation/Text/CXLocalizedString.h"
#include "UI/Qt/App/IAlert.h"
#include "UI/Qt/ImportExport/IExportViewController.h"
#include "UI/Qt/Window/IMainWindow.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillo {

using namespace zelkcore;

namespace {

QString localizedText(const char* key) { return QString::fromStdString(CXLocalizedString(key)); }

} // namespace

IExportToServiceWindowController::IExportToServiceWindowController(IMainWindow* mainWindow,
                                                                   std::shared_ptr<SocialNetsUploader> uploader)
    : QDialog(static_cast<QWidget*>(mainWindow)), m_mainWindow(mainWindow) {
    setObjectName(QStringLiteral("IExportToServiceWindowController"));
    setAccessibleName(QStringLiteral("ShareSheet"));
    setWindowTitle(localizedText("Share"));
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    m_theView = new IExportViewController(mainWindow, std::move(uploader), this);
    layout->addWidget(m_theView);
    m_theView->setSheetEnder([this](int code) { sheetDidEnd(code); });
}

IExportToServiceWindowController::~IExportToServiceWindowController() {
    // The view's previews and its upload go before the window does.
    if (m_theView)
        m_theView->cleanup();
    // If the cancel inside cleanup() has already ended the sheet through the callback, the handler
    // is empty here and is not called again.
    if (m_completionHandler) {
        const std::function<void()> completion = std::move(m_completionHandler);
        // A moved-from std::function has no specified content, so it is cleared by hand; isOpen()
        // must answer false inside the completion.
        m_completionHandler = nullptr;
        completion();
    }
}

void IExportToServiceWindowController::beginSheetFor(int what, int where, std::function<void()> completion) {
    if (m_completionHandler) {
        if (completion)
            completion();
        return;
    }
    // An empty completion is replaced by one that does nothing, because an empty handler means
    // that the sheet is closed.
    m_completionHandler = completion ? std::move(completion) : [] {};
    // The service goes in first: viewWillBeShown() reads it to choose the title and picture and to
    // decide whether the kind is allowed.
    m_theView->setWhere(where);
    m_theView->setWhat(what);
    m_theView->viewWillBeShown(what);
    open();
    // The plan preview is drawn only while the view is visible, so the redraws made before open()
    // left it out.
    m_theView->onWindowResize();
}

// QWidget::close() is not virtual, so this one answers calls made through this class; the title
// bar's button arrives at reject().
void IExportToServiceWindowController::close() {
    if (!m_completionHandler)
        return;
    if (m_theView->isWorking())
        m_theView->onCancel();
    // Does nothing if the cancel above has already ended the sheet.
    sheetDidEnd(0);
}

void IExportToServiceWindowController::reject() {
    // Escape and the window's close button: a running render or upload ends as a cancel first.
    if (m_theView->isWorking()) {
        m_theView->onCancel();
        return;
    }
    sheetDidEnd(0);
}

void IExportToServiceWindowController::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (m_theView)
        m_theView->onWindowResize();
}

void IExportToServiceWindowController::sheetDidEnd(int returnCode) {
    if (m_ending || !m_completionHandler)
        return;
    // The handler is still set while hide() runs, so this flag stops a nested call from ending the
    // sheet twice.
    m_ending = true;
    hide();
    std::function<void()> completion = std::move(m_completionHandler);
    m_completionHandler = nullptr;
    m_ending = false;
    if (returnCode != 1) {
        completion();
        return;
    }
    if (const auto& error = m_theView->resultError()) {
        showShareResultSheet(false, error->description, QUrl(), false, std::move(completion));
        return;
    }
    const QUrl url = m_theView->openInBrowserUrl();
    showShareResultSheet(true, std::string(), url, !url.isEmpty(), std::move(completion));
}

void IExportToServiceWindowController::showShareResultSheet(bool succeeded, const std::string& message, const QUrl& url,
                                                            bool prompt, std::function<void()> completion) {
    IAlertQuestion question;
    question.message = CXLocalizedString(succeeded ? "Sharing succeeded" : "Sharing failed");
    question.critical = !succeeded;
    if (!succeeded)
        question.informative = message;
    if (succeeded && prompt) {
        question.informative = CXLocalizedString("Would you like to view the result?");
        question.buttons = {CXLocalizedString("Skip"), CXLocalizedString("View...")};
    }
    QPointer<IExportToServiceWindowController> self(this);
    // Holds copies and a guarded pointer, since the window may be gone when the alert is answered;
    // the desktop's own opener then serves.
    auto finish = [self, url, completion](int code) {
        if (code == 1001 && !url.isEmpty()) {
            const UrlOpener opener = self ? self->m_urlOpener : UrlOpener();
            if (opener)
                opener(url);
            else
                QDesktopServices::openUrl(url);
        }
        if (completion)
            completion();
    };
    if (IAlert::hasAnswerer()) {
        // Answers count from 0 and codes from 1000: answer 1 gives 1001, which views the item, and
        // a negative answer becomes 1000.
        finish(1000 + std::max(IAlert::run(static_cast<QWidget*>(m_mainWindow), question), 0));
        return;
    }
    // The alert belongs to the document window, as this dialog is already hidden and may be
    // deleted first.
    auto* box = new QMessageBox(parentWidget());
    box->setObjectName(QStringLiteral("ShareResultSheet"));
    box->setAccessibleName(QStringLiteral("ShareResultSheet"));
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(succeeded ? QMessageBox::Information : QMessageBox::Critical);
    box->setText(QString::fromStdString(question.message));
    box->setInformativeText(QString::fromStdString(question.informative));
    QPushButton* view = nullptr;
    if (question.buttons.size() == 2) {
        QPushButton* skip = box->addButton(QString::fromStdString(question.buttons[0]), QMessageBox::RejectRole);
        skip->setObjectName(QStringLiteral("skip"));
        view = box->addButton(QString::fromStdString(question.buttons[1]), QMessageBox::AcceptRole);
        view->setObjectName(QStringLiteral("view"));
        // Return views the item, Escape skips.
        box->setDefaultButton(view);
        box->setEscapeButton(skip);
    } else {
        QPushButton* ok = box->addButton(QMessageBox::Ok);
        ok->setObjectName(QStringLiteral("ok"));
        box->setDefaultButton(ok);
        box->setEscapeButton(ok);
    }
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box, [box, view, finish](int) {
        finish(view && box->clickedButton() == view ? 1001 : 1000);
    });
    box->open();
}

} // namespace quillo
