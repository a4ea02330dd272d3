#include "Core/Rooms/CRoomSlab.h"

#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Geometry/CMeshGenerator.h"
#include "Core/Geometry/ContourPathConversion.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CBuildingSlab.h"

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

CObjPointer<CRoomSlab> CRoomSlab::createAutoSlabFromShape(CSpatialStructure* parent, ERoomSlabType type,
                                                          float captionScale, const Ogre::Vector3& position,
                                                          const std::shared_ptr<CXBezierPath>& shape,
                                                          bool planAutoRepresentation) {
    CObjPointer<CRoomSlab> slab(new CRoomSlab(parent, type, true));
    slab->moveTo(position, false);
    slab->createRepresentation(PLAN_VIEW, captionScale);
    if (planAutoRepresentation)
        slab->setAutoRepresentationUsage(PLAN_VIEW, 1);
    if (!slab->isAutomatic()) {
        slab->setOptionFlags(slab->getOptionFlags() | OF_AutomaticSlab);
        slab->setProjectChangedFlags(0x4);
    }
    if (!(slab->getOptionFlags() & OF_ContourLocked)) {
        slab->setOptionFlags(slab->getOptionFlags() | OF_ContourLocked);
        slab->setStateFlags(SF_PlanDrawingChanged);
    }
    if (shape && !shape->isEmpty())
        slab->rebuildSlabFromShape(shape);
    slab->setCaptionScale(captionScale);
    return slab;
}

bool CRoomSlab::rebuildSlabFromShape(const std::shared_ptr<CXBezierPath>& shape) {
    if (!rebuildShapeFromGShape(shape))
        return false;
    m_cachedArea = -1.0f;
    invalidateModel();
    invalidate2DBoundBox();
    return true;
}

void CRoomSlab::setCaptionScale(float scale) {
    if (scale == m_captionScale || !std::isfinite(scale) || scale <= 0.0f)
        return;
    m_captionScale = scale;
    invalidate2DBoundBox();
}

bool CRoomSlab::canRotate() const { return !isAutomatic() && CPanel::canRotate(); }
bool CRoomSlab::canFlipXY() const { return !isAutomatic() && CPanel::canFlipXY(); }
bool CRoomSlab::canFlipSides() const { return !isAutomatic() && CPanel::canFlipSides(); }

int CRoomSlab::moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer* view) {
    if (isAutomatic())
        return handle;
    const int result = CPanel::moveXYControlTo(handle, point, view);
    m_cachedArea = -1.0f;
    return result;
}

int CRoomSlab::insertXYControlTo(int handle, const CXPoint& point) {
    if (isAutomatic())
        return handle;
    const int result = CPanel::insertXYControlTo(handle, point);
    m_cachedArea = -1.0f;
    return result;
}

void CRoomSlab::removeXYControl(int handle) {
    if (isAutomatic())
        return;
    CPanel::removeXYControl(handle);
    m_cachedArea = -1.0f;
}

CXPoint CRoomSlab::getXYHandleLocation(int handle) const {
    return isAutomatic() ? CXPoint() : CPanel::getXYHandleLocation(handle);
}

void CRoomSlab::invalidateModel() {
    CPanel::invalidateModel();
    m_cachedArea = -1.0f;
}

void CRoomSlab::invalidateDependentModels() {
    CPanel::invalidateDependentModels();
    CBuildingStorey* storey = getParent() && getParent()->isKindOf(ECI_BuildingStorey)
                                  ? static_cast<CBuildingStorey*>(getParent())
                                  : nullptr;
    if (!storey)
        return;
    if (!isAutomatic())
        storey->invalidateAutoSlabs();
    if (CBuildingSlab* slab = m_slabType == ERST_Floor ? storey->getBuildingSlabBelowThis()
                                                        : storey->getBuildingSlabAboveThis())
        slab->invalidateModel();
}

bool CRoomSlab::isKindOf(EClassIdentification classId) const {
    return classId == ECI_RoomSlab || CPanel::isKindOf(classId);
}

EClassIdentification CRoomSlab::getClassId() const { return ECI_RoomSlab; }

void CRoomSlab::eq(const CProduct* other) {
    CPanel::eq(other);
    if (const auto* slab = dynamic_cast<const CRoomSlab*>(other)) {
        m_slabType = slab->m_slabType;
        m_captionScale = slab->m_captionScale;
        m_cachedArea = slab->m_cachedArea;
    }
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
    CPolyContour* contour = createContourFromBezierPath(
        shape->getFlattenedPath(getContourFlatnessHeight(), getContourFlatnessAngle()),
        isAutomatic() ? EPCD_AsDrawn : EPCD_Clockwise);
    const CSpatialStructure* parent = getParent();
    if (!contour || !parent || !parent->isKindOf(ECI_BuildingStorey))
        return contour;
    const auto* storey = static_cast<const CBuildingStorey*>(parent);
    // What the openings of the slab cut away, and for an automatic slab what the user's own slabs
    // of its type cover.
    const CBuildingStorey* openingsStorey = m_slabType == ERST_Floor ? storey->getBuildingStoreyBelowThis() : storey;
    if (openingsStorey)
        if (std::unique_ptr<CPolyContour> openings = openingsStorey->createAllSlabOpeningsContour())
            contour->polygon_oper(GPC_DIFF, *openings);
    if (isAutomatic())
        if (std::unique_ptr<CPolyContour> users = storey->createAllRoomSlabsOfType(m_slabType, true, false))
            contour->polygon_oper(GPC_DIFF, *users);
    return contour;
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
