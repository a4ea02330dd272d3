/*
 * Checks the points, indices and buffers that CLine3D and CColorLine3D build for drawing lines.
 * Points go in through the add calls, pairs of indices join them into segments, and
 * generateVertexData turns both into the buffers that getRenderOperation hands out. Much of the
 * geometry is read back through the segments helper, which hides how neighbouring segments share
 * points. The line objects live in the test bodies and are thus gone before TearDown destroys
 * their scene manager.
 */
#include "Core/View3D/CLine3D.h"

#include "Core/View3D/CColorLine3D.h"

#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/View3D/CSceneManager.h"
#include "Tests/Support/EngineSuite.h"

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreRoot.h>
#include <OgreTechnique.h>
#include <gtest/gtest.h>

#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;

class Line3D : public EngineSuite {
protected:
    void SetUp() override {
        EngineSuite::SetUp();
        manager = static_cast<CSceneManager*>(Ogre::Root::getSingleton().createSceneManager("CSceneManager"));
    }
    void TearDown() override {
        if (manager)
            Ogre::Root::getSingleton().destroySceneManager(manager);
    }

    CSceneManager* manager = nullptr;
};

// The segments of a line object as point pairs.
std::vector<std::pair<Ogre::Vector3, Ogre::Vector3>> segments(const CLine3D& line) {
    std::vector<std::pair<Ogre::Vector3, Ogre::Vector3>> out;
    // Comparing i + 1 with the size keeps an empty index list from wrapping round, as size() - 1
    // would, and leaves out an odd last index.
    for (size_t i = 0; i + 1 < line.getIndices().size(); i += 2)
        out.emplace_back(line.getPoints()[line.getIndices()[i]], line.getPoints()[line.getIndices()[i + 1]]);
    return out;
}

// Each corner of a box has three edges, so no closed path can walk the twelve edges once each. The
// two diagonals on each y face give every corner a fourth line, and then one path of 12 + 4 = 16
// segments over 17 points does it.
TEST_F(Line3D, aBoxIsOnePolylineOverEveryEdgeAndTheDiagonalsOfItsYFaces) {
    CLine3D line(manager);
    line.addBoundBox(Ogre::AxisAlignedBox(Ogre::Vector3(0, 0, 0), Ogre::Vector3(1, 2, 3)));
    line.addBoundBox(Ogre::AxisAlignedBox());
    line.addBoundBox(Ogre::AxisAlignedBox(Ogre::AxisAlignedBox::EXTENT_INFINITE));
    ASSERT_EQ(line.getPoints().size(), 17u) << "null and infinite boxes add nothing";
    EXPECT_EQ(line.getPoints().front(), line.getPoints().back()) << "the polyline closes";
    float length = 0.0f;
    for (const auto& [a, b] : segments(line))
        length += a.distance(b);
    // The diagonal of a y face is sqrt(1 + 9), about 3.162, so the whole length is 24 + 12.649 =
    // 36.649.
    const float diagonal = Ogre::Vector3(1, 0, 3).length();
    EXPECT_NEAR(length, 4.0f * (1 + 2 + 3) + 4.0f * diagonal, 1e-4f) << "twelve edges, four diagonals";

    ASSERT_TRUE(line.generateVertexData());
    EXPECT_EQ(line.getBoundingBox(), Ogre::AxisAlignedBox(Ogre::Vector3(0, 0, 0), Ogre::Vector3(1, 2, 3)));
    Ogre::RenderOperation op;
    line.getRenderOperation(op);
    EXPECT_EQ(op.operationType, Ogre::RenderOperation::OT_LINE_LIST);
    EXPECT_EQ(op.vertexData->vertexCount, 17u);
    EXPECT_EQ(op.indexData->indexCount, 32u);
    // This copy shares ownership of the buffer and keeps it alive, so a rebuilt buffer could not
    // come back at the same address and pass the comparison below.
    const auto buffer = op.indexData->indexBuffer;
    EXPECT_TRUE(line.generateVertexData());
    line.getRenderOperation(op);
    EXPECT_EQ(op.indexData->indexBuffer, buffer) << "unchanged points build their buffers once";
    EXPECT_EQ(line.getMaterial()->getName(), "fx/SelectionBoxMaterial");

    // A lost device drops the buffers; the restore builds the same geometry from the kept points.
    line.destroyDeviceDependedResources();
    EXPECT_FALSE(line.isGenerated());
    // Without buffers the operation still carries vertex data, with a count of zero.
    line.getRenderOperation(op);
    EXPECT_EQ(op.vertexData->vertexCount, 0u);
    line.createDeviceDependedResources();
    line.getRenderOperation(op);
    EXPECT_EQ(op.vertexData->vertexCount, 17u);
    EXPECT_EQ(op.indexData->indexCount, 32u);
}

TEST_F(Line3D, pointsMakeAPolylineAndOnePointDrawsNothing) {
    CLine3D line(manager);
    line.addPoint(Ogre::Vector3(0, 0, 0));
    EXPECT_TRUE(line.getIndices().empty());
    EXPECT_FALSE(line.generateVertexData());
    line.addPoint(Ogre::Vector3(1, 0, 0));
    line.addPoint(Ogre::Vector3(1, 1, 0));
    // addLine starts afresh: nothing joins (1, 1, 0) to (5, 5, 5), so there are two polyline
    // segments and this one.
    line.addLine(Ogre::Vector3(5, 5, 5), Ogre::Vector3(6, 5, 5));
    const auto drawn = segments(line);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[1], std::make_pair(Ogre::Vector3(1, 0, 0), Ogre::Vector3(1, 1, 0)));
    EXPECT_EQ(drawn[2], std::make_pair(Ogre::Vector3(5, 5, 5), Ogre::Vector3(6, 5, 5)));
    EXPECT_TRUE(line.generateVertexData());
    line.clear(true);
    EXPECT_TRUE(line.getPoints().empty());
    EXPECT_FALSE(line.generateVertexData());
}

TEST_F(Line3D, contourRingsCloseAndARingPastThePointLimitIsSkipped) {
    CLine3D line(manager);
    CPolyContour contour;
    const CXPoint square[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const CXPoint single[1] = {{3, 3}};
    contour.add_contour(square, 4, 0);
    contour.add_contour(single, 1, 0);
    Ogre::Matrix4 lift = Ogre::Matrix4::IDENTITY;
    lift.setTrans(Ogre::Vector3(0, 0, 2));
    line.addContour(contour, 0.5f, lift);
    const auto drawn = segments(line);
    ASSERT_EQ(drawn.size(), 4u) << "a one-point ring adds nothing";
    // The last segment leads from the fourth corner back to the first, at the height 0.5 plus the
    // matrix's lift of 2.
    EXPECT_EQ(drawn.back(), std::make_pair(Ogre::Vector3(0, 1, 2.5f), Ogre::Vector3(0, 0, 2.5f)));

    // Filling up to the limit: a ring that would pass it is left out, a smaller one still fits.
    CLine3D full(manager);
    // Each turn adds two points, and the loop ends with four or five places left: too few for the
    // ring of eight, enough for the square.
    while (full.getPoints().size() + 2 <= CLine3D::kMaxPoints - 4)
        full.addLine(Ogre::Vector3::ZERO, Ogre::Vector3::UNIT_X);
    const size_t before = full.getPoints().size();
    CPolyContour big;
    std::vector<CXPoint> ring(8);
    for (size_t i = 0; i < ring.size(); ++i)
        ring[i] = CXPoint(float(i), float(i % 2));
    big.add_contour(ring.data(), int(ring.size()), 0);
    big.add_contour(square, 4, 0);
    full.addContour(big, 0.0f, Ogre::Matrix4::IDENTITY);
    EXPECT_EQ(full.getPoints().size(), before + 4);
    EXPECT_LE(full.getPoints().size(), CLine3D::kMaxPoints);
    EXPECT_TRUE(full.generateVertexData());
}

TEST_F(Line3D, gizmosAreColouredLinesOverTheSceneOfTheirOwnShape) {
    CColorLine3D x(manager), y(manager), z(manager);
    // An axis without a line is passed over, so y must stay empty.
    CColorLine3D* axes[3] = {&x, nullptr, &z};
    CColorLine3D::createXYZAxis(axes, 2.0f);
    EXPECT_EQ(x.getPoints().size(), 20u);
    EXPECT_TRUE(y.getPoints().empty());
    EXPECT_EQ(z.getPoints()[1], Ogre::Vector3(0, 0, 2)) << "the tip";
    EXPECT_NEAR(x.getPoints()[2].x, 1.8f, 1e-5f) << "the head starts at nine tenths";
    EXPECT_TRUE(x.isGenerated());
    const Ogre::Pass* pass = x.getMaterial()->getTechnique(0)->getPass(0);
    EXPECT_EQ(x.getMaterial()->getName().rfind("colorLine_", 0), 0u);
    // Without the depth check the gizmo shows through whatever stands before it, and its
    // self-illumination gives the colour without any light.
    EXPECT_FALSE(pass->getDepthCheckEnabled());
    EXPECT_EQ(pass->getSelfIllumination(), Ogre::ColourValue::Red);
    EXPECT_NE(x.getMaterial(), z.getMaterial()) << "each gizmo has a material of its own";

    CColorLine3D star(manager);
    Ogre::Matrix4 shift = Ogre::Matrix4::IDENTITY;
    shift.setTrans(Ogre::Vector3(1, 0, 0));
    CColorLine3D::append6x3RayStar(&star, 1.0f, shift);
    ASSERT_EQ(star.getIndices().size(), 32u);
    for (const auto& [from, to] : segments(star)) {
        EXPECT_EQ(from, Ogre::Vector3(1, 0, 0));
        EXPECT_NEAR(from.distance(to), 1.0f, 1e-5f);
    }
    CColorLine3D cone(manager);
    // The angle is the full opening, so rays lean by half of it: cos 45 degrees is about 0.7071
    // for the first, and the seventh reaches 3 * 0.7071 = 2.1213 along x.
    CColorLine3D::appendSpotDirCone(&cone, 1.0f, Ogre::Math::HALF_PI, Ogre::Matrix4::IDENTITY);
    const auto rays = segments(cone);
    ASSERT_EQ(rays.size(), 7u);
    EXPECT_NEAR(rays[0].second.x, std::cos(Ogre::Math::PI / 4), 1e-5f);
    EXPECT_NEAR(rays[6].second.x, 3.0f * std::sin(Ogre::Math::PI / 4), 1e-5f);

    std::string name, group;
    {
        // Name and group are copied out, because the material is gone once this block ends.
        CColorLine3D gone(manager);
        name = gone.getMaterial()->getName();
        group = gone.getMaterial()->getGroup();
    }
    EXPECT_FALSE(Ogre::MaterialManager::getSingleton().resourceExists(name, group)) << "its material goes with it";
}

} // namespace
} // namespace quillotest
