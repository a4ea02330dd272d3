/*
 * The time and value of the last report, both reset when a callback is installed, decide whether
 * the next percentage reaches the callback.
 */
#include "Core/Export/CBaseOperation.h"

#include <utility>

namespace zelkcore {

CBaseOperation::CBaseOperation() : CBaseOperation(Clock()) {}

CBaseOperation::CBaseOperation(Clock clock) : m_clock(clock ? std::move(clock) : Clock(&std::chrono::steady_clock::now)) {
    restartTimer();
}

CBaseOperation::~CBaseOperation() = default;

void CBaseOperation::restartTimer() { m_lastReport = m_clock(); }

void CBaseOperation::setUpdateProps(ProgressCallback callback, void* user) {
    m_callback = std::move(callback);
    m_user = user;
    restartTimer();
    m_lastValue = -1;
}

bool CBaseOperation::updateProgress(unsigned short percent) {
    const auto elapsed = m_clock() - m_lastReport;
    if (elapsed > kRepeatInterval || int32_t(percent) != m_lastValue) {
        if (m_callback && m_callback(m_user, percent))
            m_cancelled = true;
        // Restarted after the callback returns, so time spent inside it does not count toward the
        // interval; the repeated value is then held back for the full 100 ms.
        restartTimer();
        m_lastValue = percent;
    }
    return m_cancelled;
}

} // namespace zelkcore
