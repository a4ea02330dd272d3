#include "Core/Materials/CMaterialShadowSwitch.h"

#include <OgreMaterial.h>

#include <unordered_map>

namespace zelkcore {

namespace {

// By engine handle, which the engine never gives twice: the materials that drawing changed and
// the value each had before.
std::unordered_map<Ogre::ResourceHandle, bool>& ownValues() {
    static std::unordered_map<Ogre::ResourceHandle, bool> values;
    return values;
}

} // namespace

void CMaterialShadowSwitch::setForDrawing(Ogre::Material* material, bool casts) {
    if (!material)
        return;
    CXOgreLockGuard lock;
    ownValues().try_emplace(material->getHandle(), material->getTransparencyCastsShadows());
    material->setTransparencyCastsShadows(casts);
}

void CMaterialShadowSwitch::forget(const Ogre::Material* material) {
    if (!material)
        return;
    CXOgreLockGuard lock;
    ownValues().erase(material->getHandle());
}

CMaterialShadowSwitch::CMaterialShadowSwitch(Ogre::Material* material) {
    if (!material)
        return;
    const auto found = ownValues().find(material->getHandle());
    if (found == ownValues().end() || found->second == material->getTransparencyCastsShadows())
        return;
    m_material = material;
    m_drawn = material->getTransparencyCastsShadows();
    material->setTransparencyCastsShadows(found->second);
}

CMaterialShadowSwitch::~CMaterialShadowSwitch() {
    if (m_material)
        m_material->setTransparencyCastsShadows(m_drawn);
}

} // namespace zelkcore
