#include "Core/Foundation/System/CXSystemLog.h"

#include <cerrno>
#include <errno.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The user facility (1 << 3) at notice level (5).
constexpr int kPriority = 13;

const char* programName() {
    return program_invocation_short_name ? program_invocation_short_name : "quillo";
}

std::string entryFor(std::string_view message) {
    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local))
        std::strftime(stamp, sizeof stamp, "%b %e %T", &local);
    char head[160];
    std::snprintf(head, sizeof head, "<%d>%s %s[%d]: ", kPriority, stamp, programName(), int(getpid()));
    std::string entry(head);
    entry.append(message);
    return entry;
}

} // namespace

CXSystemLog::CXSystemLog(std::string socketPath, std::chrono::steady_clock::duration retryInterval, Clock clock)
    : m_socketPath(std::move(socketPath)), m_retryInterval(retryInterval), m_clock(std::move(clock)) {}

CXSystemLog::~CXSystemLog() {
    std::lock_guard<std::mutex> lock(m_mutex);
    closeLocked();
}

CXSystemLog& CXSystemLog::shared() {
    static CXSystemLog log("/dev/log");
    return log;
}

int CXSystemLog::connectionAttempts() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_attempts;
}

void CXSystemLog::closeLocked() {
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
}

bool CXSystemLog::connectLocked() {
    if (m_failedBefore && m_clock() - m_lastFailure < m_retryInterval)
        return false;
    ++m_attempts;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (m_socketPath.size() < sizeof address.sun_path) {
        std::memcpy(address.sun_path, m_socketPath.c_str(), m_socketPath.size() + 1);
        m_socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (m_socket >= 0 && ::connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            m_failedBefore = false;
            return true;
        }
        closeLocked();
    }
    m_failedBefore = true;
    m_lastFailure = m_clock();
    return false;
}

bool CXSystemLog::write(std::string_view message) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::string entry = entryFor(message);
    // A daemon that restarted leaves the old connection refusing: it is made again once.
    for (int round = 0; round < 2; ++round) {
        if (m_socket < 0 && !connectLocked())
            return false;
        if (::send(m_socket, entry.data(), entry.size(), MSG_NOSIGNAL) >= 0)
            return true;
        const int error = errno;
        closeLocked();
        if (error == EMSGSIZE)
            return false;
    }
    return false;
}
