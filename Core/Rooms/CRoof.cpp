/*
 * Holds a roof's settings and contour and tracks when its sides are out of date. A roof that has a
 * contour object is custom, even when that contour is empty; without one it is automatic, and
 * loading, placement and removal branch on this. Changes set a mark for the next rebuild and pass
 * the news to the parent's walls. setBuiltFrom and wasBuiltFrom let a rebuild tell whether the
 * outline differs from the one used last time. Sides are found by their roof index, not by their
 * place among the children.
 */
#include "Core/Rooms/CRoof.h"

#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Geometry/ContourPathConversion.h"
#include "Core/Model/Products/CVisitor.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Rooms/CRoofSideShape.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace zelkcore {

namespace {

// Below this a contour counts as having no area.
constexpr double kMinArea = 1e-4;

// The polygon of a path, or nothing when a point is not finite.
std::unique_ptr<CPolyContour> polygonOf(const std::shared_ptr<CXBezierPath>& path) {
    if (!path || path->isEmpty() || !path->hasFiniteGeometry())
        return nullptr;
    return std::unique_ptr<CPolyContour>(createContourFromBezierPath(path, EPCD_Clockwise));
}

} // namespace

CRoof::CRoof(CSpatialStructure* parent, bool newGuid) : CSpatialStructure(parent, newGuid) {}

CRoof::~CRoof() = default;

CObjPointer<CRoof> CRoof::createCustomRoof(CSpatialStructure* parent, const Ogre::Vector3& position) {
    CObjPointer<CRoof> roof(new CRoof(parent, true));
    // Clears this one bit and leaves the roof's other option flags as they are.
    roof->setOptionFlags(roof->getOptionFlags() & ~uint64_t(OF_KeepProportions));
    auto contour = std::make_shared<CXBezierPath>();
    contour->moveToPoint(CXPoint(0, 0));
    contour->lineToPoint(CXPoint(0, 0));
    contour->lineToPoint(CXPoint(0, 0));
    roof->m_customContour = std::move(contour);
    // Custom before it moves: an automatic roof would stay at the origin.
    roof->moveTo(position, false);
    return roof;
}

CRoof* CRoof::getAutomaticRoof(const CBuildingStorey* storey) {
    if (!storey)
        return nullptr;
    for (const auto& product : storey->getProducts())
        if (product && product->getClassId() == ECI_Roof && !static_cast<CRoof*>(product.get())->isCustom())
            return static_cast<CRoof*>(product.get());
    return nullptr;
}

bool CRoof::isKindOf(EClassIdentification classId) const {
    return classId == ECI_Roof || CSpatialStructure::isKindOf(classId);
}

EClassIdentification CRoof::getClassId() const { return ECI_Roof; }

void CRoof::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

void CRoof::serialize(CRootSerializer& serializer) {
    CSpatialStructure::serialize(serializer);
    if (!serializer.isReading()) {
        serializer.storeValue(key_soffitType, int(m_attributes.soffitType));
        serializer.storeValue(key_fasciaHeight, m_attributes.fasciaHeight);
        // The key is written for a custom roof alone, so its presence on reading is what makes the
        // roof custom again.
        if (m_customContour)
            serializer.storeValue(key_customContour, m_customContour);
        return;
    }
    const CRoofAttributes defaults;
    int soffit = 0;
    // A missing or out-of-range number gives the default: 3 is kept, while 4 or -1 is replaced, so
    // the cast never sees a value outside 0 to 3.
    m_attributes.soffitType = serializer.loadValue(key_soffitType, soffit) && soffit >= 0 && soffit <= 3
                                  ? ESoffitType(soffit)
                                  : defaults.soffitType;
    float fascia = 0.0f;
    // The value must be finite and within 0 to 100, both ends included: 0 is kept, while NaN or
    // 250 gives the default height.
    m_attributes.fasciaHeight = serializer.loadValue(key_fasciaHeight, fascia) && std::isfinite(fascia) &&
                                        fascia >= 0.0f && fascia <= 100.0f
                                    ? fascia
                                    : defaults.fasciaHeight;
    // Dropped first, so a roof that had a contour becomes automatic when the data read into it
    // holds none.
    m_customContour.reset();
    std::string text;
    if (serializer.loadValue(key_customContour, text)) {
        // A contour that cannot be read or flattened stays empty: the roof stays custom and is
        // never rebuilt from it, so its sides are not lost.
        auto contour = std::make_shared<CXBezierPath>();
        if (!contour->setText(text, true) || !contour->hasFiniteGeometry())
            contour = std::make_shared<CXBezierPath>();
        m_customContour = std::move(contour);
        if (serializer.getSerializeVersion() <= 249)
            setOptionFlags(getOptionFlags() & ~uint64_t(OF_KeepProportions));
    }
}

void CRoof::invalidateModel() {
    if (isCustom())
        invalidate2DBoundBox();
    // The sides are not touched here; the mark stays set until clearNeedsRebuild is called.
    m_needsRebuild = true;
    invalidateDependentModels();
}

void CRoof::invalidateDependentModels() {
    if (CSpatialStructure* parent = getParent())
        parent->invalidateWall3DModels();
}

void CRoof::onPlacementChanged() {
    // Setting the placement below can lead back into this method; the flag ends that nested call
    // at once instead of letting it recurse.
    if (m_forcingPlacement)
        return;
    if (getClassId() == ECI_Roof && !isCustom()) {
        // The automatic roof follows the storey's outline, which is in the storey's own plan.
        m_forcingPlacement = true;
        setPlacementData(CPlacement(Ogre::Vector3(0.0f, 0.0f, getLocation().z), Ogre::Quaternion::IDENTITY,
                                    Ogre::Vector3::UNIT_SCALE));
        m_forcingPlacement = false;
    }
    // Both kinds of roof share these updates. They come after the forced placement, so they work
    // from the position the roof really keeps.
    setStateFlags(SF_PlacementChanged);
    invalidate2DBoundBox();
    updateSceneNodePlacement();
    onHandleMoved();
    invalidateDependentModels();
    invalidateLevelPlan();
}

void CRoof::endOper(COperationData* data) {
    CSpatialStructure::endOper(data);
    if (isCustom())
        invalidateModel();
}

void CRoof::beforeRemoveEvent() {
    invalidateLevelPlan();
    CSpatialStructure::beforeRemoveEvent();
    CSpatialStructure* parent = getParent();
    if (!isCustom() || !parent || parent->getClassId() != ECI_BuildingStorey)
        return;
    if (CRoof* automatic = getAutomaticRoof(static_cast<CBuildingStorey*>(parent)); automatic && automatic != this)
        automatic->invalidateModel();
}

double CRoof::getCustomRoofArea() const {
    const std::unique_ptr<CPolyContour> polygon = polygonOf(m_customContour);
    // The absolute value makes the result independent of the sign of the computed area. Unlike
    // getCustomPolygon, this neither normalizes nor applies kMinArea, so a tiny sliver still
    // reports its area.
    return polygon ? std::abs(gpc_ext::get_area(&polygon->getPolygon())) : 0.0;
}

CPolyContour CRoof::getCustomPolygon() const {
    std::unique_ptr<CPolyContour> polygon = polygonOf(m_customContour);
    if (!polygon)
        return CPolyContour();
    polygon->normalize();
    // Tested after normalize, so what counts is the area left by it. The three coincident points
    // of a new custom roof enclose nothing and give an empty polygon.
    if (polygon->isEmpty() || std::abs(gpc_ext::get_area(&polygon->getPolygon())) < kMinArea)
        return CPolyContour();
    return std::move(*polygon);
}

// Null and empty contours count as the same "no outline". After setBuiltFrom(nullptr) an empty
// contour matches and a real one does not; before any setBuiltFrom nothing matches, since m_built
// is still false.
bool CRoof::wasBuiltFrom(const CPolyContour* contour) const {
    if (!m_built)
        return false;
    if (!contour || contour->isEmpty() || !m_builtFrom)
        return (!contour || contour->isEmpty()) && !m_builtFrom;
    return CRoofSideShape::sameContour(*contour, *m_builtFrom);
}

void CRoof::setBuiltFrom(const CPolyContour* contour) {
    m_built = true;
    // Keeps its own copy, so later changes to the caller's contour cannot alter what the
    // comparison sees.
    m_builtFrom = contour && !contour->isEmpty() ? std::make_unique<CPolyContour>(*contour) : nullptr;
}

CRoofSide* CRoof::getRoofSide(unsigned roofIndex) const {
    for (const auto& product : getProducts())
        if (product && product->getClassId() == ECI_RoofSide &&
            static_cast<CRoofSide*>(product.get())->getRoofIndex() == int(roofIndex))
            return static_cast<CRoofSide*>(product.get());
    return nullptr;
}

namespace {

CRoofSide* neighbourSide(const CRoofSide* side, int step) {
    const CSpatialStructure* parent = side ? side->getParent() : nullptr;
    if (!parent || !(parent->getClassId() == ECI_Roof || parent->isKindOf(ECI_RoofDormer)))
        return nullptr;
    const bool wraps = parent->getClassId() == ECI_Roof;
    // The ring of sides goes along the outline, in the order of their roof indexes; the child
    // list itself is ordered by GUID among equals.
    std::vector<CRoofSide*> sides;
    for (const auto& product : parent->getProducts())
        if (product && product->isKindOf(ECI_RoofSide))
            sides.push_back(static_cast<CRoofSide*>(product.get()));
    // A stable sort leaves sides with equal indexes in child order, so left and right stay
    // consistent with each other.
    std::stable_sort(sides.begin(), sides.end(),
                     [](const CRoofSide* a, const CRoofSide* b) { return a->getRoofIndex() < b->getRoofIndex(); });
    const auto found = std::find(sides.begin(), sides.end(), side);
    const int at = found == sides.end() ? -1 : int(found - sides.begin());
    const int count = int(sides.size());
    // A lone side on a roof would otherwise wrap round and be returned as its own neighbour.
    if (at < 0 || count < 2)
        return nullptr;
    int next = at + step;
    if (next < 0 || next >= count) {
        if (!wraps)
            return nullptr;
        // Adding count first keeps the remainder from going negative. With 4 sides, left of the
        // first is (-1 + 4) % 4 = 3, the last; right of the last is (4 + 4) % 4 = 0, the first.
        next = (next + count) % count;
    }
    return sides[size_t(next)];
}

} // namespace

CRoofSide* CRoof::getLeftSide(const CRoofSide* side) { return neighbourSide(side, -1); }

CRoofSide* CRoof::getRightSide(const CRoofSide* side) { return neighbourSide(side, 1); }

} // namespace zelkcore
