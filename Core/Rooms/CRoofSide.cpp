#include "Core/Rooms/CRoofSide.h"

#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Geometry/CMeshGenerator.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Walls/CWall.h"

#include <OgreMesh.h>

namespace zelkcore {

namespace {

constexpr const char* kSlopeOuterMaterial = "{0f31b085-982e-784c-82b3-76dc5c55bf67}";
constexpr const char* kPlainMaterial = "{a6f3e02a-d7d8-0f41-8aa3-8ef13c2b3b5d}";
constexpr const char* kEdgeMaterial = "{eaac05ef-604d-0e45-baea-4624cd28293d}";

} // namespace

CRoofSide::CRoofSide(CSpatialStructure* parent, bool newGuid) : CBuildingElement(parent, newGuid) {}

CRoofSide::~CRoofSide() = default;

bool CRoofSide::isKindOf(EClassIdentification classId) const {
    return classId == ECI_RoofSide || CBuildingElement::isKindOf(classId);
}

EClassIdentification CRoofSide::getClassId() const { return ECI_RoofSide; }

void CRoofSide::eq(const CProduct* other) {
    CBuildingElement::eq(other);
    if (const auto* side = dynamic_cast<const CRoofSide*>(other)) {
        m_attributes = side->m_attributes;
        m_faces = side->m_faces;
    }
}

CObjPointer<CProduct> CRoofSide::clone() const {
    CObjPointer<CRoofSide> copy(new CRoofSide(getParent(), true));
    copy->eq(this);
    return copy;
}

void CRoofSide::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

void CRoofSide::updateRepresentation(IfcGeometricProjectionEnum view) {
    if (view == MODEL_VIEW)
        rebuild3DMeshImpl(true);
}

void CRoofSide::loadResource(Ogre::Resource* resource) {
    if (auto* mesh = dynamic_cast<Ogre::Mesh*>(resource))
        CMeshGenerator::createRoofSideMesh(mesh, this, CMeshGenerator::MT_Display);
}

bool CRoofSide::doesMeshHaveToGenerateUsingSgCore(const std::vector<CObjPointer<CProduct>>&, int) const {
    return false;
}

void CRoofSide::setAttributes(Attributes attributes) {
    m_attributes = std::move(attributes);
    const unsigned wanted = unsigned(m_attributes.size()) * CRoofSideAttributes::EMK_Count;
    while (getMaterialNamesCount() < wanted) {
        const unsigned slot = getMaterialNamesCount();
        const unsigned segment = slot / CRoofSideAttributes::EMK_Count;
        const unsigned kind = slot % CRoofSideAttributes::EMK_Count;
        const bool slope = m_attributes[segment].type == EST_Slope;
        addMaterialName(kind == CRoofSideAttributes::EMK_Outer ? (slope ? kSlopeOuterMaterial : kPlainMaterial)
                        : kind == CRoofSideAttributes::EMK_Inner ? kPlainMaterial
                                                                 : kEdgeMaterial);
    }
    setStateFlags(SF_3DRepresentationInvalid);
}

void CRoofSide::setFaces(Faces faces) {
    m_faces = std::move(faces);
    setStateFlags(SF_3DRepresentationInvalid);
    // The loft walls of the storey reach up to these faces.
    if (CBuildingStorey* storey = getMyBuildingStorey())
        for (const auto& product : storey->getProducts())
            if (auto* wall = dynamic_cast<CWall*>(product.get()); wall && wall->getWallType() == EWT_LoftWall)
                wall->invalidateModel();
}

const CRoofFace* CRoofSide::getFace(int side, unsigned segment) const {
    if ((side != 0 && side != 1) || segment >= m_attributes.size())
        return nullptr;
    for (const CRoofFace& face : m_faces)
        if (face.segment == segment && (side == 0 ? face.kind == 2 || face.kind == 4 : face.kind == 3 || face.kind == 5))
            return &face;
    return nullptr;
}

CPolyContour CRoofSide::getPanelsContourInFaceSpace(const CRoofFace&) const { return CPolyContour(); }

} // namespace zelkcore
