/*
 * Checks that an opening stays in step with the wall that hosts it and with the doors, windows or
 * stairs that fill it. The tests put an opening into a fresh storey, link it to a wall through
 * insertPanelIntoHost where a host matters, change one partner and read the effect on the other.
 * An opening and its fillings refer to each other, so several tests follow that cycle through
 * removal, putting back and copying. Placement, thickness, flips and sizes set on the opening are
 * expected to reach the fillings without a separate call on them.
 */
#include "Core/Walls/COpening.h"

#include "Core/Library/CRepresentItem.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Materials/CTextureTransform.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Elements/CGlueableObject.h"
#include "Core/View2D/CGuide.h"
#include "Tests/Walls/OpeningFixtures.h"
#include "Tests/Walls/WallFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace zelkcore;
using namespace quillotest;

// The opening passes through three states: free with its own 0.35, hosted at the wall's 0.2, and
// following the wall to 0.3. The plan footprint is read as well, since a thickness that changed
// without its outline would draw wrongly.
TEST(COpening, anOpeningInAWallTakesTheWallsThicknessAndFollowsItsChanges) {
    WallStorey f;
    auto wall = f.add({0, 0}, {4, 0}, 0.2f);
    auto opening = addOpening(f.storey, Ogre::Vector3(1.0f, 0.0f, 0.0f), 0.35f);
    EXPECT_FLOAT_EQ(opening->getThickness(), 0.35f) << "without a host the asked thickness";
    ASSERT_TRUE(f.commands()->insertPanelIntoHost(opening.get(), wall.get()));
    // The call reports success although the asked 0.5 is not what the opening ends up with, so the
    // return value alone does not tell the thickness.
    ASSERT_TRUE(opening->setThickness(0.5f));
    EXPECT_FLOAT_EQ(opening->getThickness(), 0.2f) << "a hosted opening is as thick as its wall";
    const CXRect footprint = opening->getShape(PLAN_VIEW)->getBounds();
    // The footprint is centred on the wall's axis: half of 0.2 lies on either side, so it starts
    // at -0.1.
    EXPECT_FLOAT_EQ(footprint.origin.y, -0.1f);
    EXPECT_FLOAT_EQ(footprint.size.height, 0.2f);
    EXPECT_FLOAT_EQ(footprint.size.width, 1.0f);

    // Empties the history so that undoAll below takes back the wall's change to 0.3 and not the
    // insertion or the earlier thickness as well.
    f.undo.clear();
    ASSERT_TRUE(wall->setThickness(0.3f));
    EXPECT_FLOAT_EQ(opening->getThickness(), 0.3f) << "the opening follows the wall";
    EXPECT_FLOAT_EQ(opening->getShape(PLAN_VIEW)->getBounds().size.height, 0.3f);
    // Undoing gives the opening the thickness it had, whatever its host has.
    f.undo.undoAll();
    EXPECT_FLOAT_EQ(opening->getThickness(), 0.2f);
}

// Small and negative values are treated differently: 0.001 is raised to 0.01 and accepted, while
// -0.2 is refused and leaves the 0.01 from before.
TEST(COpening, aThicknessIsAtLeastAHundredthAndNeverNegative) {
    WallStorey f;
    auto opening = addOpening(f.storey, Ogre::Vector3::ZERO);
    EXPECT_TRUE(opening->setThickness(0.001f));
    EXPECT_FLOAT_EQ(opening->getThickness(), 0.01f);
    EXPECT_FALSE(opening->setThickness(-0.2f));
    EXPECT_FLOAT_EQ(opening->getThickness(), 0.01f);
}

// The link is stored on both partners, so each removal is checked from the side that remains as
// well. First the opening is removed, then a second opening loses its wall.
TEST(COpening, anOpeningIsLinkedToItsWallOnBothSidesAndUnlinkedWhenEitherGoes) {
    WallStorey f;
    auto wall = f.add({0, 0}, {4, 0});
    auto opening = addOpening(f.storey, Ogre::Vector3(1.0f, 0.0f, 0.0f));
    ASSERT_TRUE(f.commands()->insertPanelIntoHost(opening.get(), wall.get()));
    EXPECT_TRUE(wall->isPanelLinked(opening.get()));
    ASSERT_EQ(opening->getPanelHosts().size(), 1u);
    EXPECT_EQ(opening->getPanelHost(), wall.get());
    EXPECT_FALSE(opening->canRotate()) << "a hosted opening turns with its wall only";
    CGuide start, end;
    ASSERT_TRUE(opening->getEndGuides(start, end, 0, wall.get()));
    // The guides run across the wall at x 1 and x 2, the ends of the 1 m opening. Projecting a
    // point onto such a line gives the line's own x, and (5, 3) lies on neither, so the projection
    // has to move it.
    EXPECT_NEAR(start.getPointOrthoProjection(CXPoint(5, 3)).x, 1.0f, 1e-5f) << "across the wall at each end";
    EXPECT_NEAR(end.getPointOrthoProjection(CXPoint(5, 3)).x, 2.0f, 1e-5f);

    f.storey->removeProduct(opening.get());
    EXPECT_FALSE(wall->isPanelLinked(opening.get()));
    EXPECT_TRUE(opening->getPanelHosts().empty());

    auto kept = addOpening(f.storey, Ogre::Vector3(3.0f, 0.0f, 0.0f));
    ASSERT_TRUE(f.commands()->insertPanelIntoHost(kept.get(), wall.get()));
    f.storey->removeProduct(wall.get());
    EXPECT_TRUE(kept->getPanelHosts().empty());
    // The wall is a host and not the parent, so removing it ends the link and leaves the opening
    // in the storey, free to turn again.
    EXPECT_EQ(kept->getParent(), f.storey) << "the opening survives its wall";
    EXPECT_TRUE(kept->canRotate());
}

// A filling's place is derived from the opening: half the width along local x, and across the
// thickness by the split ratio. The test turns the opening first and then changes the ratio, so
// each part can be told apart in the result.
TEST(COpening, fillingsStandInTheMiddleOfTheOpeningTurnedWithItAndMoveAcrossOnFlipY) {
    WallStorey f;
    auto opening = addOpeningWithFilling(f.storey, ECI_Window, Ogre::Vector3(2.0f, 1.0f, 0.8f));
    opening->setThickness(0.3f);
    ASSERT_EQ(opening->getFillings().size(), 1u);
    COpenFilling* window = opening->getFillings()[0].get();
    ASSERT_EQ(window->getClassId(), ECI_Window);
    EXPECT_EQ(window->getOpeningProvider(), opening.get());
    EXPECT_EQ(window->getOperationRoot(), opening.get());

    opening->orientTo(Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z));
    // The turn is followed by this notification before the filling is read, as it is what the
    // filling's new place is expected to follow from.
    opening->onPlacementChanged();
    // Half the width along the opening's turned x axis, in the middle of the thickness.
    EXPECT_NEAR(window->getLocation().x, 2.0f, 1e-5f);
    // The opening's x axis now points along +y, so half of the 1 m width is added to y: 1 + 0.5 =
    // 1.5, while x stays 2.
    EXPECT_NEAR(window->getLocation().y, 1.5f, 1e-5f);
    EXPECT_NEAR(window->getLocation().z, 0.8f, 1e-5f);
    // For unit quaternions a product of 1 means the same rotation.
    EXPECT_NEAR(window->getDirection().Dot(opening->getDirection()), 1.0f, 1e-5f);

    // The face lies half the thickness from the axis, 0.3 / 2 = 0.15, which puts the window at x
    // 1.85.
    opening->setThicknessSplitRatio(0.0f);
    // Ratio 0 is the face at local +y, which the quarter turn points along -x.
    EXPECT_NEAR(window->getLocation().x, 2.0f - 0.15f, 1e-5f);
    // The flip turns a ratio r into 1 - r: 0 becomes 1, and the window goes to the opposite face
    // at x 2.15. A second flip brings the ratio back to 0.
    opening->flipY();
    EXPECT_FLOAT_EQ(opening->getThicknessSplitRatio(), 1.0f);
    EXPECT_NEAR(window->getLocation().x, 2.0f + 0.15f, 1e-5f);
    opening->flipY();
    EXPECT_FLOAT_EQ(opening->getThicknessSplitRatio(), 0.0f);
}

// Names and texture transforms must move together, otherwise a face would show its material at the
// other's tile size. The two slots therefore get different tile sizes, 1 and 2.
TEST(COpening, flipsSwapTheMaterialsOfTheTwoFacesOnlyWhenTheyPairUp) {
    WallStorey f;
    auto opening = addOpening(f.storey, Ogre::Vector3::ZERO);
    ASSERT_EQ(opening->getMaterialNamesCount(), 2u);
    opening->setMaterialNameAt(0, "Front");
    opening->setMaterialNameAt(1, "Back");
    opening->setMaterialTransform(0, CTextureTransform{1.0f, 1.0f, 0.0f, 0.0f, 0.0f});
    opening->setMaterialTransform(1, CTextureTransform{2.0f, 2.0f, 0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(opening->flipX());
    EXPECT_FLOAT_EQ(opening->getMaterialTransform(0).m_tileSizeU, 2.0f);
    EXPECT_EQ(opening->getMaterialNameAt(0), "Back");
    EXPECT_EQ(opening->getMaterialNameAt(1), "Front");
    EXPECT_FLOAT_EQ(opening->getWidth(), 1.0f) << "mirrored in place";
    // The outline still starts at 0, so the mirroring did not push the opening to the other side
    // of its origin.
    EXPECT_FLOAT_EQ(opening->getShape(ELEVATION_VIEW)->getBounds().origin.x, 0.0f);
    // This third slot leaves one without a partner, so flipY keeps the order that flipX left:
    // Back, Front, Reveal.
    opening->addMaterialName("Reveal");
    ASSERT_TRUE(opening->flipY());
    EXPECT_EQ(opening->getMaterialNameAt(0), "Back") << "an odd number of slots is kept";
    EXPECT_EQ(opening->getMaterialNameAt(2), "Reveal");
}

// Dimensions store an index and not a position, so the numbering is a contract. Indexes 0 to 7 are
// the body's corners; from 8 on, element n has 8 + 2n on the -y face and 9 + 2n on the +y face, up
// to 15 for element 3.
TEST(COpening, dimensionsBindToTheCornersOfItsBodyAndToItsOutlineOnBothFaces) {
    WallStorey f;
    auto opening = addOpening(f.storey, Ogre::Vector3::ZERO, 0.2f);
    // The outline is a rectangle of five elements: eight corners and two points per element.
    ASSERT_EQ(opening->getMeasurementPointsCount(), 16);
    EXPECT_EQ(opening->getMeasurementPointAt(0), Ogre::Vector3(0.0f, -0.1f, 0.0f));
    EXPECT_EQ(opening->getMeasurementPointAt(6), Ogre::Vector3(1.0f, 0.1f, 2.0f));
    EXPECT_EQ(opening->getMeasurementPointAt(10), Ogre::Vector3(1.0f, -0.1f, 0.0f)) << "element 1 on the -y face";
    EXPECT_EQ(opening->getMeasurementPointAt(11), Ogre::Vector3(1.0f, 0.1f, 0.0f));
    // One past the last index gives the zero vector, so a binding that has become too large does
    // not read outside the points.
    EXPECT_EQ(opening->getMeasurementPointAt(16), Ogre::Vector3::ZERO);
    EXPECT_EQ(opening->getLastBindingIndex(ELEVATION_VIEW), 15);
    // Types 0 to 3 name edges of the body and give corners. Types from 10 name outline elements: 8
    // + 2 * (type - 10), plus 1 for end 0, so type 13 with end 0 gives 8 + 6 + 1 = 15. Other
    // types, and an end above 1, give -1.
    const struct {
        unsigned type, end;
        int point;
    } cases[] = {{0, 0, 6}, {0, 1, 4}, {1, 0, 5}, {3, 1, 0}, {2, 2, -1}, {4, 0, -1}, {9, 1, -1},
                 {10, 0, 9}, {10, 1, 8}, {13, 0, 15}, {14, 1, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(opening->translateEVIndexToMeasurementIndex(c.type, c.end), c.point) << c.type << "/" << c.end;
}

// Passing through depends on the kind of filling, and an opening without one is passable.
TEST(COpening, aDoorCanBeWalkedThroughAndAWindowCannot) {
    WallStorey f;
    auto empty = addOpening(f.storey, Ogre::Vector3::ZERO);
    auto window = addOpeningWithFilling(f.storey, ECI_Window, Ogre::Vector3::ZERO);
    auto door = addOpeningWithFilling(f.storey, ECI_Door, Ogre::Vector3::ZERO);
    EXPECT_TRUE(empty->canBeTraversed());
    EXPECT_FALSE(window->canBeTraversed());
    EXPECT_TRUE(door->canBeTraversed());

    // Light passes a window always, a door only while it is opened or transparent.
    COpenFilling* doorFilling = door->getFillings()[0].get();
    COpenFilling* windowFilling = window->getFillings()[0].get();
    EXPECT_TRUE(windowFilling->isOpenedOrTransparent());
    // A window refuses the change and reports false, so callers cannot count on the setter having
    // an effect. A door accepts it and keeps the state in its option flags.
    EXPECT_FALSE(windowFilling->setOpenedOrTransparent(false));
    EXPECT_TRUE(windowFilling->isOpenedOrTransparent());
    EXPECT_FALSE(doorFilling->isOpenedOrTransparent());
    EXPECT_TRUE(doorFilling->setOpenedOrTransparent(true));
    EXPECT_TRUE(doorFilling->isOpenedOrTransparent());
    EXPECT_TRUE(doorFilling->getOptionFlags() & CDoor::OF_OpenedOrTransparent);
}

// The class of the filling decides the kind of opening: a window gives ECI_Opening, stairs give
// ECI_SlabOpening. Both come back through the same pointer type, so the class id has to be asked.
TEST(COpening, anOpeningMadeWithItsFillingHasTheViewsOfAWallOpeningOrASlabOpening) {
    WallStorey f;
    CObjPointer<CSlabOpening> window = CSlabOpening::createOpeningWithFilling(
        f.storey, ECI_Window, "missing.mesh", CPlacement(), "window.svg", 0.5f, true);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->getClassId(), ECI_Opening);
    ASSERT_EQ(window->getFillings().size(), 1u);
    const COpenFilling* filling = window->getFillings()[0].get();
    EXPECT_TRUE(filling->getRepresentations().getFirstRepresentation(PLAN_VIEW));
    EXPECT_TRUE(filling->getRepresentations().getFirstRepresentation(ELEVATION_VIEW));
    EXPECT_TRUE(window->getRepresentations().getFirstRepresentation(ELEVATION_VIEW));
    // The opening was not added to the storey, so no removal would break the cycle with its
    // filling. Passing the opening itself as the root does it here.
    window->deleteRootEvent(window.get());

    // Stairs make a slab opening holding them, without an elevation drawing.
    CObjPointer<CSlabOpening> stairs = CSlabOpening::createOpeningWithFilling(
        f.storey, ECI_Stairs, std::string(), CPlacement(), std::string(), 1.0f, false);
    ASSERT_TRUE(stairs);
    EXPECT_EQ(stairs->getClassId(), ECI_SlabOpening);
    ASSERT_EQ(stairs->getFillings().size(), 1u);
    EXPECT_EQ(stairs->getFillings()[0]->getClassId(), ECI_Stairs);
    EXPECT_FALSE(stairs->getRepresentations().getFirstRepresentation(ELEVATION_VIEW));
    // Without a storey the result is a null pointer.
    EXPECT_FALSE(CSlabOpening::createOpeningWithFilling(nullptr, ECI_Door, std::string(), CPlacement(), std::string(),
                                                        1.0f, false));
}

// The picked product must be the opening even where the point hits the door alone, since the door
// is part of it. The points are chosen to lie in the swing, in the footprint beyond the swing, and
// outside both.
TEST(COpening, pickingADoorInThePlanPicksItsOpening) {
    WallStorey f;
    auto opening = addOpeningWithFilling(f.storey, ECI_Door, Ogre::Vector3(1.0f, 0.0f, 0.0f));
    opening->setThickness(0.2f);
    COpenFilling* door = opening->getFillings()[0].get();
    // The door's swing reaches out of the wall on its -y side.
    CRepresentation* plan = door->getRepresentations().getFirstRepresentation(PLAN_VIEW);
    ASSERT_TRUE(plan && !plan->getItems().empty());
    // In the door's own space. With the door in the middle of the opening at x 1.5, the swing
    // covers x 1 to 2 and y -1 to 0 in the plan.
    plan->getItems().front()->set2DBounds(CXRect(-0.5f, -1.0f, 1.0f, 1.0f));
    // The item's bounds were changed directly, so the door's cached bound has to be dropped before
    // the opening's bound is asked for.
    door->invalidate2DBoundBox();
    const CXRect bound = opening->getLocal2DBound(PLAN_VIEW);
    EXPECT_NEAR(bound.origin.y, -1.0f, 1e-5f) << "the opening's bound holds its door";
    EXPECT_NEAR(bound.size.width, 1.0f, 1e-5f);
    CObjPointer<CProduct> picked;
    ASSERT_TRUE(opening->pickXYProduct(CXPoint(1.5f, -0.7f), 0.01f, picked, nullptr, nullptr, false));
    EXPECT_EQ(picked.get(), opening.get());
    // Cleared so that the next check cannot pass on the result of the first pick.
    picked = nullptr;
    // At y 0.05 the point is beyond the swing, which ends at 0, but within the footprint, which
    // reaches 0.1.
    ASSERT_TRUE(opening->pickXYProduct(CXPoint(1.2f, 0.05f), 0.01f, picked, nullptr, nullptr, false));
    EXPECT_EQ(picked.get(), opening.get()) << "the opening's own footprint";
    EXPECT_FALSE(opening->pickXYProduct(CXPoint(1.5f, 0.7f), 0.01f, picked, nullptr, nullptr, false));
    // The same point as in the first pick, but now the opening is passed along as the product to
    // leave out.
    EXPECT_FALSE(opening->pickXYProduct(CXPoint(1.5f, -0.7f), 0.01f, picked, nullptr, opening.get(), false));
}

// The flags are set on the opening and the answers read from the door, which has to consult its
// opening for them.
TEST(COpening, aFillingIsHiddenAndLockedWithItsOpening) {
    WallStorey f;
    auto opening = addOpeningWithFilling(f.storey, ECI_Door, Ogre::Vector3::ZERO);
    COpenFilling* door = opening->getFillings()[0].get();
    EXPECT_TRUE(door->isVisible());
    EXPECT_FALSE(door->isLocked());
    // The new bits are added to the existing ones, so the opening's other options stay as they
    // were.
    opening->setOptionFlags(opening->getOptionFlags() | CProduct::OF_Hidden | CProduct::OF_Locked);
    EXPECT_FALSE(door->isVisible());
    EXPECT_TRUE(door->isLocked());
    EXPECT_FALSE(door->canBeGlued());
    EXPECT_FALSE(door->canRotate());
}

// The opening is given a door, a window and a bare COpenFilling. The clone makes new fillings for
// the first two, tied to the copy and not to the source, and passes over the third.
TEST(COpening, aCopyOfAnOpeningHoldsCopiesOfItsDoorsAndWindowsOnly) {
    WallStorey f;
    auto opening = addOpeningWithFilling(f.storey, ECI_Door, Ogre::Vector3::ZERO);
    CObjPointer<CProduct> plain = f.storey->createNewProduct(ECI_Window, true);
    opening->addFilling(CObjPointer<COpenFilling>(static_cast<COpenFilling*>(plain.get())), false);
    // The same door again: the list recognises it and stays at two.
    opening->addFilling(opening->getFillings()[0], false);
    ASSERT_EQ(opening->getFillings().size(), 2u) << "a filling added twice is kept once";
    CObjPointer<COpenFilling> bare(new COpenFilling(f.storey, true));
    opening->addFilling(bare, false);
    // A value away from the middle, so that the copy cannot match it by its default.
    opening->setThicknessSplitRatio(0.25f);

    CObjPointer<CProduct> copy = opening->clone();
    ASSERT_TRUE(copy && copy->getClassId() == ECI_Opening);
    auto* copied = static_cast<COpening*>(copy.get());
    ASSERT_EQ(copied->getFillings().size(), 2u) << "a plain filling is not copied";
    EXPECT_EQ(copied->getFillings()[0]->getClassId(), ECI_Door);
    EXPECT_EQ(copied->getFillings()[1]->getClassId(), ECI_Window);
    EXPECT_NE(copied->getFillings()[0].get(), opening->getFillings()[0].get());
    EXPECT_EQ(copied->getFillings()[0]->getOpeningProvider(), copied);
    EXPECT_FLOAT_EQ(copied->getThicknessSplitRatio(), 0.25f);
    EXPECT_FLOAT_EQ(copied->getWidth(), 1.0f);
    EXPECT_FLOAT_EQ(copied->getHeight(), 2.0f);
    // The copy holds its fillings, and they it: the cycle is broken when the copy's parent goes.
    copied->deleteRootEvent(f.storey);
    EXPECT_EQ(copied->getFillings()[0]->getOpeningProvider(), nullptr);
}

// A filling is stretched by new size over old size: 2 / 1 doubles the scale in x, 1 / 2 halves it
// in z.
TEST(COpening, resizingTheOpeningStretchesItsFillingsAndAZeroWidthScalesThemByOne) {
    WallStorey f;
    auto opening = addOpeningWithFilling(f.storey, ECI_Window, Ogre::Vector3::ZERO);
    COpenFilling* window = opening->getFillings()[0].get();
    const Ogre::Vector3 before = window->getScale();
    ASSERT_TRUE(opening->_setWidth(2.0f));
    EXPECT_FLOAT_EQ(opening->getWidth(), 2.0f);
    EXPECT_FLOAT_EQ(window->getScale().x, before.x * 2.0f);
    ASSERT_TRUE(opening->_setHeight(1.0f));
    EXPECT_FLOAT_EQ(opening->getHeight(), 1.0f);
    EXPECT_FLOAT_EQ(window->getScale().z, before.z * 0.5f);

    auto flat = addOpeningWithFilling(f.storey, ECI_Window, Ogre::Vector3::ZERO);
    // A width of 0 would make the ratio 1.5 / 0, so the filling is scaled by 1 instead and keeps
    // its x scale.
    setElevationRect(*flat, 0.0f, 2.0f);
    COpenFilling* flatWindow = flat->getFillings()[0].get();
    const float scale = flatWindow->getScale().x;
    ASSERT_TRUE(flat->_setWidth(1.5f));
    EXPECT_FLOAT_EQ(flatWindow->getScale().x, scale);
}

// The link can end in two ways: the product leaves the storey, or it is unglued by a walk that
// starts at the storey and has to go through the opening to reach the window.
TEST(COpening, aProductGluedToAFillingIsUngluedFromItWhenRemovedOrUnglued) {
    WallStorey f;
    auto opening = addOpeningWithFilling(f.storey, ECI_Window, Ogre::Vector3(1.0f, 0.0f, 0.0f));
    COpenFilling* window = opening->getFillings()[0].get();
    CObjPointer<CFurniture> curtain(new CFurniture(f.storey, true));
    f.storey->addProduct(curtain.get());
    ASSERT_TRUE(window->glueObjectToElement(curtain.get(), EGBT_Front));
    ASSERT_EQ(window->getGluedProducts().size(), 1u);

    f.storey->removeProduct(curtain.get());
    EXPECT_TRUE(window->getGluedProducts().empty()) << "no link to a removed product is left";

    f.storey->addProduct(curtain.get());
    // The removal dropped the link, so the curtain is glued again before the second way is tried.
    ASSERT_TRUE(window->glueObjectToElement(curtain.get(), EGBT_Front));
    EXPECT_TRUE(CGlueableObject::unglueFromHierarchy(f.storey, curtain.get(), EGBT_AllSides));
    EXPECT_TRUE(window->getGluedProducts().empty()) << "the walk enters the fillings of openings";
}

TEST(COpening, aRemovedOpeningLetsGoOfItsFillingsAndTakesThemBackWhenPutBack) {
    WallStorey f;
    auto opening = addOpeningWithFilling(f.storey, ECI_Door, Ogre::Vector3::ZERO);
    // An owning pointer of the test's own keeps the door alive, so it can be asked for its
    // provider while the opening is out of the storey.
    CObjPointer<COpenFilling> door = opening->getFillings()[0];
    f.storey->removeProduct(opening.get());
    EXPECT_EQ(door->getOpeningProvider(), nullptr) << "the cycle between the two is broken";
    f.storey->insertProduct(opening.get(), nullptr);
    EXPECT_EQ(door->getOpeningProvider(), opening.get());
}

} // namespace

namespace {

// What is tied to the storey's top moves with it: the slab opening and the wall go to 3. The wall
// opening is measured from the floor, so its 0.8 must not change.
TEST(COpening, aStoreyHeightChangeTakesTheSlabOpeningsAndWallsAlongButNotTheWallOpenings) {
    WallStorey f;
    auto wall = f.add({0, 0}, {4, 0}, 0.2f);
    auto opening = addOpening(f.storey, Ogre::Vector3(1.0f, 0.0f, 0.8f));
    ASSERT_TRUE(f.commands()->insertPanelIntoHost(opening.get(), wall.get()));
    CObjPointer<CSlabOpening> slabOpening =
        CSlabOpening::createEmptySlabOpening(f.storey, Ogre::Vector3(2.0f, 2.0f, f.storey->getHeight()));
    ASSERT_TRUE(slabOpening);
    f.storey->addProduct(slabOpening.get());

    ASSERT_TRUE(f.storey->_setHeight(3.0f));
    EXPECT_FLOAT_EQ(slabOpening->getLocation().z, 3.0f) << "a slab opening sits in the storey's ceiling";
    EXPECT_FLOAT_EQ(slabOpening->getLocation().x, 2.0f);
    EXPECT_FLOAT_EQ(wall->getPlan().startHeight, 3.0f);
    EXPECT_FLOAT_EQ(opening->getLocation().z, 0.8f) << "a wall opening keeps its sill";
    // Too small a height is refused, and the slab opening still at 3 shows that nothing was moved
    // before the refusal.
    EXPECT_FALSE(f.storey->_setHeight(0.009f));
    EXPECT_FLOAT_EQ(slabOpening->getLocation().z, 3.0f);
}

} // namespace
