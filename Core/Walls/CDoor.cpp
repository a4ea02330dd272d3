#include "Core/Walls/CDoor.h"

#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Serialization/CRootSerializer.h"

#include <cmath>

namespace zelkcore {

namespace {

// Documents up to this version had no opened-or-transparent state: a door's materials told.
constexpr uint32_t kLastVersionWithoutDoorState = 200;

// Below this scale the plan's X scale cannot stand for the depth scale.
constexpr float kFlatScale = 1.1920929e-7f;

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

void CDoor::setPlanView2DFlips(uint32_t flips) { applyPlanView2DFlips(flips); }

void CDoor::adjust2DItemRect(CRepresentItem* item) {
    const Ogre::AxisAlignedBox box = getModelItemBounds();
    if (!item || !box.isFinite())
        return;
    const Ogre::Vector3& scale = getScale();
    // The plan draws the door with its X scale on both axes, so the depth is stretched by hand.
    const float ratio = std::fabs(scale.x) < kFlatScale ? 1.0f : scale.y / scale.x;
    const Ogre::Vector3& lo = box.getMinimum();
    const Ogre::Vector3& hi = box.getMaximum();
    CXRect rect(lo.x, ratio * lo.y, hi.x - lo.x, ratio * (hi.y - lo.y));
    if (item->getRepresentType() != ERIT_BezierPath && rect.size.width > 0.0f) {
        // The symbol keeps its own proportions, so the swing of the leaf reaches as far into the
        // room as the door is wide: a picture gives them by its size, a vector symbol by its outline.
        const std::shared_ptr<CXImage>& image = item->get2DImage();
        CXSize symbol = image ? image->getSize() : CXSize(0.0f, 0.0f);
        // A symbol read from a document may not be loaded yet: its proportions must not depend on
        // whether it was, or a reopened door would be laid out otherwise than the saved one.
        if (!(symbol.width > 0.0f) && item->getRepresentType() == ERIT_VectorImage &&
            (item->isLoaded() || (item->loadExternal() && item->isLoaded())))
            symbol = item->getLocal2DBounds().size;
        if (symbol.width > 0.0f && symbol.height > 0.0f) {
            rect.size.height = rect.size.width * symbol.height / symbol.width;
            // Mirrored, the picture ends on the far side of the footprint.
            if (item->getFlags() & CRepresentItem::kMirrorY)
                rect.origin.y = ratio * hi.y - rect.size.height;
        }
    }
    item->set2DBounds(rect);
}

} // namespace zelkcore
