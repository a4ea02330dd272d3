#pragma once

#include <cstdint>
#include <mutex>

namespace zelkcore {

// The one process-wide recursive lock that every thread holds while it touches the 3D engine. The
// outermost lock on a thread makes the engine's main rendering context current there. The outermost
// unlock releases it on any thread but the engine's own, where it makes the context current again:
// the engine's thread goes on calling the engine between sections (a mesh made, a frame drawn), and
// an engine call without a context fails, or takes a buffer name the GL never gave.
class CXOgreLock {
public:
    CXOgreLock() = delete;

    static void lock();
    static void unlock();
    // Makes the main context current on the calling thread again, leaving the lock alone: for code
    // that let some other library change the current context.
    static void restoreContext();
    // Names the calling thread as the one that starts the engine and draws its windows.
    static void setEngineThread();
    // For checks of code that must run under the lock.
    static bool isHeldByCurrentThread();
    // Called on the calling thread each time the engine's context is about to be made current
    // there (the outermost lock, the outermost unlock on the engine's thread, `restoreContext`): a
    // toolkit that keeps its own record of the thread's current context drops it, so that it makes
    // its context current again before it next draws instead of drawing into the engine's, or into
    // none after the outermost unlock on another thread.
    static void setContextTakeoverHook(void (*hook)());

private:
    static std::recursive_mutex ms_lock;
    // Changed only by the thread that holds ms_lock.
    static int32_t ms_switchedContextRecursionLevel;
};

// Holds the engine lock for one scope.
class CXOgreLockGuard {
public:
    CXOgreLockGuard() { CXOgreLock::lock(); }
    ~CXOgreLockGuard() { CXOgreLock::unlock(); }
    CXOgreLockGuard(const CXOgreLockGuard&) = delete;
    CXOgreLockGuard& operator=(const CXOgreLockGuard&) = delete;
};

} // namespace zelkcore
