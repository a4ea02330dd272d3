#include "Core/Rooms/CRoofBuilder.h"

#include <gtest/gtest.h>

#include "Core/Foundation/Geometry/CPolyContour.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

using namespace zelkcore;
using Profile = std::vector<std::pair<double, double>>;

CRoofSideAttributes slope(float inverseSlope, float thickness = 0.15f, float overhang = 0.5f) {
    CRoofSideAttributes a;
    a.slope = inverseSlope;
    a.thickness = thickness;
    a.overhang = overhang;
    return a;
}

Profile profileOf(const CRoofBuilder::EdgeBasicInfo& info) {
    const CRoofBuilder::EdgeInfo edge(info, 0, {});
    Profile parts;
    for (unsigned i = 0; i < edge.getSegmentsCount(); ++i)
        parts.push_back(edge.getSegmentInverseSlopeAndHeight(i));
    return parts;
}

void expectProfile(const Profile& actual, const Profile& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].first, expected[i].first, 1e-4) << "part " << i;
        EXPECT_NEAR(actual[i].second, expected[i].second, 1e-4) << "part " << i;
    }
}

// An eave at 45 degrees, thickness 0.15 and overhang 0.5: plumb fascias deeper and shallower than
// the slab, and a square one.
TEST(CRoofBuilder, eaveProfilesRunOutAlongTheOverhangThroughFasciaAndCut) {
    const struct {
        float fascia;
        ESoffitType soffit;
        int kind;
        Profile profile;
    } cases[] = {
        {0.25f, EST_SoffitSimple, CRoofBuilder::EEK_EavePlumb, {{-0.7071, 1}, {-1, 0.15}, {0, 0.5}, {1.4142, 0.5}}},
        {0.1f, EST_SoffitSimple, CRoofBuilder::EEK_EavePlumb,
         {{-0.7071, 1}, {-1, 0.0707}, {1, 0.0793}, {0, 0.5}, {1.0971, 0.5}}},
        {0.1f, EST_SoffitBasic, CRoofBuilder::EEK_EaveSquare,
         {{-0.7071, 1}, {0, 0.1414}, {1, 0.0086}, {0, 0.5}, {1.0971, 0.5}}},
        {0.1f, EST_SoffitBoxEnd, CRoofBuilder::EEK_EaveBoxEnd,
         {{-0.7071, 1}, {-1, 0.0707}, {1, 0.0793}, {1.0971, 0.5}, {0, 0.5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fascia << " soffit " << c.soffit);
        const CRoofAttributes roof{c.fascia, c.soffit};
        const auto info = CRoofBuilder::getEaveEdgeParameters(roof, {slope(1.0f)}, 0);
        EXPECT_EQ(info.kind, c.kind);
        EXPECT_NEAR(info.overhang, 0.7071, 1e-4);
        EXPECT_DOUBLE_EQ(info.cutInverseSlope, -1.0);
        EXPECT_DOUBLE_EQ(info.fasciaHeight, double(c.fascia));
        expectProfile(profileOf(info), c.profile);
    }
}

TEST(CRoofBuilder, edgesWithoutEaveAreSquareCuts) {
    // An active edge left at the top: thickness 1, one plain cut square to the slab.
    expectProfile(profileOf({CRoofBuilder::EEK_Cut, 0, 0, 1, -1}), {{0, 1}, {0, 1}, {0, 0.5}, {0, 0.5}});

    const CRoofAttributes roof;
    CRoofSideAttributes gable;
    gable.type = EST_Gable;
    const auto vertical = CRoofBuilder::getEaveEdgeParameters(roof, {gable}, 0);
    EXPECT_EQ(vertical.kind, CRoofBuilder::EEK_Vertical);
    EXPECT_EQ(vertical.overhang, 0.0);

    // 40 degrees over 45 changes by less than 15: a joint; 20 degrees over 45 an eave.
    const float at40 = 1.0f / std::tan(40.0f * float(M_PI) / 180.0f);
    const float at20 = 1.0f / std::tan(20.0f * float(M_PI) / 180.0f);
    const auto joint = CRoofBuilder::getEaveEdgeParameters(roof, {slope(1.0f), slope(at40)}, 1);
    EXPECT_EQ(joint.kind, CRoofBuilder::EEK_Cut);
    EXPECT_EQ(joint.overhang, 0.0);
    EXPECT_EQ(CRoofBuilder::getEaveEdgeParameters(roof, {slope(1.0f), slope(at20)}, 1).kind, CRoofBuilder::EEK_EavePlumb);
    // Steeper above than below: always a joint; its bottom edge is the joint's plain cut.
    const auto bottom = CRoofBuilder::getBottomSegmentEdgeParameters(roof, {slope(1.0f), slope(at40)}, 1);
    EXPECT_EQ(bottom.kind, CRoofBuilder::EEK_Cut);
    EXPECT_EQ(bottom.overhang, 0.0);

    // Over a gable the overhang comes from the chain, on the gable segment.
    auto chained = std::vector<CRoofSideAttributes>{slope(1.0f), gable, slope(1.0f)};
    chained[1].overhang = 0.2f;
    EXPECT_NEAR(CRoofBuilder::getEaveEdgeParameters(roof, chained, 2).overhang, 0.2 * std::sqrt(2.0), 1e-6);
}

// Two equal slopes meet in a cut that halves their angle; a slope over a gable is cut level.
TEST(CRoofBuilder, segmentJoinsAndTopEdges) {
    EXPECT_NEAR(CRoofBuilder::getInverseSlopeForSegmentsJoin(1, 0.15, 1, 0.15, false), 0.0, 1e-9);
    const double e = CRoofBuilder::getInverseSlopeForSegmentsJoin(2.0, 0.15, 0.5, 0.15, false);
    EXPECT_TRUE(std::isfinite(e));
    CRoofSideAttributes gable;
    gable.type = EST_Gable;
    const auto top = CRoofBuilder::getTopSegmentEdgeParameters({}, {gable, slope(1.0f, 0.2f)}, 0);
    EXPECT_NEAR(top.overhang, -std::sqrt(2.0) * 0.2, 1e-6);
    EXPECT_DOUBLE_EQ(top.cutInverseSlope, -1.0);
    EXPECT_EQ(top.thickness, double(gable.thickness));
}

// The long side of a 10 x 6 hip roof at 45 degrees, in its own plane: eave along y = 0, ridge at
// the slope length 3 x sqrt(2), hips and ridge cut square.
CRoofBuilder::RoofSideSegment hipRoofSide(ESegmentType type, ESoffitType soffit) {
    const CRoofAttributes roof{0.25f, soffit};
    CRoofSideAttributes own = slope(1.0f);
    own.type = type;
    CRoofBuilder::RoofSideSegment segment;
    segment.segmentType = type;
    segment.soffitType = soffit;
    segment.inverseSlope = type == EST_Slope ? 1.0 : 0.0;
    segment.thickness = own.thickness;
    const double h = 3.0 * std::sqrt(2.0);
    const CRoofBuilder::EdgeBasicInfo cut{CRoofBuilder::EEK_Cut, 0.0, 0.0, own.thickness, -1.0};
    auto& edges = segment.addContour();
    edges.emplace_back(cut, 0, Precise::Vector3(0, 0, 0));
    edges.emplace_back(cut, 0, Precise::Vector3(3, h, 0));
    edges.emplace_back(cut, 0, Precise::Vector3(7, h, 0));
    edges.emplace_back(CRoofBuilder::getEaveEdgeParameters(roof, {own}, 0), 0, Precise::Vector3(10, 0, 0));
    return segment;
}

double areaOf(const CPolyContour& contour) {
    double total = 0.0;
    std::vector<CXPoint> points;
    for (int i = 0; i < contour.getContourCount(); ++i) {
        const int hole = contour.getContourTypeAndPoints(i, points);
        const double a = std::abs(CPolyContour::getClockWiseArea(points));
        total += hole ? -a : a;
    }
    return total;
}

std::vector<unsigned> kindsOf(const std::vector<CRoofFace>& faces) {
    std::vector<unsigned> kinds;
    for (const CRoofFace& face : faces)
        kinds.push_back(face.kind);
    return kinds;
}

TEST(CRoofBuilder, aSegmentSlabHasItsOuterInnerAndSoffitFaces) {
    std::vector<CRoofFace> faces;
    // Into a side whose slope plane leans back by 45 degrees.
    Ogre::Matrix4 toSide;
    toSide.makeTransform(Ogre::Vector3::ZERO, Ogre::Vector3::UNIT_SCALE,
                         Ogre::Quaternion(Ogre::Degree(45), Ogre::Vector3::UNIT_X));
    ASSERT_TRUE(hipRoofSide(EST_Slope, EST_SoffitSimple).getRoofSegmentFaces(faces, 0, true, toSide));
    ASSERT_FALSE(faces.empty());
    EXPECT_EQ(faces[0].kind, 2u);
    // The eave runs out 0.5 m level, 0.7071 along the slope, and the hips run on to it.
    const double h = 3.0 * std::sqrt(2.0), a = std::sqrt(0.5);
    EXPECT_NEAR(areaOf(faces[0].contour), (11.0 + 4.0) / 2.0 * (h + a), 1e-3);
    EXPECT_NEAR(faces[0].height, 3.0, 1e-3) << "the rise of the face";
    EXPECT_EQ(kindsOf(faces), (std::vector<unsigned>{2, 3, 10, 1, 1, 1, 6}))
        << "outer, inner, the sloped soffit, the square cuts of hips and ridge, the fascia";
    // The plumb fascia runs the eave's length, 11 m at the outer surface, 0.15 x sqrt(2) deep.
    EXPECT_NEAR(areaOf(faces[6].contour), 11.0 * 0.15 * std::sqrt(2.0), 0.15);
    // The cut along the ridge is 4 m long and as deep as the slab.
    EXPECT_NEAR(areaOf(faces[4].contour), 4.0 * 0.15, 0.1);
    {
        // Every corner of the fascia lies at or below the outer surface and above the soffit.
        std::vector<CXPoint> points;
        faces[6].contour.getContourTypeAndPoints(0, points);
        for (const CXPoint& p : points) {
            const Ogre::Vector3 v = faces[6].transform * Ogre::Vector3(p.x, p.y, 0.0f);
            EXPECT_LT(v.z, 0.001f);
            EXPECT_GT(v.z, -0.5f - 0.25f);
        }
    }
    // The inner face ends where the inner surface lies plumb below the base line.
    EXPECT_NEAR(faces[1].contour.getBounds().origin.y, -0.15f, 1e-3f);
    EXPECT_NEAR(faces[1].transform[2][3], -0.15 * a, 1e-6) << "a thickness below the outer face";

    faces.clear();
    ASSERT_TRUE(hipRoofSide(EST_Slope, EST_SoffitBoxEnd).getRoofSegmentFaces(faces, 0, true, Ogre::Matrix4::IDENTITY));
    const auto boxEnd = kindsOf(faces);
    EXPECT_EQ(boxEnd.front(), 2u);
    EXPECT_TRUE(std::find(boxEnd.begin(), boxEnd.end(), 13u) != boxEnd.end()) << "split at F + 1.5: a level soffit";
    EXPECT_TRUE(std::find(boxEnd.begin(), boxEnd.end(), 8u) != boxEnd.end()) << "with closed ends";
    EXPECT_TRUE(std::find(boxEnd.begin(), boxEnd.end(), 10u) == boxEnd.end());
    EXPECT_TRUE(std::find(boxEnd.begin(), boxEnd.end(), 3u) != boxEnd.end()) << "and at F + 2";

    faces.clear();
    ASSERT_TRUE(hipRoofSide(EST_Gable, EST_SoffitSimple).getRoofSegmentFaces(faces, 1, false, Ogre::Matrix4::IDENTITY));
    EXPECT_EQ(kindsOf(faces), (std::vector<unsigned>{4, 5, 1, 1, 1, 14})) << "a gable has no soffit";
    EXPECT_EQ(faces[0].segment, 1u);

    faces.clear();
    ASSERT_TRUE(hipRoofSide(EST_Hole, EST_SoffitSimple).getRoofSegmentFaces(faces, 0, true, Ogre::Matrix4::IDENTITY));
    EXPECT_TRUE(faces.empty());
}

// A level soffit box under a 26.6 degree slope (inverse slope 2), seen in the side's space where
// the base line runs along y = 0 at the outer surface and the wall stands in the plane y = 0.
TEST(CRoofBuilder, levelSoffitsCloseTheOverhangWithALevelFaceAndAPlumbWallSide) {
    const double x = 2.0;
    Ogre::Matrix4 toSide;
    toSide.makeTransform(Ogre::Vector3::ZERO, Ogre::Vector3::UNIT_SCALE,
                         Ogre::Quaternion(Ogre::Radian(float(std::atan2(1.0, x))), Ogre::Vector3::UNIT_X));
    const struct {
        ESoffitType soffit;
        std::vector<unsigned> soffitKinds; // sorted: the level face, the wall side and two ends
    } cases[] = {{EST_SoffitHorizontal, {11, 13, 13, 13}}, {EST_SoffitBoxEnd, {8, 8, 11, 13}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.soffit));
        const CRoofAttributes roof{0.1f, c.soffit};
        const CRoofSideAttributes own = slope(float(x));
        CRoofBuilder::RoofSideSegment segment;
        segment.soffitType = c.soffit;
        segment.inverseSlope = x;
        segment.thickness = own.thickness;
        const CRoofBuilder::EdgeBasicInfo cut{CRoofBuilder::EEK_Cut, 0.0, 0.0, own.thickness, -1.0};
        auto& edges = segment.addContour();
        edges.emplace_back(cut, 0, Precise::Vector3(0, 0, 0));
        edges.emplace_back(cut, 0, Precise::Vector3(0, 4, 0));
        edges.emplace_back(cut, 0, Precise::Vector3(10, 4, 0));
        edges.emplace_back(CRoofBuilder::getEaveEdgeParameters(roof, {own}, 0), 0, Precise::Vector3(10, 0, 0));
        std::vector<CRoofFace> faces;
        ASSERT_TRUE(segment.getRoofSegmentFaces(faces, 0, true, toSide));
        std::vector<unsigned> soffitKinds;
        bool level = false, wall = false;
        for (const CRoofFace& face : faces) {
            if (face.kind != 8 && face.kind != 11 && face.kind != 13)
                continue;
            soffitKinds.push_back(face.kind);
            std::vector<CXPoint> points;
            face.contour.getContourTypeAndPoints(0, points);
            ASSERT_GE(points.size(), 3u);
            float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f, minZ = 1e9f, maxZ = -1e9f;
            for (const CXPoint& p : points) {
                const Ogre::Vector3 v = face.transform * Ogre::Vector3(p.x, p.y, 0.0f);
                minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
                minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
                minZ = std::min(minZ, v.z), maxZ = std::max(maxZ, v.z);
            }
            if (face.kind == 11) {
                wall = true;
                EXPECT_NEAR(minY, 0.0f, 2e-3f) << "plumb in the wall's plane";
                EXPECT_NEAR(maxY, 0.0f, 2e-3f);
                EXPECT_LT(maxZ, 0.0f) << "under the slab";
            } else if (face.kind == 13 && maxZ - minZ < 2e-3f) {
                // Level at the fascia's foot, 0.25 + 0.1 below the base line, from the wall out to
                // where the eave's level cut meets the inner surface (rising 1 in 2 from 0.1677
                // below the base line at the wall).
                EXPECT_FALSE(level) << "one level face";
                level = true;
                EXPECT_NEAR(minZ, -0.35f, 2e-3f);
                EXPECT_NEAR(maxY, 0.0f, 2e-3f) << "from the wall";
                EXPECT_NEAR(minY, 2.0 * (-0.35 + 0.15 * std::sqrt(5.0) / 2.0), 2e-3) << "to the level cut";
            } else {
                EXPECT_NEAR(maxX - minX, 0.0f, 2e-3f) << "the ends stand plumb across the eave";
            }
        }
        EXPECT_TRUE(level);
        EXPECT_TRUE(wall);
        std::sort(soffitKinds.begin(), soffitKinds.end());
        EXPECT_EQ(soffitKinds, c.soffitKinds);
    }
}

// A rectangle's four hipped sides, raised by the sweep, turned into slab faces.
TEST(CRoofBuilder, aRectanglesHippedSidesGetTheirSlabFaces) {
    struct Outline : CBasePolyHedronBuilder::BaseContour, CBasePolyHedronBuilder::BaseEdge {
        std::vector<Precise::Vector2> ring{{0, 0}, {0, 6}, {10, 6}, {10, 0}};
        unsigned getContoursCount() const override { return 1; }
        unsigned getContourEdgeCount(unsigned) const override { return 4; }
        Precise::Vector2 getContourEdgePt0(unsigned, unsigned edge) const override { return ring[edge]; }
        bool areContourEdgeSidesSegmented() const override { return false; }
        const BaseEdge* getContourEdge(unsigned, unsigned) const override { return this; }
        unsigned getSegmentsCount() const override { return 1; }
        std::pair<double, double> getSegmentInverseSlopeAndHeight(unsigned) const override { return {1.0, 100.0}; }
    } outline;
    CSimplePolyHedronBuilder sweep(outline, 0.0);
    sweep.addBaseContour(0.0, 0);
    ASSERT_TRUE(sweep.buildUpSegmentedSidesToElevation(100.0, true));
    const std::vector<CRoofBuilder::Attributes> attributes(4, CRoofBuilder::Attributes{slope(1.0f)});
    const double h = 3.0 * std::sqrt(2.0), a = std::sqrt(0.5);
    // Side 0 runs up the short left edge, side 3 back along the long bottom one.
    const struct {
        unsigned side;
        double outerArea;
    } cases[] = {{0, 7.0 * (h + a) / 2.0}, {3, 7.5 * (h + a)}, {1, 7.5 * (h + a)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        std::vector<CRoofFace> faces;
        ASSERT_TRUE(CRoofBuilder::RoofSide::getRoofFaces(faces, {}, sweep, attributes, c.side, Ogre::Matrix4::IDENTITY));
        ASSERT_GE(faces.size(), 2u);
        EXPECT_EQ(faces[0].kind, 2u);
        EXPECT_EQ(faces[1].kind, 3u);
        EXPECT_NEAR(areaOf(faces[0].contour), c.outerArea, 1e-3);
        EXPECT_NEAR(faces[0].height, 3.0, 1e-3);
        // The outer face lies in the side's plane: its top at the ridge height, its eave 0.5 out.
        float top = -1e9f, low = 1e9f;
        std::vector<CXPoint> points;
        faces[0].contour.getContourTypeAndPoints(0, points);
        for (const CXPoint& p : points) {
            const Ogre::Vector3 v = faces[0].transform * Ogre::Vector3(p.x, p.y, 0.0f);
            top = std::max(top, v.z);
            low = std::min(low, v.z);
        }
        EXPECT_NEAR(top, 3.0f, 1e-4f);
        EXPECT_NEAR(low, -0.5f, 1e-4f);
    }
}

// A 10 x 6 rectangle whose sides rise at 45 degrees for 1 m, then at 63.4 degrees (inverse slope
// 0.5) to the ridge: each side's faces come segment by segment, meeting at the crease.
TEST(CRoofBuilder, aSideThatChangesSlopeGetsTheFacesOfEachSegment) {
    struct Outline : CBasePolyHedronBuilder::BaseContour, CBasePolyHedronBuilder::BaseEdge {
        std::vector<Precise::Vector2> ring{{0, 0}, {0, 6}, {10, 6}, {10, 0}};
        unsigned getContoursCount() const override { return 1; }
        unsigned getContourEdgeCount(unsigned) const override { return 4; }
        Precise::Vector2 getContourEdgePt0(unsigned, unsigned edge) const override { return ring[edge]; }
        bool areContourEdgeSidesSegmented() const override { return true; }
        const BaseEdge* getContourEdge(unsigned, unsigned) const override { return this; }
        unsigned getSegmentsCount() const override { return 2; }
        std::pair<double, double> getSegmentInverseSlopeAndHeight(unsigned segment) const override {
            return segment == 0 ? std::pair(1.0, 1.0) : std::pair(0.5, 100.0);
        }
    } outline;
    CSimplePolyHedronBuilder sweep(outline, 0.0);
    sweep.addBaseContour(0.0, 0);
    ASSERT_TRUE(sweep.buildUpSegmentedSidesToElevation(100.0, true));
    CRoofSideAttributes lower = slope(1.0f), upper = slope(0.5f);
    lower.height = 1.0f;
    upper.height = 100.0f;
    const std::vector<CRoofBuilder::Attributes> attributes(4, CRoofBuilder::Attributes{lower, upper});
    std::vector<CRoofFace> faces;
    // Side 3 runs along the long bottom edge.
    ASSERT_TRUE(CRoofBuilder::RoofSide::getRoofFaces(faces, {}, sweep, attributes, 3, Ogre::Matrix4::IDENTITY));
    struct Extent {
        double area = 0.0;
        float low = 1e9f, high = -1e9f;
        unsigned outer = 0;
    } extent[2];
    bool soffitBelowTheLowerOnly = true;
    for (const CRoofFace& face : faces) {
        ASSERT_LT(face.segment, 2u);
        if (face.kind == 10 && face.segment != 0)
            soffitBelowTheLowerOnly = false;
        if (face.kind != 2)
            continue;
        Extent& e = extent[face.segment];
        ++e.outer;
        e.area += areaOf(face.contour);
        std::vector<CXPoint> points;
        face.contour.getContourTypeAndPoints(0, points);
        for (const CXPoint& p : points) {
            const float z = (face.transform * Ogre::Vector3(p.x, p.y, 0.0f)).z;
            e.low = std::min(e.low, z);
            e.high = std::max(e.high, z);
        }
    }
    ASSERT_EQ(extent[0].outer, 1u);
    ASSERT_EQ(extent[1].outer, 1u);
    EXPECT_TRUE(soffitBelowTheLowerOnly) << "the steeper slope above joins without an eave";
    // The lower band: 11 m at the eave, 0.5 m out, 8 m at the crease, sqrt(2) up the slope.
    const double a = std::sqrt(0.5);
    EXPECT_NEAR(extent[0].area, (11.0 + 8.0) / 2.0 * (std::sqrt(2.0) + a), 1e-3);
    EXPECT_NEAR(extent[0].low, -0.5f, 1e-4f);
    EXPECT_NEAR(extent[0].high, 1.0f, 1e-4f);
    // The upper one: from 8 m at the crease to the 4 m ridge 4 m higher, sqrt(20) up the slope.
    EXPECT_NEAR(extent[1].area, (8.0 + 4.0) / 2.0 * std::sqrt(20.0), 1e-3);
    EXPECT_NEAR(extent[1].low, 1.0f, 1e-4f) << "from the crease";
    EXPECT_NEAR(extent[1].high, 5.0f, 1e-4f);
}

// A side that touches itself: its face is a 10 x 2 band along the base and a 2 x 2 square above
// it, joined only by a hip of the side with itself from (5, 2) to (5, 3). The band and the square
// become two outlines of one segment and the hip between them gets no face.
TEST(CRoofBuilder, aSideTouchingItselfAlongAHipGetsTwoOutlines) {
    using Side = CBasePolyHedronBuilder::Side;
    using Vector3 = Precise::Vector3;
    struct ChainSide : Side {
        using Side::Side;
        CBasePolyHedronBuilder::Chain& chain() { return m_chain; }
    };
    struct Boundary : CBasePolyHedronBuilder {
        Boundary() : CBasePolyHedronBuilder(0.0) {
            // The side runs from (10, 0) back to (0, 0) and rises into +y at 45 degrees; its chain
            // starts at the base end.
            m_sides.push_back(std::make_unique<ChainSide>(nullptr, Vector3(10, 0, 0), Vector3(0, 0, 0),
                                                          Precise::Vector2(-1, 0), 1.0));
            m_sides.push_back(std::make_unique<ChainSide>(nullptr, Vector3(0, 0, 0), Vector3(0, 10, 0),
                                                          Precise::Vector2(0, 1), 1.0));
            auto* own = static_cast<ChainSide*>(m_sides[0].get());
            auto* other = static_cast<ChainSide*>(m_sides[1].get());
            const double path[][2] = {{0, 0}, {0, 2}, {5, 2}, {5, 3}, {4, 3}, {4, 5},
                                      {6, 5}, {6, 3}, {5, 3}, {5, 2}, {10, 2}, {10, 0}};
            Hip* self = nullptr;
            for (size_t i = 0; i + 1 < std::size(path); ++i) {
                const Vector3 a(path[i][0], path[i][1], path[i][1]), b(path[i + 1][0], path[i + 1][1], path[i + 1][1]);
                if (i == 8) { // back down the hip from (5, 3) to (5, 2)
                    self->itemL = own->chain().insert(own->chain().end(), SideEdge{3, self, nullptr, nullptr});
                    continue;
                }
                auto hip = std::make_unique<Hip>();
                hip->sideL = i == 2 ? own : other;
                hip->sideR = own;
                hip->origin = a;
                hip->direction = b - a;
                hip->length = 1.0;
                hip->itemR = own->chain().insert(own->chain().end(), SideEdge{2, hip.get(), nullptr, nullptr});
                if (i == 2)
                    self = hip.get();
                m_hips.push_back(std::move(hip));
            }
        }
        std::unique_ptr<Side> createNewSide(const Vector3&, const Vector3&, const Precise::Vector2&, int, unsigned,
                                            unsigned) override {
            return nullptr;
        }
    } boundary;
    const std::vector<CRoofBuilder::Attributes> attributes(2, CRoofBuilder::Attributes{slope(1.0f)});
    std::vector<CRoofFace> faces;
    ASSERT_TRUE(CRoofBuilder::RoofSide::getRoofFaces(faces, {}, boundary, attributes, 0, Ogre::Matrix4::IDENTITY));
    ASSERT_FALSE(faces.empty());
    ASSERT_EQ(faces[0].kind, 2u);
    EXPECT_EQ(faces[0].contour.getContourCount(), 2);
    // Along the slope: the band 2 x sqrt(2) deep with the eave 0.5 m out, and the square.
    const double r = std::sqrt(2.0), a = std::sqrt(0.5);
    EXPECT_NEAR(areaOf(faces[0].contour), 10.0 * (2.0 * r + a) + 2.0 * 2.0 * r, 1e-3);
}

} // namespace
