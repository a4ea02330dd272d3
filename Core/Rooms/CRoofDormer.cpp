/*
 * Slides a dormer over roof surfaces during a move, hands it to a new parent when the move ends,
 * and keeps its width and tilts within usable values. During a plan or 3D move,
 * gluingSnapToElement asks findRoofSurface for the slope below and rewrites height and angle while
 * the parent stays the same. When the move ends, endOper repeats that search and changes the
 * parent if the roof found is not the current host. Locations are relative to the parent, so each
 * change of roof needs a conversion between coordinate systems. Model changes reach the parent
 * roof through invalidateDependentModels, which does nothing while an operation is running.
 */
#include "Core/Rooms/CRoofDormer.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Model/Products/CVisitor.h"
#include "Core/Model/Products/EOper.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"

#include <cmath>
#include <vector>

namespace zelkcore {

namespace {

constexpr float kPi = 3.14159265f;

// The arc tangent lies between -90 and 90 degrees, so the result lies between 0 and 180: a tilt of
// 0 gives 90, 1 gives 135 and -1 gives 45.
float sideAngle(float tilt) {
    float angle = std::atan(tilt) * 180.0f / kPi;
    while (angle > 180.0f)
        angle -= 360.0f;
    while (angle < -180.0f)
        angle += 360.0f;
    return 90.0f + angle;
}

// Finiteness is tested first because std::max would pass a NaN or positive infinity through. A
// width of -2 becomes 0.001, a NaN becomes 1.
float widthFrom(float width) {
    if (!std::isfinite(width))
        return 1.0f;
    return std::max(width, 0.001f);
}

float tiltFrom(float tilt) { return std::isfinite(tilt) ? tilt : 0.0f; }

// Compares the exact class id, so a dormer, although derived from CRoof, does not count as a roof
// here. Null gives false.
bool isRoof(const CSpatialStructure* structure) {
    return structure && structure->getClassId() == ECI_Roof;
}

// The surface of one roof under a plan point of that roof.
bool searchRoof(const CRoof& roof, const Ogre::Vector2& point, CRoofDormer::SnapResult& result) {
    for (const auto& product : roof.getProducts()) {
        if (!product || product->getClassId() != ECI_RoofSide)
            continue;
        const auto* side = static_cast<const CRoofSide*>(product.get());
        const std::optional<float> elevation = side->getElevationAtPoint(point);
        // A side without a surface at the point, or with one below zero, does not end the search;
        // the first side that passes wins.
        if (!elevation || *elevation < 0.0f)
            continue;
        result.roof = const_cast<CRoof*>(&roof);
        result.position = point;
        result.elevation = *elevation;
        // Half a turn from the side's roll, in radians, points the dormer's x axis along the
        // side's negative x axis, which is the match getDormerHost looks for.
        result.angle = side->getRoll() + kPi;
        return true;
    }
    return false;
}

// Whether a point lies inside the polygon or within `tolerance` of its outline.
bool onPolygon(const std::vector<CXPoint>& polygon, const Ogre::Vector2& p, float tolerance) {
    bool inside = false;
    const size_t n = polygon.size();
    // Walks the edges with j one point behind i, starting with the closing edge from last to
    // first. An empty polygon skips the loop and gives false.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Ogre::Vector2 a(polygon[i].x, polygon[i].y), b(polygon[j].x, polygon[j].y);
        // Even-odd test: each edge crossed to the right of the point flips the flag. The first
        // condition also ensures that a.y and b.y differ, so the division has a nonzero divisor.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
        const Ogre::Vector2 ab = b - a;
        const float length2 = ab.squaredLength();
        // Clamping keeps the nearest point on the edge itself, not on its extension. Duplicate
        // points give an edge of zero length, for which t stays 0.
        const float t = length2 > 0.0f ? std::clamp((p - a).dotProduct(ab) / length2, 0.0f, 1.0f) : 0.0f;
        if ((a + ab * t - p).squaredLength() <= tolerance * tolerance)
            return true;
    }
    return inside;
}

} // namespace

CRoofDormer::CRoofDormer(CSpatialStructure* parent, bool newGuid) : CRoof(parent, newGuid) {}

CRoofDormer::~CRoofDormer() = default;

CObjPointer<CRoofDormer> CRoofDormer::createRoofDormer(CSpatialStructure* parent, const Ogre::Vector3& position,
                                                       float angle, float width, float leftTilt, float rightTilt) {
    CObjPointer<CRoofDormer> dormer(new CRoofDormer(parent, true));
    dormer->moveTo(position, false);
    dormer->orientTo(Ogre::Quaternion(Ogre::Radian(angle), Ogre::Vector3::UNIT_Z));
    dormer->m_width = widthFrom(width);
    dormer->setTilts(leftTilt, rightTilt);
    // The gable is the second side created, between the two cheeks.
    for (const bool gable : {false, true, false}) {
        CObjPointer<CRoofSide> side = CRoofSide::create(dormer.get(), gable);
        dormer->addProduct(side.get());
    }
    dormer->invalidateModel();
    return dormer;
}

bool CRoofDormer::isKindOf(EClassIdentification classId) const {
    return classId == ECI_RoofDormer || CRoof::isKindOf(classId);
}

EClassIdentification CRoofDormer::getClassId() const { return ECI_RoofDormer; }

void CRoofDormer::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

void CRoofDormer::serialize(CRootSerializer& serializer) {
    CRoof::serialize(serializer);
    if (!serializer.isReading()) {
        serializer.storeValue(key_dormerParamsWLR, m_width, m_leftTilt, m_rightTilt);
        return;
    }
    float width = 1.0f, left = 0.0f, right = 0.0f;
    if (!serializer.loadValue(key_dormerParamsWLR, width, left, right)) {
        // Resets all three, so a failed load leaves no partly read values behind.
        width = 1.0f;
        left = right = 0.0f;
    }
    m_width = widthFrom(width);
    m_leftTilt = tiltFrom(left);
    m_rightTilt = tiltFrom(right);
}

// Returns true even when the given width was replaced by a limit or default.
bool CRoofDormer::_setWidth(float width) {
    m_width = widthFrom(width);
    invalidateModel();
    return true;
}

// Only stores the values. Unlike _setWidth it does not invalidate the model, so the caller has to,
// as createRoofDormer does.
void CRoofDormer::setTilts(float leftTilt, float rightTilt) {
    m_leftTilt = tiltFrom(leftTilt);
    m_rightTilt = tiltFrom(rightTilt);
}

float CRoofDormer::getLeftSideAngle() const { return sideAngle(m_leftTilt); }

float CRoofDormer::getRightSideAngle() const { return sideAngle(m_rightTilt); }

void CRoofDormer::onPlacementChanged() {
    invalidateModel();
    setStateFlags(SF_PlacementChanged);
    invalidate2DBoundBox();
    updateSceneNodePlacement();
    onHandleMoved();
}

void CRoofDormer::invalidateDependentModels() {
    if (getCurrentOper() != EOper_None)
        return;
    if (CSpatialStructure* parent = getParent(); isRoof(parent))
        static_cast<CRoof*>(parent)->invalidateModel();
}

void CRoofDormer::beginOper(int oper, COperationData* data) {
    invalidateModel();
    CRoof::beginOper(oper, data);
}

CRoofDormer::SnapResult CRoofDormer::findRoofSurface() const {
    SnapResult result;
    CSpatialStructure* parent = getParent();
    const Ogre::Vector3& at = getLocation();
    const CRoof* start = isRoof(parent) ? static_cast<const CRoof*>(parent) : nullptr;
    // The point in the storey's plan, for the other roofs.
    Ogre::Vector3 global = at;
    CSpatialStructure* storey = parent;
    if (start) {
        if (searchRoof(*start, Ogre::Vector2(at.x, at.y), result))
            return result;
        // The other roofs are children of the storey, so the point is first lifted out of the
        // parent roof. Without a parent roof the location already is in the storey's coordinates.
        global = CProduct::get3DTransform(start, start->getParent()) * at;
        storey = start->getParent();
    }
    if (!storey)
        return result;
    for (const auto& product : storey->getProducts()) {
        if (!product || product->getClassId() != ECI_Roof || product.get() == start)
            continue;
        const auto* roof = static_cast<const CRoof*>(product.get());
        const Ogre::Vector3 local = CProduct::get3DTransform(storey, roof) * global;
        if (searchRoof(*roof, Ogre::Vector2(local.x, local.y), result))
            return result;
    }
    return result;
}

// Returns false even after a snap: the new placement is applied here directly, and offset reports
// only the change in height.
bool CRoofDormer::gluingSnapToElement(float, bool, Ogre::Vector3* offset) {
    const int oper = getCurrentOper();
    if (oper != EOper_PlanMove && oper != EOper_Move3D)
        return false;
    SnapResult found = findRoofSurface();
    if (!found.roof)
        return false;
    CSpatialStructure* parent = getParent();
    float z = found.elevation;
    float angle = found.angle;
    // Height and angle come in the found roof's coordinates and must be expressed in the parent's.
    // With a surface at 1.5 on a roof at 3.0 and a parent roof at 2.5, z becomes 1.5 + 3.0 - 2.5 =
    // 2.0; directly under a storey it stays 4.5.
    if (found.roof != parent) {
        z += found.roof->getElevation();
        angle += found.roof->getRoll();
        if (isRoof(parent)) {
            z -= parent->getElevation();
            angle -= parent->getRoll();
        }
    }
    Ogre::Vector3 location = getLocation();
    // Must be computed before location.z is overwritten, or the difference would be zero.
    if (offset)
        *offset = Ogre::Vector3(0.0f, 0.0f, z - location.z);
    location.z = z;
    setPlacementData(CPlacement(location, Ogre::Quaternion(Ogre::Radian(angle), Ogre::Vector3::UNIT_Z), getScale()));
    if (parent)
        parent->resortProducts();
    onPlacementChanged();
    return false;
}

void CRoofDormer::endOper(COperationData* data) {
    const int oper = getCurrentOper();
    CCommands* commands = getCommands(true);
    if ((oper == EOper_PlanMove || oper == EOper_Move3D) && commands) {
        const SnapResult found = findRoofSurface();
        CSpatialStructure* parent = getParent();
        CRoof* host = isRoof(parent) ? static_cast<CRoof*>(parent) : nullptr;
        // Dropping on the same roof, or moving from storey to storey ground without a roof,
        // changes no parent.
        if (found.roof != host && (found.roof || host)) {
            CSpatialStructure* target = nullptr;
            Ogre::Vector3 location;
            float angle = 0.0f;
            if (found.roof) {
                target = found.roof;
                // The search already gave the position in the target roof's own plan, so no
                // transform is needed.
                location = Ogre::Vector3(found.position.x, found.position.y, found.elevation);
                angle = found.angle;
            } else {
                target = host->getParent();
                // Leaving for the storey keeps the dormer in place: its location and angle are
                // carried through the old host's transform while it is still that roof's child.
                location = CProduct::get3DTransform(host, target) * getLocation();
                angle = getRoll() + host->getRoll();
            }
            // Holds a reference while the dormer belongs to neither parent, between removal and
            // adding.
            const CObjPointer<CProduct> self(this);
            if (target && commands->removeProductFromSpatialStructure(this, false) &&
                commands->addProductToSpatialStructure(this, target, false)) {
                // Follows the adding because the location is relative to the new parent.
                commands->changePlacement(
                    this, CPlacement(location, Ogre::Quaternion(Ogre::Radian(angle), Ogre::Vector3::UNIT_Z), getScale()),
                    false);
                target->resortProducts();
                setStateFlags(SF_PlacementChanged);
                invalidate2DBoundBox();
                updateSceneNodePlacement();
                onHandleMoved();
            }
            // The roof it left grows back over the place.
            if (host)
                host->invalidateModel();
        }
    }
    CRoof::endOper(data);
    if (isCustom())
        invalidateModel();
    // Comes after CRoof::endOper because invalidateDependentModels returns early while an
    // operation is current.
    if (needsRebuild())
        invalidateDependentModels();
}

CRoofSide* CRoofDormer::getDormerHost(int* segment) const {
    CSpatialStructure* parent = getParent();
    if (!isRoof(parent))
        return nullptr;
    const Ogre::Vector3 front = getDirection() * Ogre::Vector3::UNIT_X;
    std::vector<CXPoint> points;
    for (const auto& product : parent->getProducts()) {
        if (!product || product->getClassId() != ECI_RoofSide)
            continue;
        auto* side = static_cast<CRoofSide*>(product.get());
        const Ogre::Vector3 along = side->getDirection() * Ogre::Vector3::NEGATIVE_UNIT_X;
        // Only sides facing the same way as the dormer's front qualify, within 0.001 per
        // component.
        if (!along.positionEquals(front, 0.001f))
            continue;
        const Ogre::Matrix4 toSide = CProduct::get3DTransform(side, parent).inverse();
        for (const CRoofFace& face : side->getFaces()) {
            if (face.kind != 2)
                continue;
            // Takes the location from the parent roof into the side, then into the face's plane,
            // where x and y can be compared with the outline.
            const Ogre::Vector3 p = face.transform.inverse() * (toSide * getLocation());
            for (int i = 0; i < face.contour.getContourCount(); ++i) {
                if (face.contour.getContourTypeAndPoints(i, points) != 0 || points.size() < 3)
                    continue;
                if (onPolygon(points, Ogre::Vector2(p.x, p.y), 0.001f)) {
                    // Written only on a hit; when null is returned the caller's value is
                    // unchanged.
                    if (segment)
                        *segment = int(face.segment);
                    return side;
                }
            }
        }
    }
    return nullptr;
}

} // namespace zelkcore
