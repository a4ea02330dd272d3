// The wall as the loader of its engine mesh, and whether that mesh needs the solid kernel.
#include "Core/Walls/CWall.h"

#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Geometry/CMeshGenerator.h"
#include "Core/Walls/CPanel.h"

#include <OgreMesh.h>

#include <algorithm>

namespace zelkcore {

// Decides from the panels among `dependents` whether the wall's mesh needs the solid kernel. One
// panel that straddles the contour from `getMinMaxWallContour` is enough, and an empty list
// answers false before that contour is built.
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
        // A dependent counts only while it is also in this wall's own panel list; the comparison
        // is by object identity, so an equal panel hosted elsewhere is passed over.
        if (!panel || std::none_of(hosted.begin(), hosted.end(), [&](const auto& p) { return p.get() == panel; }))
            continue;
        if (panel->straddlesWallOutline(this, common))
            return true;
    }
    return false;
}

// A resource that is not an `Ogre::Mesh` is left untouched.
void CWall::loadResource(Ogre::Resource* resource) {
    if (auto* mesh = dynamic_cast<Ogre::Mesh*>(resource))
        CMeshGenerator::createWallMesh(mesh, this, CMeshGenerator::MT_Display);
}

} // namespace zelkcore
