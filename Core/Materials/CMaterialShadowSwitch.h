#pragma once

#include "Core/Foundation/System/CXOgreLock.h"

namespace Ogre {
class Material;
}

namespace zelkcore {

// Whether a material's transparent faces cast shadows is set while drawing, by the element that
// shows the material (the same glass casts on furniture and not on a sprite). The material's own
// value, the one it was made or read with, is what its script keeps: a document must not change
// by being drawn. Used under the engine lock.
class CMaterialShadowSwitch {
public:
    // Drawing's value; the material's own value before the first one is remembered.
    static void setForDrawing(Ogre::Material* material, bool casts);
    // Forgets a material the engine lets go of.
    static void forget(const Ogre::Material* material);

    // While it lives, the material shows its own value, for writing its script; the engine lock
    // is held meanwhile, so that no frame is drawn with that value.
    explicit CMaterialShadowSwitch(Ogre::Material* material);
    ~CMaterialShadowSwitch();
    CMaterialShadowSwitch(const CMaterialShadowSwitch&) = delete;
    CMaterialShadowSwitch& operator=(const CMaterialShadowSwitch&) = delete;

private:
    CXOgreLockGuard m_lock;
    Ogre::Material* m_material = nullptr;
    bool m_drawn = false;
};

} // namespace zelkcore
