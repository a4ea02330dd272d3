/*
 * Sends a window's exported files, folder reveals and notifications to a function set from outside
 * or, when none is set, to the desktop. It also holds two dialogs it does not own: their getters
 * return null before one is set and again once it is deleted, so the result needs a test on each
 * use.
 */
#include "UI/Qt/Window/IMainWindowShareData.h"

#include "Core/Foundation/System/CXFileManager.h"
#include "UI/Qt/App/QuilloDesktopNotification.h"
#include "UI/Qt/App/QuilloFileReveal.h"
#include "UI/Qt/ImportExport/IExportToFileSavePanel.h"
#include "UI/Qt/ImportExport/IExportToServiceWindowController.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

namespace quillo {

IMainWindowShareData::IMainWindowShareData() = default;

IMainWindowShareData::~IMainWindowShareData() = default;

IExportToFileSavePanel* IMainWindowShareData::savePanel() const {
    // Held as a QObject so that the header needs no full panel type; the downcast holds because
    // the setter takes only this type.
    return static_cast<IExportToFileSavePanel*>(m_savePanel.data());
}

void IMainWindowShareData::setSavePanel(IExportToFileSavePanel* panel) { m_savePanel = panel; }

IExportToServiceWindowController* IMainWindowShareData::shareDialog() const {
    return static_cast<IExportToServiceWindowController*>(m_shareDialog.data());
}

void IMainWindowShareData::setShareDialog(IExportToServiceWindowController* dialog) { m_shareDialog = dialog; }

bool IMainWindowShareData::openFile(const std::string& path) const {
    if (m_opener)
        return m_opener(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

void IMainWindowShareData::reveal(const std::string& path) const {
    if (m_revealer)
        m_revealer(path);
    else
        revealFileInFileManager(path);
}

void IMainWindowShareData::notify(const std::string& title, const std::string& body) const {
    if (m_notifier)
        m_notifier(title, body);
    else
        postDesktopNotification(title, body);
}

void IMainWindowShareData::removeAtQuit(const std::string& folder) {
    zelkcore::CXFileManager::addTmpPath(folder);
    static bool connected = false;
    // One connection serves the whole process. Before the application object exists the folder is
    // still registered and the flag stays false, so a later call connects.
    if (!connected && QCoreApplication::instance()) {
        connected = true;
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         [] { zelkcore::CXFileManager::removeAllTmpPath(); });
    }
}

} // namespace quillo
