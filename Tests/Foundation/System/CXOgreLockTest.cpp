#include "Core/Foundation/System/CXOgreLock.h"
#include "Tests/Support/OgreTestEnvironment.h"

#include <gtest/gtest.h>

#include <GL/glx.h>
#include <OgreHardwareIndexBuffer.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreSubMesh.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using zelkcore::CXOgreLock;
using zelkcore::CXOgreLockGuard;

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

class CXOgreLockWithEngine : public quillotest::OgreRenderTest {
protected:
    // The thread that starts the engine, as the program's start-up names it.
    static void SetUpTestSuite() {
        OgreRenderTest::SetUpTestSuite();
        CXOgreLock::setEngineThread();
    }
};

// Drops whatever context is current on the calling thread, as another library's GL code may.
void releaseTheThreadsContext() {
    if (Display* display = glXGetCurrentDisplay())
        glXMakeCurrent(display, None, nullptr);
}

TEST_F(CXOgreLockWithEngine, theOutermostLockTakesTheMainContextAndOnlyOtherThreadsLetItGo) {
    ASSERT_TRUE(contextIsCurrent()) << "the window's context is current after start-up";
    releaseTheThreadsContext();
    CXOgreLock::lock();
    CXOgreLock::lock();
    EXPECT_TRUE(contextIsCurrent());
    releaseTheThreadsContext();
    CXOgreLock::unlock();
    EXPECT_FALSE(contextIsCurrent()) << "an inner unlock moves no context";
    CXOgreLock::unlock();
    EXPECT_TRUE(contextIsCurrent()) << "the engine's thread gets the context back from the outermost unlock";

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
    EXPECT_FALSE(after) << "another thread's outermost unlock releases it";
    EXPECT_TRUE(contextIsCurrent());

    releaseTheThreadsContext();
    CXOgreLock::restoreContext();
    EXPECT_TRUE(contextIsCurrent());
}

// Another library dropped the context on the engine's thread; after the next engine section the
// engine's own calls there, without the lock, make real buffers.
TEST_F(CXOgreLockWithEngine, afterAnEngineSectionTheEngineMakesAMeshInItsContextWhateverWasReleasedBefore) {
    releaseTheThreadsContext();
    { CXOgreLockGuard lock; }
    ASSERT_TRUE(contextIsCurrent());
    Ogre::MeshPtr mesh;
    ASSERT_NO_THROW(mesh = Ogre::MeshManager::getSingleton().createPlane(
                        "CXOgreLockPlane", Ogre::RGN_DEFAULT, Ogre::Plane(Ogre::Vector3::UNIT_Z, 0), 1, 1));
    ASSERT_TRUE(mesh);
    const Ogre::HardwareIndexBufferSharedPtr& indices = mesh->getSubMesh(0)->indexData->indexBuffer;
    ASSERT_TRUE(indices);
    const uint16_t written[] = {2, 1, 0};
    indices->writeData(0, sizeof written, written);
    uint16_t read[3] = {};
    indices->readData(0, sizeof read, read);
    EXPECT_EQ(std::vector<uint16_t>(read, read + 3), std::vector<uint16_t>(written, written + 3))
        << "the buffer is one the GL made";
    Ogre::MeshManager::getSingleton().remove(mesh);
}

// The toolkit is told each time the engine's context is about to take over a thread, and only
// then: an inner lock or unlock does not; the outermost lock and unlock on the engine's thread (its
// context may have been switched meanwhile), another thread's outermost lock and a restore do.
TEST_F(CXOgreLockWithEngine, theTakeoverHookRunsBeforeEachSwitchToTheEnginesContextOnly) {
    static thread_local int calls = 0;
    static thread_local bool currentAtCall = true;
    calls = 0;
    CXOgreLock::setContextTakeoverHook([] {
        ++calls;
        currentAtCall = contextIsCurrent();
    });
    CXOgreLock::lock();
    CXOgreLock::lock();
    CXOgreLock::unlock();
    EXPECT_EQ(calls, 1) << "once for the outermost lock";
    CXOgreLock::unlock();
    EXPECT_EQ(calls, 2) << "once for the outermost unlock";
    CXOgreLock::restoreContext();
    EXPECT_EQ(calls, 3);
    int workerCalls = -1;
    bool workerCurrentAtCall = true;
    std::thread worker([&] {
        CXOgreLock::lock();
        CXOgreLock::unlock();
        workerCalls = calls;
        workerCurrentAtCall = currentAtCall;
    });
    worker.join();
    EXPECT_EQ(workerCalls, 1) << "on the thread that takes the context, and not for its release";
    EXPECT_FALSE(workerCurrentAtCall) << "before the engine's context is current";
    CXOgreLock::setContextTakeoverHook(nullptr);
    CXOgreLock::lock();
    CXOgreLock::unlock();
    EXPECT_EQ(calls, 3);
}

} // namespace
