#pragma once

#include <string>

namespace zelkcore {

// Tells running instances of the application apart through a lock file: every instance holds a
// shared lock on the file for as long as it runs, and another instance is running while someone
// else holds a lock on it. Each object is one holder, so two objects on the same file in one
// process see each other as two instances.
class CInstanceLock {
public:
    explicit CInstanceLock(std::string path);
    ~CInstanceLock();
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

    // Takes the shared lock, creating the file and its folder; false when that fails.
    bool acquire();
    void release();
    bool isHeld() const { return m_held; }
    // True while another holder has the file locked, and when that cannot be told.
    bool isHeldByOthers();

    const std::string& path() const { return m_path; }

private:
    bool open();

    std::string m_path;
    int m_fd = -1;
    bool m_held = false;
};

} // namespace zelkcore
