#include "Core/Qt/CPowerInhibitQt.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QVariant>

#include <fcntl.h>
#include <unistd.h>

namespace zelkcore {

namespace {

// A login manager that does not answer must not hold up the work it would have protected.
constexpr int kCallTimeoutMs = 2000;

} // namespace

CPowerInhibitQt::CPowerInhibitQt(const std::string& reason) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.login1", "/org/freedesktop/login1",
                                                       "org.freedesktop.login1.Manager", "Inhibit");
    call << QString("sleep:idle") << QString("Quillo") << QString::fromStdString(reason) << QString("block");
    const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return;
    const QDBusUnixFileDescriptor descriptor = reply.arguments().first().value<QDBusUnixFileDescriptor>();
    // The reply's descriptor closes with it: keep a copy of our own.
    if (descriptor.isValid())
        m_lock = fcntl(descriptor.fileDescriptor(), F_DUPFD_CLOEXEC, 0);
}

CPowerInhibitQt::~CPowerInhibitQt() {
    if (m_lock >= 0)
        close(m_lock);
}

} // namespace zelkcore
