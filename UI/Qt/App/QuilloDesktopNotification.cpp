/*
 * Builds one Notify call and sends it over the session D-Bus without waiting for an answer, so the
 * caller learns nothing of the outcome.
 */
#include "UI/Qt/App/QuilloDesktopNotification.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace quillo {

void postDesktopNotification(const std::string& title, const std::string& body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString service = QStringLiteral("org.freedesktop.Notifications");
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(service))
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(service, QStringLiteral("/org/freedesktop/Notifications"),
                                                       service, QStringLiteral("Notify"));
    // The order and types must match Notify's signature. Id 0 replaces no earlier notification,
    // and -1 leaves the display time to the service.
    call << QStringLiteral("Quillo") << uint(0) << QString() << QString::fromStdString(title)
         << QString::fromStdString(body) << QStringList() << QVariantMap() << int(-1);
    bus.send(call);
}

} // namespace quillo
