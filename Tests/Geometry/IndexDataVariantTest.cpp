#include "Core/Geometry/IndexDataVariant.h"
#include "Core/Geometry/LinesEnumerator.h"
#include "Core/Geometry/TrianglesEnumerator.h"
#include "Core/Geometry/VertexDataVariantList.h"
#include "Tests/Geometry/MeshBuilders.h"
#include "Tests/Support/OgreTestEnvironment.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

using namespace quillotest;
using namespace zelkcore;
using Ogre::RenderOperation;

using Triangle = std::array<uint32_t, 3>;
using Line = std::array<uint32_t, 2>;

class IndexReaders : public OgreHeadlessTest {};

std::vector<Triangle> triangles(const Ogre::IndexData& data, RenderOperation::OperationType type) {
    TrianglesEnumerator walk(IndexDataVariant::create(&data, Ogre::HardwareBuffer::HBL_READ_ONLY), type);
    std::vector<Triangle> out;
    Triangle t;
    while (walk.getNextTriangle(t[0], t[1], t[2]))
        out.push_back(t);
    EXPECT_FALSE(walk.getNextTriangle(t[0], t[1], t[2])) << "stays used up";
    return out;
}

// The same walk in one pass, every vertex taken to exist.
std::vector<Triangle> walkedTriangles(const Ogre::IndexData& data, RenderOperation::OperationType type) {
    TrianglesEnumerator walk(IndexDataVariant::create(&data, Ogre::HardwareBuffer::HBL_READ_ONLY), type);
    std::vector<Triangle> out;
    walk.forEachTriangleBelow(SIZE_MAX, [&](uint32_t a, uint32_t b, uint32_t c) { out.push_back({a, b, c}); });
    Triangle t;
    EXPECT_FALSE(walk.getNextTriangle(t[0], t[1], t[2])) << "used up";
    return out;
}

std::vector<Line> lines(const Ogre::IndexData& data, RenderOperation::OperationType type) {
    LinesEnumerator walk(IndexDataVariant::create(&data, Ogre::HardwareBuffer::HBL_READ_ONLY), type);
    std::vector<Line> out;
    Line l;
    while (walk.getNextLine(l[0], l[1]))
        out.push_back(l);
    return out;
}

struct TriangleCase {
    const char* what;
    RenderOperation::OperationType type;
    std::vector<uint32_t> indices;
    std::vector<Triangle> expected;
};

TEST_F(IndexReaders, triangleSequencesKeepTheirWindingAndDropATrailingPartialTriangle) {
    const std::vector<TriangleCase> cases = {
        {"list of 6", RenderOperation::OT_TRIANGLE_LIST, {0, 1, 2, 3, 4, 5}, {{0, 1, 2}, {3, 4, 5}}},
        {"list of 4", RenderOperation::OT_TRIANGLE_LIST, {0, 1, 2, 3}, {{0, 1, 2}}},
        {"list of 8", RenderOperation::OT_TRIANGLE_LIST, iota(8), {{0, 1, 2}, {3, 4, 5}}},
        {"strip of 5", RenderOperation::OT_TRIANGLE_STRIP, iota(5, 10), {{10, 11, 12}, {12, 11, 13}, {12, 13, 14}}},
        {"strip of 3", RenderOperation::OT_TRIANGLE_STRIP, {7, 8, 9}, {{7, 8, 9}}},
        {"fan of 5", RenderOperation::OT_TRIANGLE_FAN, iota(5, 10), {{10, 11, 12}, {10, 12, 13}, {10, 13, 14}}},
        {"fan of 4", RenderOperation::OT_TRIANGLE_FAN, {0, 1, 2, 3}, {{0, 1, 2}, {0, 2, 3}}},
        {"strip of 2", RenderOperation::OT_TRIANGLE_STRIP, {0, 1}, {}},
        {"points", RenderOperation::OT_POINT_LIST, {0, 1, 2}, {}},
        {"a line type", RenderOperation::OT_LINE_LIST, {0, 1, 2}, {}},
    };
    for (const TriangleCase& c : cases) {
        for (bool wide : {false, true}) {
            const auto data = makeIndexData(c.indices, wide);
            EXPECT_EQ(triangles(*data, c.type), c.expected) << c.what << (wide ? ", 32-bit" : ", 16-bit");
            EXPECT_EQ(walkedTriangles(*data, c.type), c.expected) << c.what << " in one pass";
        }
    }
}

TEST_F(IndexReaders, aTriangleNamingAMissingVertexIsDroppedWholeFromTheWalk) {
    // Two of 600 triangles name vertex 9, which five vertices lack.
    std::vector<uint32_t> indices;
    std::vector<Triangle> expected;
    for (uint32_t k = 0; k < 600; ++k) {
        const Triangle t = (k == 3 || k == 599) ? Triangle{0, 9, 1} : Triangle{k % 5, (k + 1) % 5, (k + 2) % 5};
        indices.insert(indices.end(), t.begin(), t.end());
        if (t[1] != 9)
            expected.push_back(t);
    }
    for (bool wide : {false, true}) {
        const auto data = makeIndexData(indices, wide);
        TrianglesEnumerator walk(IndexDataVariant::create(data.get(), Ogre::HardwareBuffer::HBL_READ_ONLY),
                                 RenderOperation::OT_TRIANGLE_LIST);
        std::vector<Triangle> kept;
        walk.forEachTriangleBelow(5, [&](uint32_t a, uint32_t b, uint32_t c) { kept.push_back({a, b, c}); });
        EXPECT_EQ(kept, expected) << (wide ? "32-bit" : "16-bit");
    }
}

TEST_F(IndexReaders, lineSequencesDropATrailingSingleIndex) {
    EXPECT_EQ(lines(*makeIndexData({0, 1, 2}, false), RenderOperation::OT_LINE_STRIP), (std::vector<Line>{{0, 1}, {1, 2}}));
    EXPECT_EQ(lines(*makeIndexData({0, 1, 2}, true), RenderOperation::OT_LINE_LIST), (std::vector<Line>{{0, 1}}));
    EXPECT_EQ(lines(*makeIndexData({0, 1, 2, 3}, false), RenderOperation::OT_LINE_LIST),
              (std::vector<Line>{{0, 1}, {2, 3}}));
    EXPECT_TRUE(lines(*makeIndexData({4}, false), RenderOperation::OT_LINE_STRIP).empty());
    EXPECT_TRUE(lines(*makeIndexData({0, 1, 2}, false), RenderOperation::OT_TRIANGLE_LIST).empty());
}

TEST_F(IndexReaders, wideIndicesComeOutUnchangedAndResetRewinds) {
    const auto data = makeIndexData({70000, 65536, 4000000000u, 1}, true);
    TrianglesEnumerator walk(IndexDataVariant::create(data.get(), Ogre::HardwareBuffer::HBL_READ_ONLY),
                             RenderOperation::OT_TRIANGLE_STRIP);
    Triangle t;
    ASSERT_TRUE(walk.getNextTriangle(t[0], t[1], t[2]));
    EXPECT_EQ(t, (Triangle{70000, 65536, 4000000000u}));
    ASSERT_TRUE(walk.getNextTriangle(t[0], t[1], t[2]));
    EXPECT_EQ(t, (Triangle{4000000000u, 65536, 1}));
    EXPECT_FALSE(walk.getNextTriangle(t[0], t[1], t[2]));
    walk.reset();
    ASSERT_TRUE(walk.getNextTriangle(t[0], t[1], t[2]));
    EXPECT_EQ(t, (Triangle{70000, 65536, 4000000000u}));
}

TEST_F(IndexReaders, theViewStartsAtTheIndexStartAndNeverReadsPastItsBuffer) {
    const auto data = makeIndexData(iota(6), false, 3, 3);
    EXPECT_EQ(triangles(*data, RenderOperation::OT_TRIANGLE_LIST), (std::vector<Triangle>{{3, 4, 5}}));

    data->indexCount = 1000;
    auto view = IndexDataVariant::create(data.get(), Ogre::HardwareBuffer::HBL_READ_ONLY);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->getCount(), 3u) << "clamped to the buffer";
    view.reset();

    data->indexStart = 10;
    EXPECT_FALSE(IndexDataVariant::create(data.get(), Ogre::HardwareBuffer::HBL_READ_ONLY)) << "start past the end";
}

TEST_F(IndexReaders, createAnswersNoViewWithoutIndicesOrWhenTheBufferIsLocked) {
    EXPECT_FALSE(IndexDataVariant::create(nullptr, Ogre::HardwareBuffer::HBL_READ_ONLY));
    Ogre::IndexData noBuffer;
    noBuffer.indexCount = 3;
    EXPECT_FALSE(IndexDataVariant::create(&noBuffer, Ogre::HardwareBuffer::HBL_READ_ONLY));
    const auto empty = makeIndexData({0, 1, 2}, false, 0, 0);
    EXPECT_FALSE(IndexDataVariant::create(empty.get(), Ogre::HardwareBuffer::HBL_READ_ONLY));
    EXPECT_EQ(IndexDataVariant(empty.get(), Ogre::HardwareBuffer::HBL_READ_ONLY).getElementSize(), 0u);

    const auto data = makeIndexData({0, 1, 2}, false);
    {
        auto view = IndexDataVariant::create(data.get(), Ogre::HardwareBuffer::HBL_READ_ONLY);
        ASSERT_TRUE(view);
        EXPECT_TRUE(data->indexBuffer->isLocked()) << "locked while the view lives";
        EXPECT_FALSE(IndexDataVariant::create(data.get(), Ogre::HardwareBuffer::HBL_READ_ONLY))
            << "a second lock of a locked buffer fails";
        TrianglesEnumerator walk(nullptr, RenderOperation::OT_TRIANGLE_LIST);
        uint32_t a, b, c;
        EXPECT_FALSE(walk.getNextTriangle(a, b, c));
    }
    EXPECT_FALSE(data->indexBuffer->isLocked());
}

TEST_F(IndexReaders, vertexReadersOfOneBufferShareOneLockAndMissingAttributesReadAsZero) {
    std::unique_ptr<Ogre::VertexData> data(
        makeVertexData({{1, 2, 3}, {4, 5, 6}}, Ogre::Vector3(0, 1, 0), true, false));
    {
        VertexDataVariantList readers;
        auto positions = VertexDataVariantList::create(readers, data.get(), Ogre::VES_POSITION);
        auto normals = VertexDataVariantList::create(readers, data.get(), Ogre::VES_NORMAL);
        auto colours = VertexDataVariantList::create(readers, data.get(), Ogre::VES_DIFFUSE);
        EXPECT_TRUE(positions->sharesLockWith(*normals));
        EXPECT_TRUE(data->vertexBufferBinding->getBuffer(0)->isLocked());
        EXPECT_FLOAT_EQ(positions->get(1, 2), 6.0f);
        EXPECT_FLOAT_EQ(normals->get(0, 1), 1.0f);
        EXPECT_FALSE(colours->isPresent());
        EXPECT_EQ(colours->getStride(), 0u);
        EXPECT_FLOAT_EQ(colours->get(0, 0), 0.0f);
        EXPECT_FLOAT_EQ(positions->get(2, 0), 0.0f) << "beyond the vertices";
    }
    EXPECT_FALSE(data->vertexBufferBinding->getBuffer(0)->isLocked());

    std::unique_ptr<Ogre::VertexData> split(makeVertexData({{1, 2, 3}}, Ogre::Vector3(0, 0, 1), true, true));
    VertexDataVariantList readers;
    auto positions = VertexDataVariantList::create(readers, split.get(), Ogre::VES_POSITION);
    auto normals = VertexDataVariantList::create(readers, split.get(), Ogre::VES_NORMAL);
    EXPECT_FALSE(positions->sharesLockWith(*normals));
    EXPECT_FLOAT_EQ(normals->get(0, 2), 1.0f);
}

TEST_F(IndexReaders, anElementThatDoesNotFitItsVertexReadsAsAbsent) {
    std::unique_ptr<Ogre::VertexData> data(new Ogre::VertexData());
    data->vertexCount = 2;
    data->vertexDeclaration->addElement(0, 8, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    data->vertexBufferBinding->setBinding(0, Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
                                                 12, 2, Ogre::HardwareBuffer::HBU_DYNAMIC, false));
    VertexDataVariantList readers;
    auto positions = VertexDataVariantList::create(readers, data.get(), Ogre::VES_POSITION);
    EXPECT_FALSE(positions->isPresent());
    EXPECT_FALSE(data->vertexBufferBinding->getBuffer(0)->isLocked()) << "no lock for an absent reader";
}

TEST_F(IndexReaders, vertexReadersStartAtTheVertexStartAndClampTheCount) {
    std::unique_ptr<Ogre::VertexData> data(makeVertexData({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
    data->vertexStart = 1;
    data->vertexCount = 10;
    EXPECT_EQ(VertexDataVariantList::getReadableVertexCount(data.get()), 2u);
    VertexDataVariantList readers;
    auto positions = VertexDataVariantList::create(readers, data.get(), Ogre::VES_POSITION);
    EXPECT_EQ(positions->getCount(), 2u);
    EXPECT_FLOAT_EQ(positions->get(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(positions->get(1, 0), 2.0f);
}

} // namespace
