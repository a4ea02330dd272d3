// The elevation of a roof face when the storey changes: the plane it showed is kept.
#include "Core/View2D/CView2DPanelHostResourcer.h"

#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofDormer.h"
#include "Core/Rooms/CRoofSide.h"
#include "Tests/Rooms/RoomsTestProject.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace zelkcore;
using namespace quillotest;

// A roof face shown on the ground storey, then the storey above made current: no roof side of that
// storey lies in the face's plan direction, so a free elevation of it goes through the side's base
// line, looking the way the face was seen.
TEST(CView2DPanelHostResourcer, aRoofSidesBaseLineIsKeptOnAnotherStorey) {
    RoomsProject p;
    CObjPointer<CRoof> roof = CRoof::createCustomRoof(p.ground, Ogre::Vector3::ZERO);
    auto outline = std::make_shared<CXBezierPath>();
    outline->appendBezierPathWithRect(CXRect(-5, -3, 10, 6));
    roof->setCustomContour(outline);
    roof->invalidateModel();
    p.ground->addProduct(roof.get());
    p.commands->rebuildAllRoofs();
    p.settle();
    CRoofSide* south = sideAlong(*roof, Ogre::Vector2(-1, 0));
    ASSERT_NE(south, nullptr);
    CViewContext* context = p.project->getViewContext(ELEVATION_VIEW);
    CView2DPanelHostResourcer view(p.project.get(), context);
    view.setPanelHost(south, 0, 0);
    ASSERT_EQ(context->getInspectedProduct(), south);
    EXPECT_FALSE(view.setMostSuitablePanelHost(false)) << "still on its storey";

    ASSERT_TRUE(p.commands->insertStoreyAboveSpecified(p.ground, false, true));
    p.settle();
    CBuildingStorey* upper = p.ground->getMyBuilding()->findStoreyAboveStorey(p.ground);
    ASSERT_NE(upper, nullptr);
    p.project->setCurrentSpatialStructure(upper);
    ASSERT_EQ(p.project->getCurrentBuildingStorey(), upper);
    ASSERT_TRUE(view.setMostSuitablePanelHost(false));
    EXPECT_EQ(context->getInspectedProduct(), upper);
    const Ogre::Matrix4 draw = context->getDrawMatrix();
    const Ogre::Matrix4 toUpper = CProduct::get3DTransform(roof.get(), upper);
    for (const float x : {-4.0f, 0.0f, 3.0f}) {
        const Ogre::Vector3 onBase = draw * (toUpper * Ogre::Vector3(x, south->getBasePoint().y, 0.0f));
        EXPECT_NEAR(onBase.z, 0.0f, 1e-3f) << x;
    }
    EXPECT_NEAR((draw.linear() * Ogre::Vector3::UNIT_Z).y, 1.0f, 1e-5f) << "up stays up";
    // Still side 0, seen from behind as the face was: draw z points north, away from the viewer
    // south of the roof.
    EXPECT_EQ(context->getCurrentSide(), 0);
    EXPECT_NEAR((draw.linear() * Ogre::Vector3::UNIT_Y).z, 1.0f, 1e-5f);
}

// A dormer's side shown, then the storey above made current: the plane kept is the one through the
// base line of the roof side the dormer stands on, not the dormer's own front, which stands a
// metre up that slope.
TEST(CView2DPanelHostResourcer, aDormerSideIsKeptThroughTheRoofSideUnderIt) {
    RoomsProject p;
    CObjPointer<CRoof> roof = CRoof::createCustomRoof(p.ground, Ogre::Vector3::ZERO);
    auto outline = std::make_shared<CXBezierPath>();
    outline->appendBezierPathWithRect(CXRect(-5, -3, 10, 6));
    roof->setCustomContour(outline);
    roof->invalidateModel();
    p.ground->addProduct(roof.get());
    p.commands->rebuildAllRoofs();
    p.settle();
    CObjPointer<CRoofDormer> dormer =
        CRoofDormer::createRoofDormer(roof.get(), Ogre::Vector3(0.3f, 2.2f, 1.0f), 3.1415927f, 2.0f, 0.0f, 0.0f);
    roof->addProduct(dormer.get());
    roof->invalidateModel();
    p.commands->rebuildAllRoofs();
    p.settle();
    int segment = -1;
    const CRoofSide* north = dormer->getDormerHost(&segment);
    ASSERT_NE(north, nullptr);
    ASSERT_GE(segment, 0);
    ASSERT_NEAR(north->getBasePoint().y, 3.0f, 1e-4f) << "the northern side, base line along y = 3";
    CRoofSide* front = dormer->getRoofSide(1);
    ASSERT_NE(front, nullptr);
    CViewContext* context = p.project->getViewContext(ELEVATION_VIEW);
    CView2DPanelHostResourcer view(p.project.get(), context);
    view.setPanelHost(front, 0, 0);
    ASSERT_EQ(context->getInspectedProduct(), front);

    ASSERT_TRUE(p.commands->insertStoreyAboveSpecified(p.ground, false, true));
    p.settle();
    CBuildingStorey* upper = p.ground->getMyBuilding()->findStoreyAboveStorey(p.ground);
    ASSERT_NE(upper, nullptr);
    p.project->setCurrentSpatialStructure(upper);
    ASSERT_TRUE(view.setMostSuitablePanelHost(false));
    EXPECT_EQ(context->getInspectedProduct(), upper);
    const Ogre::Matrix4 draw = context->getDrawMatrix();
    const Ogre::Matrix4 toUpper = CProduct::get3DTransform(roof.get(), upper);
    for (const float x : {-4.0f, 0.0f, 3.0f}) {
        const Ogre::Vector3 onBase = draw * (toUpper * Ogre::Vector3(x, 3.0f, 0.0f));
        EXPECT_NEAR(onBase.z, 0.0f, 1e-3f) << x;
    }
    EXPECT_NEAR((draw.linear() * Ogre::Vector3::UNIT_Z).y, 1.0f, 1e-5f) << "up stays up";
}

} // namespace
