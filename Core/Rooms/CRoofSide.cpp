/*
 * Holds one side of a roof as a base line, a stack of segments and the faces computed for them,
 * and keeps the placement, the material slots, the mesh flag and the saved record in step with
 * these. The base line is the source of the placement, which is derived from it again on a
 * placement change and at the end of a load. Materials live in two places: the slots are the ones
 * edited, getAttributes copies them into the segments, and setAttributes writes the slots back
 * from the segments. Changing segments without supplying faces marks the side and its roof for a
 * rebuild, while setFaces takes the result and marks only the mesh and the loft walls. Lookups
 * such as the effective height, the outer area and the visible materials therefore describe the
 * faces stored last.
 */
#include "Core/Rooms/CRoofSide.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Geometry/CGeometryLibraryManager.h"
#include "Core/Geometry/CMeshGenerator.h"
#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Products/EAABBFlags.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CWall.h"

#include <OgreMath.h>
#include <OgreMesh.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace zelkcore {

namespace {

// The command key that stores the base line as one block, with undo.
constexpr EPropertyKey kBaseInfoKey = 110;

constexpr const char* kSlopeOuterMaterial = "{0f31b085-982e-784c-82b3-76dc5c55bf67}";
constexpr const char* kPlainMaterial = "{a6f3e02a-d7d8-0f41-8aa3-8ef13c2b3b5d}";
constexpr const char* kEdgeMaterial = "{eaac05ef-604d-0e45-baea-4624cd28293d}";

// What setSegmentAngle allows: 3 to 89 degrees, as inverse slopes.
const float kMinSlope = float(1.0 / std::tan(89.0 * M_PI / 180.0));
// The slope is horizontal run per unit of height, so the order is turned round: 89 degrees gives
// the smallest value, about 0.0175, and 3 degrees the largest, about 19.08.
const float kMaxSlope = float(1.0 / std::tan(3.0 * M_PI / 180.0));
// More faces than any built side has; a document with more is damaged.
constexpr unsigned kMaxFaces = 5000;

// Face kind 1 ... 14 to segment material kind; any other kind wears material 2.
constexpr unsigned kFaceMaterialKind[14] = {2, 0, 1, 0, 1, 2, 2, 2, 3, 3, 4, 3, 3, 2};

bool finite(const Ogre::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool finite(const Ogre::Matrix4& m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(m[r][c]))
                return false;
    return true;
}

// The unit direction, or (1, 0) for one that is zero or not finite.
Ogre::Vector2 unitDirection(Ogre::Vector2 d) {
    const float length = d.length();
    // Dividing by such a length would spread NaN or infinity into the placement. A direction of
    // (3, 4) passes and becomes (0.6, 0.8).
    if (!std::isfinite(length) || length <= 1e-12f)
        return Ogre::Vector2::UNIT_X;
    return d / length;
}

// The area of a contour, holes taken off.
double contourArea(const CPolyContour& contour) {
    double total = 0.0;
    std::vector<CXPoint> points;
    for (int i = 0; i < contour.getContourCount(); ++i) {
        const int type = contour.getContourTypeAndPoints(i, points);
        const double a = std::abs(CPolyContour::getClockWiseArea(points));
        // Contour type 0 is an outline and adds, any other type is a hole and subtracts. The
        // absolute value makes the winding irrelevant: a 4 x 3 outline with a 1 x 1 hole gives 12
        // - 1 = 11.
        total += type ? -a : a;
    }
    return total;
}

// Even-odd test: counts the edges that a ray from the point towards +X crosses, and an odd count
// means inside. For the square (0, 0) to (2, 2) and the point (1, 1) only the edge at x = 2 is
// crossed. An empty polygon gives false, because the wrapped value of j is never used.
bool insidePolygon(const std::vector<Ogre::Vector2>& polygon, const Ogre::Vector2& p) {
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Ogre::Vector2& a = polygon[i];
        const Ogre::Vector2& b = polygon[j];
        // The first condition also guards the division: it holds only when the ends lie on
        // different sides of p.y, so b.y - a.y cannot be zero and horizontal edges are skipped.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

} // namespace

// Packs six floats (24 bytes) and the 4-byte index without padding, in the machine's byte order.
// The buffer must hold kBytes, and the order must stay the one fromBytes reads.
void CRoofSide::BaseInfo::toBytes(unsigned char* bytes) const {
    const float values[6] = {basePoint.x, basePoint.y, basePoint.z, baseDirection.x, baseDirection.y, baseLength};
    std::memcpy(bytes, values, sizeof values);
    std::memcpy(bytes + sizeof values, &roofIndex, sizeof roofIndex);
}

bool CRoofSide::BaseInfo::fromBytes(const unsigned char* bytes, unsigned length) {
    if (!bytes || length != kBytes)
        return false;
    // Everything is read into locals and checked first, so a refused block leaves the members
    // untouched.
    float values[6];
    std::memcpy(values, bytes, sizeof values);
    for (float v : values)
        if (!std::isfinite(v))
            return false;
    const Ogre::Vector2 direction(values[3], values[4]);
    // Finite components are not enough: in single precision the square of 1e30 overflows to
    // infinity, and such a direction is refused as well.
    if (direction.squaredLength() <= 0.0f || !std::isfinite(direction.squaredLength()))
        return false;
    basePoint = Ogre::Vector3(values[0], values[1], values[2]);
    baseDirection = unitDirection(direction);
    baseLength = values[5];
    std::memcpy(&roofIndex, bytes + sizeof values, sizeof roofIndex);
    return true;
}

CRoofSide::CRoofSide(CSpatialStructure* parent, bool newGuid) : CBuildingElement(parent, newGuid) {}

CRoofSide::~CRoofSide() = default;

bool CRoofSide::isKindOf(EClassIdentification classId) const {
    return classId == ECI_RoofSide || CBuildingElement::isKindOf(classId);
}

EClassIdentification CRoofSide::getClassId() const { return ECI_RoofSide; }

// The roof fields are copied only from another roof side; for any other product just the base
// class part is taken. Segments and faces are assigned directly, without the slot rewriting and
// marking that setAttributes and setFaces do, and the next getAttributes refreshes the segments
// from this side's own slots.
void CRoofSide::eq(const CProduct* other) {
    CBuildingElement::eq(other);
    if (const auto* side = dynamic_cast<const CRoofSide*>(other)) {
        m_basePoint = side->m_basePoint;
        m_baseDirection = side->m_baseDirection;
        m_baseLength = side->m_baseLength;
        m_roofIndex = side->m_roofIndex;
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
    // Only the model view has a mesh to rebuild; a request for any other view does nothing here.
    if (view == MODEL_VIEW)
        rebuild3DMeshImpl(true);
}

void CRoofSide::loadResource(Ogre::Resource* resource) {
    if (auto* mesh = dynamic_cast<Ogre::Mesh*>(resource))
        CMeshGenerator::createRoofSideMesh(mesh, this, CMeshGenerator::MT_Display);
}

// Only the outer face of a slope has a covering of its own. The outer face of a gable or hole
// shares the plain material with the inner faces, and every remaining kind gets the edge material.
const char* CRoofSideAttributes::getDefaultMaterialName(ESegmentType type, int kind) {
    if (kind == EMK_Outer)
        return type == EST_Slope ? kSlopeOuterMaterial : kPlainMaterial;
    return kind == EMK_Inner ? kPlainMaterial : kEdgeMaterial;
}

void CRoofSideAttributes::setMaterialNameAndTransform(int kind, const std::string& name,
                                                      const CTextureTransform& transform) {
    if (kind < 0 || kind >= EMK_Count)
        return;
    // A default name is stored as empty, so that getMaterialName looks the default up again and a
    // segment whose type changes later follows its new type.
    materialNames[kind] = name == getDefaultMaterialName(type, kind) ? std::string() : name;
    textureTransforms[kind] = transform;
    hasTextureTransform[kind] = true;
}

std::string CRoofSideAttributes::getMaterialName(int kind) const {
    if (kind < 0 || kind >= EMK_Count)
        return std::string();
    return materialNames[kind].empty() ? std::string(getDefaultMaterialName(type, kind)) : materialNames[kind];
}

// Although const, this writes to the mutable segments. The returned reference is to the member
// itself, so a caller that goes on to change segments needs a copy.
const CRoofSide::Attributes& CRoofSide::getAttributes() const {
    // The slots are where materials are edited: the segments take them back first.
    const unsigned slots = getMaterialNamesCount();
    for (size_t i = 0; i < m_attributes.size(); ++i)
        for (int k = 0; k < CRoofSideAttributes::EMK_Count; ++k) {
            // Slots run segment by segment with five kinds each: kind 3 of segment 2 is slot 13.
            const unsigned slot = unsigned(i) * CRoofSideAttributes::EMK_Count + unsigned(k);
            // A slot that does not exist leaves the segment's stored name and texture placement as
            // they were.
            if (slot >= slots)
                continue;
            m_attributes[i].setMaterialNameAndTransform(k, getMaterialNameAt(slot), getMaterialTransform(slot));
            // A slot without a placement of its own keeps taking its material's default size.
            m_attributes[i].hasTextureTransform[k] = slot < m_materialTransforms.size();
        }
    return m_attributes;
}

void CRoofSide::setAttributes(Attributes attributes, const Faces* faces) {
    m_attributes = std::move(attributes);
    // Every slot is written again from its segment, so materials move with inserted and removed
    // segments and a segment of another type takes its own defaults.
    removeAllMaterialNames();
    for (size_t i = 0; i < m_attributes.size(); ++i)
        for (int k = 0; k < CRoofSideAttributes::EMK_Count; ++k) {
            const CRoofSideAttributes& a = m_attributes[i];
            // The list was emptied above and grows by one slot each pass, so its length is the
            // slot for this segment and kind; skipping a pass would shift the slots of all later
            // segments.
            const unsigned slot = getMaterialNamesCount();
            if (a.hasTextureTransform[k])
                insertMaterialNameAt(slot, a.getMaterialName(k), &a.textureTransforms[k]);
            else
                addMaterialName(a.getMaterialName(k));
        }
    // Supplied faces already fit the new segments, so only what is drawn from them is marked.
    // Without faces the roof has to compute them, hence the full invalidation.
    if (faces) {
        setFaces(*faces);
        invalidate2DBoundBox();
    } else {
        invalidateModel();
    }
    // The selected segment stays one the side has.
    if (CProject* project = getProject())
        if (CSelection* selection = project->getSelection(); selection && hasStateFlags(SF_Selected)) {
            // With three segments cut to two, a selected segment 2 becomes 1; with one segment or
            // none left it becomes 0. The default of -1 passes through unchanged.
            const int segment = selection->getSelRoofSideSegment(this, -1);
            if (segment >= int(m_attributes.size()))
                selection->setSelRoofSideSegment(this, m_attributes.size() > 1 ? int(m_attributes.size()) - 1 : 0);
        }
}

// The segment numbers in the faces refer to m_attributes, which setAttributes replaces before it
// calls this. Pointers returned by getFace end here, as the vector they point into is replaced.
void CRoofSide::setFaces(Faces faces) {
    m_faces = std::move(faces);
    setStateFlags(SF_3DRepresentationInvalid);
    // The loft walls of the storey reach up to these faces.
    if (CBuildingStorey* storey = getMyBuildingStorey())
        for (const auto& product : storey->getProducts())
            if (auto* wall = dynamic_cast<CWall*>(product.get()); wall && wall->getWallType() == EWT_LoftWall)
                wall->invalidateModel();
}

// The result points into m_faces and lasts only until the faces are next replaced. Null also comes
// back when the segment has no face on that side, for instance before the roof has been built.
const CRoofFace* CRoofSide::getFace(int side, unsigned segment) const {
    if ((side != 0 && side != 1) || segment >= m_attributes.size())
        return nullptr;
    for (const CRoofFace& face : m_faces)
        if (face.segment == segment && (side == 0 ? face.kind == 2 || face.kind == 4 : face.kind == 3 || face.kind == 5))
            return &face;
    return nullptr;
}

CObjPointer<CRoofSide> CRoofSide::create(CSpatialStructure* parent, bool gable) {
    CObjPointer<CRoofSide> side(new CRoofSide(parent, true));
    CRoofSideAttributes attributes;
    attributes.type = gable ? EST_Gable : EST_Slope;
    // Going through setAttributes also fills the five material slots with the defaults of the
    // chosen type.
    side->setAttributes({attributes});
    // With three products in the parent the index is 3 and the sorting weight -3, which places the
    // new side after those with lower indices.
    side->m_roofIndex = parent ? int32_t(parent->getProducts().size()) : 0;
    side->addEmptyRepresentation(PLAN_VIEW);
    side->addEmptyRepresentation(ELEVATION_VIEW);
    return side;
}

void CRoofSide::afterLoadEvent(IfcGeometricProjectionEnum view) {
    addEmptyRepresentation(PLAN_VIEW);
    addEmptyRepresentation(ELEVATION_VIEW);
    // Both bases have a load step of their own, so each must be called; the same holds for the
    // delete events below.
    CPanelHost::afterLoadEvent();
    CBuildingElement::afterLoadEvent(view);
}

void CRoofSide::deleteRootEvent(CRoot* root) {
    if (!root)
        return;
    // The panels survive their host: each drops the side from its own list when told.
    if (root == this)
        clearPanels();
    if (root == this || root == getParent())
        if (CProject* project = getProject())
            project->replaceInspectingProductInEV(this, project->getCurrentBuildingStorey());
    CPanelHost::deleteRootEvent(root);
    CBuildingElement::deleteRootEvent(root);
}

void CRoofSide::deleteRootsEvent(const std::unordered_set<const CRoot*>& roots) {
    CPanelHost::deleteRootsEvent(roots);
    CBuildingElement::deleteRootsEvent(roots);
}

void CRoofSide::beforeRemoveEvent() {
    CBuildingElement::beforeRemoveEvent();
    // Undo and redo restore the links through their own records.
    CCommands* commands = getCommands(true);
    if (commands && !commands->isUndoingOrRedoing())
        commands->removeAllPanelsFromPanelHost(this);
    invalidateEVDrawingContoursList(true, false);
}

CProduct* CRoofSide::getOperationRoot() {
    CSpatialStructure* parent = getParent();
    return parent && parent->isKindOf(ECI_Roof) ? static_cast<CProduct*>(parent) : this;
}

// Dropping const is harmless because the other overload only looks at the parent and changes
// nothing.
const CProduct* CRoofSide::getOperationRoot() const { return const_cast<CRoofSide*>(this)->getOperationRoot(); }

// An excluded side gives a null box when the flag asks for that, otherwise the base class box
// wins, and only a null one falls through to the base line and faces. The min and max there keep
// the extents ordered for a negative base length: -2 spans x from -2 to 0.
Ogre::AxisAlignedBox CRoofSide::getLocalAABB(unsigned flags) const {
    if ((flags & EAABB_SkipExcludedProducts) && (getOptionFlags() & OF_ExcludedFromWorldBoxes))
        return Ogre::AxisAlignedBox();
    Ogre::AxisAlignedBox box = CBuildingElement::getLocalAABB(flags);
    if (!box.isNull())
        return box;
    // No mesh yet: the base line, from the side's origin along its own x axis, and the faces the
    // mesh will be made of, so that the body is found before it is first shown.
    box.setExtents(std::min(0.0f, m_baseLength), 0.0f, 0.0f, std::max(0.0f, m_baseLength), 0.0f, 0.0f);
    std::vector<CXPoint> points;
    for (const CRoofFace& face : m_faces)
        for (int i = 0; i < face.contour.getContourCount(); ++i) {
            face.contour.getContourTypeAndPoints(i, points);
            for (const CXPoint& p : points)
                box.merge(face.transform * Ogre::Vector3(p.x, p.y, 0.0f));
        }
    return box;
}

void CRoofSide::invalidateModel() {
    if (CProject* project = getProject()) {
        const CViewContext* elevation = project->getViewContext(ELEVATION_VIEW);
        if (elevation && elevation->getInspectedProduct() == this)
            setProjectChangedFlags(0x10000);
    }
    invalidateEVDrawingContoursList(true, true);
    CBuildingElement::invalidateModel();
}

void CRoofSide::invalidateDependentModels() {
    if (CSpatialStructure* roof = getParent(); roof && roof->isKindOf(ECI_Roof))
        roof->invalidateModel();
}

// ---- base line ----

bool CRoofSide::setBaseInfo(const BaseInfo& info, CCommands* commands) {
    // With commands no member changes here: the packed block goes to the undoable command and its
    // answer is returned.
    if (commands) {
        unsigned char block[BaseInfo::kBytes];
        info.toBytes(block);
        return commands->setDataForKey(this, kBaseInfoKey, block, sizeof block);
    }
    // Values that are not finite are replaced rather than refused: the point by zero, the
    // direction by (1, 0) and the length by 1. This path therefore always returns true.
    m_basePoint = finite(info.basePoint) ? info.basePoint : Ogre::Vector3::ZERO;
    m_baseDirection = unitDirection(info.baseDirection);
    m_baseLength = std::isfinite(info.baseLength) ? info.baseLength : 1.0f;
    m_roofIndex = info.roofIndex;
    // Must follow the assignments, since the placement is computed from the members just set.
    onPlacementChanged();
    // The sorting weight is the negated roof index, so the parent's order can be stale once
    // m_roofIndex has changed.
    if (CSpatialStructure* parent = getParent())
        parent->resortProducts();
    return true;
}

void CRoofSide::updatePlacementFromBaseInfo() {
    // The angle turns the side's x axis onto the base line: a direction of (0, 1) gives 90
    // degrees.
    const Ogre::Radian angle(std::atan2(m_baseDirection.y, m_baseDirection.x));
    setPlacementData(CPlacement(m_basePoint, Ogre::Quaternion(angle, Ogre::Vector3::UNIT_Z), Ogre::Vector3::UNIT_SCALE));
}

// The base line wins over the placement: a placement set from elsewhere is overwritten before the
// base class reacts to the change, so a side is moved through setBaseInfo.
void CRoofSide::onPlacementChanged() {
    updatePlacementFromBaseInfo();
    CBuildingElement::onPlacementChanged();
}

// ---- segments ----

bool CRoofSide::insertSegment(unsigned index, const CRoofSideAttributes& attributes) {
    // An index equal to the size is allowed and appends on top; a stack already at kMaxSegments
    // refuses.
    if (index > m_attributes.size() || m_attributes.size() >= kMaxSegments)
        return false;
    // Taken through getAttributes rather than from m_attributes, because setAttributes rewrites
    // every slot from the segments and would otherwise lose materials edited in the slots since
    // the last refresh.
    Attributes copy = getAttributes();
    copy.insert(copy.begin() + std::ptrdiff_t(index), attributes);
    setAttributes(std::move(copy));
    return true;
}

bool CRoofSide::removeSegment(unsigned index) {
    // The last remaining segment cannot be removed, so a side never loses its whole stack this
    // way.
    if (index >= m_attributes.size() || m_attributes.size() <= 1)
        return false;
    Attributes copy = getAttributes();
    copy.erase(copy.begin() + std::ptrdiff_t(index));
    // The segments above move down by one, while m_faces keeps the old numbering until the roof's
    // rebuild supplies new faces.
    setAttributes(std::move(copy));
    return true;
}

CRoofSide::SegmentMaterials CRoofSide::getSegmentMaterials(unsigned index) const {
    SegmentMaterials materials;
    const unsigned first = index * CRoofSideAttributes::EMK_Count;
    // All five slots must exist or the result is empty: segment 2 uses slots 10 to 14 and so needs
    // a list of at least 15.
    if (index >= m_attributes.size() || getMaterialNamesCount() < first + CRoofSideAttributes::EMK_Count)
        return materials;
    for (unsigned slot = first; slot < first + CRoofSideAttributes::EMK_Count; ++slot) {
        materials.names.push_back(getMaterialNameAt(slot));
        materials.transforms.push_back(getMaterialTransform(slot));
    }
    return materials;
}

// Overwrites existing slots only and stops at the end of the list. Names beyond the fifth are
// ignored, and a name without a matching transform leaves that slot's placement alone.
void CRoofSide::setSegmentMaterials(unsigned index, const SegmentMaterials& materials) {
    const unsigned first = index * CRoofSideAttributes::EMK_Count;
    for (unsigned k = 0; k < materials.names.size() && k < CRoofSideAttributes::EMK_Count; ++k) {
        if (first + k >= getMaterialNamesCount())
            return;
        setMaterialNameAt(first + k, materials.names[k]);
        if (k < materials.transforms.size())
            setMaterialTransform(first + k, materials.transforms[k]);
    }
}

bool CRoofSide::setSegmentAngle(unsigned index, float degrees) {
    if (index >= m_attributes.size())
        return false;
    invalidateModel();
    if (m_attributes[index].type != EST_Slope || !std::isfinite(degrees))
        return false;
    // Rounds to a tenth and then clamps: 30.26 becomes 30.3, 2 becomes 3 and 90 becomes 89.
    const double rounded = std::clamp(std::floor(double(degrees) * 10.0 + 0.5) / 10.0, 3.0, 89.0);
    // Stored as run per unit of height: 45 degrees gives 1, and 30 degrees about 1.732.
    m_attributes[index].slope = float(1.0 / std::tan(rounded * M_PI / 180.0));
    return true;
}

float CRoofSide::getSegmentAngle(unsigned index) const {
    if (index >= m_attributes.size())
        return 45.0f;
    // Segments that are not slopes count as having no run, which makes them vertical whatever
    // slope value they hold.
    const double s = m_attributes[index].type == EST_Slope ? m_attributes[index].slope : 0.0;
    // The shift by 180 and back wraps the angle into -180 to 180. A slope of 1 goes 45, -135, 225,
    // 45; a gable goes 90, -90, 270, 90 and is returned as 90, above the 89 a slope can reach.
    double angle = std::fmod(std::atan2(1.0, s) * 180.0 / M_PI - 180.0, 360.0);
    if (angle < 0.0)
        angle += 360.0;
    angle -= 180.0;
    if (angle > 89.5)
        return 90.0f;
    return float(std::clamp(angle, 3.0, 89.0));
}

// Walks down while the segment directly below is not a slope. For slope, gable, gable, slope,
// index 3 passes 2 and ends at 1, because segment 0 is a slope. The segment's own type plays no
// part, and callers check the index first.
unsigned CRoofSide::overhangOwner(unsigned index) const {
    unsigned owner = index;
    while (owner > 0 && m_attributes[owner - 1].type != EST_Slope)
        --owner;
    return owner;
}

bool CRoofSide::setSegmentOverhang(unsigned index, float metres) {
    if (index >= m_attributes.size())
        return false;
    invalidateModel();
    if (!std::isfinite(metres) || metres < 0.0f || metres > 100.0f)
        return false;
    // The value goes to the owner, so it shows on every segment with the same owner: in a stack of
    // slope, gable, gable, slope, setting it on segment 3 also changes what segments 1 and 2
    // report.
    m_attributes[overhangOwner(index)].overhang = metres;
    return true;
}

float CRoofSide::getSegmentOverhang(unsigned index) const {
    if (index >= m_attributes.size())
        return 0.5f;
    return m_attributes[overhangOwner(index)].overhang;
}

// A segment with faces above it is used to its full nominal height, while the topmost one may be
// cut short and reports the height of its outer face. With nominal heights 2.5 and 4 and a top
// face of 1.8, segment 0 gives 2.5, segment 1 gives 1.8 and segment 2 gives 0.
float CRoofSide::getSegmentEffectiveHeight(unsigned index) const {
    if (m_faces.empty())
        return 0.0f;
    for (const CRoofFace& face : m_faces)
        if (face.segment > index)
            return index < m_attributes.size() ? m_attributes[index].height : 2.0f;
    for (const CRoofFace& face : m_faces)
        if (face.segment == index && (face.kind == 2 || face.kind == 4))
            return std::max(face.height, 0.0f);
    return 0.0f;
}

// Holes count too: anything that is not a slope makes this true.
bool CRoofSide::hasGable() const {
    return std::any_of(m_attributes.begin(), m_attributes.end(),
                       [](const CRoofSideAttributes& a) { return a.type != EST_Slope; });
}

// Contours are measured in each face's own plane, without its transform, so a slanted face counts
// with its real area and not its plan projection.
float CRoofSide::getOuterBigFacesArea() const {
    double area = 0.0;
    for (const CRoofFace& face : m_faces)
        if (face.kind == 2 || face.kind == 4)
            area += contourArea(face.contour);
    return float(area);
}

std::optional<float> CRoofSide::getElevationAtPoint(const Ogre::Vector2& point) const {
    // Into the side's frame: X along the base line, the roof rising towards -Y.
    const Ogre::Vector2 p = point - Ogre::Vector2(m_basePoint.x, m_basePoint.y);
    // For a base point (2, 3), direction (1, 0) and point (4, 1) this gives (2, -2): 2 along the
    // base line and 2 into the roof.
    const Ogre::Vector2 local(p.dotProduct(m_baseDirection), p.dotProduct(Ogre::Vector2(-m_baseDirection.y, m_baseDirection.x)));
    bool over = false;
    std::vector<CXPoint> points;
    for (const CRoofFace& face : m_faces) {
        if (face.kind != 2 || over)
            continue;
        for (int i = 0; i < face.contour.getContourCount() && !over; ++i) {
            // Only outlines are tested, so a point over a hole in the face still counts as over
            // the side.
            if (face.contour.getContourTypeAndPoints(i, points) != 0 || points.size() < 3)
                continue;
            std::vector<Ogre::Vector2> plan;
            plan.reserve(points.size());
            for (const CXPoint& q : points) {
                // The contour lies in the face's plane; the transform brings it into the side's
                // space, and dropping z gives its plan.
                const Ogre::Vector3 v = face.transform * Ogre::Vector3(q.x, q.y, 0.0f);
                plan.emplace_back(v.x, v.y);
            }
            over = insidePolygon(plan, local);
        }
    }
    if (!over || m_attributes.empty())
        return std::nullopt;
    // Points on the outer side of the base line, such as those under the overhang, count as
    // distance 0 and are not extrapolated downwards.
    const double d = std::max(-double(local.y), 0.0);
    double run = 0.0;
    double height = 0.0;
    size_t i = 0;
    // Climbs the stack until the segment whose run contains d; the last one has no upper limit,
    // which keeps i valid after the loop. With slope 1 and height 2 below a segment of slope 2, d
    // = 3 uses up a run of 2 and gives 2 + (3 - 2) / 2 = 2.5 above the base point.
    for (; i + 1 < m_attributes.size(); ++i) {
        const CRoofSideAttributes& a = m_attributes[i];
        // A gable or hole rises without covering any plan distance, so it adds its height but no
        // run.
        const double segmentRun = a.type == EST_Slope ? double(a.slope) * a.height : 0.0;
        if (d < run + segmentRun)
            break;
        run += segmentRun;
        height += a.height;
    }
    // Only the last segment can still be something other than a slope here, and a vertical face
    // has no single height over a plan point.
    if (m_attributes[i].type != EST_Slope || !(m_attributes[i].slope > 0.0f))
        return std::nullopt;
    return float(m_basePoint.z + height + (d - run) / m_attributes[i].slope);
}

// ---- materials ----

unsigned CRoofSide::getMaterialKindOfFaceKind(unsigned faceKind) {
    // The outer kinds 2 and 4 give 0 and the inner kinds 3 and 5 give 1; kind 0 or anything above
    // 14 falls back to 2 instead of reading past the table.
    return faceKind >= 1 && faceKind <= 14 ? kFaceMaterialKind[faceKind - 1] : 2u;
}

unsigned CRoofSide::getVirtualMaterialIndexFromTableIndex(unsigned tableIndex) const {
    if (tableIndex >= kVirtualMaterialsCount)
        return tableIndex;
    // Reverses the segments but keeps the five kinds in order within each: row 0 gives 145, row 7
    // gives 142 and row 149 gives 4. Applying it twice returns the original index.
    return 5 * (kMaxSegments - 1 - tableIndex / 5) + tableIndex % 5;
}

bool CRoofSide::isVirtualMaterialVisible(unsigned virtualIndex) const {
    const unsigned segment = virtualIndex / 5;
    if (virtualIndex >= kVirtualMaterialsCount || segment >= m_attributes.size())
        return false;
    // An entry shows only if a face wears it: index 12 asks for a face of segment 2 with material
    // kind 2.
    return std::any_of(m_faces.begin(), m_faces.end(), [&](const CRoofFace& face) {
        return face.segment == segment && getMaterialKindOfFaceKind(face.kind) == virtualIndex % 5;
    });
}

// ---- record ----

void CRoofSide::serialize(CRootSerializer& serializer) {
    CBuildingElement::serialize(serializer);
    if (!serializer.isReading()) {
        serializer.storeValue(key_roofBasePt0, m_basePoint);
        serializer.storeValue(key_roofBaseOri, m_baseDirection.x, m_baseDirection.y);
        serializer.storeValue(key_roofBaseLen, m_baseLength);
        serializer.storeValue(key_roofIndex, int(m_roofIndex));
        // The extra entry is the count. An empty list writes no group, and loading then leaves the
        // side without segments.
        if (!m_attributes.empty() && serializer.beginGroup(key_roofAttributes, unsigned(m_attributes.size()) + 1)) {
            serializer.storeValue(serializer.wkey2str(WKK_Count), unsigned(m_attributes.size()));
            for (size_t i = 0; i < m_attributes.size(); ++i) {
                const CRoofSideAttributes& a = m_attributes[i];
                const std::string item = serializer.ikey2str(int(i));
                // The order of these five values is the one the reading branch expects for
                // versions above 215.
                serializer.storeValue(item.c_str(), int(a.type), a.slope, a.height, a.thickness, a.overhang);
            }
            serializer.endGroup(key_roofAttributes);
        }
        if (!m_faces.empty() && serializer.beginGroup(key_roofFaces, unsigned(m_faces.size()) + 1)) {
            serializer.storeValue(serializer.wkey2str(WKK_Count), unsigned(m_faces.size()));
            for (size_t i = 0; i < m_faces.size(); ++i) {
                const CRoofFace& face = m_faces[i];
                const std::string item = serializer.ikey2str(int(i));
                if (!serializer.beginGroup(item.c_str(), 5))
                    continue;
                serializer.storeValue(key_segment, int(face.segment));
                serializer.storeValue(key_kind, int(face.kind));
                serializer.storeValue(key_matrix4, face.transform);
                serializer.storeValue(key_polyContour, face.contour);
                serializer.storeValue(key_height, face.height);
                serializer.endGroup(item.c_str());
            }
            serializer.endGroup(key_roofFaces);
        }
        // Panel references come last when writing and when reading, so the two branches must stay
        // in step.
        serializePanelReferences(serializer, panelsForSerialization());
        return;
    }

    const uint32_t version = serializer.getSerializeVersion();
    if (version <= 212) {
        // Older plans only outlined their roof sides.
        CRepresentation* plan = getRepresentations().getFirstRepresentation(PLAN_VIEW);
        if (CDrawingInfo* info = plan ? plan->getFirstDrawingInfo() : nullptr) {
            info->m_flags = CDrawingInfo::kStroke;
            info->m_strokeColor = CXColor::darkGrayColor();
            info->m_fillColor = CXColor::whiteColor();
        }
    }
    // Each value is loaded into a local first, so a missing or non-finite entry leaves the member
    // as it was.
    Ogre::Vector3 basePoint = m_basePoint;
    if (serializer.loadValue(key_roofBasePt0, basePoint) && finite(basePoint))
        m_basePoint = basePoint;
    float dx = m_baseDirection.x, dy = m_baseDirection.y;
    if (serializer.loadValue(key_roofBaseOri, dx, dy))
        m_baseDirection = unitDirection(Ogre::Vector2(dx, dy));
    float length = m_baseLength;
    if (serializer.loadValue(key_roofBaseLen, length) && std::isfinite(length))
        m_baseLength = length;
    int roofIndex = m_roofIndex;
    if (serializer.loadValue(key_roofIndex, roofIndex))
        m_roofIndex = roofIndex;
    // Records up to version 214 give the line by its end point, which overrides the direction and
    // length read above. From (1, 1, 0) to (4, 5, 0) the direction is (0.6, 0.8) and the length 5.
    // The base point must be loaded before this.
    if (version <= 214) {
        Ogre::Vector3 end = m_basePoint + Ogre::Vector3::UNIT_X;
        if (!serializer.loadValue(key_roofBasePt1, end) || !finite(end))
            end = m_basePoint + Ogre::Vector3::UNIT_X;
        m_baseDirection = unitDirection(Ogre::Vector2(end.x - m_basePoint.x, end.y - m_basePoint.y));
        m_baseLength = (end - m_basePoint).length();
        updatePlacementFromBaseInfo();
        invalidateModel();
    }

    Attributes attributes;
    if (serializer.beginGroup(key_roofAttributes, 0)) {
        const unsigned count = std::min(serializer.loadListCount(), kMaxSegments);
        for (unsigned i = 0; i < count; ++i) {
            const std::string item = serializer.ikey2str(int(i));
            CRoofSideAttributes a;
            int type = EST_Slope;
            float slope = a.slope, height = a.height, thickness = a.thickness, overhang = a.overhang;
            bool read = false;
            if (version > 215) {
                read = serializer.loadValue(item.c_str(), type, slope, height, thickness, overhang);
                if (read && type >= EST_Slope && type <= EST_Hole)
                    a.type = ESegmentType(type);
            } else {
                read = serializer.loadValue(item.c_str(), slope, height, thickness, overhang);
                // Records up to version 215 carry no type, and a slope of 0 marks a gable. It is
                // set to 1 so that the value kept is an ordinary one inside the allowed range.
                if (read && slope == 0.0f) {
                    a.type = EST_Gable;
                    slope = 1.0f;
                }
            }
            if (read) {
                // An inverse slope of 0 or below would divide by zero wherever the slope is used.
                if (std::isfinite(slope))
                    a.slope = std::clamp(slope, kMinSlope, kMaxSlope);
                // NaN fails both comparisons, so it keeps the default just as a value out of range
                // does; thickness and overhang work the same way.
                if (height >= 0.0095f && height <= 100.0f)
                    a.height = height;
                if (thickness >= 0.0095f && thickness <= 100.0f)
                    a.thickness = thickness;
                if (overhang >= 0.0f && overhang <= 100.0f)
                    a.overhang = overhang;
            }
            // Added even when the entry could not be read, because the faces refer to segments by
            // position and a gap would shift all that follow.
            attributes.push_back(a);
        }
        serializer.endGroup(key_roofAttributes);
    }
    Faces faces;
    if (serializer.beginGroup(key_roofFaces, 0)) {
        const unsigned count = std::min(serializer.loadListCount(), kMaxFaces);
        for (unsigned i = 0; i < count; ++i) {
            const std::string item = serializer.ikey2str(int(i));
            if (!serializer.beginGroup(item.c_str(), 0))
                continue;
            CRoofFace face;
            int segment = 0, kind = 0;
            float height = -1.0f;
            serializer.loadValue(key_segment, segment);
            serializer.loadValue(key_kind, kind);
            serializer.loadValue(key_matrix4, face.transform);
            serializer.loadValue(key_polyContour, face.contour);
            if (serializer.loadValue(key_height, height) && std::isfinite(height))
                face.height = height;
            serializer.endGroup(item.c_str());
            // Checked against the segments just read, so their group has to be loaded before the
            // faces. A face of an unknown segment or with a broken matrix is dropped, and the rest
            // are kept.
            if (segment < 0 || unsigned(segment) >= attributes.size() || !finite(face.transform))
                continue;
            face.segment = uint32_t(segment);
            // A negative kind becomes 0, which is neither an outer nor an inner kind and wears
            // material 2.
            face.kind = uint32_t(std::max(kind, 0));
            faces.push_back(std::move(face));
        }
        serializer.endGroup(key_roofFaces);
    }
    // Assigned directly, not through setAttributes: the segments just read carry no material
    // names, so rewriting the slots from them would put defaults in place of whatever the slots
    // hold.
    m_attributes = std::move(attributes);
    m_faces = std::move(faces);
    serializePanelReferences(serializer, panelsForSerialization());
    updatePlacementFromBaseInfo();
    // The faces came with the record, so only the mesh has to be made again from them.
    setStateFlags(SF_3DRepresentationInvalid);
}

} // namespace zelkcore
