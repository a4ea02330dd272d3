#include "Core/Foundation/System/CXPrimaryContextScope.h"

#include <OgreRenderSystem.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>
#include <OgreViewport.h>

namespace zelkcore {

namespace {

Ogre::RenderSystem* renderSystem() {
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    return root ? root->getRenderSystem() : nullptr;
}

Ogre::RenderWindow* primaryWindow(Ogre::RenderSystem& system) {
    for (auto targets = system.getRenderTargetIterator(); targets.hasMoreElements();)
        if (auto* window = dynamic_cast<Ogre::RenderWindow*>(targets.getNext()); window && window->isPrimary())
            return window;
    return nullptr;
}

} // namespace

CXPrimaryContextScope::CXPrimaryContextScope() {
    Ogre::RenderSystem* system = renderSystem();
    Ogre::RenderWindow* primary = system ? primaryWindow(*system) : nullptr;
    if (!primary)
        return;
    // Setting the window as the target is the render system's own way to switch its context, so
    // its caches follow; a bare make-current would leave it believing the old context current.
    m_viewport = system->_getViewport();
    system->_setRenderTarget(primary);
    m_renderSystem = system;
}

CXPrimaryContextScope::~CXPrimaryContextScope() {
    if (!m_renderSystem)
        return;
    try {
        // Set again as it is, the remembered viewport would count as current and leave the primary
        // window the target: forgotten first, it binds its own target and context.
        m_renderSystem->_setViewport(nullptr);
        if (m_viewport)
            m_renderSystem->_setViewport(m_viewport);
    } catch (...) {
    }
}

} // namespace zelkcore
