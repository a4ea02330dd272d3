#include "Core/Foundation/System/CXOgreLock.h"

#include <atomic>
#include <thread>

#include <OgreRenderSystem.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <RenderSystems/GL/OgreGLContext.h>

namespace zelkcore {

std::recursive_mutex CXOgreLock::ms_lock;
int32_t CXOgreLock::ms_switchedContextRecursionLevel = 0;

namespace {

thread_local int32_t t_lockDepth = 0;
std::atomic<void (*)()> s_contextTakeoverHook{nullptr};
std::atomic<std::thread::id> s_engineThread{};
// How often a thread other than the engine's has taken the context, and how many of those takes
// the engine's thread has seen. The engine's thread keeps its binding between sections, so another
// thread's take makes the context current on two threads at once, which this GL allows; the
// driver's record of the first binding is stale afterwards and releasing it crashes the driver, so
// the engine's thread binds afresh at its next section after every such take.
std::atomic<unsigned> s_otherThreadTakes{0};
thread_local unsigned t_otherThreadTakesSeen = 0;

// The context of the engine's primary window, which the GL render system shares with every other
// target; null before the engine has a root, a GL render system and a window.
Ogre::GLContext* mainContext() {
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    Ogre::RenderSystem* renderSystem = root ? root->getRenderSystem() : nullptr;
    if (!renderSystem)
        return nullptr;
    for (auto targets = renderSystem->getRenderTargetIterator(); targets.hasMoreElements();) {
        auto* window = dynamic_cast<Ogre::RenderWindow*>(targets.getNext());
        if (!window || !window->isPrimary())
            continue;
        Ogre::GLContext* context = nullptr;
        window->getCustomAttribute("GLCONTEXT", &context);
        return context;
    }
    return nullptr;
}

void makeMainContextCurrent() {
    Ogre::GLContext* context = mainContext();
    if (!context)
        return;
    if (void (*hook)() = s_contextTakeoverHook.load())
        hook();
    if (std::this_thread::get_id() != s_engineThread.load()) {
        ++s_otherThreadTakes;
    } else if (const unsigned takes = s_otherThreadTakes.load(); takes != t_otherThreadTakesSeen) {
        t_otherThreadTakesSeen = takes;
        context->endCurrent();
    }
    context->setCurrent();
}

void releaseMainContext() {
    if (Ogre::GLContext* context = mainContext())
        context->endCurrent();
}

} // namespace

void CXOgreLock::lock() {
    ms_lock.lock();
    ++t_lockDepth;
    if (ms_switchedContextRecursionLevel++ == 0)
        makeMainContextCurrent();
}

void CXOgreLock::unlock() {
    if (ms_switchedContextRecursionLevel != 0 && --ms_switchedContextRecursionLevel == 0) {
        // The section may have let another library switch or drop the thread's context.
        if (std::this_thread::get_id() == s_engineThread.load())
            makeMainContextCurrent();
        else
            releaseMainContext();
    }
    --t_lockDepth;
    ms_lock.unlock();
}

void CXOgreLock::restoreContext() {
    makeMainContextCurrent();
}

void CXOgreLock::setEngineThread() { s_engineThread.store(std::this_thread::get_id()); }

bool CXOgreLock::isHeldByCurrentThread() { return t_lockDepth > 0; }

void CXOgreLock::setContextTakeoverHook(void (*hook)()) { s_contextTakeoverHook.store(hook); }

} // namespace zelkcore
