#include "Core/View3D/CLightOwner.h"

#include "Core/View3D/CLight.h"

#include <OgreAxisAlignedBox.h>

namespace zelkcore {

CLightOwner::CLightOwner() = default;
CLightOwner::~CLightOwner() = default;

void CLightOwner::removeAllLights() { m_lights.clear(); }

void CLightOwner::addLight(CLight* light) {
    if (light)
        m_lights.emplace_back(light);
}

void CLightOwner::removeLightAt(size_t index) {
    if (index < m_lights.size())
        m_lights.erase(m_lights.begin() + std::ptrdiff_t(index));
}

CLight* CLightOwner::getLightAt(size_t index) const { return index < m_lights.size() ? m_lights[index].get() : nullptr; }

Ogre::AxisAlignedBox CLightOwner::getLightsAABB() const {
    Ogre::AxisAlignedBox box;
    for (const auto& light : m_lights)
        if (light)
            box.merge(light->getPosition());
    return box;
}

} // namespace zelkcore
