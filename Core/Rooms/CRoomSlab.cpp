#include "Core/Rooms/CRoomSlab.h"

#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Geometry/CMeshGenerator.h"
#include "Core/Geometry/ContourPathConversion.h"

#include <OgreMesh.h>

#include <cmath>

namespace zelkcore {

namespace {

constexpr const char* kFloorMaterial = "{9c16d0bc-deb6-2b47-8a82-61dc8ba46a59}";
constexpr const char* kCeilingMaterial = "{a6f3e02a-d7d8-0f41-8aa3-8ef13c2b3b5d}";

} // namespace

CRoomSlab::CRoomSlab(CSpatialStructure* parent, ERoomSlabType type, bool newGuid)
    : CPanel(parent, newGuid), m_slabType(type) {
    const char* material = type == ERST_Floor ? kFloorMaterial : kCeilingMaterial;
    addMaterialName(material);
    addMaterialName(material);
}

CRoomSlab::~CRoomSlab() = default;

CObjPointer<CRoomSlab> CRoomSlab::createSlabFromShape(CSpatialStructure* parent, ERoomSlabType type,
                                                      const Ogre::Vector3& position,
                                                      const std::shared_ptr<CXBezierPath>& shape) {
    if (!shape || shape->getElementCount() <= 2)
        return nullptr;
    CObjPointer<CRoomSlab> slab(new CRoomSlab(parent, type, true));
    slab->moveTo(position, false);
    slab->createRepresentation(PLAN_VIEW, 1.0f);
    std::shared_ptr<CXBezierPath> own = slab->getShape(PLAN_VIEW);
    if (!own)
        return nullptr;
    *own = *shape;
    slab->invalidateModel();
    return slab;
}

bool CRoomSlab::isKindOf(EClassIdentification classId) const {
    return classId == ECI_RoomSlab || CPanel::isKindOf(classId);
}

EClassIdentification CRoomSlab::getClassId() const { return ECI_RoomSlab; }

void CRoomSlab::eq(const CProduct* other) {
    CPanel::eq(other);
    if (const auto* slab = dynamic_cast<const CRoomSlab*>(other))
        m_slabType = slab->m_slabType;
}

CObjPointer<CProduct> CRoomSlab::clone() const {
    CObjPointer<CRoomSlab> copy(new CRoomSlab(getParent(), ERST_Floor, true));
    copy->eq(this);
    return copy;
}

void CRoomSlab::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

void CRoomSlab::updateRepresentation(IfcGeometricProjectionEnum view) {
    if (view == MODEL_VIEW)
        rebuild3DMeshImpl(true);
}

CPolyContour* CRoomSlab::getContourImpl() const {
    const std::shared_ptr<CXBezierPath> shape = getGlobalShape(PLAN_VIEW);
    if (!shape || shape->getElementCount() <= 2)
        return nullptr;
    return createContourFromBezierPath(shape->getFlattenedPath(getContourFlatnessHeight(), getContourFlatnessAngle()),
                                       EPCD_Clockwise);
}

void CRoomSlab::loadResource(Ogre::Resource* resource) {
    if (auto* mesh = dynamic_cast<Ogre::Mesh*>(resource))
        CMeshGenerator::createRoomSlabMesh(mesh, this);
}

unsigned CRoomSlab::getVirtualMaterialNamesCount() const {
    return std::fabs(getThickness()) <= 1e-4f ? 1u : getMaterialNamesCount();
}

bool CRoomSlab::doesMeshHaveToGenerateUsingSgCore(const std::vector<CObjPointer<CProduct>>& dependents, int) const {
    const float t = getThickness();
    if (t > 0.0f || std::fabs(t) <= 1e-4f)
        return false;
    for (const CObjPointer<CProduct>& dependent : dependents)
        if (dependent && (dependent->getClassId() == ECI_Opening || dependent->getClassId() == ECI_WallPanel))
            return true;
    return false;
}

} // namespace zelkcore
