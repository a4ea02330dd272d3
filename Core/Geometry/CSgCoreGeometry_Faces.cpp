// The faces each building element kind is made of before the booleans: walls from their plan
// outline and heights, building slabs from the outline groups the mesh generator walks.
#include "Core/Geometry/CSgCoreGeometry.h"

#include "Core/Model/Products/EClassIdentification.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CWallPanel.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWall3DModeller.h"

#include <OgrePlane.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace zelkcore {

namespace {

using FaceInfo = CGeometryLibraryManager::FaceInfo;

constexpr float kPrecision = CGeometryLibraryManager::SG_CORE_PRECISION;

// An orthonormal face frame in the product's space: the face lies in the plane through origin
// spanned by u and v, its front is n = u x v.
struct FaceFrame {
    Ogre::Vector3 origin = Ogre::Vector3::ZERO;
    Ogre::Vector3 u = Ogre::Vector3::UNIT_X;
    Ogre::Vector3 v = Ogre::Vector3::UNIT_Y;
    Ogre::Vector3 n = Ogre::Vector3::UNIT_Z;
};

// The frame of a vertical face standing on the plan edge p0 -> p1: x along the edge, y up, the
// front on the right of the edge. False for an edge without length.
bool verticalFrame(const CXPoint& p0, const CXPoint& p1, FaceFrame& frame)
{
    const double dx = double(p1.x) - p0.x, dy = double(p1.y) - p0.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 1e-6))
        return false;
    frame.origin = Ogre::Vector3(p0.x, p0.y, 0.0f);
    frame.u = Ogre::Vector3(Ogre::Real(dx / length), Ogre::Real(dy / length), 0.0f);
    frame.v = Ogre::Vector3::UNIT_Z;
    frame.n = frame.u.crossProduct(frame.v);
    return true;
}

// The face through the points (in the product's space, on the frame's plane) in the frame; false
// for fewer than three distinct points or no area.
bool makeFaceInFrame(const FaceFrame& frame, const std::vector<Ogre::Vector3>& points, FaceInfo& face)
{
    std::vector<CXPoint> polygon;
    for (const Ogre::Vector3& p : points) {
        const Ogre::Vector3 d = p - frame.origin;
        const CXPoint q(frame.u.dotProduct(d), frame.v.dotProduct(d));
        if (polygon.empty() || polygon.back() != q)
            polygon.push_back(q);
    }
    while (polygon.size() > 1 && polygon.back() == polygon.front())
        polygon.pop_back();
    if (polygon.size() < 3 || std::fabs(CPolyContour::getClockWiseArea(polygon)) <= 1e-12)
        return false;
    CPolyContour::adjustToClockwise(polygon);
    face.contour.clear();
    face.contour.add_contour(polygon.data(), int(polygon.size()), 0);
    // Rows u, v, n take the product's space into the frame; the face then lies at z = 0.
    Ogre::Matrix4 toPlane(frame.u.x, frame.u.y, frame.u.z, -frame.u.dotProduct(frame.origin), frame.v.x, frame.v.y,
                          frame.v.z, -frame.v.dotProduct(frame.origin), frame.n.x, frame.n.y, frame.n.z,
                          -frame.n.dotProduct(frame.origin), 0, 0, 0, 1);
    face.planeTransform = toPlane;
    face.textureTransform = Ogre::Matrix3::IDENTITY;
    return true;
}

CSgCoreGeometry::SgFaceInfo toSgFace(const FaceInfo& face, int32_t body)
{
    CSgCoreGeometry::SgFaceInfo sg;
    sg.contour = face.contour;
    sg.planeTransform = face.planeTransform;
    sg.reversed = face.reversed;
    sg.body = body;
    return sg;
}

// Keys that are one digit name the slot of the same number.
int32_t slotOfKey(const std::string& key) { return key.size() == 1 && key[0] >= '0' && key[0] <= '9' ? key[0] - '0' : -1; }

// The wall's body in its own space: the plan outline (x along the wall, y across) raised to the
// top, a plane through the start and end heights.
struct WallBody {
    const CWall::Plan& plan;
    Ogre::Plane top;

    explicit WallBody(const CWall& wall) : plan(wall.getPlan())
    {
        if (!wall.getTopPlane(top) || std::fabs(top.normal.z) < 1e-6f)
            top = Ogre::Plane(Ogre::Vector3::UNIT_Z, -plan.startHeight);
    }
    float heightAt(const CXPoint& p) const { return -(top.normal.x * p.x + top.normal.y * p.y + top.d) / top.normal.z; }

    // The vertical face over the plan edge a -> b of the clockwise outline, its front outward.
    bool sideFace(const CXPoint& a, const CXPoint& b, FaceInfo& face) const
    {
        FaceFrame frame;
        if (!verticalFrame(b, a, frame))
            return false;
        return makeFaceInFrame(frame,
                               {Ogre::Vector3(b.x, b.y, 0.0f), Ogre::Vector3(b.x, b.y, heightAt(b)),
                                Ogre::Vector3(a.x, a.y, heightAt(a)), Ogre::Vector3(a.x, a.y, 0.0f)},
                               face);
    }
};

// The faces of a loft wall that its modeller shapes under the roof: its sides and its end and
// joint pieces. False for a name the modeller does not give, so the plain wall's rule applies.
bool loftWallPiece(const CWall& wall, const CWall3DModeller& modeller, const std::string& name,
                   FaceInfo& face, bool& made, std::string& key)
{
    const CWall::Plan& plan = wall.getPlan();
    if (name == "0" || name == "1") {
        const int side = name == "0" ? 0 : 1;
        std::vector<CXPoint> outline;
        modeller.getContourPoints(outline, side);
        // Side 0 looks along +y from the end to the start, side 1 along -y from the start.
        const CXPoint& a = side == 0 ? plan.startLeftSidePoint : plan.endRightSidePoint;
        const CXPoint& b = side == 0 ? plan.endLeftSidePoint : plan.startRightSidePoint;
        FaceFrame frame;
        made = verticalFrame(b, a, frame);
        if (made) {
            std::vector<Ogre::Vector3> points;
            for (const CXPoint& p : outline)
                points.emplace_back(p.x, a.y, p.y);
            made = makeFaceInFrame(frame, points, face);
        }
        key = name;
        return true;
    }
    using Query = bool (CWall3DModeller::*)(std::vector<CXPoint>&, Ogre::Matrix4&, float&) const;
    const struct {
        const char* name;
        Query query;
        const char* key;
    } pieces[] = {{"000", &CWall3DModeller::getContourPoints000, "2"},   {"00", &CWall3DModeller::getContourPoints00, "3"},
                  {"001", &CWall3DModeller::getContourPoints001, "03"},  {"01", &CWall3DModeller::getContourPoints01, "02"},
                  {"00002", &CWall3DModeller::getContourPoints00002, "0002"},
                  {"0002", &CWall3DModeller::getContourPoints0002, "002"},
                  {"002", &CWall3DModeller::getContourPoints002, "0003"}, {"02", &CWall3DModeller::getContourPoints02, "003"}};
    for (const auto& piece : pieces) {
        if (name != piece.name)
            continue;
        std::vector<CXPoint> contour;
        Ogre::Matrix4 transform;
        float offset = 0.0f;
        made = (modeller.*piece.query)(contour, transform, offset) &&
               std::fabs(CPolyContour::getClockWiseArea(contour)) > 1e-12;
        if (made) {
            CPolyContour::adjustToClockwise(contour);
            face.contour.clear();
            face.contour.add_contour(contour.data(), int(contour.size()), 0);
            face.planeTransform = transform.inverse();
        }
        key = piece.key;
        return true;
    }
    return false;
}

} // namespace

bool CSgCoreGeometry::collectWallFaceInfo(const CWall* wall, const std::string& name, FaceInfo& face)
{
    if (!wall)
        return false;
    const WallBody body(*wall);
    const CWall::Plan& plan = body.plan;
    const CXPoint &k0 = plan.startRightCorner, &k1 = plan.startLeftCorner, &k2 = plan.endLeftCorner,
                  &k3 = plan.endRightCorner;
    const CXPoint &c0 = plan.startRightSidePoint, &c1 = plan.startLeftSidePoint, &c2 = plan.endLeftSidePoint,
                  &c3 = plan.endRightSidePoint;
    const CXPoint &m0 = plan.startCentralPoint, &m1 = plan.endCentralPoint;
    face = FaceInfo();
    bool made = false;
    std::string key;
    if (const CWall3DModeller* modeller = wall->getWall3DModeller())
        if (loftWallPiece(*wall, *modeller, name, face, made, key)) {
            if (!made)
                return false;
            face.materialKey = key;
            face.materialSlot = slotOfKey(key);
            return true;
        }
    if (name == "0" || name == "1") {
        const bool left = name == "0";
        made = left ? body.sideFace(c1, c2, face) : body.sideFace(c3, c0, face);
        key = name;
        // The normals at the face's smallest and largest x: it runs from the end to the start on
        // the left side and from the start to the end on the right side.
        const CXPoint first = wall->getNormalForWallPlanPoint(left ? 2 : 0);
        const CXPoint second = wall->getNormalForWallPlanPoint(left ? 1 : 3);
        face.firstNormal = Ogre::Vector3(first.x, first.y, 0.0f);
        face.secondNormal = Ogre::Vector3(second.x, second.y, 0.0f);
    } else if (name == "bottom" || name == "2") {
        CPolyContour lid;
        std::vector<CXPoint> outline;
        if (!wall->getLidContour(lid) || lid.getContourTypeAndPoints(0, outline) < 0)
            return false;
        std::vector<Ogre::Vector3> points;
        FaceFrame frame;
        if (name == "bottom") {
            for (const CXPoint& p : outline)
                points.emplace_back(p.x, p.y, 0.0f);
            made = makeFaceInFrame(frame, points, face);
            face.reversed = true; // seen from below
            key = "skipped";
        } else {
            frame.n = body.top.normal.z > 0 ? body.top.normal : -body.top.normal;
            frame.v = Ogre::Vector3::UNIT_Y;
            frame.u = frame.v.crossProduct(frame.n).normalisedCopy();
            frame.v = frame.n.crossProduct(frame.u);
            frame.origin = Ogre::Vector3(0.0f, 0.0f, body.heightAt(CXPoint(0.0f, 0.0f)));
            for (const CXPoint& p : outline)
                points.emplace_back(p.x, p.y, body.heightAt(p));
            made = makeFaceInFrame(frame, points, face);
            key = "4";
        }
    } else if (name == "00-use11") {
        made = plan.startConnected ? body.sideFace(k1, c1, face) : body.sideFace(k0, k1, face);
        key = "2";
    } else if (name == "00-use22") {
        made = body.sideFace(c2, k2, face);
        key = "3";
    } else if (name == "01-use33") {
        made = plan.endConnected ? body.sideFace(k3, c3, face) : body.sideFace(k2, k3, face);
        key = "03";
    } else if (name == "01-use00") {
        made = body.sideFace(c0, k0, face);
        key = "02";
    } else if (name == "02-connected0") {
        made = body.sideFace(k0, m0, face);
        key = "0002";
    } else if (name == "02-use01") {
        made = body.sideFace(m0, k1, face);
        key = "002";
    } else if (name == "02-connected1") {
        made = body.sideFace(k2, m1, face);
        key = "0003";
    } else if (name == "02-use23") {
        made = body.sideFace(m1, k3, face);
        key = "003";
    }
    if (!made)
        return false;
    face.materialKey = key;
    face.materialSlot = slotOfKey(key);
    return true;
}

bool CSgCoreGeometry::collectWallFaceInfo(CWall* wall, bool main)
{
    if (!wall)
        return false;
    if (!main && m_secondaryFaces.count(wall) != 0)
        return true; // an entry made earlier in the call stays as it is
    if (const CWall3DModeller* modeller = wall->getWall3DModeller())
        return collectLoftWallFaceInfo(wall, *modeller, main);
    const CWall::Plan& plan = wall->getPlan();
    std::vector<const char*> names = {"0", "1"};
    if (!plan.startConnected || plan.startLeftCorner != plan.startLeftSidePoint)
        names.push_back("00-use11");
    if (plan.endLeftCorner != plan.endLeftSidePoint)
        names.push_back("00-use22");
    if (!plan.endConnected || plan.endRightCorner != plan.endRightSidePoint)
        names.push_back("01-use33");
    if (plan.startRightCorner != plan.startRightSidePoint)
        names.push_back("01-use00");
    // A central point that is its corner adds no face between them.
    if (plan.startConnected) {
        names.push_back("02-connected0");
        if (plan.startCentralPoint != plan.startLeftCorner)
            names.push_back("02-use01");
    }
    if (plan.endConnected) {
        names.push_back("02-connected1");
        if (plan.endCentralPoint != plan.endRightCorner)
            names.push_back("02-use23");
    }
    names.push_back("2");
    names.push_back("bottom");

    Faces faces;
    for (const char* name : names) {
        auto face = std::make_shared<FaceInfo>();
        if (collectWallFaceInfo(wall, name, *face))
            faces.push_back(std::move(face));
    }
    storeWallFaces(wall, std::move(faces), main);
    return true;
}

bool CSgCoreGeometry::collectLoftWallFaceInfo(CWall* wall, const CWall3DModeller& modeller, bool main)
{
    Faces faces;
    auto add = [&](const char* name) {
        auto face = std::make_shared<FaceInfo>();
        if (!collectWallFaceInfo(wall, name, *face))
            return false;
        faces.push_back(std::move(face));
        return true;
    };
    for (const char* name : {"0", "1", "00", "01", "000", "001"})
        add(name);
    if (add("00002"))
        add("0002");
    if (add("002"))
        add("02");
    add("bottom");
    // The lid follows the roof: one face per planar run of its strip.
    std::vector<Ogre::Vector3> strip;
    SgFaces lid;
    if (modeller.getLidVertexesStrip(strip) && convertTriStripToSgFaceInfo(strip, lid))
        for (const auto& run : lid) {
            auto face = std::make_shared<FaceInfo>();
            face->contour = run->contour;
            face->planeTransform = run->planeTransform;
            face->materialKey = "4";
            face->materialSlot = 4;
            faces.push_back(std::move(face));
        }
    storeWallFaces(wall, std::move(faces), main);
    return true;
}

void CSgCoreGeometry::storeWallFaces(CWall* wall, Faces faces, bool main)
{
    if (main) {
        m_mainProduct = wall;
        m_mainFaces.clear();
        m_mainFaces.push_back(std::move(faces));
        return;
    }
    SgFaces& secondary = m_secondaryFaces[wall];
    for (const auto& face : faces)
        secondary.push_back(std::make_shared<SgFaceInfo>(toSgFace(*face, 0)));
}

bool CSgCoreGeometry::collectBuildingSlabFaceInfo(CBuildingSlab* slab)
{
    if (!slab)
        return false;
    m_mainProduct = slab;
    m_mainFaces.clear();
    const float thickness = slab->getThickness();
    if (!(thickness > kPrecision))
        return false;
    const CBuildingStorey* above = slab->getBuildingStoreyAboveThis();
    const std::string capKey = above && above->isLoft() ? "skippedLoftLid" : "skipped";
    const int32_t slotOffset = slab->getMaterialFrontBackOffset().first;
    for (const Segments& group : m_contourSegments) {
        if (group.size() <= 2)
            continue;
        // The side faces' fronts are on the right of their edges: outward on a clockwise
        // outline, so a counter-clockwise one turns them round.
        const int bypass = doSegmentsHaveClockwiseBypass(group);
        if (bypass == 0)
            continue;
        const bool reversed = bypass < 0;
        const int32_t body = int32_t(m_mainFaces.size());
        Faces faces;
        std::vector<Ogre::Vector3> bottom, top;
        for (const auto& segment : group) {
            if (!segment)
                continue;
            bottom.emplace_back(segment->firstPoint.x, segment->firstPoint.y, 0.0f);
            top.emplace_back(segment->firstPoint.x, segment->firstPoint.y, thickness);
            FaceFrame frame;
            if (!verticalFrame(segment->firstPoint, segment->secondPoint, frame))
                continue;
            auto face = std::make_shared<FaceInfo>();
            const CXPoint &p0 = segment->firstPoint, &p1 = segment->secondPoint;
            if (!makeFaceInFrame(frame,
                                 {Ogre::Vector3(p0.x, p0.y, 0.0f), Ogre::Vector3(p0.x, p0.y, thickness),
                                  Ogre::Vector3(p1.x, p1.y, thickness), Ogre::Vector3(p1.x, p1.y, 0.0f)},
                                 *face))
                continue;
            face->reversed = reversed;
            face->materialSlot = slotOffset + segment->sideIndex;
            face->materialKey = std::to_string(face->materialSlot);
            face->smooth = segment->smooth;
            face->firstNormal = segment->firstNormal;
            face->secondNormal = segment->secondNormal;
            faces.push_back(std::move(face));
        }
        auto lower = std::make_shared<FaceInfo>();
        auto upper = std::make_shared<FaceInfo>();
        FaceFrame lowerFrame, upperFrame;
        upperFrame.origin = Ogre::Vector3(0.0f, 0.0f, thickness);
        if (faces.empty() || !makeFaceInFrame(lowerFrame, bottom, *lower) || !makeFaceInFrame(upperFrame, top, *upper))
            continue;
        lower->reversed = true;
        for (const auto& cap : {lower, upper}) {
            cap->materialKey = capKey;
            m_skippedFaces[slab].push_back(std::make_shared<SgFaceInfo>(toSgFace(*cap, body)));
            faces.push_back(cap);
        }
        m_mainFaces.push_back(std::move(faces));
    }
    return !m_mainFaces.empty();
}

// The faces a building slab offers to others come from the outline its contour computation keeps
// beside its plan contour; slabs do not compute that outline yet, so they offer none.
bool CSgCoreGeometry::collectSecondaryBuildingSlabFaceInfo(CBuildingSlab* slab)
{
    (void)slab;
    return false;
}

bool CSgCoreGeometry::makeSgWallEquivalent(CWall* wall)
{
    m_mainProduct = nullptr;
    m_mainSolids.clear();
    return collectWallFaceInfo(wall, true) && makeSgMainProductEquivalentFromFaces();
}

bool CSgCoreGeometry::makeSgBuildingSlabEquivalent(CBuildingSlab* slab)
{
    m_mainProduct = nullptr;
    m_mainSolids.clear();
    return collectBuildingSlabFaceInfo(slab) && makeSgMainProductEquivalentFromFaces();
}

bool CSgCoreGeometry::makeSgMainProductEquivalent(CProduct* product, int32_t segment)
{
    m_mainProduct = nullptr;
    m_mainSolids.clear();
    if (!product)
        return false;
    switch (product->getClassId()) {
    case ECI_Wall: return makeSgWallEquivalent(dynamic_cast<CWall*>(product));
    case ECI_BuildingSlab: return makeSgBuildingSlabEquivalent(dynamic_cast<CBuildingSlab*>(product));
    case ECI_Opening: return makeSgMainOpeningEquivalent(dynamic_cast<COpening*>(product));
    case ECI_SlabOpening: return makeSgMainSlabOpeningEquivalent(dynamic_cast<CSlabOpening*>(product));
    case ECI_RoomSlab: return makeSgRoomSlabEquivalent(dynamic_cast<CRoomSlab*>(product));
    case ECI_RoofSide: return makeSgRoofSideSegmentEquivalent(dynamic_cast<CRoofSide*>(product), segment);
    default: return false;
    }
}

bool CSgCoreGeometry::collectSecondaryFaceInfo(const CGeometryLibraryManager::DependentProductInfo& dependent,
                                               std::pair<std::size_t, std::size_t>& range)
{
    CProduct* product = dependent.product.get();
    if (!product)
        return false;
    // Only a roof side is collected per segment; other products once, whole. A product that
    // answers a class id without being of that class has no faces.
    const bool perSegment = product->getClassId() == ECI_RoofSide;
    const std::pair<CProduct*, int32_t> key(product, perSegment ? dependent.segment : -1);
    if (auto known = m_secondaryRanges.find(key); known != m_secondaryRanges.end()) {
        range = known->second;
        return range.second > range.first;
    }
    const std::size_t first = m_secondaryFaces.count(product) ? m_secondaryFaces[product].size() : 0;
    // Faces gathered earlier in the call by another way than a dependent's collector stay as they
    // are, all of them.
    const bool gatheredBefore = first > 0 && std::none_of(m_secondaryRanges.begin(), m_secondaryRanges.end(),
                                                          [product](const auto& r) { return r.first.first == product; });
    if (gatheredBefore) {
        range = {0, first};
        m_secondaryRanges[key] = range;
        return true;
    }
    bool collected = false;
    switch (product->getClassId()) {
    case ECI_Wall: collected = collectWallFaceInfo(dynamic_cast<CWall*>(product), false); break;
    case ECI_BuildingSlab: collected = collectSecondaryBuildingSlabFaceInfo(dynamic_cast<CBuildingSlab*>(product)); break;
    case ECI_Opening: collected = collectSecondaryOpeningFaceInfo(dynamic_cast<COpening*>(product)); break;
    case ECI_SlabOpening: collected = collectSecondarySlabOpeningFaceInfo(dynamic_cast<CSlabOpening*>(product)); break;
    case ECI_WallPanel: collected = collectSecondaryWallPanelFaceInfo(dynamic_cast<CWallPanel*>(product)); break;
    case ECI_RoomSlab: collected = collectSecondaryRoomSlabFaceInfo(dynamic_cast<CRoomSlab*>(product)); break;
    case ECI_RoofSide:
        collected = collectRoofSideSegmentFaceInfo(dynamic_cast<CRoofSide*>(product), dependent.segment, false);
        break;
    default: break;
    }
    const std::size_t end = m_secondaryFaces.count(product) ? m_secondaryFaces[product].size() : 0;
    range = collected ? std::make_pair(first, end) : std::make_pair(end, end);
    m_secondaryRanges[key] = range;
    return range.second > range.first;
}

} // namespace zelkcore
