/*
 * Keeps a slab as a thickness plus contours that are worked out on demand from the storeys above
 * and below it. Working out the outline also stores the total area and the visible top and bottom
 * as side results, so code that reads those asks for the outline first. Invalidating the model
 * drops all of them along with the mesh and the drawings, and the next request starts from the
 * storeys as they then are. A change of thickness reaches further: to the building, the slab
 * openings below, the project's default and the room slabs of both storeys.
 */
#include "Core/Rooms/CBuildingSlab.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Elevation/CBasePlaneIntersectionHelper.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Geometry/CGeometryLibraryManager.h"
#include "Core/Geometry/CMeshGenerator.h"
#include "Core/Model/Products/CNotificationVisitors.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/ERoomSlabType.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"

#include <OgreMesh.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace zelkcore {

namespace {

// The first three serve only a slab without a project; the last is added in either case.
constexpr const char* kTopMaterial = "{9c16d0bc-deb6-2b47-8a82-61dc8ba46a59}";
constexpr const char* kEdgeMaterial = "{7aab4d66-75f4-6743-bfdb-e7d72898935b}";
constexpr const char* kBottomMaterial = "{a6f3e02a-d7d8-0f41-8aa3-8ef13c2b3b5d}";
constexpr const char* kLastMaterial = "{91555e03-18f6-0547-a158-02eb21792b28}";

} // namespace

// The order of the addMaterialName calls matters: top, edge, bottom, last.
// getMaterialFrontBackOffset counts on it with {1, 2}: of four slots, the edge is slot 1 and the
// bottom slot 4 - 2 = 2.
CBuildingSlab::CBuildingSlab(CSpatialStructure* parent, bool create, EBuildingSlabType type, float elevation)
    : CBuildingElement(parent, create), m_slabType(type) {
    // Top, edge and bottom in the project's floor, wall and ceiling materials.
    if (const CProject* project = getProject()) {
        const float thickness = project->getDefaultSlabThickness();
        // An unusable project value leaves the member's initial 0.2 in place.
        if (std::isfinite(thickness) && thickness > 0.0f)
            m_thickness = thickness;
        const std::string wall = project->getDefWallMaterialName(0);
        addMaterialName(project->getDefFloorMaterial());
        addMaterialName(wall.empty() ? project->getDefFloorMaterial() : wall);
        addMaterialName(project->getDefCeilingMaterial());
    } else {
        addMaterialName(kTopMaterial);
        addMaterialName(kEdgeMaterial);
        addMaterialName(kBottomMaterial);
    }
    addMaterialName(kLastMaterial);
    setElevation(elevation);
}

CBuildingSlab::~CBuildingSlab() = default;

bool CBuildingSlab::isKindOf(EClassIdentification classId) const {
    return classId == ECI_BuildingSlab || CBuildingElement::isKindOf(classId);
}

EClassIdentification CBuildingSlab::getClassId() const { return ECI_BuildingSlab; }

void CBuildingSlab::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

bool CBuildingSlab::skipWhileExport() const { return isSemiTransparentSlab(); }

void CBuildingSlab::beforeRemoveEvent() {
    CBuildingElement::beforeRemoveEvent();
    invalidateEVDrawingContoursList(true, false);
}

void CBuildingSlab::updateRepresentation(IfcGeometricProjectionEnum view) {
    if (view == MODEL_VIEW)
        rebuild3DMeshImpl(true);
}

void CBuildingSlab::invalidateAllSlabOpening3DModels() {
    CBuildingStorey* below = getBuildingStoreyBelowThis();
    if (!below)
        return;
    // The loop runs over its own copy of the list, so that a change to the storey's products while
    // fillings are placed cannot upset it.
    const CSpatialStructure::Products products(below->getProducts());
    for (const auto& product : products)
        if (product && product->getClassId() == ECI_SlabOpening) {
            auto* opening = static_cast<CSlabOpening*>(product.get());
            opening->setStateFlags(SF_3DRepresentationInvalid);
            opening->updateFillingsPlacement();
        }
}

float CBuildingSlab::getThickness() const { return m_thickness; }

void CBuildingSlab::serialize(CRootSerializer& serializer) {
    CBuildingElement::serialize(serializer);
    if (!serializer.isReading()) {
        serializer.storeValue(key_slabThickness, m_thickness);
        return;
    }
    // Loaded into a local first, so a missing, infinite or non-positive value in the document
    // leaves the current thickness as it was.
    float thickness = m_thickness;
    if (serializer.loadValue(key_slabThickness, thickness) && std::isfinite(thickness) && thickness > 0.0f)
        m_thickness = thickness;
    if (serializer.getSerializeVersion() <= 244)
        addEmptyRepresentation(ELEVATION_VIEW);
}

// Setting the thickness the slab already has still returns true and still brings the building, the
// openings, the project and the storeys into line; only the slab's own invalidateModel is left
// out.
bool CBuildingSlab::setThickness(float thickness) {
    // Not a number would pass a plain "not above 0" test, and become the project's thickness.
    if (!std::isfinite(thickness) || thickness <= 0.0f)
        return false;
    if (thickness != m_thickness) {
        m_thickness = thickness;
        invalidateModel();
    }
    if (getParent() && getParent()->isKindOf(ECI_Building))
        static_cast<CBuilding*>(getParent())->repairBuilding();
    invalidateAllSlabOpening3DModels();
    CProject* project = getProject();
    if (!project)
        return true;
    setProjectChangedFlags(0x20);
    // The last thickness set on any slab becomes the default, which the constructor gives to slabs
    // made from then on.
    project->setDefaultSlabThickness(thickness);
    CBuildingStorey* above = getBuildingStoreyAboveThis();
    CBuildingStorey* below = getBuildingStoreyBelowThis();
    if (below) {
        CStoreyHeightChangedVisitor visitor(below, below->getHeight());
        below->visitHierarchy(&visitor, CVisitor::Behaviour(31), -1);
    }
    const CCommands* commands = project->getCommands(true);
    // The room slabs are left alone while a command is being undone or redone. A project without a
    // command list counts as not undoing, so they are updated.
    if (!commands || !commands->isUndoingOrRedoing()) {
        if (above)
            above->updateRoomSlabThicknesses(true, false, true);
        if (below)
            below->updateRoomSlabThicknesses(false, true, true);
    }
    return true;
}

void CBuildingSlab::setElevation(float elevation) { moveTo(Ogre::Vector3(0.0f, 0.0f, elevation), false); }

// Forces whatever placement was set back to a pure lift: a location of (3, 4, 2.5) with a rotation
// becomes (0, 0, 2.5) without one.
void CBuildingSlab::onPlacementChanged() {
    const CPlacement lift(Ogre::Vector3(0.0f, 0.0f, getLocation().z), Ogre::Quaternion::IDENTITY,
                          Ogre::Vector3::UNIT_SCALE);
    // Written back only when something differs, so a placement that already is a pure lift is not
    // set again.
    if (getLocation() != lift.m_location || getDirection() != lift.m_direction || getScale() != lift.m_scale)
        setPlacementData(lift);
    setStateFlags(SF_PlacementChanged);
    invalidate2DBoundBox();
    updateSceneNodePlacement();
}

namespace {

CPolyContour copyOrEmpty(const CPolyContour* contour) { return contour ? *contour : CPolyContour(); }

CPolyContour withoutHoles(const CPolyContour* contour) {
    return contour ? contour->getCopyWithoutHoles() : CPolyContour();
}

// An empty side hands back the other one unchanged; the polygon operation runs only on two real
// shapes.
CPolyContour unite(const CPolyContour& a, const CPolyContour& b) {
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    CPolyContour result;
    a.polygon_oper(GPC_UNION, b, result);
    return result;
}

void subtract(CPolyContour& from, const CPolyContour& what) {
    if (!from.isEmpty() && !what.isEmpty())
        from.polygon_oper(GPC_DIFF, what);
}

// An empty contour is stored as null, so that null alone means there is nothing to show.
std::unique_ptr<CPolyContour> keptWhenNotEmpty(CPolyContour&& contour) {
    return contour.isEmpty() ? nullptr : std::make_unique<CPolyContour>(std::move(contour));
}

} // namespace

// Returns a new contour that the caller owns, or null, and on every path replaces the three
// derived contours, so none is left over from an earlier state of the storeys.
CPolyContour* CBuildingSlab::getContourImpl() const {
    const CSpatialStructure* parent = getParent();
    if (!parent || !parent->isKindOf(ECI_Building) || !static_cast<const CBuilding*>(parent)->isBuildingValid()) {
        setDerivedContours(nullptr, nullptr, nullptr);
        return nullptr;
    }
    CBuildingStorey* above = getBuildingStoreyAboveThis();
    CBuildingStorey* below = getBuildingStoreyBelowThis();
    // The wall contours keep their holes, so cA and cB cover only what the walls themselves stand
    // on; oA and oB have the holes filled and cover the rooms too.
    const CPolyContour cA = copyOrEmpty(above ? above->getAllWallsContour() : nullptr);
    const CPolyContour cB = copyOrEmpty(below ? below->getAllWallsContour() : nullptr);
    const CPolyContour oA = cA.getCopyWithoutHoles();
    const CPolyContour oB = withoutHoles(below ? below->getStoreyWallsContour() : nullptr);
    std::unique_ptr<CPolyContour> floors = above ? above->createAllRoomSlabsOfType(ERST_Floor, false, true) : nullptr;
    std::unique_ptr<CPolyContour> ceilings =
        below ? below->createAllRoomSlabsOfType(ERST_Ceiling, false, true) : nullptr;
    const CPolyContour fA = copyOrEmpty(floors.get());
    const CPolyContour cBc = copyOrEmpty(ceilings.get());
    if (oA.isEmpty() && fA.isEmpty() && cBc.isEmpty() && oB.isEmpty()) {
        setDerivedContours(nullptr, nullptr, nullptr);
        return nullptr;
    }
    std::unique_ptr<CPolyContour> openings = below ? below->createAllSlabOpeningsContour() : nullptr;
    const CPolyContour sB = copyOrEmpty(openings.get());
    CPolyContour result = unite(oA, oB);

    // The total area reaches as far as a floor above or a ceiling below; the slab's faces show
    // where no wall stands on them and no floor or ceiling covers them.
    const CPolyContour total = unite(unite(result, fA), cBc);
    // Slab openings are cut from the visible faces only. The total area and the returned outline
    // still run across them.
    CPolyContour rest = total;
    subtract(rest, sB);
    // Take walls above that are 0.5 thick around 10 by 8, nothing reaching further below, and a 1
    // by 1 opening within the room. cA covers 80 - 63 = 17 and the rest is 80 - 1 = 79, so the top
    // shows 79 - 17 = 62 with no floor above, and is null once a floor fills the room.
    CPolyContour top = rest;
    subtract(top, cA);
    subtract(top, fA);
    CPolyContour bottom = rest;
    // Only walls below that lie within their storey's filled outline hide the bottom; parts of cB
    // outside oB leave it visible. If either is empty, no wall is taken away.
    if (!cB.isEmpty() && !oB.isEmpty()) {
        CPolyContour wallsBelow;
        cB.polygon_oper(GPC_INT, oB, wallsBelow);
        subtract(bottom, wallsBelow);
    }
    subtract(bottom, cBc);
    setDerivedContours(keptWhenNotEmpty(CPolyContour(total)), keptWhenNotEmpty(std::move(top)),
                       keptWhenNotEmpty(std::move(bottom)));
    // With a floor above or a ceiling below but no walls, the outline is null although a total
    // area has been stored. Whoever needs the area must test that contour and not this result.
    return result.isEmpty() ? nullptr : new CPolyContour(std::move(result));
}

void CBuildingSlab::invalidateOtherContours() { setDerivedContours(nullptr, nullptr, nullptr); }

void CBuildingSlab::invalidateModel() {
    invalidateEVDrawingContoursList(true, false);
    invalidate2DBoundBox();
    setStateFlags(SF_3DRepresentationInvalid);
    invalidateDependentModels();
    // The outline and the derived contours have to go together. getContourImpl fills the derived
    // ones only while it works out the outline, so an outline kept without them would look like a
    // slab with no area.
    invalidateContour();
    invalidateOtherContours();
}

void CBuildingSlab::invalidateDependentModels() {
    CSpatialStructure* parent = getParent();
    if (!parent || !parent->isKindOf(ECI_Building))
        return;
    parent->invalidateModel();
    if (CBuildingStorey* below = getBuildingStoreyBelowThis())
        below->invalidateLevelPlanDueTo(this);
    if (CBuildingStorey* above = getBuildingStoreyAboveThis())
        above->invalidateLevelPlanDueTo(this);
}

// Works in two passes. The first looks at class ids alone, and one opening or wall panel anywhere
// in the list settles the answer; the costlier contour test runs only when none was found and
// there are slab openings or room slabs to check.
bool CBuildingSlab::doesMeshHaveToGenerateUsingSgCore(const std::vector<CObjPointer<CProduct>>& dependents,
                                                      int) const {
    std::vector<const CProduct*> cutters;
    for (const CObjPointer<CProduct>& dependent : dependents) {
        if (!dependent)
            continue;
        const EClassIdentification id = dependent->getClassId();
        if (id == ECI_Opening || id == ECI_WallPanel)
            return true;
        if (id == ECI_SlabOpening || id == ECI_RoomSlab)
            cutters.push_back(dependent.get());
    }
    if (cutters.empty())
        return false;
    // Called for its side effect of filling m_totalAreaContour; the outline itself is not used.
    getContour();
    if (!m_totalAreaContour)
        return false;
    CPolyContour area(*m_totalAreaContour);
    area.simplify(3 * CGeometryLibraryManager::SG_CORE_PRECISION, CGeometryLibraryManager::SG_CORE_SIN_PRECISION);
    area.apply_transform(getPlacement().getAffineInverseTransform());
    for (const CProduct* cutter : cutters) {
        const auto* provider = dynamic_cast<const CContourProvider*>(cutter);
        const CPolyContour* contour = provider ? provider->getContour() : nullptr;
        if (!contour)
            continue;
        CPolyContour outside;
        // For a 1 by 1 cutter: wholly inside the slab, nothing is left outside; wholly beyond it,
        // all of it is left but it does not intersect; halfway across the border, 0.5 is left and
        // it intersects, so the kernel is needed.
        contour->polygon_oper(GPC_DIFF, area, outside);
        // Clears away slivers left by nearly matching edges, which would make a cutter flush with
        // the slab's border count as crossing it.
        outside.simplify(CGeometryLibraryManager::SG_CORE_PRECISION, CGeometryLibraryManager::SG_CORE_SIN_PRECISION);
        // Only a cutter that lies partly inside and partly outside the slab needs the kernel.
        if (!outside.isEmpty() && contour->intersects(area))
            return true;
    }
    return false;
}

void CBuildingSlab::loadResource(Ogre::Resource* resource) {
    if (auto* mesh = dynamic_cast<Ogre::Mesh*>(resource))
        CMeshGenerator::createBuildingSlabMesh(mesh, this);
}

// Stands a rectangle of edge length by thickness on every edge of the area's type 0 rings, carries
// those facing the viewer into draw space and returns the box around them. Whenever the result is
// false, rect is left at zero.
bool CBuildingSlab::get2DBoundInEV(CXRect& rect, CView2DBaseResourcer* view) const {
    rect = CXRect::ZERO;
    const auto* elevation = dynamic_cast<const CView2DPanelHostResourcer*>(view);
    CProduct* host = elevation ? elevation->getCurrentPanelHost() : nullptr;
    // Seen from inside a room the slab lies behind the floor and the walls.
    if (!host || isSemiTransparentSlab() || elevation->getViewMode() == 1)
        return false;
    getContour();
    if (!m_totalAreaContour || m_totalAreaContour->isEmpty())
        return false;
    const CBasePlaneIntersectionHelper plane(host, elevation->getDrawSpaceMatrix(), elevation->getCurrentSide(), 0.01f);
    if (!plane.isValid())
        return false;
    CPolyContour area(*m_totalAreaContour);
    area.apply_transform(getPlacement().getAffineInverseTransform());
    const Ogre::Matrix4 toDrawSpace = elevation->productToDrawSpace(this);
    // Maps (x, y, 0) to (x, 0, y), so the face's height becomes the slab's z: (0, 0.2, 0) turns
    // into (0, 0, 0.2).
    const Ogre::Matrix4 upright(1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1); // a quarter turn about x
    bool any = false;
    std::vector<CXPoint> points;
    for (int ring = 0; ring < area.getContourCount(); ++ring) {
        if (area.getContourTypeAndPoints(ring, points) != 0)
            continue;
        for (size_t i = 0; i < points.size(); ++i) {
            const CXPoint& p = points[i];
            const CXPoint& q = points[(i + 1) % points.size()];
            const float dx = q.x - p.x, dy = q.y - p.y;
            const float length = std::hypot(dx, dy);
            // Repeated points give a length of 0, which would be divided by below. Written as a
            // negation, the test also throws out a length that is not a number.
            if (!(length > 0.0f))
                continue;
            // The normal lies to the left of the edge's direction: an edge along +x gives (0, 1).
            // It points outwards only when the ring runs clockwise, seen with y upwards.
            const Ogre::Vector3 outward(-dy / length, dx / length, 0.0f);
            if (!plane.doesProductFaceHasVisibleOrientation(this, Ogre::Matrix4::IDENTITY, outward))
                continue;
            // The edge's face, (0, 0)-(length, thickness) standing on the edge from p.
            Ogre::Matrix4 face = Ogre::Matrix4::IDENTITY;
            face.makeTransform(Ogre::Vector3(p.x, p.y, 0.0f), Ogre::Vector3::UNIT_SCALE,
                               Ogre::Quaternion(Ogre::Radian(std::atan2(dy, dx)), Ogre::Vector3::UNIT_Z));
            // Applied from right to left: stand the face up, turn and move it onto the edge, then
            // go to draw space. For an edge from (2, 1) to (2, 4) with thickness 0.2, the corner
            // (3, 0.2, 0) becomes (3, 0, 0.2), and after a turn of 90 degrees and the move (2, 4,
            // 0.2).
            const Ogre::Matrix4 toDraw = toDrawSpace * face * upright;
            const Ogre::Vector3 corners[4] = {toDraw * Ogre::Vector3(0, 0, 0), toDraw * Ogre::Vector3(length, 0, 0),
                                              toDraw * Ogre::Vector3(length, m_thickness, 0),
                                              toDraw * Ogre::Vector3(0, m_thickness, 0)};
            // The view may turn or mirror the face, so the box is taken from all four corners
            // instead of two opposite ones.
            float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
            for (const Ogre::Vector3& c : corners) {
                x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
                y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
            }
            const CXRect faceRect(x0, y0, x1 - x0, y1 - y0);
            // The first face replaces the zero rectangle instead of joining it, which keeps the
            // origin out of the bounds.
            rect = any ? rect.unionRect(faceRect, false) : faceRect;
            any = true;
        }
    }
    return any;
}

void CBuildingSlab::redefineInitialDrawSettings(IfcGeometricProjectionEnum view) {
    if (view != ELEVATION_VIEW)
        return;
    CRepresentation* representation = getRepresentations().getFirstRepresentation(ELEVATION_VIEW);
    if (!representation)
        return;
    if (CDrawingInfo* info = representation->getDrawingInfo(0))
        info->m_flags = uint16_t(info->m_flags | CDrawingInfo::kHatch);
    representation->setHatchColor(CXColor::lightGrayColor(), 0);
    setStateFlags(SF_PlanDrawingChanged);
}

// With two storeys and the upper one hidden, the slab between them is semi-transparent. The
// foundation never is, as it has no storey below.
bool CBuildingSlab::isSemiTransparentSlab() const {
    if (!getBuildingStoreyBelowThis())
        return false;
    const CBuildingStorey* above = getBuildingStoreyAboveThis();
    return !above || !above->isVisible();
}

// Const because getContourImpl is; the members are mutable for this. The previous contours are
// freed here, so a pointer taken from one of the getters must not be kept across a new derivation
// or an invalidation.
void CBuildingSlab::setDerivedContours(std::unique_ptr<CPolyContour> totalArea, std::unique_ptr<CPolyContour> visibleTop,
                                       std::unique_ptr<CPolyContour> visibleBottom) const {
    m_totalAreaContour = std::move(totalArea);
    m_visibleTopContour = std::move(visibleTop);
    m_visibleBottomContour = std::move(visibleBottom);
}

// The contours stay, since getContourImpl does not look at the type.
void CBuildingSlab::setSlabType(EBuildingSlabType type) {
    if (type == m_slabType)
        return;
    m_slabType = type;
    setStateFlags(SF_3DRepresentationInvalid);
    invalidateAllSlabOpening3DModels();
}

// Looked up afresh on each call, so no storey pointer is kept that could outlive its storey.
// Callers have to expect null.
CBuildingStorey* CBuildingSlab::getBuildingStoreyAboveThis() const {
    const CSpatialStructure* parent = getParent();
    return parent && parent->isKindOf(ECI_Building) ? static_cast<const CBuilding*>(parent)->findStoreyAboveSlab(this)
                                                    : nullptr;
}

CBuildingStorey* CBuildingSlab::getBuildingStoreyBelowThis() const {
    const CSpatialStructure* parent = getParent();
    return parent && parent->isKindOf(ECI_Building) ? static_cast<const CBuilding*>(parent)->findStoreyBelowSlab(this)
                                                    : nullptr;
}

} // namespace zelkcore
