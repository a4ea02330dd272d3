// The wall as the loader of its engine mesh, and whether that mesh needs the solid kernel.
#include "Core/Walls/CWall.h"

#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Geometry/CGeometryLibraryManager.h"
#include "Core/Geometry/CMeshGenerator.h"
#include "Core/Walls/CPanel.h"

#include <OgreMesh.h>

#include <algorithm>

namespace zelkcore {

bool CWall::doesMeshHaveToGenerateUsingSgCore(const std::vector<CObjPointer<CProduct>>& dependents, int) const {
    if (dependents.empty())
        return false;
    CPolyContour common;
    getMinMaxWallContour(&common, nullptr);
    const std::vector<CObjPointer<CPanel>>& hosted = getPanels();
    for (const CObjPointer<CProduct>& dependent : dependents) {
        if (!dependent || (dependent->getClassId() != ECI_Opening && dependent->getClassId() != ECI_WallPanel))
            continue;
        const auto* panel = dynamic_cast<const CPanel*>(dependent.get());
        if (!panel || std::none_of(hosted.begin(), hosted.end(), [&](const auto& p) { return p.get() == panel; }))
            continue;
        const CPolyContour* own = panel->getContour();
        if (!own)
            continue;
        // Into the side plane: x along the wall, y up.
        const Ogre::Matrix4 m = CProduct::get3DTransform(panel, this);
        CPolyContour mapped(*own);
        mapped.apply_transform({m[0][0], m[2][0], m[0][2], m[2][2], m[0][3], m[2][3]});
        CPolyContour outside;
        mapped.polygon_oper(GPC_DIFF, common, outside);
        outside.simplify(CGeometryLibraryManager::SG_CORE_PRECISION, CGeometryLibraryManager::SG_CORE_SIN_PRECISION);
        // Partly inside and partly outside the side outline.
        if (!outside.isEmpty() && mapped.intersects(common))
            return true;
    }
    return false;
}

void CWall::loadResource(Ogre::Resource* resource) {
    if (auto* mesh = dynamic_cast<Ogre::Mesh*>(resource))
        CMeshGenerator::createWallMesh(mesh, this, CMeshGenerator::MT_Display);
}

} // namespace zelkcore
