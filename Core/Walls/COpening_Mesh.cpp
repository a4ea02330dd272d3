// The opening as the loader of its engine mesh, and whether that mesh needs the solid kernel.
#include "Core/Walls/COpening.h"

#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Geometry/CMeshGenerator.h"
#include "Core/Walls/CWall.h"

#include <OgreMesh.h>

#include <algorithm>

namespace zelkcore {

void COpening::loadResource(Ogre::Resource* resource) {
    if (auto* mesh = dynamic_cast<Ogre::Mesh*>(resource))
        CMeshGenerator::createOpeningMesh(mesh, this);
}

bool COpening::doesMeshHaveToGenerateUsingSgCore(const std::vector<CObjPointer<CProduct>>& dependents, int) const {
    if (dependents.empty())
        return false;
    for (const CObjPointer<CProduct>& dependent : dependents)
        if (dependent && (dependent->getClassId() == ECI_Opening || dependent->getClassId() == ECI_BuildingSlab))
            return true;
    if (!getContour())
        return false;
    const std::vector<CObjPointer<CProduct>>& hosts = getPanelHosts();
    for (const CObjPointer<CProduct>& dependent : dependents) {
        const auto* wall = dynamic_cast<const CWall*>(dependent.get());
        // Roof sides host no openings yet; only a host wall's face outline can be crossed.
        if (!wall || std::none_of(hosts.begin(), hosts.end(), [&](const auto& h) { return h.get() == wall; }))
            continue;
        CPolyContour common;
        wall->getMinMaxWallContour(&common, nullptr);
        if (straddlesWallOutline(wall, common))
            return true;
    }
    return false;
}

} // namespace zelkcore
