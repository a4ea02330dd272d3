/*
 * Tries the file manager's D-Bus service first and falls back to opening the containing folder, so
 * the caller gets no result either way.
 */
#include "UI/Qt/App/QuilloFileReveal.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace quillo {

void revealFileInFileManager(const std::string& path) {
    const QString file = QString::fromStdString(path);
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    if (bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(service)) {
        QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/FileManager1"),
                                                           service, QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(file).toString()} << QString();
        // True means only that the message was queued, not that a window appeared; the fallback
        // runs when queuing fails.
        if (bus.send(call))
            return;
    }
    // absolutePath drops the file name: "/a/b.txt" opens "/a".
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
}

} // namespace quillo
