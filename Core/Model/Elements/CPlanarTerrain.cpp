#include "Core/Model/Elements/CPlanarTerrain.h"

#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Geometry/CMeshGenerator.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CSpatialStructure.h"

#include <OgreMath.h>
#include <OgreMesh.h>

#include <cmath>
#include <memory>

namespace zelkcore {

const char* const CPlanarTerrain::kDefaultMaterial = "{6ea97e2d-867d-714d-80b5-b8885ce48512}";

CPlanarTerrain::CPlanarTerrain(CSpatialStructure* parent, bool create) : CBuildingElement(parent, create) {
    addMaterialName(kDefaultMaterial);
    CPlacement placement(Ogre::Vector3::ZERO, getDirection(), getScale());
    setPlacementData(placement);
}

CPlanarTerrain::~CPlanarTerrain() = default;

bool CPlanarTerrain::isKindOf(EClassIdentification classId) const {
    return classId == ECI_PlanarTerrain || CBuildingElement::isKindOf(classId);
}

EClassIdentification CPlanarTerrain::getClassId() const { return ECI_PlanarTerrain; }

bool CPlanarTerrain::skipWhileExport() const { return true; }

void CPlanarTerrain::eq(const CProduct* other) {
    CBuildingElement::eq(other);
    if (const auto* terrain = dynamic_cast<const CPlanarTerrain*>(other))
        m_radius = terrain->m_radius;
    invalidateContour();
}

CObjPointer<CProduct> CPlanarTerrain::clone() const {
    CObjPointer<CPlanarTerrain> copy(new CPlanarTerrain(getParent(), true));
    copy->eq(this);
    return copy;
}

void CPlanarTerrain::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

void CPlanarTerrain::updateSceneNodePlacement() {}

void CPlanarTerrain::invalidateModel() {
    invalidate2DBoundBox();
    setStateFlags(SF_3DRepresentationInvalid);
    invalidateDependentModels();
    invalidateContour();
}

void CPlanarTerrain::updateRepresentation(IfcGeometricProjectionEnum view) {
    if (view == MODEL_VIEW)
        rebuild3DMeshImpl(true);
}

void CPlanarTerrain::setRadius(float radius) {
    if (!(radius > 0.0f) || !std::isfinite(radius) || radius == m_radius)
        return;
    m_radius = radius;
    invalidateModel();
}

void CPlanarTerrain::setCenter(const CXPoint& center) {
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || (center.x == m_center.x && center.y == m_center.y))
        return;
    m_center = center;
    invalidateModel();
}

CPolyContour* CPlanarTerrain::getContourImpl() const {
    CXPoint points[16];
    for (int i = 0; i < 16; ++i) {
        const float angle = -float(i) * Ogre::Math::PI / 8.0f;
        points[i] = CXPoint(m_center.x + m_radius * std::sin(angle), m_center.y + m_radius * std::cos(angle));
    }
    auto contour = std::make_unique<CPolyContour>();
    contour->add_contour(points, 16, 0);
    // The buildings beside the terrain stand in holes of it.
    if (const CSpatialStructure* parent = getParent())
        for (const auto& product : parent->getProducts())
            if (product && product->isKindOf(ECI_Building))
                if (const CPolyContour* footprint = static_cast<const CBuilding*>(product.get())->getContour())
                    contour->polygon_oper(GPC_DIFF, *footprint);
    return contour.release();
}

void CPlanarTerrain::loadResource(Ogre::Resource* resource) {
    if (auto* mesh = dynamic_cast<Ogre::Mesh*>(resource))
        CMeshGenerator::createPlanarTerrainMesh(mesh, this);
}

} // namespace zelkcore
