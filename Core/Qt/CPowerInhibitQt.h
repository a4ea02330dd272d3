#pragma once

#include <string>

namespace zelkcore {

// Keeps the machine from sleeping or idling while it lives: a logind inhibitor lock for "sleep"
// and "idle", taken over the system bus. Without a bus or a login manager it holds nothing and
// the work goes on as before.
class CPowerInhibitQt {
public:
    explicit CPowerInhibitQt(const std::string& reason);
    ~CPowerInhibitQt();
    CPowerInhibitQt(const CPowerInhibitQt&) = delete;
    CPowerInhibitQt& operator=(const CPowerInhibitQt&) = delete;

    bool isHeld() const { return m_lock >= 0; }

private:
    // The lock lasts as long as this descriptor stays open.
    int m_lock = -1;
};

} // namespace zelkcore
