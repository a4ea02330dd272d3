/*
 * Keeps one modeless help window behind a QPointer, which turns null when the window is destroyed,
 * so showPage() makes a new one after destroyShared(). Pages are loaded by the caller through
 * showPage() or by the link handler set up in the constructor.
 */
#include "UI/Qt/App/IHelpWindow.h"

#include "Core/Foundation/System/CXSettings.h"

#include <QApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace quillo {

using zelkcore::CXSettings;

namespace {

QPointer<IHelpWindow>& shared() {
    static QPointer<IHelpWindow> s_window;
    return s_window;
}

} // namespace

IHelpWindow::IHelpWindow() : QDialog(nullptr) {
    setObjectName(QStringLiteral("helpWindow"));
    // Closing only hides the window, so the next showPage() reuses it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setModal(false);
    setWindowTitle(QString::fromStdString(CXSettings::getFullApplicationName() + " Help"));
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("helpBrowser"));
    // With its own link opening on, the browser would navigate by itself as well as emit
    // anchorClicked.
    m_browser->setOpenLinks(false);
    // Pages of the help folder open here; any other address goes to the desktop.
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        // A relative link such as "b.html" takes its scheme and folder from the current page.
        const QUrl target = m_browser->source().resolved(link);
        if (target.isLocalFile())
            m_browser->setSource(target);
        else
            QDesktopServices::openUrl(target);
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(720, 640);
}

IHelpWindow* IHelpWindow::showPage(const QUrl& page) {
    if (!shared())
        shared() = new IHelpWindow;
    IHelpWindow* window = shared();
    window->m_browser->setSource(page);
    if (page.hasFragment())
        window->m_browser->scrollToAnchor(page.fragment());
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

IHelpWindow* IHelpWindow::existing() { return shared(); }

void IHelpWindow::destroyShared() { delete shared().data(); }

} // namespace quillo
