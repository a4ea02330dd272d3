// The faces of the elements built on an outline with a thickness: openings and wall panels stand
// in their host's face (outline in the local x/z plane, depth along y), slab openings and room
// slabs lie in the plan (outline in x/y, depth along z).
#include "Core/Geometry/CSgCoreGeometry.h"

#include "Core/Model/Products/EClassIdentification.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CWallPanel.h"

#include <OgreMatrix3.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace zelkcore {

namespace {

using FaceInfo = CGeometryLibraryManager::FaceInfo;
using SgFaceInfo = CSgCoreGeometry::SgFaceInfo;

constexpr double kPrecision = CGeometryLibraryManager::SG_CORE_PRECISION;

bool isClass(const CProduct* product, EClassIdentification id) { return product && product->getClassId() == id; }

// A face plane in the product's space: origin, two in-plane axes and the front n = u x v.
struct Frame {
    Ogre::Vector3 origin = Ogre::Vector3::ZERO;
    Ogre::Vector3 u = Ogre::Vector3::UNIT_X;
    Ogre::Vector3 v = Ogre::Vector3::UNIT_Y;

    Ogre::Matrix4 toPlane() const
    {
        const Ogre::Vector3 n = u.crossProduct(v);
        return Ogre::Matrix4(u.x, u.y, u.z, -u.dotProduct(origin), v.x, v.y, v.z, -v.dotProduct(origin), n.x, n.y, n.z,
                             -n.dotProduct(origin), 0, 0, 0, 1);
    }
};

// Wall frame: the outline lies in x/z, x along the host, z up. The side face of the edge p0 -> p1
// has x along the edge and y along the host's y; its front is the left of the edge in x/z.
Frame wallEdgeFrame(const CXPoint& p0, const CXPoint& p1, float& length)
{
    const double dx = double(p1.x) - p0.x, dz = double(p1.y) - p0.y;
    length = float(std::sqrt(dx * dx + dz * dz));
    Frame f;
    f.origin = Ogre::Vector3(p0.x, 0.0f, p0.y);
    f.u = length > 0 ? Ogre::Vector3(Ogre::Real(dx / length), 0.0f, Ogre::Real(dz / length)) : Ogre::Vector3::UNIT_X;
    f.v = Ogre::Vector3::UNIT_Y;
    return f;
}

// The cap of a wall-frame prism at depth y: the outline as it is, its front towards -y.
Frame wallCapFrame(float y)
{
    Frame f;
    f.origin = Ogre::Vector3(0.0f, y, 0.0f);
    f.u = Ogre::Vector3::UNIT_X;
    f.v = Ogre::Vector3::UNIT_Z;
    return f;
}

// Plan frame: the side face of the edge p0 -> p1 stands up on it, its front on the right of the edge.
Frame planEdgeFrame(const CXPoint& p0, const CXPoint& p1, float& length)
{
    const double dx = double(p1.x) - p0.x, dy = double(p1.y) - p0.y;
    length = float(std::sqrt(dx * dx + dy * dy));
    Frame f;
    f.origin = Ogre::Vector3(p0.x, p0.y, 0.0f);
    f.u = length > 0 ? Ogre::Vector3(Ogre::Real(dx / length), Ogre::Real(dy / length), 0.0f) : Ogre::Vector3::UNIT_X;
    f.v = Ogre::Vector3::UNIT_Z;
    return f;
}

// The cap of a plan-frame prism at height z, its front up.
Frame planCapFrame(float z)
{
    Frame f;
    f.origin = Ogre::Vector3(0.0f, 0.0f, z);
    return f;
}

std::shared_ptr<FaceInfo> makeFace(const Frame& frame, std::vector<CXPoint> polygon, bool reversed)
{
    auto face = std::make_shared<FaceInfo>();
    CPolyContour::adjustToClockwise(polygon);
    face->contour.add_contour(polygon.data(), int(polygon.size()), 0);
    face->planeTransform = frame.toPlane();
    face->reversed = reversed;
    return face;
}

// The band of an edge of length L between the depths a and b.
std::vector<CXPoint> band(float length, float a, float b) { return {{0, a}, {0, b}, {length, b}, {length, a}}; }

std::shared_ptr<SgFaceInfo> sgOf(const FaceInfo& face, bool invert = false, int32_t body = 0)
{
    auto sg = std::make_shared<SgFaceInfo>();
    sg->contour = face.contour;
    sg->planeTransform = face.planeTransform;
    sg->reversed = face.reversed != invert;
    sg->body = body;
    return sg;
}

// The prism outline: outer contour `index` of the cached plan contour, simplified, clockwise and
// closed again; false for fewer than three points.
bool prismContour(const CPolyContour* cached, int index, double distance, const CXAffineTransformStruct* toLocal,
                  std::vector<CXPoint>& points)
{
    points.clear();
    if (!cached)
        return false;
    CPolyContour contour(*cached);
    if (toLocal)
        contour.apply_transform(*toLocal);
    contour.simplify(distance, CGeometryLibraryManager::SG_CORE_SIN_PRECISION);
    if (contour.getContourTypeAndPoints(index, points) < 0 || points.size() < 3)
        return false;
    CPolyContour::adjustToClockwise(points);
    points.push_back(points.front());
    return true;
}

// A clockwise outline has its inside on the right of each edge. The wall frame's side faces look
// left of their edges, so out of a clockwise outline; the plan frame's look right, into it.
constexpr bool kWallSideOutwardReversed = false;
constexpr bool kPlanSideOutwardReversed = true;

} // namespace

bool CSgCoreGeometry::collectSecondaryOpeningFaceInfo(COpening* opening)
{
    std::vector<CXPoint> points;
    if (!opening || !prismContour(opening->getContour(), 0, kPrecision, nullptr, points))
        return false;
    CProduct* main = m_mainProduct;
    const bool deeper = isClass(main, ECI_RoomSlab) || isClass(main, ECI_SlabOpening);
    const float depth = opening->getThickness() + (deeper ? 0.003f : 0.0f);
    const bool mainIsCut = isClass(main, ECI_Wall) || isClass(main, ECI_BuildingSlab) || isClass(main, ECI_RoofSide);
    SgFaces& secondary = m_secondaryFaces[opening];
    SgFaces& skipped = m_skippedFaces[opening];
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        float length = 0;
        const Frame frame = wallEdgeFrame(points[k], points[k + 1], length);
        if (!(length > 1e-6f))
            continue;
        const auto face = makeFace(frame, band(length, -depth / 2, depth / 2), kWallSideOutwardReversed);
        secondary.push_back(sgOf(*face));
        // The host's faces along the reveal are the opening's to draw.
        if (mainIsCut)
            skipped.push_back(sgOf(*face, true));
    }
    points.pop_back();
    const auto back = makeFace(wallCapFrame(-depth / 2), points, false);
    const auto front = makeFace(wallCapFrame(depth / 2), points, true);
    for (const auto& cap : {back, front}) {
        secondary.push_back(sgOf(*cap));
        if (main && main->isKindOf(ECI_SlabOpening))
            skipped.push_back(sgOf(*cap));
    }
    return true;
}

bool CSgCoreGeometry::collectSecondaryWallPanelFaceInfo(CWallPanel* panel)
{
    std::vector<CXPoint> points;
    if (!panel || !prismContour(panel->getContour(), 0, kPrecision, nullptr, points))
        return false;
    CProduct* main = m_mainProduct;
    const float t = panel->getThickness();
    // A flat panel still cuts 2 mm, behind the host's face, except out of a building slab.
    const float farSide = std::fabs(t) > 0.002f ? -t : (isClass(main, ECI_BuildingSlab) ? 0.002f : -0.002f);
    const float nearSide =
        farSide > 0 && (isClass(main, ECI_RoomSlab) || isClass(main, ECI_SlabOpening)) ? -0.002f : 0.0f;
    const bool mainIsCut = isClass(main, ECI_Wall) || isClass(main, ECI_BuildingSlab) || isClass(main, ECI_RoofSide);
    SgFaces& secondary = m_secondaryFaces[panel];
    SgFaces& skipped = m_skippedFaces[panel];
    const float low = std::min(nearSide, farSide), high = std::max(nearSide, farSide);
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        float length = 0;
        const Frame frame = wallEdgeFrame(points[k], points[k + 1], length);
        if (!(length > 1e-6f))
            continue;
        const auto face = makeFace(frame, band(length, low, high), kWallSideOutwardReversed);
        secondary.push_back(sgOf(*face));
        if (mainIsCut)
            skipped.push_back(sgOf(*face, true));
    }
    points.pop_back();
    const auto lower = makeFace(wallCapFrame(low), points, false);
    const auto upper = makeFace(wallCapFrame(high), points, true);
    secondary.push_back(sgOf(*lower));
    if (isClass(main, ECI_BuildingSlab))
        skipped.push_back(sgOf(*lower));
    secondary.push_back(sgOf(*upper));
    if (mainIsCut)
        skipped.push_back(sgOf(*upper, true));
    return true;
}

bool CSgCoreGeometry::collectSecondaryRoomSlabFaceInfo(CRoomSlab* slab)
{
    if (!slab)
        return false;
    float t = slab->getThickness();
    if (slab->getSlabType() != ERST_Floor)
        t = -t;
    if (std::fabs(t) <= 1e-4f)
        return false;
    const CPolyContour* cached = slab->getContour();
    if (!cached)
        return false;
    const CXAffineTransformStruct toLocal = slab->getPlacement().getAffineInverseTransform();
    const bool mainIsBuildingSlab = isClass(m_mainProduct, ECI_BuildingSlab);
    SgFaces& secondary = m_secondaryFaces[slab];
    SgFaces& skipped = m_skippedFaces[slab];
    const float low = std::min(t, 0.0f), high = std::max(t, 0.0f);
    int32_t body = 0;
    bool made = false;
    for (int c = 0; c < cached->getContourCount(); ++c) {
        std::vector<CXPoint> points;
        if (cached->getContourType(c) != 0 || !prismContour(cached, c, kPrecision, &toLocal, points))
            continue;
        std::vector<std::shared_ptr<FaceInfo>> faces;
        for (std::size_t k = 0; k + 1 < points.size(); ++k) {
            float length = 0;
            const Frame frame = planEdgeFrame(points[k], points[k + 1], length);
            if (length > 1e-6f)
                faces.push_back(makeFace(frame, band(length, low, high), kPlanSideOutwardReversed));
        }
        points.pop_back();
        faces.push_back(makeFace(planCapFrame(high), points, false));
        faces.push_back(makeFace(planCapFrame(low), points, true));
        for (const auto& face : faces) {
            secondary.push_back(sgOf(*face, false, body));
            if (mainIsBuildingSlab)
                skipped.push_back(sgOf(*face, true, body));
        }
        ++body;
        made = true;
    }
    return made;
}

bool CSgCoreGeometry::collectSecondarySlabOpeningFaceInfo(CSlabOpening* opening)
{
    std::vector<CXPoint> points;
    if (!opening)
        return false;
    const CXAffineTransformStruct toLocal = opening->getPlacement().getAffineInverseTransform();
    if (!prismContour(opening->getContour(), 0, kPrecision, &toLocal, points))
        return false;
    const float depth = std::fabs(opening->getSignedThicknessFromTopSlab());
    const bool mainIsBuildingSlab = isClass(m_mainProduct, ECI_BuildingSlab);
    SgFaces& secondary = m_secondaryFaces[opening];
    SgFaces& skipped = m_skippedFaces[opening];
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        float length = 0;
        const Frame frame = planEdgeFrame(points[k], points[k + 1], length);
        if (!(length > 1e-6f))
            continue;
        const auto face = makeFace(frame, band(length, 0.0f, depth), kPlanSideOutwardReversed);
        secondary.push_back(sgOf(*face));
        // The slab's faces along the hole are the opening's to draw.
        if (mainIsBuildingSlab)
            skipped.push_back(sgOf(*face, true));
    }
    points.pop_back();
    secondary.push_back(sgOf(*makeFace(planCapFrame(depth), points, false)));
    secondary.push_back(sgOf(*makeFace(planCapFrame(0.0f), points, true)));
    return true;
}

bool CSgCoreGeometry::collectSlabOpeningFaceInfo(CSlabOpening* opening)
{
    m_mainFaces.clear();
    if (!opening)
        return false;
    m_mainProduct = opening;
    const float depth = std::fabs(opening->getSignedThicknessFromTopSlab());
    if (!(depth > kPrecision))
        return false;
    return collectPlanPrismFaceInfo(opening, 0.0f, depth, 0.0f);
}

bool CSgCoreGeometry::makeSgMainSlabOpeningEquivalent(CSlabOpening* opening)
{
    m_mainProduct = nullptr;
    m_mainSolids.clear();
    return collectSlabOpeningFaceInfo(opening) && makeSgMainProductEquivalentFromFaces();
}

bool CSgCoreGeometry::collectOpeningFaceInfo(COpening* opening)
{
    m_mainFaces.clear();
    if (!opening || m_contourSegments.empty() || m_contourSegments.front().size() < 3)
        return false;
    m_mainProduct = opening;
    const Segments& group = m_contourSegments.front();
    const float t = opening->getThickness();
    float r = opening->getThicknessSplitRatio();
    r = t * r < kPrecision ? 0.0f : ((1.0f - r) * t < kPrecision ? 1.0f : r);
    const float split = (0.5f - r) * t;
    // Body 0 runs from the split to the +y face, body 1 from the split to the -y face.
    const float ends[2] = {t / 2, -t / 2};
    const int32_t slotOffset = opening->getMaterialFrontBackOffset().first;
    // Side faces face out of the opening's body.
    const bool clockwise = doSegmentsHaveClockwiseBypass(group) > 0;
    std::vector<CXPoint> outline;
    for (const auto& segment : group)
        if (segment)
            outline.push_back(segment->firstPoint);
    for (int body = 0; body < 2; ++body) {
        const float low = std::min(split, ends[body]), high = std::max(split, ends[body]);
        if (high - low <= kPrecision)
            continue;
        Faces faces;
        for (const auto& segment : group) {
            if (!segment)
                continue;
            float length = 0;
            const Frame frame = wallEdgeFrame(segment->firstPoint, segment->secondPoint, length);
            if (!(length > 1e-6f))
                continue;
            auto face = makeFace(frame, band(length, low, high), clockwise ? kWallSideOutwardReversed : !kWallSideOutwardReversed);
            face->materialSlot = slotOffset + 2 * segment->sideIndex + (body == 0 ? 1 : 0);
            face->materialKey = std::to_string(face->materialSlot);
            // The outline's normals lie in its plane, which stands upright in the opening's space;
            // the face keeps them in its own plane.
            face->smooth = segment->smooth;
            const Ogre::Matrix3 toPlane = face->planeTransform.linear();
            face->firstNormal = toPlane * Ogre::Vector3(segment->firstNormal.x, 0.0f, segment->firstNormal.y);
            face->secondNormal = toPlane * Ogre::Vector3(segment->secondNormal.x, 0.0f, segment->secondNormal.y);
            // u along the outline from the segment's offset, v across the depth from the far edge.
            const float farEdge = ends[body];
            face->textureTransform = Ogre::Matrix3(1, 0, segment->distance, 0, -1, farEdge, 0, 0, 1);
            faces.push_back(std::move(face));
        }
        if (faces.empty())
            continue;
        const bool farReversed = body == 0; // the +y cap's front is +y
        auto outer = makeFace(wallCapFrame(ends[body]), outline, farReversed);
        auto inner = makeFace(wallCapFrame(split), outline, !farReversed);
        for (const auto& cap : {outer, inner}) {
            cap->materialKey = "skipped";
            m_skippedFaces[opening].push_back(sgOf(*cap));
            faces.push_back(cap);
        }
        m_mainFaces.push_back(std::move(faces));
    }
    return !m_mainFaces.empty();
}

bool CSgCoreGeometry::collectRoomSlabFaceInfo(CRoomSlab* slab)
{
    m_mainFaces.clear();
    if (!slab)
        return false;
    m_mainProduct = slab;
    float t = slab->getThickness();
    if (slab->getSlabType() != ERST_Floor)
        t = -t;
    const float low = std::min(t, 0.0f), high = std::max(t, 0.0f);
    return collectPlanPrismFaceInfo(slab, low, high, -high);
}

bool CSgCoreGeometry::collectPlanPrismFaceInfo(CElement* product, float low, float high, float textureV)
{
    const int32_t slotOffset = product->getMaterialFrontBackOffset().first;
    for (const Segments& group : m_contourSegments) {
        if (group.size() <= 2)
            continue;
        const int bypass = doSegmentsHaveClockwiseBypass(group);
        if (bypass == 0)
            continue;
        const bool reversed = bypass > 0 ? kPlanSideOutwardReversed : !kPlanSideOutwardReversed;
        Faces faces;
        std::vector<CXPoint> outline;
        for (const auto& segment : group) {
            if (!segment)
                continue;
            outline.push_back(segment->firstPoint);
            float length = 0;
            const Frame frame = planEdgeFrame(segment->firstPoint, segment->secondPoint, length);
            if (!(length > 1e-6f))
                continue;
            auto face = makeFace(frame, band(length, low, high), reversed);
            face->materialSlot = slotOffset + segment->sideIndex;
            face->materialKey = std::to_string(face->materialSlot);
            face->smooth = segment->smooth;
            const Ogre::Matrix3 toPlane = face->planeTransform.linear();
            face->firstNormal = toPlane * segment->firstNormal;
            face->secondNormal = toPlane * segment->secondNormal;
            face->textureTransform = Ogre::Matrix3(1, 0, segment->distance, 0, 1, textureV, 0, 0, 1);
            faces.push_back(std::move(face));
        }
        if (faces.empty())
            continue;
        auto top = makeFace(planCapFrame(high), outline, false);
        auto bottom = makeFace(planCapFrame(low), outline, true);
        for (const auto& cap : {top, bottom}) {
            cap->materialKey = "skipped";
            m_skippedFaces[product].push_back(sgOf(*cap));
            faces.push_back(cap);
        }
        m_mainFaces.push_back(std::move(faces));
    }
    return !m_mainFaces.empty();
}

bool CSgCoreGeometry::makeRoomSlabFace(const CRoomSlab* slab, FaceInfo& face)
{
    const CPolyContour* cached = slab ? slab->getContour() : nullptr;
    if (!cached || cached->isEmpty())
        return false;
    float t = slab->getThickness();
    if (std::fabs(t) <= 1e-4f)
        t = 0.0f;
    const bool ceiling = slab->getSlabType() != ERST_Floor;
    if (ceiling)
        t = -t;
    face = FaceInfo();
    face.contour = *cached;
    face.contour.apply_transform(slab->getPlacement().getAffineInverseTransform());
    face.planeTransform = planCapFrame(t).toPlane();
    face.materialKey = "0";
    face.materialSlot = 0;
    face.reversed = ceiling;
    return true;
}

bool CSgCoreGeometry::makeSgMainOpeningEquivalent(COpening* opening)
{
    m_mainProduct = nullptr;
    m_mainSolids.clear();
    return collectOpeningFaceInfo(opening) && makeSgMainProductEquivalentFromFaces();
}

bool CSgCoreGeometry::makeSgRoomSlabEquivalent(CRoomSlab* slab)
{
    m_mainProduct = nullptr;
    m_mainSolids.clear();
    return collectRoomSlabFaceInfo(slab) && makeSgMainProductEquivalentFromFaces();
}

} // namespace zelkcore
