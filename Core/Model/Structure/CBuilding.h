#pragma once

#include "Core/Foundation/Geometry/CContourProvider.h"
#include "Core/Model/Structure/CSpatialStructure.h"

#include <OgreVector.h>

#include <cstdint>

namespace zelkcore {

class CBuildingSlab;
class CBuildingStorey;

// The structure that stacks storeys and the building slabs between them. Its product list is the
// stack, bottom to top: foundation slab, storey, storey slab, storey, …, storey slab. Storeys and
// slabs weigh the same in the product order, so the list sorts them by elevation.
class CBuilding : public CSpatialStructure, public CContourProvider {
public:
    // With `create` the building starts with a ground storey and its two slabs.
    CBuilding(CSpatialStructure* parent, bool create);
    ~CBuilding() override;

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    // Written after a repair; read back repaired, since the slabs' types are not stored and a
    // building that is not valid gives its slabs no outline.
    void serialize(CRootSerializer& serializer) override;
    // A building shows no selection of its own.
    void drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles) override;
    CBuildingStorey* getMyBuildingStorey() const override;
    void setElevation(float elevation) override;
    void onPlacementChanged() override;
    // The site's terrain follows the buildings.
    void invalidateDependentModels() override;
    // The union of the storeys' outer wall contours; none while no storey has walls.
    CPolyContour* getContourImpl() const override;

    // A new storey at that elevation, added and stacked with its slabs.
    CBuildingStorey* createNewStorey(float elevation);

    // The index in the product list of the storey `n` levels from the ground storey (0 the ground
    // storey, 1 the next one up, -1 the first basement), or -1. The ground storey is the one at
    // elevation 0, else the one nearest to it.
    int getStoreyIdx(int n) const;
    CBuildingStorey* findStorey(int n) const;
    CBuildingStorey* findTopmostStorey() const;
    int getStoreysCount() const;
    // The lowest entry of the stack, the foundation slab of a valid building.
    CProduct* findBasementSlab() const;
    // Neighbours in the stack; null when the neighbour is of the other kind or missing, or when
    // the given product is not in the stack.
    CBuildingSlab* findSlabAboveStorey(const CBuildingStorey* storey) const;
    CBuildingSlab* findSlabBelowStorey(const CBuildingStorey* storey) const;
    CBuildingStorey* findStoreyAboveSlab(const CBuildingSlab* slab) const;
    CBuildingStorey* findStoreyBelowSlab(const CBuildingSlab* slab) const;
    CBuildingStorey* findStoreyAboveStorey(const CBuildingStorey* storey) const;
    CBuildingStorey* findStoreyBelowStorey(const CBuildingStorey* storey) const;

    // The stack alternates slab and storey from a foundation slab up to a storey slab, each entry
    // standing on the one below, and the ground storey stands at 0.
    bool isBuildingValid() const;
    // Adds the missing slabs, removes what stands where a storey belongs (logging each), gives the
    // slabs their types and re-stacks every elevation from the ground storey; then `isBuildingValid`.
    // False at once for a building without storeys.
    bool repairBuilding();
    // Documents do not keep the slabs' types: they follow from the slabs' places in the stack.
    void afterLoadEvent(IfcGeometricProjectionEnum view) override;
    // Renumbers the storeys from the ground storey up: 0, 1, 2, …
    void updateLevelHintFromGroundStorey();
    // The plan contour of the stack entry reaching up to the height (world elevation): a slab's
    // outline or a storey's outer wall outline; null below the stack or above its top. Owned by
    // that entry.
    const CPolyContour* getContourAtHeight(float z) const;
    // Whether the point lies well inside the contour at its height: a square of 0.02 around it
    // must lie wholly inside, so a point on the outline does not count.
    bool intersects(const Ogre::Vector3& point) const;
    // Whether some storey's level plan has to be built again.
    bool areLevelPlansChanged() const;
    // The wall panels and openings of the building hosted by walls of different storeys.
    void findMultiStoriedPanels(std::vector<CObjPointer<CProduct>>& panels);

    // The height an entry of the stack takes: a slab's thickness, a storey's height.
    static float getHeightOfBuildingChild(const CProduct* product);

private:
    // The list index of the product, or -1.
    int indexOf(const CProduct* product) const;
    CProduct* productAt(int index) const;

    mutable int32_t m_groundStoreyIdx = -1;
};

} // namespace zelkcore
