#include "Core/Foundation/System/CXOgreLock.h"
#include "Tests/Support/OgreTestEnvironment.h"

#include <gtest/gtest.h>

#include <GL/glx.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using zelkcore::CXOgreLock;

// Asked of GLX: the process's own glGetString answers a version even without a context.
bool contextIsCurrent() { return glXGetCurrentContext() != nullptr; }

TEST(CXOgreLock, withoutAnEngineItIsARecursiveLockAcrossThreads) {
    CXOgreLock::lock();
    CXOgreLock::lock();
    std::atomic<bool> workerHasIt{false};
    std::thread worker([&] {
        CXOgreLock::lock();
        workerHasIt = true;
        CXOgreLock::unlock();
    });
    CXOgreLock::unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(workerHasIt) << "the outer lock is still held";
    CXOgreLock::unlock();
    worker.join();
    EXPECT_TRUE(workerHasIt);
}

class CXOgreLockWithEngine : public quillotest::OgreRenderTest {};

TEST_F(CXOgreLockWithEngine, onlyTheOutermostLockAndUnlockMoveTheMainContext) {
    ASSERT_TRUE(contextIsCurrent()) << "the window's context is current after start-up";
    CXOgreLock::lock();
    CXOgreLock::lock();
    EXPECT_TRUE(contextIsCurrent());
    CXOgreLock::unlock();
    EXPECT_TRUE(contextIsCurrent()) << "an inner unlock keeps the context";
    CXOgreLock::unlock();
    EXPECT_FALSE(contextIsCurrent()) << "the outermost unlock releases it";

    bool before = true, during = false, after = true;
    std::thread worker([&] {
        before = contextIsCurrent();
        CXOgreLock::lock();
        during = contextIsCurrent();
        CXOgreLock::unlock();
        after = contextIsCurrent();
    });
    worker.join();
    EXPECT_FALSE(before);
    EXPECT_TRUE(during) << "the lock hands the context to another thread";
    EXPECT_FALSE(after);

    CXOgreLock::restoreContext();
    EXPECT_TRUE(contextIsCurrent());
}

// The toolkit is told each time the engine's context is about to take over a thread, and only
// then: an inner lock does not, a restore does.
TEST_F(CXOgreLockWithEngine, theTakeoverHookRunsBeforeEachSwitchToTheEnginesContextOnly) {
    static thread_local int calls = 0;
    static thread_local bool currentAtCall = true;
    calls = 0;
    // Released, as after any outermost unlock.
    CXOgreLock::lock();
    CXOgreLock::unlock();
    CXOgreLock::setContextTakeoverHook([] {
        ++calls;
        currentAtCall = contextIsCurrent();
    });
    CXOgreLock::lock();
    CXOgreLock::lock();
    CXOgreLock::unlock();
    CXOgreLock::unlock();
    EXPECT_EQ(calls, 1) << "once for the outermost lock";
    EXPECT_FALSE(currentAtCall) << "before the engine's context is current";
    CXOgreLock::restoreContext();
    EXPECT_EQ(calls, 2);
    int workerCalls = -1;
    std::thread worker([&] {
        CXOgreLock::lock();
        CXOgreLock::unlock();
        workerCalls = calls;
    });
    worker.join();
    EXPECT_EQ(workerCalls, 1) << "on the thread that takes the context";
    CXOgreLock::setContextTakeoverHook(nullptr);
    CXOgreLock::lock();
    CXOgreLock::unlock();
    EXPECT_EQ(calls, 2);
}

} // namespace
