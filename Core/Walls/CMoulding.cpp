/*
 * Places, sizes and shows a profiled strip on one side of a wall. The option flags give role and
 * side, the role picks a static profile table, and the signed profile number picks the row;
 * contour, extent, width and height all derive from that lookup. Placement is computed from the
 * bound wall in autoLocate, which runs again on binding, on a height change and before each mesh
 * rebuild. Changes to shape, side or size only raise SF_3DRepresentationInvalid, and
 * updateRepresentation does the rebuilding and clears it. The wall is a plain back link, so it has
 * to be cleared when the wall is deleted, and only after the scene objects are gone.
 */
#include "Core/Walls/CMoulding.h"

#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Products/CVisitor.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Core/Walls/CWall.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zelkcore {

namespace {

constexpr const char* kBaseMaterial = "{9c16d0bc-deb6-2b47-8a82-61dc8ba46a59}";
constexpr const char* kOtherMaterial = "{a6f3e02a-d7d8-0f41-8aa3-8ef13c2b3b5d}";
// Documents up to this version count profile numbers from 0.
constexpr uint32_t kLastVersionWithZeroBasedProfiles = 199;

// A right side is the absence of kLeftSide, so the right slots return the role bit alone. The
// separate known result lets the constructor leave the flags untouched for a slot value outside
// the four cases.
uint64_t slotBits(EMouldingSlot slot, bool& known) {
    known = true;
    switch (slot) {
    case EMS_LeftCrown:
        return CMoulding::EMR_Crown | CMoulding::kLeftSide;
    case EMS_RightCrown:
        return CMoulding::EMR_Crown;
    case EMS_LeftBase:
        return CMoulding::EMR_Base | CMoulding::kLeftSide;
    case EMS_RightBase:
        return CMoulding::EMR_Base;
    }
    known = false;
    return 0;
}

// Rows count from 0 here, while the profile numbers stored in a moulding count from 1. The range
// first to last includes both ends.
std::shared_ptr<CXBezierPath> profilePath(const CMouldingDef* defs, const CXPoint* points, int row) {
    if (row < 0 || row >= kMouldingProfilesPerRole)
        return nullptr;
    const CMouldingDef& def = defs[row];
    auto path = std::make_shared<CXBezierPath>();
    path->moveToPoint(points[def.first]);
    for (int i = def.first + 1; i <= def.last; ++i)
        path->lineToPoint(points[i]);
    // Drops straight down from the last point to the base line, so that closing the path gives a
    // filled outline even where the profile ends above y = 0.
    path->lineToPoint(CXPoint(points[def.last].x, 0.0f));
    path->closePath();
    return path;
}

} // namespace

CMoulding::CMoulding(CSpatialStructure* parent, EMouldingSlot slot, int shape, bool newGuid)
    : CBuildingElement(parent, newGuid), m_mouldingShape(shape) {
    bool known = false;
    const uint64_t bits = slotBits(slot, known);
    // Role and side are cleared together before the new bits go in; a leftover role bit would make
    // isBase and isCrown both true.
    if (known)
        setOptionFlags((getOptionFlags() & ~kRoleAndSideMask) | bits);
    addMaterialName(defaultMaterialFor(getOptionFlags()));
}

CMoulding::CMoulding(CSpatialStructure* parent, EMouldingRole role, bool left, bool newGuid)
    : CBuildingElement(parent, newGuid), m_mouldingShape(-1) {
    // The mask covers the three role bits but not the side bit, which the next statement sets or
    // clears by itself.
    uint64_t flags = (getOptionFlags() & ~uint64_t(0x70000)) | uint64_t(role);
    flags = left ? (flags | kLeftSide) : (flags & ~kLeftSide);
    setOptionFlags(flags);
    addMaterialName(defaultMaterialFor(flags));
}

CMoulding::~CMoulding() = default;

// Reads the role from the flags, so both constructors call it after storing the role. Crown
// mouldings and those of neither role share the second material.
const char* CMoulding::defaultMaterialFor(uint64_t flags) {
    return (flags & EMR_Base) ? kBaseMaterial : kOtherMaterial;
}

// ---- Profiles ----------------------------------------------------------------------------------

const char* CMoulding::getBaseMouldingShapeName(int row) {
    return row >= 0 && row < kMouldingProfilesPerRole ? m_saBaseDefs[row].name : nullptr;
}

const char* CMoulding::getCrownMouldingShapeName(int row) {
    return row >= 0 && row < kMouldingProfilesPerRole ? m_saCrownDefs[row].name : nullptr;
}

std::shared_ptr<CXBezierPath> CMoulding::getBaseMouldingShape(int row) {
    return profilePath(m_saBaseDefs, m_saBaseMouldingContours, row);
}

std::shared_ptr<CXBezierPath> CMoulding::getCrownMouldingShape(int row) {
    return profilePath(m_saCrownDefs, m_saCrownMouldingContours, row);
}

const CMouldingDef* CMoulding::roleDefs() const {
    if (isBase())
        return m_saBaseDefs;
    return isCrown() ? m_saCrownDefs : nullptr;
}

const CXPoint* CMoulding::rolePoints() const {
    if (isBase())
        return m_saBaseMouldingContours;
    return isCrown() ? m_saCrownMouldingContours : nullptr;
}

// The sign is part of the value: 3 shows the third profile at all times, -3 shows it only while
// the side faces a room. Both pass the range test, which looks at the magnitude. A moulding of
// neither role has no table and refuses every number.
bool CMoulding::setMouldingShape(int shape) {
    if (shape == 0 || shape == m_mouldingShape || !roleDefs())
        return false;
    if (std::abs(shape) > kMouldingProfilesPerRole)
        return false;
    m_mouldingShape = shape;
    setStateFlags(SF_3DRepresentationInvalid);
    return true;
}

// Room hint 0 belongs to the left side and 1 to the right. Without a wall there is no hint to ask,
// so an automatic profile then counts as shown.
int CMoulding::getEffectiveMouldingShape() const {
    if (m_mouldingShape < 0 && m_wall && m_wall->getRoomHint(isLeftSide() ? 0 : 1) == 0)
        return 0;
    return std::abs(m_mouldingShape);
}

// Converts the number counted from 1 to a table row, so profile 1 reads row 0. With first 4 and
// last 9 the count is 6. The result points into a static table, so the caller must not free it.
const CXPoint* CMoulding::getMouldingContour(int& count) const {
    count = 0;
    const CMouldingDef* defs = roleDefs();
    const int shape = getEffectiveMouldingShape();
    if (!defs || shape < 1 || shape > kMouldingProfilesPerRole)
        return nullptr;
    const CMouldingDef& def = defs[shape - 1];
    count = def.last - def.first + 1;
    return rolePoints() + def.first;
}

bool CMoulding::getContourPoints(std::vector<CXPoint>& points) const {
    points.clear();
    int count = 0;
    const CXPoint* profile = getMouldingContour(count);
    if (!profile || count < 1)
        return false;
    // Table values are hundredths of a metre, and x grows away from the wall. The left side faces
    // +Y and keeps the sign, the right side mirrors it: a point (2, 10) becomes (0.02, 0.1) on the
    // left and (-0.02, 0.1) on the right.
    const float sx = isLeftSide() ? 0.01f : -0.01f;
    points.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        points.emplace_back(profile[i].x * sx, profile[i].y * 0.01f);
    return true;
}

// Extents are measured from zero, not from the smallest coordinate, and leave out the placement
// scale. They follow the effective profile, so a moulding hidden for want of a room reports 0 for
// both.
bool CMoulding::calcMouldingOriginalWidthHeight(float* width, float* height) const {
    float w = 0.0f, h = 0.0f;
    int count = 0;
    const CXPoint* profile = getMouldingContour(count);
    for (int i = 0; profile && i < count; ++i) {
        w = std::max(w, profile[i].x);
        h = std::max(h, profile[i].y);
    }
    if (width)
        *width = w * 0.01f;
    if (height)
        *height = h * 0.01f;
    return profile && count > 0;
}

// ---- Sizes -------------------------------------------------------------------------------------

float CMoulding::getWidth() const {
    float width = 0.0f;
    calcMouldingOriginalWidthHeight(&width, nullptr);
    return width * getScale().y;
}

float CMoulding::getHeight() const {
    float height = 0.0f;
    calcMouldingOriginalWidthHeight(nullptr, &height);
    return height * getScale().z;
}

// Width is stored as the y scale relative to the profile's own width: 0.03 on a profile 0.02 wide
// gives 1.5. A width of 0 resets the scale to 1 instead of flattening the strip. While no profile
// is shown the original width is 0 and the call is refused, which also avoids dividing by zero.
// The location does not depend on the width, so autoLocate is not needed.
bool CMoulding::_setWidth(float width) {
    float original = 0.0f;
    if (!std::isfinite(width) || width < 0.0f || !calcMouldingOriginalWidthHeight(&original, nullptr) ||
        original <= 0.0f)
        return false;
    const CAxis2Placement& p = getPlacement();
    const float scale = width == 0.0f ? 1.0f : width / original;
    setPlacementData(CPlacement(p.m_location, p.m_direction, Ogre::Vector3(p.m_scale.x, scale, p.m_scale.z)));
    onPlacementChanged();
    setStateFlags(SF_3DRepresentationInvalid);
    return true;
}

bool CMoulding::_setHeight(float height) {
    float original = 0.0f;
    if (!std::isfinite(height) || height < 0.0f || !calcMouldingOriginalWidthHeight(nullptr, &original) ||
        original <= 0.0f)
        return false;
    const CAxis2Placement& p = getPlacement();
    const float scale = height == 0.0f ? 1.0f : height / original;
    // The new scale must be stored before autoLocate runs, because that reads getHeight, which
    // multiplies by the z scale; otherwise a crown would be placed for its old height.
    setPlacementData(CPlacement(p.m_location, p.m_direction, Ogre::Vector3(p.m_scale.x, p.m_scale.y, scale)));
    // A crown keeps its top under the wall's top.
    autoLocate();
    onPlacementChanged();
    setStateFlags(SF_3DRepresentationInvalid);
    return true;
}

// ---- Wall --------------------------------------------------------------------------------------

EMouldingSlot CMoulding::getSlot() const {
    if (isCrown())
        return isLeftSide() ? EMS_LeftCrown : EMS_RightCrown;
    return isLeftSide() ? EMS_LeftBase : EMS_RightBase;
}

// Flips the bit only. The strip moves to the other face when autoLocate next runs, which
// updateRepresentation does before it rebuilds the mesh.
void CMoulding::toggleSide() {
    setOptionFlags(getOptionFlags() ^ kLeftSide);
    setStateFlags(SF_3DRepresentationInvalid);
}

// Entities are dropped while the old link still stands, since destroyEntities does nothing without
// a wall. After unbinding, the placement stays as it was.
void CMoulding::setWallProvider(const CObjPointer<CWall>& wall) {
    if (!wall)
        destroyEntities();
    m_wall = wall.get();
    autoLocate();
}

// Works in the wall's local frame, then applies the wall's scale, rotation and location in that
// order. For a wall 0.2 thick, y is 0.1 on the left and -0.1 on the right; a crown 0.1 high under
// ends at 2.5 and 3.0 gets z = 2.9. The moulding takes over the wall's direction but keeps its own
// scale, which holds its size.
void CMoulding::autoLocate() {
    if (!m_wall)
        return;
    const CAxis2Placement& wallPlacement = m_wall->getPlacement();
    const float s = isLeftSide() ? 1.0f : -1.0f;
    float z = 0.0f;
    if (!isBase())
        z = std::max(m_wall->getControlVertex(0).z, m_wall->getControlVertex(2).z) - getHeight();
    const Ogre::Vector3 local(0.0f, s * m_wall->getThickness() / 2.0f, z);
    const Ogre::Vector3 location =
        wallPlacement.m_location + wallPlacement.m_direction * (wallPlacement.m_scale * local);
    setPlacementData(CPlacement(location, wallPlacement.m_direction, getScale()));
}

// ---- Identity, records and events ---------------------------------------------------------------

bool CMoulding::isKindOf(EClassIdentification classId) const {
    return classId == ECI_Moulding || CBuildingElement::isKindOf(classId);
}

EClassIdentification CMoulding::getClassId() const {
    return ECI_Moulding;
}

void CMoulding::serialize(CRootSerializer& serializer) {
    CBuildingElement::serialize(serializer);
    if (serializer.isReading()) {
        int shape = m_mouldingShape;
        if (serializer.loadValue(key_mouldingType, shape)) {
            // Older records count from 0, so a stored 0 becomes profile 1 and 6 becomes 7. A
            // record without the key keeps the number set at construction.
            if (serializer.getSerializeVersion() <= kLastVersionWithZeroBasedProfiles)
                ++shape;
            m_mouldingShape = shape;
            setStateFlags(SF_3DRepresentationInvalid);
        }
    } else {
        serializer.storeValue(key_mouldingType, m_mouldingShape);
    }
}

// The scene goes before the link, because createEntities and destroyEntities act only while a wall
// is bound. Losing the parent unbinds the moulding as well.
void CMoulding::deleteRootEvent(CRoot* root) {
    if (root && (root == this || root == getParent() || root == m_wall)) {
        destroyScene();
        m_wall = nullptr;
    }
    CBuildingElement::deleteRootEvent(root);
}

void CMoulding::deleteRootsEvent(const std::unordered_set<const CRoot*>& roots) {
    if (m_wall && roots.count(m_wall)) {
        destroyScene();
        m_wall = nullptr;
    }
    CBuildingElement::deleteRootsEvent(roots);
}

// The class test guards the cast. The wall link is not copied, so a copy stays unbound until
// setWallProvider is called.
void CMoulding::eq(const CProduct* other) {
    CBuildingElement::eq(other);
    if (other && other != this && other->isKindOf(ECI_Moulding))
        m_mouldingShape = static_cast<const CMoulding*>(other)->m_mouldingShape;
}

void CMoulding::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

// Gives right base 0, left base 1, right crown 2 and left crown 3.
int CMoulding::getInstanceSortingWeight() const {
    return (isCrown() ? 2 : 0) + (isLeftSide() ? 1 : 0);
}

CProduct* CMoulding::getOperationRoot() {
    return m_wall ? static_cast<CProduct*>(m_wall) : this;
}
const CProduct* CMoulding::getOperationRoot() const {
    return m_wall ? static_cast<const CProduct*>(m_wall) : this;
}

bool CMoulding::isVisible() const {
    if (getOptionFlags() & OF_Hidden)
        return false;
    return m_wall ? m_wall->isVisible() : true;
}

// Climbs through nested groups and tests the lock bit of the outermost one only; a moulding
// outside a group tests its own. The wall's lock applies in addition.
bool CMoulding::isLocked() const {
    const CProduct* outermost = this;
    while (outermost->getParent() && outermost->getParent()->isKindOf(ECI_Group))
        outermost = outermost->getParent();
    if (outermost->getOptionFlags() & OF_Locked)
        return true;
    return m_wall ? m_wall->isLocked() : false;
}

CRepresentation* CMoulding::createRepresentation(IfcGeometricProjectionEnum view, float scale) {
    CRepresentation* representation = CBuildingElement::createRepresentation(view, scale);
    // Adds one empty generated item for the mesh, and only when the representation has none, so
    // repeated calls do not pile up items.
    if (representation && view == MODEL_VIEW && representation->getItems().empty()) {
        CObjPointer<CRepresentItem3D> item(new CRepresentItem3D);
        item->setGenerated(true);
        representation->insertItemAt(CObjPointer<CRepresentItem>(item.get()),
                                     unsigned(representation->getItems().size()));
    }
    return representation;
}

void CMoulding::updateRepresentation(IfcGeometricProjectionEnum view) {
    if (view != MODEL_VIEW)
        return;
    // Crown mouldings exist only under the ceiling of storey walls.
    if (m_wall && (m_wall->getWallType() == EWT_StoreyWall || isBase())) {
        // The wall may have changed thickness or height since the last build, so the placement is
        // refreshed before the mesh.
        autoLocate();
        rebuild3DMeshImpl(false);
    } else {
        destroyEntities();
    }
    // Cleared on both paths, so a moulding that shows nothing does not stay marked as invalid.
    clearStateFlags(SF_3DRepresentationInvalid);
}

void CMoulding::createEntities(bool withShadows) {
    if (m_wall)
        CBuildingElement::createEntities(withShadows);
}

// Does nothing once the wall link is null, so code that unbinds must call this first.
void CMoulding::destroyEntities() {
    if (m_wall)
        CBuildingElement::destroyEntities();
}

} // namespace zelkcore
