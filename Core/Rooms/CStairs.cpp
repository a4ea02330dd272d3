#include "Core/Rooms/CStairs.h"

#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Core/Walls/CSlabOpening.h"

#include <cmath>

namespace zelkcore {

namespace {

// Documents up to this version kept the place in the opening mirrored in both plan axes.
constexpr uint32_t kLastVersionWithMirroredOffset = 206;
// The scaled mesh is never lower than this.
constexpr float kLowestMesh = 0.01f;
// A mesh lower than this has no height to scale.
constexpr float kFlatMesh = 1e-6f;

} // namespace

CStairs::CStairs(CSpatialStructure* parent, bool newGuid) : COpenFilling(parent, newGuid) {}

CStairs::~CStairs() = default;

bool CStairs::isKindOf(EClassIdentification classId) const {
    return classId == ECI_Stairs || COpenFilling::isKindOf(classId);
}

EClassIdentification CStairs::getClassId() const { return ECI_Stairs; }

void CStairs::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

void CStairs::serialize(CRootSerializer& serializer) {
    COpenFilling::serialize(serializer);
    if (!serializer.isReading()) {
        serializer.storeValue(key_handrailHeight, m_handrailHeight);
        serializer.storeValue(key_stairsElevation, m_elevation);
        return;
    }
    if (serializer.getSerializeVersion() <= kLastVersionWithMirroredOffset) {
        const Ogre::Vector3& offset = getOpeningOffset();
        setOpeningOffset(Ogre::Vector3(-offset.x, -offset.y, offset.z));
    }
    float value = 0.0f;
    // A damaged value takes the default rather than a height the mesh cannot be scaled to.
    m_handrailHeight = serializer.loadValue(key_handrailHeight, value) && std::isfinite(value) && value > 0.0f ? value : 0.0f;
    value = 0.0f;
    m_elevation = serializer.loadValue(key_stairsElevation, value) && std::isfinite(value) ? value : 0.0f;
}

void CStairs::eq(const CProduct* other) {
    COpenFilling::eq(other);
    if (other && other != this && other->isKindOf(ECI_Stairs)) {
        const auto* stairs = static_cast<const CStairs*>(other);
        m_handrailHeight = stairs->m_handrailHeight;
        m_elevation = stairs->m_elevation;
    }
}

void CStairs::makeSameAs(const CProduct* other, bool withPlacement) {
    COpenFilling::makeSameAs(other, withPlacement);
    if (other && other != this && other->isKindOf(ECI_Stairs)) {
        const auto* stairs = static_cast<const CStairs*>(other);
        m_handrailHeight = stairs->m_handrailHeight;
        m_elevation = stairs->m_elevation;
    }
}

CObjPointer<CProduct> CStairs::clone() const {
    CObjPointer<CStairs> copy(new CStairs(getParent(), true));
    copy->eq(this);
    return copy;
}

void CStairs::moveTo(const Ogre::Vector3& location, bool moveGlued) {
    CElement::moveTo(location, moveGlued);
    rememberLocationInOpening();
}

void CStairs::moveBy(const Ogre::Vector3& delta) {
    CProduct::moveBy(delta);
    rememberLocationInOpening();
}

bool CStairs::flipX() {
    const bool flipped = CFurniture::flipX();
    if (flipped) {
        const Ogre::Vector3& offset = getOpeningOffset();
        setOpeningOffset(Ogre::Vector3(-offset.x, offset.y, offset.z));
        autoLocate();
    }
    return flipped;
}

bool CStairs::flipY() {
    const bool flipped = CFurniture::flipY();
    if (flipped) {
        const Ogre::Vector3& offset = getOpeningOffset();
        setOpeningOffset(Ogre::Vector3(offset.x, -offset.y, offset.z));
        autoLocate();
    }
    return flipped;
}

Ogre::AxisAlignedBox CStairs::getMeshBox() const {
    Ogre::AxisAlignedBox box;
    if (const CRepresentation* model = getModelRepresentation())
        for (const auto& item : model->getItems())
            if (const auto* item3D = dynamic_cast<const CRepresentItem3D*>(item.get()))
                box.merge(item3D->get3DBounds());
    return box;
}

Ogre::AxisAlignedBox CStairs::loadMeshBox() {
    Ogre::AxisAlignedBox box = getMeshBox();
    if (box.isFinite())
        return box;
    if (const CRepresentation* model = getModelRepresentation())
        for (const auto& item : model->getItems())
            if (auto* item3D = dynamic_cast<CRepresentItem3D*>(item.get()))
                item3D->loadExternal();
    return getMeshBox();
}

float CStairs::getHeight() const {
    const Ogre::AxisAlignedBox box = getMeshBox();
    if (!box.isFinite())
        return 0.0f;
    return box.getSize().z * getScale().z - m_handrailHeight + m_elevation;
}

bool CStairs::_setHeight(float height) {
    if (!std::isfinite(height))
        return false;
    const Ogre::AxisAlignedBox box = loadMeshBox();
    if (!box.isFinite())
        return false;
    const float m = box.getSize().z;
    // A flat mesh has no height to stretch: its scale would be infinite.
    if (!(m >= kFlatMesh))
        return false;
    const float r = m_handrailHeight, e = m_elevation;
    if (r + height < e + kLowestMesh)
        height = e - r + kLowestMesh;
    CPlacement placement = getPlacement();
    placement.m_scale.z = (height + r - e) / m;
    setPlacementData(placement);
    onPlacementChanged();
    return true;
}

bool CStairs::setHandrailHeight(float height) {
    if (!std::isfinite(height))
        return false;
    const float kept = getHeight();
    m_handrailHeight = height > 0.0f ? height : 0.0f;
    _setHeight(kept);
    autoLocate();
    return true;
}

void CStairs::setElevation(float elevation) {
    if (!std::isfinite(elevation))
        return;
    const float kept = getHeight();
    m_elevation = elevation;
    _setHeight(kept);
    autoLocate();
}

void CStairs::autoLocate() {
    CSlabOpening* opening = getOpeningProvider();
    if (!opening || m_locating)
        return;
    // Placing the stairs moves them: that move must not be taken for the user's.
    m_locating = true;
    CPlacement placement = getPlacement();
    placement.m_direction = opening->getDirection();
    setPlacementData(placement);
    const Ogre::Vector3& offset = getOpeningOffset();
    const CXPoint at = opening->getGlobalCoordinatesFromStretched(CXPoint(offset.x, offset.y));
    // The origin stands at handrail height above the upper slab's top; the mesh hangs from it.
    const float z = opening->getLocation().z + std::fabs(opening->getSignedThicknessFromTopSlab()) + m_handrailHeight;
    CElement::moveTo(Ogre::Vector3(at.x, at.y, z), false);
    onPlacementChanged();
    m_locating = false;
    opening->invalidate3DSelectionBoxForSelf();
}

void CStairs::rememberLocationInOpening() {
    const CSlabOpening* opening = getOpeningProvider();
    if (!opening || m_locating)
        return;
    const Ogre::Vector3& location = getLocation();
    const CXPoint stretched = opening->getStretchedCoordinatesFromGlobal(CXPoint(location.x, location.y));
    setOpeningOffset(Ogre::Vector3(stretched.x, stretched.y, 0.0f));
}

} // namespace zelkcore
