#include "Core/Geometry/CBodyIntersectionBaseVisitor.h"

#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Geometry/CoreMath.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zelkcore {

namespace {

// The plan bounds of a contour with z from zMin to zMax, widened by the margin; null without points.
Ogre::AxisAlignedBox planBox(const CXRect& bounds, float zMin, float zMax, float margin)
{
    if (!(bounds.size.width >= 0.0f) || !(bounds.size.height >= 0.0f))
        return Ogre::AxisAlignedBox();
    return Ogre::AxisAlignedBox(bounds.origin.x - margin, bounds.origin.y - margin, zMin - margin,
                                bounds.origin.x + bounds.size.width + margin,
                                bounds.origin.y + bounds.size.height + margin, zMax + margin);
}

// A gable segment's body: its outer and inner faces carried into the side's space, widened by the
// margin. Null for another segment kind, a segment out of range or one without faces.
Ogre::AxisAlignedBox gableBox(const CRoofSide& side, float margin, int32_t segment)
{
    if (segment < 0 || unsigned(segment) >= side.getSegmentsCount() ||
        side.getAttributes()[unsigned(segment)].type != EST_Gable)
        return Ogre::AxisAlignedBox();
    Ogre::AxisAlignedBox box;
    std::vector<CXPoint> points;
    for (const CRoofFace& face : side.getFaces()) {
        if (face.segment != unsigned(segment) || (face.kind != 4 && face.kind != 5))
            continue;
        for (int ring = 0; ring < face.contour.getContourCount(); ++ring) {
            face.contour.getContourTypeAndPoints(ring, points);
            for (const CXPoint& p : points)
                box.merge(face.transform * Ogre::Vector3(p.x, p.y, 0.0f));
        }
    }
    if (box.isFinite())
        box.setExtents(box.getMinimum() - Ogre::Vector3(margin), box.getMaximum() + Ogre::Vector3(margin));
    return box;
}

Ogre::AxisAlignedBox wallBox(const CWall& wall, float margin)
{
    CPolyContour lid;
    if (!wall.getLidContour(lid) || lid.isEmpty())
        return Ogre::AxisAlignedBox();
    float bottom = 0.0f, top = std::max(wall.getStartHeight(), wall.getEndHeight());
    if (wall.getWallType() == EWT_LoftWall) {
        // A loft wall spans from the lowest bottom to the highest top of its two sides.
        bool first = true;
        for (int side = 0; side < 2; ++side) {
            CPolyContour face;
            if (!wall.getSideContour(face, side, false, nullptr) || face.isEmpty())
                continue;
            const CXRect b = face.getBounds();
            bottom = first ? b.origin.y : std::min(bottom, b.origin.y);
            top = first ? b.origin.y + b.size.height : std::max(top, b.origin.y + b.size.height);
            first = false;
        }
        return planBox(lid.getBounds(), bottom, top, margin);
    }
    return planBox(lid.getBounds(), 0.0f, top, margin);
}

Ogre::AxisAlignedBox buildingSlabBox(const CBuildingSlab& slab, float margin)
{
    const CPolyContour* outline = slab.getContour();
    if (!outline || outline->isEmpty())
        return Ogre::AxisAlignedBox();
    return planBox(outline->getBounds(), 0.0f, slab.getThickness(), margin);
}

Ogre::AxisAlignedBox roomSlabBox(const CRoomSlab& slab, float margin)
{
    const CPolyContour* outline = slab.getContour();
    if (!outline || outline->isEmpty())
        return Ogre::AxisAlignedBox();
    CPolyContour local(*outline);
    local.apply_transform(slab.getPlacement().getAffineInverseTransform());
    float t = slab.getThickness();
    if (slab.getSlabType() != ERST_Floor)
        t = -t;
    if (std::fabs(t) <= 1e-4f)
        t = 0.0f;
    return planBox(local.getBounds(), std::min(0.0f, t), std::max(0.0f, t), margin);
}

// An opening's or a wall panel's body: the outline runs along x and up z; the body spans y.
Ogre::AxisAlignedBox panelBox(const CPanel& panel, bool opening, float margin)
{
    const CPolyContour* outline = panel.getContour();
    if (!outline || outline->isEmpty())
        return Ogre::AxisAlignedBox();
    const CXRect b = outline->getBounds();
    const float t = panel.getThickness();
    float y0 = -margin, y1 = margin;
    if (opening)
        y0 = -t / 2 - margin, y1 = t / 2 + margin;
    else if (t > 0.001f)
        y0 = -t - margin;
    else if (t < -0.001f)
        y1 = margin - t;
    return Ogre::AxisAlignedBox(b.origin.x - margin, y0, b.origin.y - margin, b.origin.x + b.size.width + margin, y1,
                                b.origin.y + b.size.height + margin);
}

Ogre::AxisAlignedBox slabOpeningBox(const CSlabOpening& opening, float margin)
{
    return planBox(opening.getLocal2DBound(PLAN_VIEW), 0.0f, std::fabs(opening.getSignedThicknessFromTopSlab()),
                   margin);
}

} // namespace

Ogre::AxisAlignedBox CBodyIntersectionBaseVisitor::makeProductLocalAABox(const CProduct* product, float margin,
                                                                         int32_t segment)
{
    if (!product)
        return Ogre::AxisAlignedBox();
    // The walks ask this of every product of a storey, often many times over: the kinds with a
    // body are told apart by their class id, which these leaf classes answer exactly, before
    // any cast through the class tree.
    switch (product->getClassId()) {
    case ECI_RoofSide: return gableBox(*static_cast<const CRoofSide*>(product), margin, segment);
    case ECI_Wall: return wallBox(*static_cast<const CWall*>(product), margin);
    case ECI_BuildingSlab: return buildingSlabBox(*static_cast<const CBuildingSlab*>(product), margin);
    case ECI_RoomSlab: return roomSlabBox(*static_cast<const CRoomSlab*>(product), margin);
    case ECI_Opening: return panelBox(*static_cast<const CPanel*>(product), true, margin);
    case ECI_WallPanel: return panelBox(*static_cast<const CPanel*>(product), false, margin);
    case ECI_SlabOpening: return slabOpeningBox(*static_cast<const CSlabOpening*>(product), margin);
    default: break;
    }
    // Any other class: by what it is.
    if (const auto* side = dynamic_cast<const CRoofSide*>(product))
        return gableBox(*side, margin, segment);
    if (const auto* wall = dynamic_cast<const CWall*>(product))
        return wallBox(*wall, margin);
    if (const auto* slab = dynamic_cast<const CBuildingSlab*>(product))
        return buildingSlabBox(*slab, margin);
    if (const auto* slab = dynamic_cast<const CRoomSlab*>(product))
        return roomSlabBox(*slab, margin);
    const auto* panel = dynamic_cast<const CPanel*>(product);
    const bool opening = panel && panel->getClassId() == ECI_Opening;
    const bool wallPanel = panel && panel->getClassId() == ECI_WallPanel;
    if (opening || wallPanel)
        return panelBox(*panel, opening, margin);
    if (const auto* opening = dynamic_cast<const CSlabOpening*>(product); opening && !opening->isKindOf(ECI_Opening))
        return slabOpeningBox(*opening, margin);
    return Ogre::AxisAlignedBox();
}

Ogre::AxisAlignedBox CBodyIntersectionBaseVisitor::makeProductAABox(const CProduct* product, int32_t segment)
{
    Ogre::AxisAlignedBox box = makeProductLocalAABox(product, CGeometryLibraryManager::SG_CORE_PRECISION, segment);
    if (box.isFinite())
        CoreMath::transform3DAffine(CProduct::get3DTransform(product, nullptr), box);
    return box;
}

bool CBodyIntersectionBaseVisitor::isProductParallelToMain(const CProduct* product) const
{
    if (!product || !m_mainProduct)
        return false;
    const Ogre::Vector3 x = CProduct::get3DTransform(product, m_mainProduct).linear() * Ogre::Vector3::UNIT_X;
    return x.normalisedCopy().crossProduct(Ogre::Vector3::UNIT_X).squaredLength() <= 1e-6f;
}

} // namespace zelkcore
