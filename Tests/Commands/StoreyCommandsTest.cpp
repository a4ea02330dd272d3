// The storey commands of the command object, the level plans of storeys and the walk over light
// owners, on a project without a window.
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Geometry/ContourPathConversion.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CLightOwnerVisitor.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Support/SavedDocuments.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace quillotest {
namespace {

// The constructor leaves the undo history empty, so whatever canUndo, undo and redo report
// afterwards comes from the test's own commands. The tests rely on its five walls: four outer ones
// and one inner.
struct StoreyProject : CommandsTestProject {
    // A 6 by 4 square of walls 0.2 thick, split in two by an inner wall, its rooms made.
    StoreyProject() {
        ground->_setHeight(2.5f);
        const CXPoint corners[] = {{0, 0}, {6, 0}, {6, 4}, {0, 4}};
        // The modulo closes the ring: for i = 3 the wall runs from (0, 4) back to corners[0] at
        // (0, 0).
        for (int i = 0; i < 4; ++i)
            addWall(corners[i], corners[(i + 1) % 4]);
        // The inner wall starts and ends on the middle of the two 6 long walls, so both rooms are
        // about 3 by 4.
        inner = addWall(CXPoint(3, 0), CXPoint(3, 4));
        // The returned contour is dropped here; the call is made for what it builds on the storey.
        ground->getAllWallsContour();
        // The setup's records still lie in the open implicit group. Closing it first turns them
        // into a finished step, which removeAllActions then drops with the rest.
        stack().closeImplicitGroup();
        stack().removeAllActions();
    }
    CObjPointer<CWall> addWall(CXPoint from, CXPoint to) {
        CObjPointer<CWall> wall = CWall::createEmptyWall(ground, Ogre::Vector3(from.x, from.y, 0.0f), 2.5f, 0.2f);
        // createEmptyWall is given only the start point, so the wall gets its length by moving
        // control 2 to the end point.
        wall->moveXYControlTo(2, to, false);
        ground->addProduct(wall.get());
        // Connections worked out before this wall existed would miss its joints, hence the
        // invalidation after each added wall.
        ground->invalidateWallConnections(EWT_StoreyWall);
        return wall;
    }
    size_t wallsOf(const CBuildingStorey* storey) const {
        size_t walls = 0;
        // isKindOf counts as 1 or 0 here, so products other than walls add nothing to the sum.
        for (const auto& product : storey->getProducts())
            walls += product->isKindOf(ECI_Wall);
        return walls;
    }
    CBuilding* building() const { return ground->getMyBuilding(); }

    CObjPointer<CWall> inner;
};

// Calls with the check-only flag answer whether the command would be possible, while the others
// are refused for real. Both sorts must leave the saved document and the undo history as they
// were.
TEST(StoreyCommands, refusalsAndCheckOnlyFormsChangeAndRecordNothing) {
    StoreyProject p;
    // Taken before the first call, this text is what the document is compared with at the end; a
    // refused call that changed something on its way out would show as a difference.
    const std::string before = documentOf(*p.project);
    EXPECT_TRUE(p.commands->insertStoreyAboveSpecified(p.ground, true, false));
    EXPECT_TRUE(p.commands->insertStoreyBelowSpecified(p.ground, true));
    EXPECT_FALSE(p.commands->deleteStorey(p.ground, true)) << "the last storey stays";
    EXPECT_FALSE(p.commands->deleteStorey(p.ground, false));
    EXPECT_FALSE(p.commands->markStoreyAsGround(p.ground, true)) << "already at 0";
    EXPECT_FALSE(p.commands->insertStoreyAboveSpecified(nullptr, false, false));
    EXPECT_EQ(p.commands->insertStoreyAndOrSlab(nullptr, nullptr, CObjPointer<CBuilding>(p.building()), nullptr,
                                                nullptr, false, false),
              nullptr)
        << "no neighbour given";
    // The lock has to stop the check-only form as well as the real one, so that the check gives
    // the same answer as the command.
    p.building()->setLocked(true);
    EXPECT_FALSE(p.commands->insertStoreyAboveSpecified(p.ground, true, false)) << "locked building";
    EXPECT_FALSE(p.commands->insertStoreyBelowSpecified(p.ground, false));
    // Unlocked again before the comparison, because the text to compare with was saved from an
    // unlocked building.
    p.building()->setLocked(false);
    // Ending the pass closes an implicit group if one is open, so a stray record would now be a
    // step and canUndo would show it.
    p.endPass();
    EXPECT_FALSE(p.stack().canUndo());
    EXPECT_EQ(firstDifference(documentOf(*p.project), before), "");
}

// Follows one real insertion through undo and redo, comparing the storeys, the current storey, the
// walls and the saved document.
TEST(StoreyCommands, aStoreyInsertedBelowTheGroundStoreyCopiesItsOuterWallsAndUndoTakesThemAway) {
    StoreyProject p;
    const std::string before = documentOf(*p.project);
    ASSERT_TRUE(p.commands->insertStoreyBelowSpecified(p.ground, false));
    CBuildingStorey* basement = p.ground->getBuildingStoreyBelowThis();
    ASSERT_NE(basement, nullptr);
    // As the window does within the step: the joints of the copies made.
    basement->getAllWallsContour();
    p.endPass();
    EXPECT_EQ(p.project->getCurrentBuildingStorey(), basement);
    EXPECT_FLOAT_EQ(p.ground->getElevation(), 0.0f) << "the ground storey stays the ground storey";
    // The basement's top must lie strictly below 0, which leaves a gap between it and the ground
    // storey's floor.
    EXPECT_LT(basement->getElevation() + basement->getHeight(), 0.0f);
    // The ground storey has five walls, so four are expected here.
    EXPECT_EQ(p.wallsOf(basement), p.wallsOf(p.ground) - 1) << "the inner wall is not copied";
    EXPECT_STREQ(p.stack().undoActionName(), "Insert Storey");
    p.stack().undo();

    EXPECT_EQ(p.building()->getStoreysCount(), 1);
    EXPECT_EQ(p.project->getCurrentBuildingStorey(), p.ground);
    // Counting storeys would not notice a changed height or a leftover joint; comparing the whole
    // saved document does.
    EXPECT_EQ(firstDifference(documentOf(*p.project), before), "");
    p.stack().redo();
    // Compared by address: redo has to put back the very storey that undo took out, not build an
    // equal one, or later records pointing at it would miss their target.
    EXPECT_EQ(p.ground->getBuildingStoreyBelowThis(), basement) << "the same storey again";
    EXPECT_EQ(p.wallsOf(basement), p.wallsOf(p.ground) - 1);
}

// Writes down the calls in the order they come, each with its product, so that a test can compare
// a whole visit with one expected list.
class LightGroups : public CLightOwnerVisitor {
public:
    void beginLightOwnersGroup(CProduct* storey) override { events.emplace_back("begin", storey); }
    void endLightOwnersGroup(CProduct* storey) override { events.emplace_back("end", storey); }
    void visitLightOwner(CProduct* product) override { events.emplace_back("owner", product); }
    std::vector<std::pair<std::string, CProduct*>> events;
};

TEST(StoreyCommands, anEmptyStoreyOpensAndClosesItsLightGroupInOneVisitAndFurnitureWithoutLightsIsLeftOut) {
    CommandsTestProject empty;
    LightGroups groups;
    empty.ground->visitHierarchy(&groups, CVisitor::Behaviour(27), -1);
    using Events = std::vector<std::pair<std::string, CProduct*>>;
    // The group must be opened and closed even when nothing lies between, so a visitor can rely on
    // each begin having its end.
    const Events expected{{"begin", empty.ground}, {"end", empty.ground}};
    EXPECT_EQ(groups.events, expected);
    empty.addFurniture();
    // Without the clearing, the second visit would be appended to the first and the list would
    // hold four events instead of two.
    groups.events.clear();
    empty.ground->visitHierarchy(&groups, CVisitor::Behaviour(27), -1);
    EXPECT_EQ(groups.events, expected) << "furniture without lights";
}

// The flag of getLevelPlan chooses the variant: true gives the storey's own plan, false adds what
// shows from the storey below. Each is kept in a cache of its own, but they are invalidated
// together.
TEST(LevelPlan, eachVariantIsCachedApartAndOnlyTheNeighbourVariantShowsTheHolesBelow) {
    CommandsTestProject bare;
    const std::shared_ptr<CXBezierPath> nothing = bare.ground->getLevelPlan(true);
    ASSERT_NE(nothing, nullptr) << "a storey without walls still has a plan";
    EXPECT_TRUE(nothing->isEmpty());

    StoreyProject p;
    CObjPointer<CSlabOpening> hole = CSlabOpening::createEmptySlabOpening(p.ground, Ogre::Vector3(1, 1, 0));
    ASSERT_TRUE(hole);
    auto square = std::make_shared<CXBezierPath>();
    square->appendBezierPathWithRect(CXRect(0.0f, 0.0f, 1.0f, 1.0f));
    hole->rebuildShapeFromGShape(square);
    p.ground->addProduct(hole.get());
    // The hole must have reached the ground storey's opening contour, otherwise an empty plan
    // further down would say nothing about the variants.
    ASSERT_TRUE(p.ground->createAllSlabOpeningsContour()) << "the fixture's stairs hole";
    // The ground storey is 2.5 high, so the new storey is asked for at 2.5 + 0.3 = 2.8.
    CBuildingStorey* upper = p.building()->createNewStorey(p.ground->getHeight() + 0.3f);
    ASSERT_EQ(upper->getBuildingStoreyBelowThis(), p.ground);
    EXPECT_TRUE(p.building()->areLevelPlansChanged());
    const auto own = upper->getLevelPlan(true);
    const auto withBelow = upper->getLevelPlan(false);
    EXPECT_TRUE(own->isEmpty()) << "nothing on the upper storey";
    EXPECT_FALSE(withBelow->isEmpty()) << "the hole of the storey below";
    // Shared pointers compare by address, so equality means that the path was not built a second
    // time.
    EXPECT_EQ(upper->getLevelPlan(true), own) << "cached";
    EXPECT_EQ(upper->getLevelPlan(false), withBelow);
    // The ground storey's plan is requested too before the building is expected to report no
    // pending change.
    p.ground->getLevelPlan(false);
    EXPECT_FALSE(p.building()->areLevelPlansChanged());
    // One call has to drop both variants; a variant left behind would go on showing the old state.
    upper->invalidateLevelPlanDueTo(upper);
    EXPECT_FALSE(upper->hasCachedLevelPlan(true));
    EXPECT_FALSE(upper->hasCachedLevelPlan(false));
    EXPECT_TRUE(p.building()->areLevelPlansChanged());
}

// Counts closed outlines by their move-to elements, since each ring starts with one. An outer edge
// with two holes counts 3.
int ringsOf(const CXBezierPath& path) {
    int rings = 0;
    for (int i = 0; i < path.getElementCount(); ++i) {
        const float* floats = nullptr;
        rings += path.elementAtIndex(i, &floats) == CXBezierMoveTo;
    }
    return rings;
}

TEST(LevelPlan, aFloorIsCutWhereTheWallsStandButNotByTheRoomsTheyEnclose) {
    StoreyProject p;
    // Measured before the floor exists, as the floor will widen the bounds.
    const CXRect wallsOnly = p.ground->getLevelPlan(true)->getBounds();
    // A floor 8 by 6 under the whole square and beyond it.
    auto outline = std::make_shared<CXBezierPath>();
    // The rectangle is given as origin and size, so it spans x from -1 to 7 and y from -1 to 5,
    // one beyond the corner points on each side.
    outline->appendBezierPathWithRect(CXRect(-1.0f, -1.0f, 8.0f, 6.0f));
    CObjPointer<CRoomSlab> floor = CRoomSlab::createSlabFromShape(p.ground, ERST_Floor, Ogre::Vector3(0, 0, 0), outline);
    ASSERT_TRUE(floor);
    p.ground->addProduct(floor.get());
    // The plan was already requested above and is cached. Without this call the next request could
    // return the one without the floor.
    p.ground->invalidateLevelPlanDueTo(floor.get());
    const std::shared_ptr<CXBezierPath> plan = p.ground->getLevelPlan(true);
    EXPECT_NEAR(plan->getBounds().origin.x, -1.0f, 1e-3f) << "the floor outside the walls is drawn";
    // Beyond the walls' own rings the floor adds a frame: its outline and the walls' outer edge.
    // Had the floor been cut by the walls with their holes, the two rooms would show as well;
    // had it not been cut, one ring.
    const std::shared_ptr<CXBezierPath> walls = createBezierPathFromContour(p.ground->getAllWallsContour(), -1);
    ASSERT_TRUE(walls);
    // Guards the premise: the walls were drawn before the floor came.
    EXPECT_GT(wallsOnly.size.width, 5.0f);
    // With three rings for the walls, the outer edge and two rooms, the plan has five.
    EXPECT_EQ(ringsOf(*plan) - ringsOf(*walls), 2);
}

TEST(BuildingPlan, aPointCountsInsideOnlyWellWithinTheOutlineAtItsHeight) {
    StoreyProject p;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The middle of the left room: x halfway between 0 and 3, y halfway between 0 and 4, and a
    // height below the walls' 2.5.
    EXPECT_TRUE(p.building()->intersects(Ogre::Vector3(1.5f, 2.0f, 1.0f)));
    EXPECT_FALSE(p.building()->intersects(Ogre::Vector3(20.0f, 2.0f, 1.0f)));
    EXPECT_FALSE(p.building()->intersects(Ogre::Vector3(1.5f, 2.0f, 50.0f))) << "above the building";
    // Comparisons with NaN are false, so a check that only rejects values beyond a limit would let
    // this point through.
    EXPECT_FALSE(p.building()->intersects(Ogre::Vector3(nan, 2.0f, 1.0f)));
}

} // namespace
} // namespace quillotest
