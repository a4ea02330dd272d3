// The storey commands of the command object, the level plans of storeys and the walk over light
// owners, on a project without a window.
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Geometry/ContourPathConversion.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Model/Structure/CLightOwnerVisitor.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Library/CRepresentItemBezierPath.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CColumn.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Support/GlobalsWithRoots.h"
#include "Tests/Support/SavedDocuments.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace quillotest {
namespace {

// Shared by the tests below, directly or through LoftProject. Construction ends with an empty undo
// stack, so a later canUndo() speaks for the command under test and not for the setup. The usual
// round is: keep documentOf() as text, run a command, call endPass(), look at the step's name,
// undo, and compare the document with the text kept.
struct StoreyProject : CommandsTestProject {
    // A 6 by 4 square of walls 0.2 thick, split in two by an inner wall, its rooms made.
    StoreyProject() {
        // The storey gets the same 2.5 height that addWall gives its walls; tests that stack a
        // storey on top add their gap to this value.
        ground->_setHeight(2.5f);
        const CXPoint corners[] = {{0, 0}, {6, 0}, {6, 4}, {0, 4}};
        // The modulo closes the ring: for i = 3 the wall runs from (0, 4) back to corner 0 at (0,
        // 0).
        for (int i = 0; i < 4; ++i)
            addWall(corners[i], corners[(i + 1) % 4]);
        // At x = 3 the wall halves the 6 wide square, giving two rooms of 3 by 4 measured between
        // wall axes. It is the one wall here that is not part of the outline, which the tests on
        // copied walls rely on.
        inner = addWall(CXPoint(3, 0), CXPoint(3, 4));
        // Called for its effect, the result is not used: the walls must be joined into contours
        // before tests ask for rooms, plans or roofs.
        ground->getAllWallsContour();
        // The group still open from the setup is closed before the stack is emptied, so that
        // building the walls leaves no step of its own behind.
        stack().closeImplicitGroup();
        stack().removeAllActions();
    }
    // Makes a wall at one end, stretches it to the other and only then puts it into the storey.
    // The connections are invalidated after each wall because a new one may meet those already
    // standing, as each corner of the square does.
    CObjPointer<CWall> addWall(CXPoint from, CXPoint to) {
        CObjPointer<CWall> wall = CWall::createEmptyWall(ground, Ogre::Vector3(from.x, from.y, 0.0f), 2.5f, 0.2f);
        wall->moveXYControlTo(2, to, false);
        ground->addProduct(wall.get());
        ground->invalidateWallConnections(EWT_StoreyWall);
        return wall;
    }
    // Counts the walls standing directly in the storey; each isKindOf answer adds 0 or 1. The
    // tests compare one storey's count with another's instead of naming a number, so a change to
    // the fixture's walls does not break them.
    size_t wallsOf(const CBuildingStorey* storey) const {
        size_t walls = 0;
        for (const auto& product : storey->getProducts())
            walls += product->isKindOf(ECI_Wall);
        return walls;
    }
    CBuilding* building() const { return ground->getMyBuilding(); }

    CObjPointer<CWall> inner;
};

// The check-only calls answer whether the command could run, the others really try and are
// refused. All of them share one project and one comparison at the end, so a change left by any of
// them shows up there.
TEST(StoreyCommands, refusalsAndCheckOnlyFormsChangeAndRecordNothing) {
    StoreyProject p;
    const std::string before = documentOf(*p.project);
    EXPECT_TRUE(p.commands->insertStoreyAboveSpecified(p.ground, true, false));
    EXPECT_TRUE(p.commands->insertStoreyBelowSpecified(p.ground, true));
    EXPECT_FALSE(p.commands->deleteStorey(p.ground, true)) << "the last storey stays";
    EXPECT_FALSE(p.commands->deleteStorey(p.ground, false));
    EXPECT_FALSE(p.commands->markStoreyAsGround(p.ground, true)) << "already at 0";
    EXPECT_FALSE(p.commands->insertStoreyAboveSpecified(nullptr, false, false));
    // Both neighbours are null, so there is no place to insert at although the building itself is
    // valid. This command reports refusal with a null result instead of false.
    EXPECT_EQ(p.commands->insertStoreyAndOrSlab(nullptr, nullptr, CObjPointer<CBuilding>(p.building()), nullptr,
                                                nullptr, false, false),
              nullptr)
        << "no neighbour given";
    // The lock is set on the building while the commands are given its storey, so they have to
    // look at the owner too. It is taken off again before the comparison, which would otherwise
    // see the test's own change.
    p.building()->setLocked(true);
    EXPECT_FALSE(p.commands->insertStoreyAboveSpecified(p.ground, true, false)) << "locked building";
    EXPECT_FALSE(p.commands->insertStoreyBelowSpecified(p.ground, false));
    p.building()->setLocked(false);
    // Ends the pass before the stack is asked, so that anything the commands had recorded would by
    // now stand as a step.
    p.endPass();
    EXPECT_FALSE(p.stack().canUndo());
    EXPECT_EQ(firstDifference(documentOf(*p.project), before), "");
}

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
    // The comparison is strict: the basement's top lies below 0, the level of the ground storey,
    // and does not touch it.
    EXPECT_LT(basement->getElevation() + basement->getHeight(), 0.0f);
    EXPECT_EQ(p.wallsOf(basement), p.wallsOf(p.ground) - 1) << "the inner wall is not copied";
    EXPECT_STREQ(p.stack().undoActionName(), "Insert Storey");
    p.stack().undo();

    // The basement is out of the building here, yet the pointer is used again after redo. That
    // works because redo puts the same object back instead of building a new one, which the
    // comparison by address below confirms.
    EXPECT_EQ(p.building()->getStoreysCount(), 1);
    EXPECT_EQ(p.project->getCurrentBuildingStorey(), p.ground);
    EXPECT_EQ(firstDifference(documentOf(*p.project), before), "");
    p.stack().redo();
    EXPECT_EQ(p.ground->getBuildingStoreyBelowThis(), basement) << "the same storey again";
    EXPECT_EQ(p.wallsOf(basement), p.wallsOf(p.ground) - 1);
}

// Writes down the visitor's calls in the order they come, each with the product it was given. The
// products are kept as plain pointers and serve for comparing identity.
class LightGroups : public CLightOwnerVisitor {
public:
    void beginLightOwnersGroup(CProduct* storey) override { events.emplace_back("begin", storey); }
    void endLightOwnersGroup(CProduct* storey) override { events.emplace_back("end", storey); }
    void visitLightOwner(CProduct* product) override { events.emplace_back("owner", product); }
    std::vector<std::pair<std::string, CProduct*>> events;
};

// Comparing the whole list checks the order, the number of calls and the products in one go: an
// owner reported between begin and end, or a second pair, would make the lists differ.
TEST(StoreyCommands, anEmptyStoreyOpensAndClosesItsLightGroupInOneVisitAndFurnitureWithoutLightsIsLeftOut) {
    CommandsTestProject empty;
    LightGroups groups;
    empty.ground->visitHierarchy(&groups, CVisitor::Behaviour(27), -1);
    using Events = std::vector<std::pair<std::string, CProduct*>>;
    const Events expected{{"begin", empty.ground}, {"end", empty.ground}};
    EXPECT_EQ(groups.events, expected);
    empty.addFurniture();
    // The recorder is used twice; without clearing, the second visit would leave four events where
    // two are expected.
    groups.events.clear();
    empty.ground->visitHierarchy(&groups, CVisitor::Behaviour(27), -1);
    EXPECT_EQ(groups.events, expected) << "furniture without lights";
}

TEST(LevelPlan, eachVariantIsCachedApartAndOnlyTheNeighbourVariantShowsTheHolesBelow) {
    CommandsTestProject bare;
    // Callers can rely on getting a path object even when there is nothing to draw; emptiness is
    // told by the path and not by a null pointer.
    const std::shared_ptr<CXBezierPath> nothing = bare.ground->getLevelPlan(true);
    ASSERT_NE(nothing, nullptr) << "a storey without walls still has a plan";
    EXPECT_TRUE(nothing->isEmpty());

    StoreyProject p;
    CObjPointer<CSlabOpening> hole = CSlabOpening::createEmptySlabOpening(p.ground, Ogre::Vector3(1, 1, 0));
    ASSERT_TRUE(hole);
    auto square = std::make_shared<CXBezierPath>();
    // The opening gets a 1 by 1 outline before it joins the storey, so there is an area to draw
    // when the storey above asks for the holes below it.
    square->appendBezierPathWithRect(CXRect(0.0f, 0.0f, 1.0f, 1.0f));
    hole->rebuildShapeFromGShape(square);
    p.ground->addProduct(hole.get());
    ASSERT_TRUE(p.ground->createAllSlabOpeningsContour()) << "the fixture's stairs hole";
    // The new storey starts at 2.5 + 0.3 = 2.8. It has no products, so whatever its plan shows
    // must come from the storey below.
    CBuildingStorey* upper = p.building()->createNewStorey(p.ground->getHeight() + 0.3f);
    ASSERT_EQ(upper->getBuildingStoreyBelowThis(), p.ground);
    EXPECT_TRUE(p.building()->areLevelPlansChanged());
    // The argument picks the variant: true gives the storey's own plan, false adds the holes of
    // the storey below. Both are fetched before either is fetched again, so a cache with a single
    // slot would fail the comparisons that follow.
    const auto own = upper->getLevelPlan(true);
    const auto withBelow = upper->getLevelPlan(false);
    EXPECT_TRUE(own->isEmpty()) << "nothing on the upper storey";
    EXPECT_FALSE(withBelow->isEmpty()) << "the hole of the storey below";
    // Shared pointers compare by address, so equality here means the very same path came back, not
    // an equal one built anew.
    EXPECT_EQ(upper->getLevelPlan(true), own) << "cached";
    EXPECT_EQ(upper->getLevelPlan(false), withBelow);
    // The building goes on reporting changes until its storeys' plans have been fetched. The upper
    // storey's two variants are done, and this call settles the ground storey without its own
    // variant being asked for separately.
    p.ground->getLevelPlan(false);
    EXPECT_FALSE(p.building()->areLevelPlansChanged());
    CSite* site = p.project->getSite();
    EXPECT_FALSE(site->areBuildingsPlansChanged());
    // Invalidating drops both variants together, and the change must be visible at the building
    // and at the site above it, since those are asked whether anything needs drawing again.
    upper->invalidateLevelPlanDueTo(upper);
    EXPECT_FALSE(upper->hasCachedLevelPlan(true));
    EXPECT_FALSE(upper->hasCachedLevelPlan(false));
    EXPECT_TRUE(p.building()->areLevelPlansChanged());
    EXPECT_TRUE(site->areBuildingsPlansChanged()) << "the site reports what its building reports";
}

TEST(LevelPlan, droppedRoomsMakeTheSlabOpeningsOfTheStoreyAndOfTheOneBelowFindTheirRoomsAgain) {
    StoreyProject p;
    CObjPointer<CSlabOpening> hole = CSlabOpening::createEmptySlabOpening(p.ground, Ogre::Vector3(1, 1, 0));
    ASSERT_TRUE(hole);
    p.ground->addProduct(hole.get());
    CBuildingStorey* upper = p.building()->createNewStorey(p.ground->getHeight() + 0.3f);
    CObjPointer<CSlabOpening> upperHole = CSlabOpening::createEmptySlabOpening(upper, Ogre::Vector3(4, 1, 0));
    ASSERT_TRUE(upperHole);
    upper->addProduct(upperHole.get());
    // Gives both sides of both openings the room hint 1 as a known mark. It is run again before
    // the second half because the first drop has already changed the hints.
    const auto joinRooms = [&]() {
        for (CSlabOpening* opening : {hole.get(), upperHole.get()})
            for (unsigned side = 0; side < 2; ++side)
                opening->setRoomHintForSide(side, 1);
    };
    joinRooms();
    upper->getRoomDatabase()->invalidateRooms();
    // The rooms they joined are gone: no opening still names room 1 (a side may be found anew).
    for (unsigned side = 0; side < 2; ++side) {
        EXPECT_NE(upperHole->getRoomHintForSide(side), 1) << "the storey's own, side " << side;
        EXPECT_NE(hole->getRoomHintForSide(side), 1) << "the storey below, side " << side;
    }
    joinRooms();
    // The effect runs downwards only. Dropping the upper storey's rooms reached the opening below
    // as well, while dropping the ground storey's rooms must leave the opening above with its hint
    // of 1.
    p.ground->getRoomDatabase()->invalidateRooms();
    EXPECT_NE(hole->getRoomHintForSide(0), 1);
    EXPECT_EQ(upperHole->getRoomHintForSide(0), 1) << "the storey above keeps its portals";
}

// Drops while deferred drop the rooms at once and tell the openings once, when the last deferral
// ends; a deferral without a drop tells nothing.
TEST(LevelPlan, roomDropsDeferredTellTheSlabOpeningsOnceTheLastDeferralEnds) {
    StoreyProject p;
    CObjPointer<CSlabOpening> hole = CSlabOpening::createEmptySlabOpening(p.ground, Ogre::Vector3(1, 1, 0));
    ASSERT_TRUE(hole);
    p.ground->addProduct(hole.get());
    CRoomDatabase* rooms = p.ground->getRoomDatabase();
    hole->setRoomHintForSide(0, 1);
    // A pair with no drop in between: ending it must not tell the openings, or the hint of 1 would
    // be lost for nothing.
    rooms->beginDeferringRoomDrops();
    rooms->endDeferringRoomDrops();
    EXPECT_EQ(hole->getRoomHintForSide(0), 1) << "nothing dropped";
    // Deferrals nest and are counted. Two begins make a depth of 2, the first end leaves 1 and
    // keeps the openings untold, the second reaches 0 and tells them. Each begin therefore needs
    // its own end.
    rooms->beginDeferringRoomDrops();
    rooms->beginDeferringRoomDrops();
    rooms->invalidateRooms();
    rooms->invalidateRooms();
    // The two effects of a drop come apart here: the rooms are invalid at once, while the opening
    // still holds its old hint until the deferral is over.
    EXPECT_FALSE(rooms->areRoomsValid());
    EXPECT_EQ(hole->getRoomHintForSide(0), 1) << "not told while deferred";
    rooms->endDeferringRoomDrops();
    EXPECT_EQ(hole->getRoomHintForSide(0), 1) << "one deferral still runs";
    rooms->endDeferringRoomDrops();
    EXPECT_NE(hole->getRoomHintForSide(0), 1) << "told when the last ends";
}

// Counts the separate outlines of a path by their move-to elements, since each outline starts with
// one. A rectangle with one hole gives 2, an empty path 0. The coordinates handed out for each
// element are not needed.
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
    // Kept by value before the floor exists, so it goes on describing the walls alone when the
    // plan is built anew. It is checked later to make sure there were walls in the plan to cut
    // with.
    const CXRect wallsOnly = p.ground->getLevelPlan(true)->getBounds();
    // A floor 8 by 6 under the whole square and beyond it.
    auto outline = std::make_shared<CXBezierPath>();
    // The floor spans -1 to 7 in x and -1 to 5 in y, so it reaches 1 beyond the wall axes on each
    // of the four sides.
    outline->appendBezierPathWithRect(CXRect(-1.0f, -1.0f, 8.0f, 6.0f));
    CObjPointer<CRoomSlab> floor = CRoomSlab::createSlabFromShape(p.ground, ERST_Floor, Ogre::Vector3(0, 0, 0), outline);
    ASSERT_TRUE(floor);
    p.ground->addProduct(floor.get());
    // The plan was already fetched and cached for wallsOnly; without this the next call could hand
    // back the path without the floor.
    p.ground->invalidateLevelPlanDueTo(floor.get());
    const std::shared_ptr<CXBezierPath> plan = p.ground->getLevelPlan(true);
    EXPECT_NEAR(plan->getBounds().origin.x, -1.0f, 1e-3f) << "the floor outside the walls is drawn";
    // Beyond the walls' own rings the floor adds a frame: its outline and the walls' outer edge.
    // Had the floor been cut by the walls with their holes, the two rooms would show as well;
    // had it not been cut, one ring.
    const std::shared_ptr<CXBezierPath> walls = createBezierPathFromContour(p.ground->getAllWallsContour(), -1);
    ASSERT_TRUE(walls);
    EXPECT_GT(wallsOnly.size.width, 5.0f);
    // Subtracting the walls' rings leaves what the floor added: 2 for the frame. A floor cut by
    // walls with their holes would add the two rooms too and give 4, an uncut floor 1.
    EXPECT_EQ(ringsOf(*plan) - ringsOf(*walls), 2);
}

TEST(BuildingPlan, aPointCountsInsideOnlyWellWithinTheOutlineAtItsHeight) {
    StoreyProject p;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Inside the left room, halfway between the wall axes at x = 0 and x = 3, and at 1.0 well
    // under the storey height of 2.5. Each refused point below differs from it in one coordinate.
    EXPECT_TRUE(p.building()->intersects(Ogre::Vector3(1.5f, 2.0f, 1.0f)));
    EXPECT_FALSE(p.building()->intersects(Ogre::Vector3(20.0f, 2.0f, 1.0f)));
    EXPECT_FALSE(p.building()->intersects(Ogre::Vector3(1.5f, 2.0f, 50.0f))) << "above the building";
    // Every ordered comparison with NaN is false, so a test written as "not outside" would let
    // this point through; it has to count as outside.
    EXPECT_FALSE(p.building()->intersects(Ogre::Vector3(nan, 2.0f, 1.0f)));
}

// The roof builder reads the project's materials: an environment comes first.
struct LoftGlobals {
    GlobalsWithRoots globals;
};

// Bases are constructed in the order they are listed and destroyed in reverse, so the globals
// exist before the project is built and outlive it. As a member of this struct they would come too
// late, since members are constructed after all bases.
struct LoftProject : LoftGlobals, StoreyProject {
    // An empty storey over the ground storey, there as an opened document has it.
    CBuildingStorey* upperStorey() {
        // The new storey starts at 2.5 + 0.2 = 2.7 and holds no walls, which leaves the whole
        // outline below open for a roof.
        CBuildingStorey* upper = building()->createNewStorey(ground->getHeight() + 0.2f);
        endPass();
        stack().removeAllActions();
        return upper;
    }
    static size_t sidesOf(const CRoof* roof) {
        size_t sides = 0;
        for (const auto& product : roof->getProducts())
            sides += product->isKindOf(ECI_RoofSide);
        return sides;
    }
};

TEST(LoftStoreys, theLoftMarkBringsTheAutomaticRoofInItsStepAndUndoTakesBothAway) {
    LoftProject p;
    CBuildingStorey* upper = p.upperStorey();
    const std::string before = documentOf(*p.project);
    EXPECT_TRUE(p.commands->markStoreyAsLoft(upper, true, true));
    // True means the storey is in the wanted state, not that something was changed: this is a real
    // call, and still no step may follow from it.
    EXPECT_TRUE(p.commands->markStoreyAsLoft(upper, false, false)) << "not a loft: nothing to do";
    p.endPass();
    EXPECT_FALSE(upper->isLoft()) << "asking changes nothing";
    EXPECT_FALSE(p.stack().canUndo());

    ASSERT_TRUE(p.commands->markStoreyAsLoft(upper, true, false));
    p.endPass();
    EXPECT_TRUE(upper->isLoft());
    ASSERT_NE(upper->getRoof(), nullptr) << "the roof is there at once";
    EXPECT_EQ(LoftProject::sidesOf(upper->getRoof()), 4u) << "a hipped roof over the 6 by 4 outline";
    EXPECT_STREQ(p.stack().undoActionName(), "Mark Storey As Loft");
    const std::string loft = documentOf(*p.project);
    // The repeated mark succeeds too. That it recorded nothing is seen from the undo below: a
    // single undo both empties the stack and takes the first mark away.
    EXPECT_TRUE(p.commands->markStoreyAsLoft(upper, true, false)) << "already a loft";
    p.endPass();
    p.stack().undo();
    EXPECT_FALSE(p.stack().canUndo()) << "the second mark recorded nothing";
    EXPECT_FALSE(upper->isLoft());
    EXPECT_EQ(upper->getRoof(), nullptr);
    EXPECT_EQ(firstDifference(documentOf(*p.project), before), "");
    p.stack().redo();
    EXPECT_EQ(firstDifference(documentOf(*p.project), loft), "");

    // A locked roof keeps its mark; unlocked, the mark and the roof go together.
    upper->getRoof()->setLocked(true);
    // Only asked here, not carried out, so the loft state stays as it was for the real removal
    // after unlocking.
    EXPECT_FALSE(p.commands->markStoreyAsLoft(upper, false, true));
    upper->getRoof()->setLocked(false);
    ASSERT_TRUE(p.commands->markStoreyAsLoft(upper, false, false));
    p.endPass();
    EXPECT_STREQ(p.stack().undoActionName(), "Remove AutoRoof");
    EXPECT_EQ(upper->getRoof(), nullptr);
    p.stack().undo();
    EXPECT_EQ(firstDifference(documentOf(*p.project), loft), "");
}

TEST(LoftStoreys, aLoftStoreyInsertedOverTheTopKeepsTheCurrentStoreyAndUndoGivesTheDocumentBack) {
    LoftProject p;
    const std::string before = documentOf(*p.project);
    ASSERT_TRUE(p.commands->insertLoftStoreyAboveSpecified(p.ground, false));
    p.endPass();
    CBuildingStorey* loft = p.ground->getBuildingStoreyAboveThis();
    ASSERT_NE(loft, nullptr);
    EXPECT_TRUE(loft->isLoft());
    EXPECT_TRUE(loft->isVisible());
    // The command by itself leaves the current storey alone. Making the loft current and selecting
    // its roof is added by the controller's addOrRemoveRoofAbove, tested further down.
    EXPECT_EQ(p.project->getCurrentBuildingStorey(), p.ground);
    EXPECT_NE(loft->getRoof(), nullptr);
    EXPECT_EQ(p.wallsOf(loft), 0u) << "nothing is copied into a loft";
    EXPECT_STREQ(p.stack().undoActionName(), "Insert Loft Storey");
    p.stack().undo();
    EXPECT_FALSE(p.stack().canUndo());
    EXPECT_EQ(p.building()->getStoreysCount(), 1);
    EXPECT_EQ(firstDifference(documentOf(*p.project), before), "");
}

TEST(StoreyCommands, aStoreyOutsideItsBuildingIsRefusedWithoutAStep) {
    StoreyProject p;
    // A storey made without a building: the pointer is valid, so a check for null alone would not
    // refuse it.
    CObjPointer<CBuildingStorey> loose(new CBuildingStorey(nullptr, true, 0.0f));
    CBuildingStorey* upper = p.building()->createNewStorey(p.ground->getHeight() + 0.2f);
    p.endPass();
    p.stack().removeAllActions();
    const std::string before = documentOf(*p.project);
    // Each case carries its name for the failure message. The commands capture by reference and
    // run in the loop below, not while the table is built, so they all work on the same project,
    // one after the other.
    struct Case {
        const char* what;
        std::function<bool()> command;
    };
    const Case outside[] = {
        {"insert above", [&] { return p.commands->insertStoreyAboveSpecified(loose.get(), false, false); }},
        {"insert below", [&] { return p.commands->insertStoreyBelowSpecified(loose.get(), false); }},
        {"insert loft", [&] { return p.commands->insertLoftStoreyAboveSpecified(loose.get(), false); }},
        {"delete", [&] { return p.commands->deleteStorey(loose.get(), false); }},
        {"ground", [&] { return p.commands->markStoreyAsGround(loose.get(), false); }},
        {"loft", [&] { return p.commands->markStoreyAsLoft(loose.get(), true, false); }},
        {"a neighbour of another building",
         [&] {
             return p.commands->insertStoreyAndOrSlab(nullptr, nullptr, CObjPointer<CBuilding>(p.building()),
                                                      loose.get(), nullptr, false, false) != nullptr;
         }},
        {"a locked storey's loft mark",
         [&] {
             // The lock lasts just for this call. The answer is kept in a variable so that the
             // storey can be unlocked before returning; otherwise the document comparison at the
             // end would find it locked.
             upper->setLocked(true);
             const bool done = p.commands->markStoreyAsLoft(upper, true, true);
             upper->setLocked(false);
             return done;
         }},
    };
    for (const Case& c : outside)
        EXPECT_FALSE(c.command()) << c.what;

    p.endPass();
    EXPECT_FALSE(p.stack().canUndo());
    EXPECT_EQ(p.building()->getStoreysCount(), 2);
    EXPECT_EQ(firstDifference(documentOf(*p.project), before), "");
}

TEST(StoreyCommands, aBuildingOf65535StoreysTakesNoFurtherStorey) {
    StoreyProject p;
    CBuilding* building = p.building();
    // Storeys stacked straight into the building's list over the ground storey.
    for (int i = 1; i < 65535; ++i) {
        CObjPointer<CBuildingStorey> storey(new CBuildingStorey(building, true, float(i) * 3.0f));
        building->insertProduct(storey.get(), nullptr);
    }
    EXPECT_FALSE(p.commands->insertStoreyAboveSpecified(p.ground, true, false));
    EXPECT_FALSE(p.commands->insertStoreyBelowSpecified(p.ground, false));
    EXPECT_FALSE(p.commands->insertLoftStoreyAboveSpecified(p.ground, false));
    EXPECT_EQ(building->getStoreysCount(), 65535);
    p.endPass();
    EXPECT_FALSE(p.stack().canUndo());
}

TEST(LevelPlan, columnsShowAsEllipsesInTheirBoundsAndOnlyVisibleRoofSidesAreDrawn) {
    LoftProject p;
    CBuildingStorey* upper = p.upperStorey();
    ASSERT_TRUE(p.commands->markStoreyAsLoft(upper, true, false));
    p.endPass();
    ASSERT_NE(upper->getRoof(), nullptr);
    const std::shared_ptr<CXBezierPath> withRoof = upper->getLevelPlan(true);
    ASSERT_FALSE(withRoof->isEmpty()) << "the roof sides are drawn";
    EXPECT_GT(withRoof->getBounds().size.width, 5.0f);
    // The sides are hidden directly, so the cached plan has to be invalidated by hand afterwards.
    // The upper storey has no walls, and with its roof sides hidden nothing is left to draw.
    for (const auto& product : upper->getRoof()->getProducts())
        product->setVisible(false);
    upper->invalidateLevelPlanDueTo(upper);
    EXPECT_TRUE(upper->getLevelPlan(true)->isEmpty()) << "hidden sides are left out";

    // A column whose plan picture is a 2 by 1 rectangle off the walls.
    CObjPointer<CColumn> column(new CColumn(p.ground, true));
    auto shape = std::make_shared<CXBezierPath>();
    shape->appendBezierPathWithRect(CXRect(10.0f, 10.0f, 2.0f, 1.0f));
    CObjPointer<CRepresentItem> item = CRepresentItem::create(ERIT_BezierPath);
    // The cast relies on the item having been created as ERIT_BezierPath just above; another kind
    // would make it undefined.
    static_cast<CRepresentItemBezierPath*>(item.get())->setShape(shape);
    item->set2DBounds(shape->getBounds());
    column->createRepresentation(PLAN_VIEW, 1.0f)->insertItemAt(item, 0);
    // Dropped after the picture is in place, so that the bounds read below are worked out from it
    // and not from the column without a picture.
    column->invalidate2DBoundBox();
    p.ground->addProduct(column.get());
    p.ground->invalidateLevelPlanDueTo(column.get());
    const CXRect bound = column->get2DBound();
    ASSERT_NEAR(bound.size.width, 2.0f, 1e-4f);
    const std::shared_ptr<CXBezierPath> plan = p.ground->getLevelPlan(true);
    const CXRect all = plan->getBounds();
    // The rectangle was placed well beyond the 6 by 4 walls, so the far edges of the whole plan
    // must be the column's own.
    EXPECT_NEAR(all.origin.x + all.size.width, bound.origin.x + bound.size.width, 1e-3f);
    EXPECT_NEAR(all.origin.y + all.size.height, bound.origin.y + bound.size.height, 1e-3f);
    // The ellipse bulges: the bound's corner is outside it, the centre of its right edge on it.
    const CXPoint corner(bound.origin.x + bound.size.width * 0.98f, bound.origin.y + bound.size.height * 0.98f);
    EXPECT_FALSE(plan->containsPoint(corner));
    EXPECT_TRUE(plan->containsPoint(CXPoint(bound.origin.x + bound.size.width * 0.5f,
                                            bound.origin.y + bound.size.height * 0.5f)));
}


TEST(LoftStoreys, aRoofAddedAboveTheTopStoreyIsOneStepWithTheLoftCurrentAndItsRoofSelected) {
    LoftProject p;
    EXPECT_TRUE(p.controller->canAddOrRemoveRoofAbove(true));
    EXPECT_FALSE(p.controller->canAddOrRemoveRoofAbove(false)) << "no storey above to take a roof from";
    EXPECT_FALSE(p.controller->addOrRemoveRoofAbove(false));
    EXPECT_EQ(p.stack().groupingLevel(), 0u) << "no group opened";
    // Read-only must stop the action itself and not just the question whether it is possible, so
    // both are tried. It is reset before the part that really adds the roof.
    p.controller->m_readOnly = true;
    EXPECT_FALSE(p.controller->canAddOrRemoveRoofAbove(true));
    EXPECT_FALSE(p.controller->addOrRemoveRoofAbove(true));
    p.controller->m_readOnly = false;
    p.endPass();
    EXPECT_FALSE(p.stack().canUndo());

    const std::string before = documentOf(*p.project);
    ASSERT_TRUE(p.controller->addOrRemoveRoofAbove(true));
    EXPECT_EQ(p.stack().groupingLevel(), 0u) << "without an assistant the group is closed, the refresh unrecorded";
    CBuildingStorey* loft = p.ground->getBuildingStoreyAboveThis();
    ASSERT_NE(loft, nullptr);
    EXPECT_TRUE(loft->isLoft());
    EXPECT_EQ(p.project->getCurrentBuildingStorey(), loft);
    ASSERT_NE(loft->getRoof(), nullptr);
    EXPECT_EQ(p.project->getSelection()->selectionCount(), 1);
    EXPECT_TRUE(p.project->getSelection()->isSelectedProduct(loft->getRoof()));
    p.endPass();
    EXPECT_STREQ(p.stack().undoActionName(), "Insert Loft Storey");
    const std::string after = documentOf(*p.project);
    p.stack().undo();
    EXPECT_FALSE(p.stack().canUndo()) << "one step";
    EXPECT_EQ(p.project->getCurrentBuildingStorey(), p.ground);
    EXPECT_EQ(firstDifference(documentOf(*p.project), before), "");
    p.stack().redo();
    EXPECT_EQ(firstDifference(documentOf(*p.project), after), "");

    // The roof type needs the assistant: without one the roof is only selected, nothing recorded.
    p.project->getSelection()->deselectAll();
    CProduct* side = loft->getRoof()->getProducts().front().get();
    p.project->getSelection()->selectProduct(CObjPointer<CProduct>(side));
    p.stack().removeAllActions();
    EXPECT_FALSE(p.controller->changeRoofType());
    EXPECT_TRUE(p.project->getSelection()->isSelectedProduct(loft->getRoof()));
    EXPECT_EQ(p.stack().groupingLevel(), 0u);
    p.endPass();
    EXPECT_FALSE(p.stack().canUndo());

    // From the storey below, the roof above goes again with its mark, without a group of its own.
    ASSERT_TRUE(p.controller->setCurrentSpatialStructure(CObjPointer<CProduct>(p.ground)));
    p.endPass();
    EXPECT_TRUE(p.controller->canAddOrRemoveRoofAbove(false));
    ASSERT_TRUE(p.controller->addOrRemoveRoofAbove(false));
    p.endPass();
    EXPECT_STREQ(p.stack().undoActionName(), "Remove AutoRoof");
    EXPECT_FALSE(loft->isLoft());
    EXPECT_EQ(loft->getRoof(), nullptr);
}

// A storey added above holds copies of the walls below; marked as a loft, its own walls cover the
// whole outline below, so no automatic roof results and no assistant is offered. Once its walls
// are gone, the loft's roof covers the outline below.
TEST(LoftStoreys, aLoftWhoseWallsCoverTheOutlineBelowHasNoRoofUntilTheyGo) {
    LoftProject p;
    ASSERT_TRUE(p.controller->insertStoreyAboveCurrent());
    CBuildingStorey* upper = p.ground->getBuildingStoreyAboveThis();
    ASSERT_NE(upper, nullptr);
    ASSERT_GT(p.wallsOf(upper), 0u) << "the walls were copied";
    ASSERT_TRUE(p.controller->setCurrentSpatialStructure(CObjPointer<CProduct>(p.ground)));
    p.endPass();
    p.stack().removeAllActions();
    const std::string before = documentOf(*p.project);

    // The same call that inserts a loft over the top storey marks the storey already there when
    // one exists, which is why the step is named after the mark and not after an insertion.
    ASSERT_TRUE(p.controller->addOrRemoveRoofAbove(true));
    EXPECT_EQ(p.stack().groupingLevel(), 0u) << "no assistant holds the group";
    EXPECT_TRUE(upper->isLoft());
    EXPECT_EQ(upper->getRoof(), nullptr) << "the walls enclose everything below";
    p.endPass();
    EXPECT_STREQ(p.stack().undoActionName(), "Mark Storey As Loft");
    p.stack().undo();
    EXPECT_FALSE(p.stack().canUndo()) << "one step";
    EXPECT_EQ(firstDifference(documentOf(*p.project), before), "");

    p.stack().redo();
    CSpatialStructure::Products walls;
    // The walls are gathered into a list of their own first, so that the deletion does not change
    // the container being walked over.
    for (const auto& product : upper->getProducts())
        if (product->isKindOf(ECI_Wall))
            walls.push_back(product);
    ASSERT_TRUE(p.commands->deleteProducts(walls));
    // The refresh that ends the deletion rebuilds the roofs.
    p.project->update(true, true, {});
    p.endPass();
    ASSERT_NE(upper->getRoof(), nullptr) << "the roof grows over the outline below";
    EXPECT_EQ(LoftProject::sidesOf(upper->getRoof()), 4u);
}

TEST(LoftStoreys, makingTheAutomaticRoofEditableGivesACustomRoofInOneStepThatUndoTakesBack) {
    LoftProject p;
    CBuildingStorey* upper = p.upperStorey();
    ASSERT_TRUE(p.commands->markStoreyAsLoft(upper, true, false));
    p.endPass();
    p.stack().removeAllActions();
    CRoof* automatic = upper->getRoof();
    ASSERT_NE(automatic, nullptr);
    // Read as a plain number before the conversion, because the automatic roof no longer belongs
    // to the storey when the slopes are compared.
    const float slope = static_cast<CRoofSide*>(automatic->getProducts().front().get())->getSegmentAngle(0);
    const std::string before = documentOf(*p.project);

    // Asked through a side, the conversion takes the side's roof.
    p.project->getSelection()->selectProduct(automatic->getProducts().front());
    const CProduct* side = automatic->getProducts().front().get();
    ASSERT_TRUE(p.controller->convertAutoRoofToCustom());
    EXPECT_FALSE(p.project->getSelection()->isSelectedProduct(side));
    p.endPass();
    EXPECT_STREQ(p.stack().undoActionName(), "Make Roof Editable");
    EXPECT_FALSE(upper->isLoft());
    EXPECT_EQ(upper->getRoof(), nullptr);
    std::vector<CRoof*> custom;
    // getRoof() gives nothing for the storey any more, so the custom roof is looked for among its
    // ordinary products. The class is compared exactly, which justifies the cast.
    for (const auto& product : upper->getProducts())
        if (product->getClassId() == ECI_Roof)
            custom.push_back(static_cast<CRoof*>(product.get()));
    ASSERT_EQ(custom.size(), 1u) << "one outline, one custom roof";
    EXPECT_TRUE(custom.front()->isCustom());
    EXPECT_EQ(LoftProject::sidesOf(custom.front()), 4u);
    EXPECT_NEAR(static_cast<CRoofSide*>(custom.front()->getProducts().front().get())->getSegmentAngle(0), slope, 0.1f)
        << "the slopes of the automatic roof";
    p.stack().undo();
    EXPECT_FALSE(p.stack().canUndo());
    EXPECT_EQ(firstDifference(documentOf(*p.project), before), "");

    // A roof without a storey to stand in gives nothing and leaves no step.
    CObjPointer<CRoof> loose(new CRoof(nullptr, true));
    EXPECT_FALSE(p.commands->convertAutoRoofToCustom(loose));
    p.endPass();
    EXPECT_FALSE(p.stack().canUndo());
}

} // namespace
} // namespace quillotest
