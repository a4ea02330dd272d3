#include "Core/Foundation/System/CXOgreLock.h"

#include <atomic>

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
    if (Ogre::GLContext* context = mainContext()) {
        if (void (*hook)() = s_contextTakeoverHook.load())
            hook();
        context->setCurrent();
    }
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
    if (ms_switchedContextRecursionLevel != 0 && --ms_switchedContextRecursionLevel == 0)
        releaseMainContext();
    --t_lockDepth;
    ms_lock.unlock();
}

void CXOgreLock::restoreContext() {
    makeMainContextCurrent();
}

bool CXOgreLock::isHeldByCurrentThread() { return t_lockDepth > 0; }

void CXOgreLock::setContextTakeoverHook(void (*hook)()) { s_contextTakeoverHook.store(hook); }

} // namespace zelkcore
