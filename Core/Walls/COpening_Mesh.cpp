// The opening as the loader of its engine mesh, and whether that mesh needs the solid kernel.
#include "Core/Walls/COpening.h"

#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Geometry/CGeometryLibraryManager.h"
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
    const CPolyContour* own = getContour();
    if (!own)
        return false;
    const std::vector<CObjPointer<CProduct>>& hosts = getPanelHosts();
    for (const CObjPointer<CProduct>& dependent : dependents) {
        const auto* wall = dynamic_cast<const CWall*>(dependent.get());
        // Roof sides host no openings yet; only a host wall's face outline can be crossed.
        if (!wall || std::none_of(hosts.begin(), hosts.end(), [&](const auto& h) { return h.get() == wall; }))
            continue;
        CPolyContour common;
        wall->getMinMaxWallContour(&common, nullptr);
        const Ogre::Matrix4 m = CProduct::get3DTransform(this, wall);
        CPolyContour mapped(*own);
        mapped.apply_transform({m[0][0], m[2][0], m[0][2], m[2][2], m[0][3], m[2][3]});
        CPolyContour outside;
        mapped.polygon_oper(GPC_DIFF, common, outside);
        outside.simplify(CGeometryLibraryManager::SG_CORE_PRECISION, CGeometryLibraryManager::SG_CORE_SIN_PRECISION);
        // Partly inside and partly outside the wall's face.
        if (!outside.isEmpty() && mapped.intersects(common))
            return true;
    }
    return false;
}

} // namespace zelkcore
