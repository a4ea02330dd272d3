// The elevation's content rectangle and the visible slice's depth setting.
#include "Core/Elevation/CBasePlaneIntersectionHelper.h"

#include "Core/Foundation/System/CSettings.h"
#include "Core/Geometry/CMeshGenerator.h"
#include "Core/Model/Elements/CBuildingElement.h"
#include "Tests/Elevation/ElevationFixture.h"
#include "Tests/Support/OgreTestEnvironment.h"

#include <OgreMeshManager.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace zelkcore;
using namespace quillotest;

TEST(CElevationContentRect, growsByAMarginIsEmptyWithoutAHostAndStaysWithinTheWorld) {
    ThreeWallsInElevation fixture;
    fixture.view->setPanelHost(nullptr, -1, -1);
    EXPECT_TRUE(fixture.view->getContentRect(true).isEmpty()) << "no margin around nothing";
    fixture.show(1);
    const CXRect withAnnotations = fixture.view->getContentRect(true);
    const CXRect building = fixture.view->getContentRect(false);
    ASSERT_FALSE(building.isEmpty());
    // The slanting neighbours reach 2.08 beyond the middle wall's ends; the building slab under
    // the walls reaches its thickness below the ground.
    EXPECT_NEAR(building.origin.x, -2.0f - 0.3f / std::sqrt(13.0f) - 0.75f, 0.02f);
    EXPECT_NEAR(building.getMaxX(), 8.0f + 0.3f / std::sqrt(13.0f) + 0.75f, 0.02f);
    EXPECT_NEAR(building.origin.y, -fixture.project.getDefaultSlabThickness() - 0.75f, 0.02f);
    EXPECT_EQ(withAnnotations, building) << "no annotations here";
    // Side 0 shows the same content mirrored.
    fixture.show(0);
    const CXRect mirrored = fixture.view->getContentRect(false);
    EXPECT_NEAR(mirrored.origin.x, -building.getMaxX(), 0.02f);
    // A wall far out is cut at the world's limits.
    fixture.show(1);
    CObjPointer<CWall> far = fixture.add(CXPoint(900, -2), CXPoint(1500, -2));
    fixture.project.forceUpdateAllViewBoxes({fixture.view.get()});
    EXPECT_LE(fixture.view->getContentRect(false).getMaxX(), 1000.0f + 0.75f + 1e-3f);
}

class CElevationFit : public OgreHeadlessTest {
protected:
    void SetUp() override { CMeshGenerator::initResourceGroups(); }
    void TearDown() override { Ogre::MeshManager::getSingleton().removeAll(); }
};

// A 3D view builds the walls' and the window's meshes as it first draws them; the elevation fits
// to the same rectangle and centre before and after, seen from the storey as a home opens or from
// a wall's face, so that a document does not change by being drawn.
TEST_F(CElevationFit, theStoreyFitsTheSameBeforeAndAfterItsWallsAreBuiltFor3D) {
    for (const bool fromStorey : {true, false}) {
        SCOPED_TRACE(fromStorey ? "the storey" : "the middle wall");
        ThreeWallsInElevation fixture;
        const auto fit = [&](CXRect& content, CXPoint& centre) {
            if (fromStorey)
                fixture.view->setDefaultPanelHost(false);
            else
                fixture.show(1);
            fixture.project.forceUpdateAllViewBoxes({fixture.view.get()});
            content = fixture.view->getContentRect(false);
            fixture.view->setZoomToFit(1);
            centre = fixture.context->getLocation();
        };
        CXRect before, after;
        CXPoint centreBefore, centreAfter;
        fit(before, centreBefore);
        ASSERT_FALSE(before.isEmpty());

        for (const auto& product : fixture.storey->getProducts())
            if (auto* element = dynamic_cast<CBuildingElement*>(product.get()))
                element->createAndLoadMesh();
        for (const auto& product : fixture.storey->getProducts())
            if (auto* element = dynamic_cast<CBuildingElement*>(product.get()))
                element->invalidate2DBoundBox();
        // Built, a wall's own box is its padded mesh's, wider than its body.
        const Ogre::AxisAlignedBox mesh = fixture.left->getLocalAABB(0);
        ASSERT_FALSE(mesh.isNull());
        ASSERT_NE(mesh, CBasePlaneIntersectionHelper::bodyBoxOf(fixture.left.get()));

        fit(after, centreAfter);
        EXPECT_EQ(after, before);
        EXPECT_EQ(centreAfter, centreBefore);
    }
}

TEST(CElevationContentRect, theSliceDepthSettingIsClamped) {
    WallStorey fixture;
    CSettings* settings = CSettings::getSingleton();
    ASSERT_NE(settings, nullptr);
    const float kept = settings->APGetVisibleSliceThickness();
    const std::pair<float, float> cases[] = {{2.0f, 2.0f}, {0.01f, 0.05f}, {500.0f, 100.0f}, {NAN, 1.0f}, {-3.0f, 0.05f}};
    for (const auto& [stored, used] : cases) {
        settings->APSetVisibleSliceThickness(stored);
        EXPECT_EQ(CBasePlaneIntersectionHelper::getVisibleSliceThickness(), used) << stored;
    }
    settings->APSetVisibleSliceThickness(kept);
}

} // namespace
