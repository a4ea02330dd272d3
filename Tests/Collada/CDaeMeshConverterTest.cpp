// The COLLADA mesh converter, on small meshes written as text: welding, the axis and mirror
// tweaks, polygons, strips and fans, back faces, accessors, and the refusal of indices and counts
// the lists do not hold.
#include "Plugins/Collada/CDaeMeshConverter.h"

#include "Tests/Collada/DaeTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillotest {
namespace {

using zelkcore::CDaeMeshConverter;
using Options = CDaeMeshConverter::Options;
using Result = CDaeMeshConverter::Result;

// Five points on a line, x = 0 … 4, each a little higher than the one before.
const std::vector<double> kLine = {0, 0, 0, 1, 0, 0.1, 2, 0, 0.2, 3, 0, 0.3, 4, 0, 0.4};

// The ids are fixed: a mesh body refers to the vertices as #v, and those take their positions from
// #p. The source is read three numbers at a time, so the 15 numbers of kLine make 5 points, with
// indices 0 to 4.
std::string positionsAndVertices(const std::vector<double>& positions) {
    return dae::source("p", positions, 3) +
           "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/></vertices>";
}

// Runs the converter on the body as the one geometry of a document. expectMesh is the value
// convert must return, so a caller that awaits a refusal passes false and can still read the
// counts in the result. A document without a mesh gives an empty result.
Result converted(const std::string& meshBody, const Options& options = Options(), bool expectMesh = true) {
    dae::Opened opened(dae::document("<library_geometries>" + dae::geometry("g", meshBody) + "</library_geometries>"));
    Result result;
    EXPECT_TRUE(opened.root);
    if (!opened.mesh())
        return result;
    EXPECT_EQ(CDaeMeshConverter::convert(*opened.mesh(), options, result), expectMesh);
    return result;
}

// With axis 2, unit 1 and no mirror the points come out as written, as the (1, 2, 3) row of the
// position cases shows, so corners can be compared with kLine directly.
Options zUp() {
    Options options;
    options.upAxis = 2;
    return options;
}

// The triangles of the first sub-mesh, each as the x of its three corners (the point numbers of
// kLine whatever order the vertices were registered in).
std::vector<std::vector<int>> cornersByX(const Result& result) {
    std::vector<std::vector<int>> triangles;
    if (result.subMeshes.empty())
        return triangles;
    const auto& indices = result.subMeshes.front().indices;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        std::vector<int> corners;
        // A mirror negates x, so the sign is dropped: point 3 at x = -3 still reads as 3.
        for (size_t k = 0; k < 3; ++k)
            corners.push_back(int(std::lround(std::abs(result.vertices[indices[i + k]].position.x))));
        triangles.push_back(corners);
    }
    return triangles;
}

TEST(CDaeMeshConverter, equalIndexTuplesShareOneVertexAndOtherTexturesDoNot) {
    const std::string inputs = positionsAndVertices(kLine) + dae::source("t", {0, 0, 1, 0, 1, 1, 0, 1}, 2);
    const auto mesh = [&](const std::string& p) {
        return inputs +
               "<triangles count=\"2\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
               "<input semantic=\"TEXCOORD\" source=\"#t\" offset=\"1\"/><p>" +
               p + "</p></triangles>";
    };
    // Each corner is a pair of indices. The six pairs here hold four different ones, (0,0), (1,1),
    // (2,2) and (3,3); in the second mesh (0,3) joins them as a fifth.
    EXPECT_EQ(converted(mesh("0 0 1 1 2 2  0 0 2 2 3 3"), zUp()).vertices.size(), 4u);
    // The same corner with another texture point is a vertex of its own.
    EXPECT_EQ(converted(mesh("0 0 1 1 2 2  0 3 2 2 3 3"), zUp()).vertices.size(), 5u);
}

// The rows fix how a file's axes become Z up. From the point (1, 2, 3), axis 1 gives (x, -z, y) =
// (1, -3, 2), axis 0 gives (-z, y, x) = (-3, 2, 1) and axis 2 leaves it alone. A mirror negates
// the resulting x, and the unit scales the coordinates: 2 * 0.0254 = 0.0508. The texture's v
// becomes 1 - 0.25 = 0.75.
TEST(CDaeMeshConverter, positionsTurnIntoZUpAreMirroredAndScaledAndTheTextureFlips) {
    const struct {
        int upAxis;
        bool mirrored;
        float unit;
        Ogre::Vector3 expected;
    } cases[] = {
        {1, false, 1, {1, -3, 2}}, {1, true, 1, {-1, -3, 2}}, {0, false, 1, {-3, 2, 1}},
        {2, false, 1, {1, 2, 3}},  {2, true, 1, {-1, 2, 3}},  {2, false, 0.0254f, {0.0254f, 0.0508f, 0.0762f}},
    };
    const std::string mesh = positionsAndVertices({1, 2, 3, 5, 5, 5, 6, 6, 7}) + dae::source("t", {0.25, 0.25}, 2) +
                             "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
                             "<input semantic=\"TEXCOORD\" source=\"#t\" offset=\"1\"/><p>0 0 1 0 2 0</p></triangles>";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.upAxis) + (c.mirrored ? " mirrored" : "") + " unit " + std::to_string(c.unit));
        Options options;
        options.upAxis = c.upAxis;
        options.mirrored = c.mirrored;
        options.unit = c.unit;
        const Result result = converted(mesh, options);
        ASSERT_EQ(result.vertices.size(), 3u);
        EXPECT_LT(result.vertices[0].position.distance(c.expected), 1e-6f) << result.vertices[0].position;
        EXPECT_FLOAT_EQ(result.vertices[0].uv.x, 0.25f);
        EXPECT_FLOAT_EQ(result.vertices[0].uv.y, 0.75f);
    }
}

TEST(CDaeMeshConverter, polygonsAndPolygonListsBecomeFansOfTriangles) {
    const std::string inputs = "<input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>";
    const Result pentagon = converted(
        positionsAndVertices(kLine) + "<polygons count=\"1\">" + inputs + "<p>0 1 2 3 4</p></polygons>", zUp());
    // The fan turns about the first corner, so n corners make n - 2 triangles, here 5 - 2 = 3. The
    // points lie on one line, so these triangles have no area and must come out all the same.
    EXPECT_EQ(cornersByX(pentagon), (std::vector<std::vector<int>>{{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}));

    // A polygon of two corners makes nothing and is passed over.
    const Result list = converted(positionsAndVertices(kLine) + "<polylist count=\"2\">" + inputs +
                                      "<vcount>2 3</vcount><p>0 1 2 3 4</p></polylist>",
                                  zUp());
    // The short polygon's two indices must still be consumed: 0 and 1 go to it, and the next
    // polygon starts at 2. If they were left in place, the triangle would be 0 1 2.
    EXPECT_EQ(cornersByX(list), (std::vector<std::vector<int>>{{2, 3, 4}}));
}

// The second triangle of a strip swaps its first two corners, so 0 1 2 3 gives 0 1 2 and then 2 1
// 3 with the same winding. A mirror swaps the last two corners of a triangle, 2 1 3 becoming 2 3
// 1. Back faces follow after all the front ones with the opposite winding, so with a mirror it is
// the back faces that read as the plain strip.
TEST(CDaeMeshConverter, stripsAndFansKeepTheirWindingAndTurnItForAMirrorOrABackFace) {
    const std::string inputs = "<input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>";
    using T = std::vector<std::vector<int>>;
    const struct {
        const char* element;
        bool mirrored, backFaces;
        T expected;
    } cases[] = {
        {"tristrips", false, false, {{0, 1, 2}, {2, 1, 3}}},
        {"tristrips", true, false, {{0, 2, 1}, {2, 3, 1}}},
        {"tristrips", false, true, {{0, 1, 2}, {2, 1, 3}, {0, 2, 1}, {2, 3, 1}}},
        {"tristrips", true, true, {{0, 2, 1}, {2, 3, 1}, {0, 1, 2}, {2, 1, 3}}},
        {"trifans", false, false, {{0, 1, 2}, {0, 2, 3}}},
        {"trifans", true, false, {{0, 2, 1}, {0, 3, 2}}},
        {"trifans", false, true, {{0, 1, 2}, {0, 2, 3}, {0, 2, 1}, {0, 3, 2}}},
        {"triangles", true, false, {{0, 2, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.element) + (c.mirrored ? " mirrored" : "") + (c.backFaces ? " back faces" : ""));
        Options options = zUp();
        options.mirrored = c.mirrored;
        options.backFaces = c.backFaces;
        const std::string p = std::string(c.element) == "triangles" ? "0 1 2" : "0 1 2 3";
        const Result result = converted(positionsAndVertices(kLine) + "<" + c.element + " count=\"1\">" + inputs +
                                            "<p>" + p + "</p></" + c.element + ">",
                                        options);
        EXPECT_EQ(cornersByX(result), c.expected);
    }

    // Two strips of one element never join into triangles across them.
    const Result two = converted(positionsAndVertices(kLine) + "<tristrips count=\"2\">" + inputs +
                                     "<p>0 1 2</p><p>2 3 4</p></tristrips>",
                                 zUp());
    // Read as one run, the six indices would make four triangles; kept apart, each strip of three
    // gives one.
    EXPECT_EQ(cornersByX(two), (T{{0, 1, 2}, {2, 3, 4}}));
}

TEST(CDaeMeshConverter, backFacesStandOnVerticesOfNegatedNormals) {
    Options options = zUp();
    options.backFaces = true;
    const Result result = converted(positionsAndVertices(kLine) + dae::source("n", {0, 0, 1}, 3) +
                                        "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
                                        "<input semantic=\"NORMAL\" source=\"#n\" offset=\"1\"/>"
                                        "<p>0 0 1 0 2 0</p></triangles>",
                                    options);
    ASSERT_EQ(result.subMeshes.size(), 1u);
    const auto& indices = result.subMeshes[0].indices;
    // The three front indices come first and the three back ones behind them. The vertices double
    // as well, since a normal is part of a vertex and the back face needs the opposite one: 3 + 3
    // = 6.
    ASSERT_EQ(indices.size(), 6u);
    ASSERT_EQ(result.vertices.size(), 6u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(result.vertices[indices[i]].normal, Ogre::Vector3(0, 0, 1));
        EXPECT_EQ(result.vertices[indices[3 + i]].normal, Ogre::Vector3(0, 0, -1));
    }
    EXPECT_EQ(cornersByX(result), (std::vector<std::vector<int>>{{0, 1, 2}, {0, 2, 1}}));
}

TEST(CDaeMeshConverter, accessorsGiveTheStrideOfColoursAndTextureCoordinates) {
    // Colours of three numbers and texture points of three: the accessor's stride is read.
    const Result result = converted(
        positionsAndVertices(kLine) + dae::source("c", {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9}, 3) +
            dae::source("t", {0.1, 0.2, 9, 0.3, 0.4, 9, 0.5, 0.6, 9}, 3) +
            "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
            "<input semantic=\"COLOR\" source=\"#c\" offset=\"0\"/><input semantic=\"TEXCOORD\" source=\"#t\" "
            "offset=\"0\"/><p>0 1 2</p></triangles>",
        zUp());
    ASSERT_EQ(result.vertices.size(), 3u);
    const CDaeMeshConverter::Vertex& last = result.vertices[2];
    // Entry 2 starts at number 2 * 3 = 6 of the array, so its red is 0.7 and its blue 0.9. A fixed
    // stride of four would start it at number 8. With no fourth number, alpha comes out as 1.
    EXPECT_NEAR(last.colour.r, 0.7f, 1e-6f);
    EXPECT_NEAR(last.colour.b, 0.9f, 1e-6f);
    EXPECT_FLOAT_EQ(last.colour.a, 1.0f);
    // The third number of a texture point, 9 here, is left out; a stride of two would give 0.4 for
    // u. v is flipped, 1 - 0.6 = 0.4.
    EXPECT_NEAR(last.uv.x, 0.5f, 1e-6f);
    EXPECT_NEAR(last.uv.y, 0.4f, 1e-6f);
    EXPECT_TRUE(result.subMeshes[0].hasColours);
}

// Each body asks for something its lists lack: point 5 where they run from 0 to 4, texture entry 7
// of two, 3 + 4 = 7 corners from an index list of five, and a count that is the largest unsigned
// 64-bit number, to which adding 1 would wrap round to 0. The whole element is dropped and counted
// once.
TEST(CDaeMeshConverter, indicesAndCountsTheListsDoNotHoldRefuseTheElement) {
    const std::string good = "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
                             "<p>0 1 2</p></triangles>";
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"an index past the positions",
         "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><p>0 1 5</p></triangles>"},
        {"a texture index past its source",
         "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><input semantic=\"TEXCOORD\" "
         "source=\"#t\" offset=\"1\"/><p>0 0 1 0 2 7</p></triangles>"},
        {"polygon counts past the index list",
         "<polylist count=\"2\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><vcount>3 4</vcount>"
         "<p>0 1 2 3 4</p></polylist>"},
        {"a huge polygon count", "<polylist count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
                                 "<vcount>18446744073709551615</vcount><p>0 1 2</p></polylist>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string inputs = positionsAndVertices(kLine) + dae::source("t", {0, 0, 1, 1}, 2);
        // With the refused element alone no mesh results, so convert must return false, while the
        // count of refusals is still filled in.
        const Result refused = converted(inputs + c.body, zUp(), false);
        EXPECT_EQ(refused.refusedElements, 1u);
        // The element's neighbour is made all the same.
        const Result kept = converted(inputs + c.body + good, zUp());
        EXPECT_EQ(kept.subMeshes.size(), 1u);
        EXPECT_EQ(kept.refusedElements, 1u);
    }

    // An accessor that announces more entries than its array holds gives only those held.
    const Result shortArray =
        converted(dae::source("p", {0, 0, 0, 1, 0, 0, 1, 1}, 3, 3) +
                      "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/></vertices>" + good,
                  zUp(), false);
    // Eight numbers at a stride of three hold two whole entries, though the accessor announces
    // three. Index 2 of the triangle is therefore past the end.
    EXPECT_EQ(shortArray.refusedElements, 1u);
}

TEST(CDaeMeshConverter, linesAreMadeOnlyWhenAskedFor) {
    const std::string mesh = positionsAndVertices(kLine) +
                             "<lines count=\"2\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
                             "<p>0 1 1 2</p></lines>";
    EXPECT_TRUE(converted(mesh, zUp(), false).subMeshes.empty());
    Options options = zUp();
    options.lines = true;
    const Result lines = converted(mesh, options);
    ASSERT_EQ(lines.subMeshes.size(), 1u);
    EXPECT_TRUE(lines.subMeshes[0].lines);
    // Two segments of two indices make four, and point 1, the end of one and the start of the
    // other, is a single vertex, which leaves three.
    EXPECT_EQ(lines.subMeshes[0].indices.size(), 4u);
    EXPECT_EQ(lines.vertices.size(), 3u);
}

} // namespace
} // namespace quillotest
