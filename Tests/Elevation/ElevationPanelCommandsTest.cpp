// The panel commands of the elevation view: a panel moved on the shown host goes back into a host
// of the elevation's slice, and a dimension drawn in the elevation collects the products at its
// ends in the view's draw space.
#include "Core/Commands/Command/CCommands.h"

#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CRoomDatabase.h"

#include "Tests/Elevation/ElevationFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace quillotest {
namespace {

// The fixture's view, shared with the project's controller, as the window's elevation has it.
struct ElevationCommands : ThreeWallsInElevation {
    // The base fixture's own view stays unregistered; this second controller works on the same
    // context and is the one the project's controller knows. The host is set before the view mode,
    // which is derived from host and side, and the view boxes are updated last, when both are in
    // place.
    ElevationCommands() {
        shared = std::make_shared<CView2DPanelHostResourcer>(&project, context);
        project.getUIController()->setView2DPanelHostResourcer(shared);
        shared->setPanelHost(middle.get(), 1, -1);
        context->setViewMode(int16_t(CView2DPanelHostResourcer::determineElevationViewMode(middle.get(), 1)));
        project.forceUpdateAllViewBoxes({shared.get()});
    }
    // The project's controller gives up its share first, so that the reset here drops the
    // fixture's share while the project and context in the base still exist.
    ~ElevationCommands() {
        project.getUIController()->setView2DPanelHostResourcer(nullptr);
        shared.reset();
    }
    std::shared_ptr<CView2DPanelHostResourcer> shared;
};

// Compares by address, so an equal-looking copy of a product does not count.
bool holds(const std::vector<CObjPointer<CProduct>>& list, const CProduct* product) {
    return std::any_of(list.begin(), list.end(), [&](const CObjPointer<CProduct>& p) { return p.get() == product; });
}

// The window starts at x 2.5 and height 1. The move takes it to x 3.5, y 0.04 and height 1.3;
// snapping must undo only the 0.04 across the wall and keep the other two.
TEST(ElevationPanelCommands, aWindowMovedOnTheShownWallStaysInItAtItsHeight) {
    ElevationCommands f;
    f.window->moveBy(Ogre::Vector3(1.0f, 0.04f, 0.3f));
    ASSERT_TRUE(f.commands()->snapAndInsertPanelIntoHost(f.window, f.shared.get()));
    EXPECT_TRUE(f.middle->isPanelLinked(f.window.get()));
    EXPECT_EQ(f.window->getPanelHosts().size(), 1u);
    EXPECT_NEAR(f.window->getLocation().x, 3.5f, 1e-4f);
    EXPECT_NEAR(f.window->getLocation().y, 0.0f, 1e-4f) << "back on the wall's axis";
    EXPECT_NEAR(f.window->getElevation(), 1.3f, 1e-4f) << "the height it was moved to";

    // Without an elevation controller there is no slice to look for a host in, so the command
    // reports false even for a window that has a host.
    EXPECT_FALSE(f.commands()->snapAndInsertPanelIntoHost(f.window, nullptr));
    // At y 5 this opening is far from the shown wall on y 0, and it was never linked to a host.
    CObjPointer<COpening> alone = addOpening(f.storey, Ogre::Vector3(1.0f, 5.0f, 1.0f), 0.2f);
    EXPECT_FALSE(f.commands()->snapAndInsertPanelIntoHost(alone, f.shared.get())) << "no host holds it";
    EXPECT_TRUE(alone->getPanelHosts().empty());
}

// Runs once with an empty storey above and once with the walls copied up. In the second case a
// wall with the same plan position stands over the shown one, so a search by plan position alone
// could choose the wrong host.
TEST(ElevationPanelCommands, aWindowMovedOnTheShownWallStaysInItWithAStoreyAbove) {
    for (const bool copyWalls : {false, true}) {
        SCOPED_TRACE(copyWalls ? "walls copied up" : "empty storey above");
        ElevationCommands f;
        // The last argument asks for an empty storey, hence the negation: copyWalls false passes
        // true.
        ASSERT_TRUE(f.commands()->insertStoreyAboveSpecified(f.storey, false, !copyWalls));
        f.window->moveBy(Ogre::Vector3(1.0f, 0.04f, 0.3f));
        ASSERT_TRUE(f.commands()->snapAndInsertPanelIntoHost(f.window, f.shared.get()));
        EXPECT_TRUE(f.middle->isPanelLinked(f.window.get()));
        ASSERT_EQ(f.window->getPanelHosts().size(), 1u);
        EXPECT_EQ(f.window->getPanelHosts()[0].get(), f.middle.get());
        EXPECT_EQ(f.window->getMyBuildingStorey(), f.storey) << "it stays on its storey";
        EXPECT_NEAR(f.window->getLocation().x, 3.5f, 1e-4f);
        EXPECT_NEAR(f.window->getElevation(), 1.3f, 1e-4f);
    }
}

// The reverse of the case above: the shown wall is on the upper storey, and the ground storey's
// middle wall lies under it along the same line from (0, 0) to (6, 0).
TEST(ElevationPanelCommands, aWindowMovedOnAnUpperStoreysWallStaysInIt) {
    ElevationCommands f;
    ASSERT_TRUE(f.commands()->insertStoreyAboveSpecified(f.storey, false, true));
    CBuildingStorey* upper = f.storey->getMyBuilding()->findStoreyAboveStorey(f.storey);
    ASSERT_NE(upper, nullptr);
    CObjPointer<CWall> wall = CWall::createEmptyWall(upper, Ogre::Vector3(0.0f, 0.0f, 0.0f), 2.5f, 0.2f);
    upper->addProduct(wall.get());
    wall->moveXYControlTo(2, CXPoint(6.0f, 0.0f), false);
    wall->addEmptyRepresentation(ELEVATION_VIEW);
    // The wall's end was moved after it was created, so its connections are marked stale and then
    // brought up to date before the window goes in.
    upper->invalidateWallConnections(EWT_StoreyWall);
    upper->getRoomDatabase()->updateWallConnectionsIfRequired();
    CObjPointer<COpening> window = addOpening(upper, Ogre::Vector3(2.5f, 0.0f, 1.0f), 0.3f);
    setElevationRect(*window, 1.0f, 1.2f);
    wall->setPanelLinked(window.get(), true);
    // The registered controller is turned from the ground storey's wall to the upper one, with the
    // same sequence of host, mode and boxes as in the constructor.
    f.shared->setPanelHost(wall.get(), 1, -1);
    f.context->setViewMode(int16_t(CView2DPanelHostResourcer::determineElevationViewMode(wall.get(), 1)));
    f.project.forceUpdateAllViewBoxes({f.shared.get()});

    window->moveBy(Ogre::Vector3(1.0f, 0.04f, 0.3f));
    ASSERT_TRUE(f.commands()->snapAndInsertPanelIntoHost(window, f.shared.get()));
    ASSERT_EQ(window->getPanelHosts().size(), 1u);
    EXPECT_EQ(window->getPanelHosts()[0].get(), wall.get());
    EXPECT_TRUE(wall->isPanelLinked(window.get()));
    EXPECT_EQ(window->getMyBuildingStorey(), upper);
    EXPECT_NEAR(window->getLocation().x, 3.5f, 1e-4f);
    // The same 1.3 as on the ground storey: the height counts from the window's own storey, not
    // from the ground.
    EXPECT_NEAR(window->getElevation(), 1.3f, 1e-4f);
}

// The ends lie at x 2.5 and 4.5, height 1.5. The first is on the left edge of the window spanning
// 2.5 to 3.5, the second in the middle of the one spanning 4 to 5, and 1.5 falls within both
// windows' height of 1 to 2.2.
TEST(ElevationPanelCommands, anElevationDimensionCollectsWhatItsEndsTouchInDrawSpace) {
    ElevationCommands f;
    // A second window from x 4 to 5 on the shown side.
    CObjPointer<COpening> second = addOpening(f.storey, Ogre::Vector3(4.0f, 0.0f, 1.0f), 0.2f);
    setElevationRect(*second, 1.0f, 1.2f);
    f.middle->setPanelLinked(second.get(), true);
    // From the first window's left edge to the middle of the second, 1.5 up.
    CObjPointer<CMeasurement> dimension =
        CMeasurement::createEmptyMeasurement(f.storey, Ogre::Vector3(2.5f, -0.1f, 1.5f), 1.0f, ELEVATION_VIEW);
    // Control 1 is the far end; moving it from its initial place to x 4.5 makes the dimension 2
    // long.
    dimension->moveXYControlTo(1, Ogre::Vector3(4.5f, -0.1f, 1.5f));
    f.storey->addProduct(dimension.get());
    // Made in the elevation, it lies in the plane of the shown side.
    dimension->updateViewBindingPlane(f.shared.get());
    // The second window and the dimension came after the constructor's update, so the boxes are
    // updated again before anything is looked up in draw space.
    f.project.forceUpdateAllViewBoxes({f.shared.get()});

    CCommands::Products first, second_, resized;
    f.commands()->findMeasurementDependentProducts(dimension, first, second_, resized);
    EXPECT_TRUE(holds(first, f.window.get())) << "on the first window's edge";
    EXPECT_TRUE(holds(second_, second.get())) << "inside the second window";
    // The first end is 1.5 away from the second window's left edge at x 4.
    EXPECT_FALSE(holds(first, second.get()));
    EXPECT_FALSE(holds(resized, f.middle.get())) << "walls are no dimension's to carry here";

    // Without the elevation's controller nothing is collected.
    f.project.getUIController()->setView2DPanelHostResourcer(nullptr);
    // The lists still hold the windows from the first call, so finding them empty also shows that
    // the command clears them when it has no controller to work with.
    f.commands()->findMeasurementDependentProducts(dimension, first, second_, resized);
    EXPECT_TRUE(first.empty() && second_.empty() && resized.empty());
}

} // namespace
} // namespace quillotest
