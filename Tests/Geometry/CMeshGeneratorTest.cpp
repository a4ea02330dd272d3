/*
 * Tests the mesh generator's steps one at a time, without a real building element. Segments are
 * gathered first with the append calls, then triangulateSide or triangulateLid turns them or a
 * contour into vertices and indices, and createSubMeshImpl writes those into an Ogre mesh under a
 * name. Some tests look at the generator's own buffers, others read the finished mesh back. Exact
 * counts are expected throughout, so they depend on the tessellation step, which is zero unless a
 * test sets it.
 */
#include "Core/Geometry/CMeshGenerator.h"

#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Tests/Geometry/MeshBuilders.h"
#include "Tests/Geometry/MeshInspection.h"
#include "Tests/Support/OgreTestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace quillotest;
using namespace zelkcore;

class MeshGenerator : public OgreHeadlessTest {
protected:
    void TearDown() override { Ogre::MeshManager::getSingleton().removeAll(); }

    // A generator without subdivision, so that counts follow from the segments alone.
    static CMeshGenerator plain() {
        // The element is null: the calls made on this generator get their geometry from the test.
        CMeshGenerator generator(nullptr, CMeshGenerator::MT_Display);
        generator.setTessellationStep(0.0f);
        return generator;
    }
};

// Clockwise, as outer rings run.
std::vector<CXPoint> circle(CXPoint centre, float radius, int corners) {
    std::vector<CXPoint> points;
    for (int i = 0; i < corners; ++i) {
        // The minus sign makes it clockwise: with 36 corners, corner 9 is at -90 degrees, straight
        // below the centre.
        const float a = -2.0f * float(M_PI) * float(i) / float(corners);
        points.emplace_back(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a));
    }
    return points;
}

TEST_F(MeshGenerator, oneSegmentSideIsOneBandFacingItsLeft) {
    CMeshGenerator generator = plain();
    generator.appendSide({0, 0}, {2, 0}, 0.0f, 0);
    generator.triangulateSide(0.0f, 3.0f, 0.0f, 0, false);
    const auto& v = generator.getVertices();
    ASSERT_EQ(v.size(), 4u);
    // The band starts at the segment's far end, bottom before top. Seen from its left, the side it
    // faces, that end is on the left, so u grows from 0 there to 2 at the start and the texture is
    // not mirrored.
    const float expected[4][3] = {{2, 0, 0}, {2, 0, 3}, {0, 0, 0}, {0, 0, 3}};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(Ogre::Vector3(v[k].position), Ogre::Vector3(expected[k])) << k;
        EXPECT_EQ(Ogre::Vector3(v[k].normal), Ogre::Vector3(0, 1, 0)) << k;
        EXPECT_EQ(v[k].uv[0], k < 2 ? 0.0f : 2.0f);
        EXPECT_EQ(v[k].uv[1], expected[k][2]);
    }
    // The first triangle runs (2, 0, 0), (0, 0, 0), (2, 0, 3), which is counter-clockwise seen
    // from +y and so agrees with the normals.
    EXPECT_EQ(generator.getIndices(), (std::vector<uint32_t>{0, 2, 1, 1, 2, 3}));

    // With a step of 1 m: 3 columns (2 cells along) of 4 vertices (3 rows).
    generator.setTessellationStep(1.0f);
    // The segment is still there, but the vertices are made anew: 12 are expected, not 12 on top
    // of the earlier 4.
    generator.triangulateSide(0.0f, 3.0f, 0.0f, 0, false);
    EXPECT_EQ(generator.getVertices().size(), 12u);
    EXPECT_EQ(generator.getIndices().size(), 6u * 2 * 3);
}

// Two rings of one contour, each a fine polygon whose corners blend: every ring shares the
// vertices between its own segments and never with the other ring.
TEST_F(MeshGenerator, smoothSidesBlendOnlySegmentsThatTouch) {
    // Unsubdivided, and subdivided with cells larger than the side so that the counts stay.
    for (const float step : {0.0f, 1.0f}) {
        SCOPED_TRACE(step);
        CMeshGenerator generator = plain();
        generator.setTessellationStep(step);
        CPolyContour contour;
        const std::vector<CXPoint> a = circle({0, 0}, 1.0f, 36), b = circle({10, 0}, 1.0f, 36);
        contour.add_contour(a.data(), int(a.size()), 0);
        contour.add_contour(b.data(), int(b.size()), 0);
        generator.appendContourSide(contour, 0);
        ASSERT_EQ(generator.getSegments().size(), 72u);
        generator.triangulateSide(0.0f, 1.0f, 0.0f, 0, true);
        // Per ring: the first segment's four vertices, then two for each following segment.
        EXPECT_EQ(generator.getVertices().size(), 2u * (4 + 2 * 35));
        const auto& v = generator.getVertices();
        const auto& indices = generator.getIndices();
        for (size_t t = 0; t < indices.size(); t += 3) {
            // The rings span x from -1 to 1 and from 9 to 11, so x = 5 tells them apart.
            const bool first = v[indices[t]].position[0] < 5.0f;
            for (size_t c = 1; c < 3; ++c)
                ASSERT_EQ(v[indices[t + c]].position[0] < 5.0f, first) << "a band joins the two rings at " << t;
        }
        // Normals point out of each circle.
        for (const auto& vertex : v) {
            const Ogre::Vector3 p(vertex.position), n(vertex.normal);
            const Ogre::Vector3 centre(p.x < 5.0f ? 0.0f : 10.0f, 0.0f, p.z);
            // The limit allows about 8 degrees off the radius; a flat facet's own normal is 5
            // degrees off at its corners.
            EXPECT_GT(n.dotProduct((p - centre).normalisedCopy()), 0.99f);
        }
    }
}

TEST_F(MeshGenerator, smoothNormalsNeedThreeSegmentsAndATurnBelowFifteenDegrees) {
    CMeshGenerator generator = plain();
    // A polyline turning by 10 degrees, then by 20 degrees.
    const float t10 = float(10 * M_PI / 180), t30 = float(30 * M_PI / 180);
    // The pieces point at 0, 10 and 30 degrees, one turn on each side of the 15-degree limit.
    const std::vector<CXPoint> line = {{0, 0},
                                       {1, 0},
                                       {1 + std::cos(t10), std::sin(t10)},
                                       {1 + std::cos(t10) + std::cos(t30), std::sin(t10) + std::sin(t30)}};
    generator.appendPolylineSide(line, 0, 0.0f);
    CMeshGenerator::SharedNormal normals[2];
    // The list runs from the last piece: 0 is the piece after the 20-degree turn, 1 the middle.
    generator.calculateSmoothNormals(1, 0.0f, 1.0f, normals);
    EXPECT_TRUE(normals[1].first) << "the 10-degree turn blends";
    EXPECT_FALSE(normals[0].first) << "the 20-degree turn keeps its edge";

    CMeshGenerator two = plain();
    two.appendSide({0, 0}, {1, 0}, 0.0f, 0);
    two.appendSide({1, 0}, {2, 0.05f}, 0.0f, 0);
    // The turn here is only about 3 degrees, so it is the number of segments that prevents
    // blending. The bottom height lies above the top one, and the normal must not flip because of
    // it.
    two.calculateSmoothNormals(0, 1.0f, 0.0f, normals);
    EXPECT_FALSE(normals[0].first);
    EXPECT_EQ(normals[0].second, Ogre::Vector3(0, 1, 0)) << "two segments keep the plain normal, even upside down";
}

TEST_F(MeshGenerator, lidsFaceUpOrDownWithMirroredU) {
    CMeshGenerator generator = plain();
    CPolyContour square;
    const CXPoint corners[4] = {{0, 0}, {0, 2}, {3, 2}, {3, 0}};
    square.add_contour(corners, 4, 0);
    Ogre::MeshPtr mesh = makeEmptyMesh("lids");
    generator.triangulateLid(square, 1.0f, false, 0.0f, false);
    generator.createSubMeshImpl(mesh.get(), "up");
    // The second lid starts from empty buffers: each sub-mesh must hold 6 indices, the two
    // triangles of one square. Its u is counted back from 5, so x = 3 gets u = 2.
    generator.triangulateLid(square, 0.0f, true, 5.0f, false);
    generator.createSubMeshImpl(mesh.get(), "down");
    const auto subs = readSubMeshes(*mesh);
    ASSERT_EQ(subs.size(), 2u);
    for (const SubMeshContents& sub : subs) {
        EXPECT_TRUE(trianglesFaceTheirNormals(sub)) << sub.name;
        EXPECT_EQ(sub.indices.size(), 6u) << sub.name;
        for (size_t k = 0; k < sub.positions.size(); ++k)
            EXPECT_FLOAT_EQ(sub.uvs[k].x, sub.name == "up" ? sub.positions[k].x : 5.0f - sub.positions[k].x);
    }
    EXPECT_EQ(subs[0].normals[0], Ogre::Vector3(0, 0, 1));
    EXPECT_EQ(subs[1].normals[0], Ogre::Vector3(0, 0, -1));
    EXPECT_NEAR(mesh->getBounds().getMaximum().z, 1.0f, 0.05f) << "the engine pads the box a little";
}

// 16-bit indices reach 65,536 vertices: a side of more is split into several sub-meshes that
// together hold every triangle, none is dropped.
TEST_F(MeshGenerator, subMeshesOverSixteenBitIndicesAreSplitNotDropped) {
    struct Case {
        size_t segments;
        size_t pieces;
    };
    // Four vertices a segment: 16384 make 65,536 and just fit, 16385 make 65,540 and need a second
    // piece, 40000 make 160,000 and need three.
    for (const Case c : {Case{16384, 1}, Case{16385, 2}, Case{40000, 3}}) {
        SCOPED_TRACE(c.segments);
        CMeshGenerator generator = plain();
        // Segments that never touch, four vertices each.
        for (size_t k = 0; k < c.segments; ++k)
            generator.appendSide({float(k), 0}, {float(k) + 0.5f, 0}, 0.0f, 0);
        // Smoothing is on, but the gaps of half a metre leave no neighbours to share vertices
        // with, so the count stays at four a segment.
        generator.triangulateSide(0.0f, 1.0f, 0.0f, 0, true);
        Ogre::MeshPtr mesh = makeEmptyMesh("big");
        ASSERT_TRUE(generator.createSubMeshImpl(mesh.get(), "7"));
        ASSERT_EQ(mesh->getNumSubMeshes(), c.pieces);
        size_t triangles = 0;
        for (const SubMeshContents& sub : readSubMeshes(*mesh)) {
            EXPECT_LE(sub.positions.size(), CMeshGenerator::kMaxSubMeshVertices);
            triangles += sub.indices.size() / 3;
        }
        // Every segment is one quad, so the pieces together must hold two triangles for each.
        EXPECT_EQ(triangles, 2 * c.segments);
        EXPECT_EQ(subMeshNames(*mesh)[0], "7");
        float reach = 0.0f;
        for (const SubMeshContents& sub : readSubMeshes(*mesh))
            reach = std::max(reach, sub.high().x);
        // The last segment starts at segments - 1 and is half a metre long. Reaching its end shows
        // that the tail was kept too.
        EXPECT_EQ(reach, float(c.segments) - 0.5f);
    }
}

TEST_F(MeshGenerator, fewerThanThreeIndicesMakeNoSubMeshAndSucceed) {
    CMeshGenerator generator = plain();
    Ogre::MeshPtr mesh = makeEmptyMesh("empty");
    // No segment was appended, so this leaves nothing to write; the next call must treat that as
    // success and not as an error.
    generator.triangulateSide(0.0f, 1.0f, 0.0f, 0, false);
    EXPECT_TRUE(generator.createSubMeshImpl(mesh.get(), "0"));
    EXPECT_EQ(mesh->getNumSubMeshes(), 0u);
}

TEST_F(MeshGenerator, namesAndResourceGroups) {
    char buffer[16];
    // The last argument is the number of zeros put in front, not a total width: 3 with three zeros
    // gives four characters.
    EXPECT_STREQ(CMeshGenerator::unsigned2string(20, buffer, 0), "20");
    EXPECT_STREQ(CMeshGenerator::unsigned2string(7, buffer, 1), "07");
    EXPECT_STREQ(CMeshGenerator::unsigned2string(3, buffer, 3), "0003");
    EXPECT_STREQ(CMeshGenerator::unsigned2string(12, buffer, 0), "12");
    EXPECT_STREQ(CMeshGenerator::getResourceGroup(ECI_PathBasedBlock), "BuildingBlocks");
    // A roof has no group of its own and lands in the general one.
    EXPECT_STREQ(CMeshGenerator::getResourceGroup(ECI_Roof), "Other");
    EXPECT_STREQ(CMeshGenerator::getResourceGroup(ECI_Wall), "Walls");
}

} // namespace
