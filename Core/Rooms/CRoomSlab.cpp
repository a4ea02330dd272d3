#include "Core/Rooms/CRoomSlab.h"

#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Geometry/CMeshGenerator.h"
#include "Core/Geometry/ContourPathConversion.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Commands/CCommands.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"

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
    setImage2DOpacity(0.5f);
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

namespace {

constexpr uint64_t kLegacyFlag = 0x10000;

CBuildingStorey* storeyOf(const CProduct* product) {
    CSpatialStructure* parent = product->getParent();
    return parent && parent->isKindOf(ECI_BuildingStorey) ? static_cast<CBuildingStorey*>(parent) : nullptr;
}

float planContextScale(const CProduct* product) {
    const CProject* project = product->getProject();
    const CViewContext* plan = project ? project->getViewContext(PLAN_VIEW) : nullptr;
    const float scale = plan ? plan->getTargetScale() : 0.01f;
    return std::isfinite(scale) && scale > 0.0f ? scale : 0.01f;
}

} // namespace

void CRoomSlab::serialize(CRootSerializer& serializer) {
    CPanel::serialize(serializer);
    if (!serializer.isReading()) {
        serializer.storeValue(key_slabType, static_cast<unsigned short>(m_slabType));
        serializer.storeValue(key_captionLocation, m_captionLocation);
        serializer.storeValue(key_scale, m_captionScale);
        return;
    }
    const uint32_t version = serializer.getSerializeVersion();
    if (version <= 256 && std::fabs(getImage2DOpacity() - 1.0f) <= 1.1920929e-7f)
        setImage2DOpacity(0.5f);
    if (version <= 199)
        setOptionFlags(getOptionFlags() & ~kLegacyFlag);
    unsigned short type = static_cast<unsigned short>(m_slabType);
    // A type this slab does not know keeps the one it was made with.
    if (serializer.loadValue(key_slabType, type) && (type == ERST_Floor || type == ERST_Ceiling))
        m_slabType = static_cast<ERoomSlabType>(type);
    if (version <= 199) {
        const CBuildingStorey* storey = storeyOf(this);
        Ogre::Vector3 location = getLocation();
        if (m_slabType == ERST_Ceiling) {
            if (storey)
                location.z = storey->getHeight();
        } else {
            location.z = 0.0f;
        }
        moveTo(location, false);
    }
    CXPoint location;
    if (serializer.loadValue(key_captionLocation, location))
        m_captionLocation = location;
    float scale = 0.0f;
    // The caption's bound is divided by its scale: one that is not a positive number takes the
    // plan's.
    m_captionScale = serializer.loadValue(key_scale, scale) && std::isfinite(scale) && scale > 0.0f
                         ? scale
                         : planContextScale(this);
    const CXRect bound = getLocal2DBound(PLAN_VIEW);
    const auto inRange = [](float v) { return std::isfinite(v) && v >= -2000.0f && v <= 2000.0f; };
    if (!inRange(m_captionLocation.x) || !inRange(m_captionLocation.y))
        m_captionLocation = CXPoint(bound.size.width / 2, bound.size.height / 2);
    m_cachedArea = -1.0f;
}

float CRoomSlab::getElevation() const {
    const float z = getLocation().z;
    const float t = getThickness();
    if (std::fabs(t) <= 1e-4f)
        return z;
    return m_slabType == ERST_Floor ? z + t : z - t;
}

void CRoomSlab::setElevation(float elevation) {
    const float z = getLocation().z;
    setThickness(m_slabType == ERST_Floor ? elevation - z : z - elevation);
}

bool CRoomSlab::setThickness(float thickness) {
    if (!std::isfinite(thickness))
        return false;
    const CProject* project = getProject();
    const CCommands* commands = project ? project->getCommands(true) : nullptr;
    if (!commands || !commands->isUndoingOrRedoing())
        thickness = adjustThicknessValue(thickness);
    return CPanel::setThickness(thickness);
}

float CRoomSlab::adjustThicknessValue(float thickness) const {
    const CBuildingStorey* storey = storeyOf(this);
    if (!storey)
        return thickness;
    if (thickness > storey->getHeight())
        return storey->getHeight();
    if (thickness < 0.0f) {
        const CBuildingSlab* slab = m_slabType == ERST_Floor ? storey->getBuildingSlabBelowThis()
                                                              : storey->getBuildingSlabAboveThis();
        if (slab && thickness < -slab->getThickness())
            return -slab->getThickness();
    }
    return thickness;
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
        m_captionLocation = slab->m_captionLocation;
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
