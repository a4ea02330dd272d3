#pragma once

namespace Ogre {
class RenderSystem;
class Viewport;
}

namespace zelkcore {

// Makes the context of the engine's primary window, the hidden one that lives as long as the
// engine, the render system's current one for a scope. The GL render system binds each render
// texture to the context current when it was made and switches to that context whenever the texture
// is drawn into: made while a document window drew, a shadow or reflection texture would outlive
// that window's context and take the next window that draws it down with it. Does nothing without a
// render system or a primary window. The viewport set before is set again at the end, with its target.
class CXPrimaryContextScope {
public:
    CXPrimaryContextScope();
    ~CXPrimaryContextScope();
    CXPrimaryContextScope(const CXPrimaryContextScope&) = delete;
    CXPrimaryContextScope& operator=(const CXPrimaryContextScope&) = delete;

private:
    Ogre::RenderSystem* m_renderSystem = nullptr;
    // The engine forgets a viewport that goes: this one is null or alive at the end.
    Ogre::Viewport* m_viewport = nullptr;
};

} // namespace zelkcore
