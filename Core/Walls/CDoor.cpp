#include "Core/Walls/CDoor.h"

#include "Core/Serialization/CRootSerializer.h"

#include <cmath>

namespace zelkcore {

namespace {

// Documents up to this version had no opened-or-transparent state: a door's materials told.
constexpr uint32_t kLastVersionWithoutDoorState = 200;

} // namespace

CDoor::CDoor(CSpatialStructure* parent, bool newGuid) : COpenFilling(parent, newGuid) {
    // The plan uses the X scale on both axes; the symbol fitting makes up for the depth scale.
    setPlacementScaleMode(1);
}

CDoor::~CDoor() = default;

bool CDoor::isKindOf(EClassIdentification classId) const {
    return classId == ECI_Door || COpenFilling::isKindOf(classId);
}

EClassIdentification CDoor::getClassId() const { return ECI_Door; }

void CDoor::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

void CDoor::serialize(CRootSerializer& serializer) {
    COpenFilling::serialize(serializer);
    if (serializer.isReading() && serializer.getSerializeVersion() <= kLastVersionWithoutDoorState)
        setOpenedOrTransparent(hasTransparentMaterial());
}

CObjPointer<CProduct> CDoor::clone() const {
    CObjPointer<CDoor> copy(new CDoor(getParent(), true));
    copy->COpenFilling::eq(this);
    return copy;
}

bool CDoor::hasAdditionalTransformForView(IfcGeometricProjectionEnum view) const {
    const Ogre::Quaternion& q = getDirection();
    return view == PLAN_VIEW && (std::fabs(q.x) >= 1e-6f || std::fabs(q.y) >= 1e-6f);
}

bool CDoor::isOpenedOrTransparent() const { return (getOptionFlags() & OF_OpenedOrTransparent) != 0; }

bool CDoor::setOpenedOrTransparent(bool value) {
    if (value != isOpenedOrTransparent()) {
        setOptionFlags(value ? getOptionFlags() | OF_OpenedOrTransparent : getOptionFlags() & ~OF_OpenedOrTransparent);
        invalidateAllVisibilityVolumes();
    }
    return true;
}

} // namespace zelkcore
