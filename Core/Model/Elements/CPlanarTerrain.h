#pragma once

#include "Core/Foundation/Geometry/CContourProvider.h"
#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Elements/CBuildingElement.h"

namespace zelkcore {

// The flat ground around the buildings: a disc at height 0 with the buildings' footprints cut out.
// It never moves and exporters leave it out.
class CPlanarTerrain : public CBuildingElement, public CContourProvider {
public:
    static const char* const kDefaultMaterial;

    CPlanarTerrain(CSpatialStructure* parent, bool create);
    ~CPlanarTerrain() override;

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    bool skipWhileExport() const override;
    void eq(const CProduct* other) override;
    CObjPointer<CProduct> clone() const override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    void updateSceneNodePlacement() override;
    // Also drops the cached contour, so the next mesh follows the buildings.
    void invalidateModel() override;
    void updateRepresentation(IfcGeometricProjectionEnum view) override;
    // Fills the terrain's mesh from its contour; nothing for a null resource.
    void loadResource(Ogre::Resource* resource) override;

    // A sixteen-sided polygon of the radius around the centre, its first corner straight up +Y,
    // less the footprints of the buildings beside it.
    CPolyContour* getContourImpl() const override;

    float getRadius() const { return m_radius; }
    void setRadius(float radius);
    const CXPoint& getCenter() const { return m_center; }
    // A centre that is not finite is refused.
    void setCenter(const CXPoint& center);

private:
    float m_radius = 1000.0f;
    CXPoint m_center{0.0f, 0.0f};
};

} // namespace zelkcore
