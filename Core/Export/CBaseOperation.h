#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace zelkcore {

// The common base of every long import and export: one way to report progress to whoever started
// the operation and to learn that the user wants it stopped. The operation runs on the caller's
// thread; the caller installs the callback before starting it. An object serves one run: once a
// report has been answered with "cancel" it stays cancelled.
class CBaseOperation {
public:
    // Receives the user pointer and the percentage; answers true when the operation must stop.
    using ProgressCallback = std::function<bool(void*, unsigned short)>;
    // Milliseconds on a steady clock; tests hand in a clock of their own.
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    CBaseOperation();
    explicit CBaseOperation(Clock clock);
    virtual ~CBaseOperation();

    CBaseOperation(const CBaseOperation&) = delete;
    CBaseOperation& operator=(const CBaseOperation&) = delete;

    // Stores the callback and the pointer handed back to it (never owned), and makes the next
    // report reach the callback whatever its value. A cancelled operation stays cancelled.
    void setUpdateProps(ProgressCallback callback, void* user);

    // Delivers a changed value at once and an unchanged one at most once per 100 ms; answers
    // whether the operation has been cancelled. Exceptions of the callback pass through.
    virtual bool updateProgress(unsigned short percent);

    bool isCancelled() const { return m_cancelled; }

private:
    static constexpr std::chrono::milliseconds kRepeatInterval{100};

    void restartTimer();

    bool m_cancelled = false;
    ProgressCallback m_callback;
    void* m_user = nullptr;
    Clock m_clock;
    std::chrono::steady_clock::time_point m_lastReport;
    // -1 until something is reported: every percentage differs from it.
    int32_t m_lastValue = -1;
};

} // namespace zelkcore
