#include "Core/View3D/CLightVisibilityDatabase.h"

#include "Core/Foundation/Geometry/CoreMath.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Geometry/CBodyIntersectionBaseVisitor.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Walls/CPanel.h"

#include <OgreAxisAlignedBox.h>
#include <OgreMatrix4.h>

namespace zelkcore {

namespace {

// A point on a face of a flat panel counts as inside it.
constexpr float kBoxPad = 1e-3f;

bool isConcaveOrConvexPanel(EClassIdentification classId) {
    return classId == ECI_RoomSlab || classId == ECI_Opening || classId == ECI_SlabOpening ||
           classId == ECI_WallPanel;
}

// The panel's local box; one whose mesh is not built yet is measured by its body.
Ogre::AxisAlignedBox localBoxOf(const CPanel& panel) {
    const Ogre::AxisAlignedBox box = panel.getLocalAABB(0);
    return box.isNull() ? CBodyIntersectionBaseVisitor::makeProductLocalAABox(&panel, 0.0f, -1) : box;
}

bool contains(const CPanel& panel, const Ogre::Vector3& local) {
    Ogre::AxisAlignedBox box = localBoxOf(panel);
    if (!box.isFinite())
        return false;
    box.setExtents(box.getMinimum() - Ogre::Vector3(kBoxPad), box.getMaximum() + Ogre::Vector3(kBoxPad));
    if (!box.contains(local))
        return false;
    // Slabs lie in their plan; openings and wall panels stand in their face, x along the host
    // and z up.
    const bool upright = panel.getClassId() == ECI_Opening || panel.getClassId() == ECI_WallPanel;
    const std::shared_ptr<CXBezierPath> shape = panel.getShape(upright ? ELEVATION_VIEW : PLAN_VIEW);
    return shape && shape->containsPoint(upright ? CXPoint(local.x, local.z) : CXPoint(local.x, local.y));
}

} // namespace

bool CLightVisibilityDatabase::isPosInsideConcaveOrConvexPanel(const Ogre::Vector3& point,
                                                               const CBuildingStorey* storey, CPanel*& panel) {
    panel = nullptr;
    if (!storey)
        return false;
    for (const auto& product : storey->getProducts()) {
        if (!product || !isConcaveOrConvexPanel(product->getClassId()))
            continue;
        auto* candidate = static_cast<CPanel*>(product.get());
        const Ogre::Matrix4 toWorld = CProduct::get3DTransform(candidate, nullptr);
        if (!CoreMath::isInvertible(toWorld))
            continue;
        if (contains(*candidate, toWorld.inverse() * point)) {
            panel = candidate;
            return true;
        }
    }
    return false;
}

} // namespace zelkcore
