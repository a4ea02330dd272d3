// Roofs rebuilt from their contours through the commands: sides reused, new and dropped, the
// automatic roof of a loft storey, custom roofs cut out of it, records, and undo and redo.
#include "Core/Rooms/CRoof.h"

#include "Core/Rooms/CBuildingSlab.h"

#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Rooms/CRoofBuilder.h"
#include "Core/Rooms/CRoofBuilderVisitor.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Commands/Undo/CUndoAction.h"
#include "Core/Commands/Selection/EDeleteSelectionFlags.h"
#include "Tests/Rooms/RoomsTestProject.h"
#include "Tests/Support/MemorySerializer.h"
#include "Tests/Model/Annotations/RecordingContext.h"
#include "Tests/Support/View2DDoubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace quillotest {
namespace {

// Closes the ring with a real line back to the first point, so n points give n + 1 path elements
// and the last element repeats the first point. A rectangle therefore has five elements, which the
// handle tests count on. The list must hold at least one point, since points[0] is read at once.
std::shared_ptr<CXBezierPath> polygonPath(const std::vector<CXPoint>& points) {
    auto path = std::make_shared<CXBezierPath>();
    path->moveToPoint(points[0]);
    for (size_t i = 1; i < points.size(); ++i)
        path->lineToPoint(points[i]);
    path->lineToPoint(points[0]);
    return path;
}

// Starts at the lowest x and y and goes up the left edge first, so with y upward the ring runs
// clockwise. rectPath(-5, -3, 10, 6) gives (-5, -3), (-5, 3), (5, 3), (5, -3), and element 2 is
// the corner with both maxima. Expected indices in the handle tests depend on this order.
std::shared_ptr<CXBezierPath> rectPath(float x, float y, float w, float h) {
    return polygonPath({{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}});
}

// Collects custom and automatic roofs alike, in the storey's own product order. Empty slots are
// skipped, and the class id test is what makes the static cast valid. The pointers returned don't
// own the roofs.
std::vector<CRoof*> roofsOf(const CBuildingStorey& storey) {
    std::vector<CRoof*> roofs;
    for (const auto& product : storey.getProducts())
        if (product && product->getClassId() == ECI_Roof)
            roofs.push_back(static_cast<CRoof*>(product.get()));
    return roofs;
}

// Gives a roof a contour back and marks it, recording the contour it replaces; stands for the
// handle edits of the plan, which record their own steps.
class SetContour : public CUndoAction, public std::enable_shared_from_this<SetContour> {
public:
    // Holds the contour to put back, not the one being applied: a step registered while the roof
    // goes from A to B carries A.
    SetContour(CUndoStack& stack, CRoof* roof, std::shared_ptr<CXBezierPath> contour)
        : m_stack(stack), m_roof(roof), m_contour(std::move(contour)) {}
    static void apply(CUndoStack& stack, CRoof* roof, std::shared_ptr<CXBezierPath> contour) {
        // The step has to be registered before the setter runs, because it reads the old contour
        // from the roof. The other way round it would store the new contour, and an undo would
        // change nothing.
        stack.registerUndo(std::make_shared<SetContour>(stack, roof, roof->getCustomContour()));
        roof->setCustomContour(std::move(contour));
        // Setting a contour and marking the roof are separate calls here; the mark is what makes
        // the next rebuildAllRoofs take the roof up.
        roof->invalidateModel();
    }
    // Goes through apply again, so putting A back registers a step that holds B. That is how an
    // undo provides its own redo, and a redo the next undo.
    void Invoke() override { apply(m_stack, m_roof.get(), m_contour); }

private:
    // A reference, so the stack must outlive every step that is registered on it.
    CUndoStack& m_stack;
    CObjPointer<CRoof> m_roof;
    std::shared_ptr<CXBezierPath> m_contour;
};

struct RoofProject : RoomsProject {
    // A custom roof at the origin over a 10 x 6 rectangle, rebuilt and settled.
    CObjPointer<CRoof> customRoof(std::shared_ptr<CXBezierPath> contour = rectPath(-5, -3, 10, 6)) {
        // With the roof at the origin, contour coordinates and the storey's plan coordinates are
        // the same, so tests can use one set of numbers for both.
        CObjPointer<CRoof> roof = CRoof::createCustomRoof(ground, Ogre::Vector3::ZERO);
        roof->setCustomContour(std::move(contour));
        roof->invalidateModel();
        ground->addProduct(roof.get());
        commands->rebuildAllRoofs();
        // Tests check canUndo() straight after this helper, so building the roof must leave no
        // step of its own on the stack.
        settle();
        return roof;
    }
    // Changes the roof's contour and rebuilds, as one gesture.
    void reshape(CRoof& roof, std::shared_ptr<CXBezierPath> contour) {
        // The contour step and the steps of the rebuild fall into one gesture, so a single undo
        // takes both back. The contour is moved out of the captured parameter, which works because
        // the gesture's body is meant to run once.
        gesture("Reshape Roof", [&] {
            SetContour::apply(stack(), &roof, std::move(contour));
            commands->rebuildAllRoofs();
        });
    }
};

TEST(Roof, anUnchangedOutlineKeepsEverySideAndRecordsNothing) {
    RoofProject p;
    CObjPointer<CRoof> roof = p.customRoof();
    // These are the side objects themselves. Comparing this list later checks identity and order,
    // so a side replaced by an equal new one would fail the test.
    const std::vector<CRoofSide*> sides = sidesOf(*roof);
    ASSERT_EQ(sides.size(), 4u);
    // The roof index numbers the contour's edges from 0, one side for each of the rectangle's
    // four.
    for (unsigned k = 0; k < 4; ++k) {
        ASSERT_NE(roof->getRoofSide(k), nullptr);
        EXPECT_FALSE(roof->getRoofSide(k)->getFaces().empty()) << "side " << k;
    }
    EXPECT_FALSE(roof->needsRebuild());
    EXPECT_NEAR(roof->getCustomRoofArea(), 60.0, 1e-4);
    const std::string before = documentOf(*p.project);
    // The contour stays as it is; the mark alone forces a real rebuild, which must then find
    // nothing to change or record.
    roof->invalidateModel();
    p.commands->rebuildAllRoofs();
    p.endPass();
    EXPECT_EQ(sidesOf(*roof), sides);
    EXPECT_FALSE(p.stack().canUndo()) << "nothing changed, nothing recorded";
    // Nothing marked: nothing to do.
    p.commands->rebuildAllRoofs();
    p.endPass();
    EXPECT_FALSE(p.stack().canUndo());
    EXPECT_TRUE(documentOf(*p.project) == before);

    // A side's own slope survives the rebuild, which moves the hips of its neighbours.
    CRoofSide* first = roof->getRoofSide(1);
    const std::string name = first->getGUIDstring();
    first->setSegmentAngle(0, 30.0f);
    // Taken before the rebuild. Side 0 meets side 1 at a hip, so the new slope of side 1 changes
    // the shape of its faces as well.
    const CRoofSide::Faces neighbour = roof->getRoofSide(0)->getFaces();
    roof->invalidateModel();
    p.commands->rebuildAllRoofs();
    p.endPass();
    EXPECT_EQ(sidesOf(*roof), sides);
    EXPECT_EQ(roof->getRoofSide(1), first);
    EXPECT_EQ(first->getGUIDstring(), name);
    EXPECT_NEAR(first->getSegmentAngle(0), 30.0f, 1e-3f);
    EXPECT_TRUE(p.stack().canUndo()) << "the neighbours' faces follow, and that is recorded";
    p.stack().undo();
    // Only the number of faces is compared with the copy, not their geometry.
    EXPECT_TRUE(roof->getRoofSide(0)->getFaces().size() == neighbour.size());
}

// Sides of two segments, 45 degrees for 1 m and then steeper, get the faces of both on rebuild.
TEST(Roof, sidesThatChangeSlopeGetTheFacesOfEverySegment) {
    RoofProject p;
    CObjPointer<CRoof> roof = p.customRoof();
    for (CRoofSide* side : sidesOf(*roof)) {
        // Both segments start as copies of the side's first one, so they differ only in what is
        // set below: the lower one ends at a height of 1, and the upper one gets its own slope.
        CRoofSideAttributes lower = side->getAttributes()[0], upper = lower;
        lower.height = 1.0f;
        upper.slope = 0.5f;
        side->setAttributes({lower, upper});
    }
    roof->invalidateModel();
    p.commands->rebuildAllRoofs();
    p.endPass();
    for (CRoofSide* side : sidesOf(*roof)) {
        SCOPED_TRACE(side->getRoofIndex());
        ASSERT_EQ(side->getSegmentsCount(), 2u);
        // The second argument picks the segment. The first tells the outer face, 0, from the inner
        // one, 1.
        const CRoofFace* lower = side->getFace(0, 0);
        const CRoofFace* upper = side->getFace(0, 1);
        ASSERT_NE(lower, nullptr);
        ASSERT_NE(upper, nullptr);
        EXPECT_NEAR(lower->height, 1.0f, 1e-3f) << "up to the crease";
        // The rectangle is 6 deep, so the ridge lies 3 in from the eaves. The lower segment rises
        // 1 at 45 degrees and uses up 1 of that, leaving a run of 2. Slope is run over rise, so
        // 0.5 turns the 2 into a rise of 4. The height is the segment's own and does not include
        // the 1 below the crease.
        EXPECT_NEAR(side->getSegmentEffectiveHeight(1), 4.0f, 1e-3f) << "the steeper slope to the ridge";
        EXPECT_NE(side->getFace(1, 1), nullptr) << "an inner face above the crease";
    }
}

TEST(Roof, aWiderOutlineReusesTheSidesAndUndoAndRedoGiveBothDocuments) {
    RoofProject p;
    CObjPointer<CRoof> roof = p.customRoof();
    const std::vector<CRoofSide*> sides = sidesOf(*roof);
    const std::string before = documentOf(*p.project);
    // Only the right edge moves, from x = 5 to x = 9. The top and bottom edges grow from 10 to 14
    // along their old lines, and the left edge stays where it was.
    p.reshape(*roof, rectPath(-5, -3, 14, 6));
    EXPECT_EQ(sidesOf(*roof), sides) << "every edge keeps the side along it";
    // The list taken before the reshape is measured here, which shows that the old objects took on
    // the new lengths.
    float longest = 0;
    for (CRoofSide* side : sides)
        longest = std::max(longest, side->getBaseLength());
    EXPECT_NEAR(longest, 14.0f, 1e-4f);
    const std::string after = documentOf(*p.project);
    ASSERT_TRUE(p.stack().canUndo());
    p.stack().undo();
    // Checked before any further rebuild: one undo must have emptied the stack.
    EXPECT_FALSE(p.stack().canUndo()) << "the reshape and its rebuild are one step";
    EXPECT_TRUE(documentOf(*p.project) == before);
    // The update after an undo rebuilds nothing and keeps the redo.
    p.commands->rebuildAllRoofs();
    p.endPass();
    ASSERT_TRUE(p.stack().canRedo());
    p.stack().redo();
    EXPECT_TRUE(documentOf(*p.project) == after);
}

TEST(Roof, ofTwoEdgesAlongOneOldSideTheSecondIsNew) {
    RoofProject p;
    CObjPointer<CRoof> roof = p.customRoof();
    const std::vector<CRoofSide*> old = sidesOf(*roof);
    // A notch splits the bottom edge into two pieces along the old bottom side.
    p.reshape(*roof, polygonPath({{-5, -3}, {-5, 3}, {5, 3}, {5, -3}, {1, -3}, {1, -1}, {-1, -1}, {-1, -3}}));
    // Eight points give eight edges. Left, top, right and one piece of the bottom edge take the
    // four old sides; the other bottom piece and the three edges of the notch need new ones.
    const std::vector<CRoofSide*> now = sidesOf(*roof);
    ASSERT_EQ(now.size(), 8u);
    for (CRoofSide* side : old)
        EXPECT_NE(std::find(now.begin(), now.end(), side), now.end()) << "every old side is reused once";
    // The indices must run from 0 to 7 without a gap, with reused and new sides mixed, because a
    // side is looked up by the edge it stands on.
    for (unsigned k = 0; k < 8; ++k)
        EXPECT_NE(roof->getRoofSide(k), nullptr) << "roof index " << k;
    // Back to the rectangle: the four new sides go, undo brings them back.
    const std::string notched = documentOf(*p.project);
    p.reshape(*roof, rectPath(-5, -3, 10, 6));
    EXPECT_EQ(sidesOf(*roof).size(), 4u);
    p.stack().undo();
    EXPECT_TRUE(documentOf(*p.project) == notched);
}

TEST(Roof, anEmptyOrAreaLessContourIsNotRebuiltAndLosesNothing) {
    RoofProject p;
    CObjPointer<CRoof> roof = p.customRoof();
    const std::vector<CRoofSide*> sides = sidesOf(*roof);
    // Three points on one line: the path runs out to (2, 0) and back, so it has edges but encloses
    // nothing.
    p.reshape(*roof, polygonPath({{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(sidesOf(*roof), sides);
    EXPECT_EQ(roof->getCustomRoofArea(), 0.0);
    // The rebuild command with no contour removes the roof.
    CObjPointer<CRoof> held(roof.get());
    p.gesture("Remove Roof", [&] { p.commands->rebuildRoofInBuildingStoreyFromContour(p.ground, held, nullptr, nullptr, nullptr, nullptr); });
    EXPECT_TRUE(roofsOf(*p.ground).empty());
    p.stack().undo();
    // The undo is checked by the number of roofs on the storey, so the removal has to be recorded
    // as a whole within its gesture.
    EXPECT_EQ(roofsOf(*p.ground).size(), 1u);
}

TEST(Roof, aFailingSweepKeepsTheOldSidesAndClearsTheMark) {
    RoofProject p;
    CObjPointer<CRoof> roof = p.customRoof();
    const std::vector<CRoofSide*> sides = sidesOf(*roof);
    // A 1,200-gon needs more events in one stage than the sweep allows.
    std::vector<CXPoint> ring;
    // The points lie evenly on a circle of radius 5, with a negative angle so that they run
    // clockwise as rectPath does. In so regular a ring, equal slopes bring all the hips together
    // over the centre at about the same moment, which crowds the events into one stage.
    for (int i = 0; i < 1200; ++i) {
        const double a = -2.0 * M_PI * i / 1200.0;
        ring.push_back({float(5.0 * std::cos(a)), float(5.0 * std::sin(a))});
    }
    p.reshape(*roof, polygonPath(ring));
    // The failure must show before the old sides are touched: the list has to be the same objects,
    // not a partly replaced set.
    EXPECT_EQ(sidesOf(*roof), sides);
    EXPECT_FALSE(roof->needsRebuild()) << "no retry on every update";
}

TEST(Roof, aLoftStoreyCarriesTheOutlineBelowMinusItsWallsAndMinusCustomRoofs) {
    RoofProject p;
    CBuilding* building = p.ground->getMyBuilding();
    ASSERT_NE(building, nullptr);
    CBuildingStorey* loft = building->createNewStorey(p.ground->getElevation() + p.ground->getHeight() + 0.2f);
    ASSERT_NE(loft, nullptr);
    p.square(0, 0, 6);
    p.commands->rebuildAllRoofs();
    p.settle();
    EXPECT_TRUE(roofsOf(*loft).empty()) << "no loft flag, no automatic roof";

    // The flag is added to the others with an OR so that they stay set. Setting it builds nothing
    // by itself; the roof appears with the next rebuildAllRoofs.
    loft->setOptionFlags(loft->getOptionFlags() | CBuildingStorey::OF_LoftStorey);
    p.gesture("Loft", [&] { p.commands->rebuildAllRoofs(); });
    ASSERT_EQ(roofsOf(*loft).size(), 1u);
    CRoof* automatic = CRoof::getAutomaticRoof(loft);
    ASSERT_NE(automatic, nullptr);
    EXPECT_EQ(sidesOf(*automatic).size(), 4u);
    // The visitor is used here only to ask for the outline that the automatic roof would be built
    // on. The same query is made again after the custom roof is added, so the two areas can be
    // compared.
    CRoofBuilderVisitor outline(p.commands, loft, nullptr, nullptr, nullptr, false, true);
    ASSERT_NE(outline.getAutomaticRoofContour(), nullptr);
    const double full = areaOf(*outline.getAutomaticRoofContour());
    // The square is drawn on the walls' centre lines, and the walls reach 0.1 beyond them: 6.2 x
    // 6.2 = 38.44, written out as 36 + 2.4 + 0.04. The tolerance of 0.5 still tells this from the
    // 36 of the centre lines.
    EXPECT_NEAR(full, 36.0 + 4 * 6 * 0.1 + 4 * 0.01, 0.5) << "the walls' outer outline";

    // A custom roof over a corner is cut out of the automatic roof.
    CObjPointer<CRoof> custom = CRoof::createCustomRoof(loft, Ogre::Vector3(-1, -1, 0));
    // The contour is in the roof's own coordinates. With the roof placed at (-1, -1) it covers -1
    // to 2 on both axes of the storey's plan.
    custom->setCustomContour(rectPath(0, 0, 3, 3));
    custom->invalidateModel();
    loft->addProduct(custom.get());
    p.gesture("Custom Roof", [&] { p.commands->rebuildAllRoofs(); });
    EXPECT_EQ(sidesOf(*custom).size(), 4u);
    CRoofBuilderVisitor cut(p.commands, loft, nullptr, nullptr, nullptr, false, true);
    ASSERT_NE(cut.getAutomaticRoofContour(), nullptr);
    // The outline begins at -0.1 and the custom roof ends at 2, so they overlap by 2.1 on each
    // axis. That takes 4.41 off 38.44 and leaves 34.03.
    EXPECT_NEAR(areaOf(*cut.getAutomaticRoofContour()), full - 2.1 * 2.1, 0.05);
    // Cutting a corner out of a rectangle removes one corner and adds three, so four edges become
    // six.
    EXPECT_EQ(sidesOf(*automatic).size(), 6u) << "the automatic roof went round the corner";
    p.stack().undo();
    EXPECT_EQ(sidesOf(*automatic).size(), 4u);
    p.stack().redo();

    // Deleting both deletes the drawn roof; the automatic one belongs to the loft.
    p.select({automatic, custom.get()});
    p.gesture("Delete", [&] { p.commands->deleteSelection(EDSF_None); });
    // Compares the pointer, not just the count, so the automatic roof must be the same object as
    // before the deletion.
    EXPECT_EQ(roofsOf(*loft), std::vector<CRoof*>{automatic});
    p.commands->rebuildAllRoofs();
    // The test doesn't mark the automatic roof itself. The deletion has to see to that, or the six
    // sides would remain.
    EXPECT_EQ(sidesOf(*automatic).size(), 4u) << "it grows back over the freed corner";
}

// While a deletion or a storey insertion runs and the outline below is not traced yet, only the
// custom roofs are rebuilt; the automatic roof keeps its mark for the next update.
TEST(Roof, duringAStructuralChangeTheAutomaticRoofWaitsForTheOutlineBelow) {
    RoofProject p;
    CBuilding* building = p.ground->getMyBuilding();
    CBuildingStorey* loft = building->createNewStorey(p.ground->getElevation() + p.ground->getHeight() + 0.2f);
    loft->setOptionFlags(loft->getOptionFlags() | CBuildingStorey::OF_LoftStorey);
    p.square(0, 0, 6);
    p.commands->rebuildAllRoofs();
    p.settle();
    CRoof* automatic = CRoof::getAutomaticRoof(loft);
    ASSERT_NE(automatic, nullptr);
    CObjPointer<CRoof> custom = CRoof::createCustomRoof(loft, Ogre::Vector3::ZERO);
    // This roof covers x from 10 to 13, well clear of the walls' square. It takes nothing from the
    // automatic roof, which can therefore be expected to end with four sides.
    custom->setCustomContour(rectPath(10, 0, 3, 3));
    custom->invalidateModel();
    loft->addProduct(custom.get());
    CBuildingSlab* below = building->findSlabBelowStorey(loft);
    ASSERT_NE(below, nullptr);
    // Both calls are needed for the case: the mark asks for a rebuild, and the slab below loses
    // the contour that the rebuild would be made from.
    automatic->invalidateModel();
    below->invalidateContour();

    // Stands for a running deletion or storey insertion. While it is set, rebuildAllRoofs must
    // leave the automatic roof's mark alone, because clearing it would lose the request.
    p.project->setOperationInProgress(true);
    p.commands->rebuildAllRoofs();
    EXPECT_TRUE(automatic->needsRebuild()) << "its outline is not traced in the middle of the change";
    EXPECT_FALSE(custom->needsRebuild());
    EXPECT_EQ(sidesOf(*custom).size(), 4u);
    // Cleared before the second rebuild, which can then trace the outline below and take up the
    // roof that was left waiting.
    p.project->setOperationInProgress(false);
    p.commands->rebuildAllRoofs();
    p.endPass();
    EXPECT_FALSE(automatic->needsRebuild());
    EXPECT_EQ(sidesOf(*automatic).size(), 4u);
}

// The project's own refresh after a wall edit rebuilds the loft roof inside the edit's step.
TEST(Roof, aWallEditUnderALoftRoofAndItsRebuildAreOneStep) {
    RoofProject p;
    CBuilding* building = p.ground->getMyBuilding();
    CBuildingStorey* loft = building->createNewStorey(p.ground->getElevation() + p.ground->getHeight() + 0.2f);
    loft->setOptionFlags(loft->getOptionFlags() | CBuildingStorey::OF_LoftStorey);
    p.square(0, 0, 6);
    // Uses the project's refresh, not rebuildAllRoofs, because this test is about the roof being
    // rebuilt from inside that refresh.
    p.project->update(false, false, {});
    p.settle();
    CRoof* automatic = CRoof::getAutomaticRoof(loft);
    ASSERT_NE(automatic, nullptr);
    ASSERT_EQ(sidesOf(*automatic).size(), 4u);
    const std::vector<CRoofSide*> sides = sidesOf(*automatic);

    // Three walls close a room beside the first: the outline below grows to 10 x 6.
    p.gesture("Walls", [&] {
        // The loop makes the walls between neighbouring points only: bottom, right and top. The
        // side from (6, 6) back to (6, 0) is already there as the right wall of the first room.
        const CXPoint c[4] = {{6, 0}, {10, 0}, {10, 6}, {6, 6}};
        for (int i = 0; i < 3; ++i) {
            CObjPointer<CWall> wall = p.makeWall(c[i], c[i + 1]);
            p.commands->setValueForKey(p.ground, wall.get(), 209, 1);
        }
        p.ground->invalidateWallConnections(EWT_StoreyWall);
        // The refresh has to run inside the gesture. Run after it, the roof's rebuild would not
        // belong to the step of the walls.
        p.project->update(false, false, {});
    });
    const std::vector<CRoofSide*> wider = sidesOf(*automatic);
    // The exact number of sides is left open on purpose of no other check here than the later
    // redo, which must arrive at the same count.
    EXPECT_GE(wider.size(), 4u);
    float longest = 0;
    for (CRoofSide* side : wider)
        longest = std::max(longest, side->getBaseLength());
    // One room gives sides of about 6.2, so a length over 9 can only come from an edge that runs
    // along both rooms.
    EXPECT_GT(longest, 9.0f) << "the roof spans both rooms";
    // The joints undo and redo give the walls differ in the last digits, so the documents are
    // not compared; the roof's sides are what this step is about.
    ASSERT_TRUE(p.stack().canUndo());
    p.stack().undo();
    EXPECT_FALSE(p.stack().canUndo()) << "the walls and the roof are one step";
    // The refresh that follows an undo must not record anything, since a new step would throw away
    // the redo that is asserted below.
    p.project->update(false, false, {});
    p.endPass();
    // The undo must bring back the very side objects that stood there before the walls were added,
    // in the same order.
    EXPECT_EQ(sidesOf(*automatic), sides);
    ASSERT_TRUE(p.stack().canRedo()) << "the refresh after the undo records nothing";
    p.stack().redo();
    p.project->update(false, false, {});
    p.endPass();
    EXPECT_EQ(sidesOf(*automatic).size(), wider.size());
}

TEST(Roof, aTemplateIsScaledOntoTheContour) {
    struct Case {
        CXRect templateBounds, contourBounds;
        float sx, sy;
    };
    // On each axis the scale is contour size over template size, so 10 / 20 gives 0.5 and 12 / 6
    // gives 2. If either size is zero the axis keeps a scale of 1, which avoids a division by zero
    // and a template squashed flat.
    const Case cases[] = {
        {CXRect(0, 0, 20, 6), CXRect(-5, -3, 10, 6), 0.5f, 1.0f},  // twice as wide
        {CXRect(0, 0, 0, 6), CXRect(-5, -3, 10, 6), 1.0f, 1.0f},   // no width
        {CXRect(0, 0, 10, 6), CXRect(-5, -3, 10, 6), 1.0f, 1.0f},
        {CXRect(0, 0, 10, 6), CXRect(-5, -3, 0, 12), 1.0f, 2.0f},  // a contour of no width
    };
    for (const Case& c : cases) {
        const Ogre::Matrix4 m =
            CRoofBuilder::getTemplateTransform(c.templateBounds, c.contourBounds, Ogre::Quaternion::IDENTITY);
        EXPECT_NEAR(m[0][0], c.sx, 1e-6f);
        EXPECT_NEAR(m[1][1], c.sy, 1e-6f);
        // The height scale is half the length of the vector (sx, sy). For 0.5 and 1 that is
        // sqrt(0.0625 + 0.25), about 0.559.
        EXPECT_NEAR(m[2][2], std::sqrt(0.25f * c.sx * c.sx + 0.25f * c.sy * c.sy), 1e-6f);
        // The centre of the template must land on the centre of the contour. In the first case
        // (10, 3) goes to (0, 0); in the last, (5, 3) goes to (-5, 3), although the contour has no
        // width.
        const Ogre::Vector3 centre = m * Ogre::Vector3(c.templateBounds.origin.x + c.templateBounds.size.width / 2,
                                                       c.templateBounds.origin.y + c.templateBounds.size.height / 2, 0);
        EXPECT_NEAR(centre.x, c.contourBounds.origin.x + c.contourBounds.size.width / 2, 1e-5f);
        EXPECT_NEAR(centre.y, c.contourBounds.origin.y + c.contourBounds.size.height / 2, 1e-5f);
    }
    // Even a template of exactly the contour's size is not left as it is: scales of 1 and 1 give a
    // height scale of about 0.707.
    EXPECT_NEAR(CRoofBuilder::getTemplateTransform(CXRect(0, 0, 4, 4), CXRect(0, 0, 4, 4), Ogre::Quaternion::IDENTITY)[2][2],
                std::sqrt(0.5f), 1e-6f);
}

using Values = std::map<std::string, std::string>;

// Plays back a set of written values under a version of the test's choosing, so one record can be
// read as if an older program had saved it.
struct Reader : MemorySerializer {
    Reader(Values values, unsigned version) : MemorySerializer(SM_Reader, std::move(values)) {
        m_serializeVersion = version;
    }
};

TEST(Roof, theRecordKeepsAttributesAndContourAndMendsBadValues) {
    RoomsProject p;
    CObjPointer<CRoof> roof = CRoof::createCustomRoof(p.ground, Ogre::Vector3::ZERO);
    roof->setCustomContour(rectPath(0, 0, 4, 3));
    // Both values differ from the ones used for mending, 0.25 and EST_SoffitSimple, so the table
    // can tell a value that was read from one that was replaced.
    roof->setRoofAttributes({0.4f, EST_SoffitBasic});
    roof->setOptionFlags(roof->getOptionFlags() | CProduct::OF_KeepProportions);
    MemorySerializer writer(0);
    roof->serialize(writer);
    const Values values = writer.values();

    struct Case {
        unsigned version;
        const char* key;
        const char* value; // null: as written
        bool keepsProportions;
        float fascia;
        ESoffitType soffit;
        double area;
    };
    // The area of 12 is the 4 x 3 contour. Version 249 reads everything but the proportions flag.
    // Each damaged row changes one key and expects only that value to fall back, with the others
    // as written; a damaged contour is dropped entirely, leaving an area of 0.
    const Case cases[] = {
        {250, nullptr, nullptr, true, 0.4f, EST_SoffitBasic, 12.0},
        {249, nullptr, nullptr, false, 0.4f, EST_SoffitBasic, 12.0},
        {250, "soffitType", "7", true, 0.4f, EST_SoffitSimple, 12.0},
        {250, "soffitType", "-1", true, 0.4f, EST_SoffitSimple, 12.0},
        {250, "fasciaHeight", "nan", true, 0.25f, EST_SoffitBasic, 12.0},
        {250, "fasciaHeight", "-2", true, 0.25f, EST_SoffitBasic, 12.0},
        {250, "customContour", "M 0 0 L nan 1 L 2 2 Z", true, 0.4f, EST_SoffitBasic, 0.0},
        {250, "customContour", "garbage", true, 0.4f, EST_SoffitBasic, 0.0},
    };
    for (const Case& c : cases) {
        Values v = values;
        if (c.key) {
            bool found = false;
            // A key may stand alone or at the end of a path. The slash in the comparison keeps
            // longer names that merely end the same way from matching.
            for (auto& [key, value] : v)
                if (key == c.key || key.ends_with(std::string("/") + c.key)) {
                    value = c.value;
                    found = true;
                }
            // Without a match the record would stay undamaged, and the row would not test what it
            // names.
            ASSERT_TRUE(found) << c.key;
        }
        // A roof constructed this way starts out automatic, as the end of the test shows, so
        // isCustom() below can only become true through what is read.
        CObjPointer<CRoof> read(new CRoof(p.ground, false));
        Reader reader(v, c.version);
        read->serialize(reader);
        const std::string what = std::to_string(c.version) + " " + (c.key ? c.key : "") + "=" + (c.value ? c.value : "");
        EXPECT_EQ((read->getOptionFlags() & CProduct::OF_KeepProportions) != 0, c.keepsProportions) << what;
        EXPECT_FLOAT_EQ(read->getRoofAttributes().fasciaHeight, c.fascia) << what;
        EXPECT_EQ(read->getRoofAttributes().soffitType, c.soffit) << what;
        EXPECT_NEAR(read->getCustomRoofArea(), c.area, 1e-4) << what;
        EXPECT_TRUE(read->isCustom()) << what << ": a damaged contour is empty, the roof stays custom";
    }
    // Without a contour the roof is automatic.
    Values v = values;
    // erase returns the iterator after the removed entry, so the loop steps on by itself only when
    // it has kept one.
    for (auto it = v.begin(); it != v.end();)
        it = it->first.ends_with("customContour") ? v.erase(it) : std::next(it);
    CObjPointer<CRoof> automatic(new CRoof(p.ground, false));
    Reader reader(v, 250);
    automatic->serialize(reader);
    EXPECT_FALSE(automatic->isCustom());
}

// EXPECT is used because a fatal ASSERT returns without a value and can't stand in a function that
// returns one. For an element that does not exist, the failure is recorded and the point comes
// back as constructed.
CXPoint pointAt(const CXBezierPath& path, int element) {
    CXPoint p;
    EXPECT_TRUE(path.getElementEndPoint(element, p));
    return p;
}

// A loft over a 6 x 6 square of walls on the ground, with its automatic roof built.
struct LoftProject : RoofProject {
    CBuildingStorey* loft = nullptr;
    CRoof* automatic = nullptr;
    // The order matters: the loft flag and the walls must be in place before the rebuild, and the
    // automatic roof can be fetched only after it. A constructor can't use ASSERT, so the tests
    // check the pointer for null themselves.
    LoftProject() {
        loft = ground->getMyBuilding()->createNewStorey(ground->getElevation() + ground->getHeight() + 0.2f);
        loft->setOptionFlags(loft->getOptionFlags() | CBuildingStorey::OF_LoftStorey);
        square(0, 0, 6);
        commands->rebuildAllRoofs();
        settle();
        automatic = CRoof::getAutomaticRoof(loft);
    }
};

TEST(RoofHandles, aCustomRoofIsSizedAndReshapedThroughItsContour) {
    RoofProject p;
    CObjPointer<CRoof> roof = p.customRoof();
    EXPECT_TRUE(roof->hasHandles());
    EXPECT_TRUE(roof->canRotate());
    EXPECT_NEAR(roof->getWidth(), 10.0f, 1e-5f);
    EXPECT_NEAR(roof->getDepth(), 6.0f, 1e-5f);
    roof->setPlacementData(CPlacement(roof->getLocation(), roof->getDirection(), Ogre::Vector3(2, 1, 1)));
    EXPECT_NEAR(roof->getWidth(), 20.0f, 1e-5f) << "the placement's scale counts";
    // The new width goes into the contour and the scale returns to 1. If the scale of 2 stayed, a
    // contour 8 wide would measure 16.
    ASSERT_TRUE(roof->_setWidth(8.0f));
    EXPECT_FLOAT_EQ(roof->getScale().x, 1.0f);
    EXPECT_NEAR(roof->getCustomContour()->getBounds().size.width, 8.0f, 1e-5f);
    EXPECT_TRUE(roof->needsRebuild());
    EXPECT_FALSE(roof->_setDepth(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_NEAR(roof->getDepth(), 6.0f, 1e-5f);

    // Measurement points: the four corners of the contour, then three corners of its bounds.
    roof->setCustomContour(rectPath(-5, -3, 10, 6));
    // The checks below read through this reference while handles are moved, so they also show that
    // the moves edit this path in place and don't swap in a new one.
    const CXBezierPath& contour = *roof->getCustomContour();
    ASSERT_EQ(contour.getElementCount(), 5);
    EXPECT_EQ(roof->getMeasurementPointsCount(), 7);
    EXPECT_EQ(roof->getFirstBindingIndex(PLAN_VIEW), 0);
    // Only the four contour corners can be bound to. The closing point is not counted, and the
    // three bounds corners, 4 to 6, can be measured but lie outside the range.
    EXPECT_EQ(roof->getLastBindingIndex(PLAN_VIEW), 3);
    EXPECT_EQ(roof->getLastBindingIndex(ELEVATION_VIEW), -1);
    EXPECT_EQ(roof->getMeasurementPointAt(2), Ogre::Vector3(5, 3, 0));
    EXPECT_EQ(roof->getMeasurementPointAt(4), Ogre::Vector3(-5, -3, 0));
    EXPECT_EQ(roof->getMeasurementPointAt(5), Ogre::Vector3(-5, 3, 0));
    EXPECT_EQ(roof->getMeasurementPointAt(6), Ogre::Vector3(5, 3, 0));

    // Point 0 takes the closing point with it; the other points move alone.
    roof->clearNeedsRebuild();
    // Contour handles are 10 plus the element's index: 10 is the first point, 12 the third, and 14
    // would be the closing point.
    EXPECT_EQ(roof->moveXYControlTo(10, CXPoint(-6, -4), nullptr), 10);
    EXPECT_EQ(pointAt(contour, 0), CXPoint(-6, -4));
    EXPECT_EQ(pointAt(contour, 4), CXPoint(-6, -4)) << "the contour stays closed";
    EXPECT_EQ(roof->getCurrentHandle(), 10);
    EXPECT_TRUE(roof->needsRebuild());
    EXPECT_EQ(roof->moveXYControlTo(12, CXPoint(6, 4), nullptr), 12);
    EXPECT_EQ(pointAt(contour, 2), CXPoint(6, 4));
    EXPECT_EQ(pointAt(contour, 4), CXPoint(-6, -4));
    EXPECT_EQ(roof->moveXYControlTo(14, CXPoint(0, 0), nullptr), CProduct::H_None) << "the closing point is no handle";

    // A bounds handle scales the contour into the dragged rectangle.
    int corner = -1;
    // The bounds handles are 0 to 7. After the two moves the bounds run from (-6, -4) to (6, 4),
    // and the corner is searched for by its place so that the test doesn't depend on its number.
    for (int h = 0; h < 8; ++h)
        if (roof->getXYHandleLocation(h) == CXPoint(6, 4))
            corner = h;
    ASSERT_NE(corner, -1);
    // The width goes from 12 to 14 and the depth from 8 to 10, measured from the fixed corner at
    // (-6, -4), so every contour point is scaled and not just the one at the corner.
    EXPECT_EQ(roof->moveXYControlTo(corner, CXPoint(8, 6), nullptr), corner);
    EXPECT_NEAR(contour.getBounds().getMaxX(), 8.0f, 1e-4f);
    EXPECT_NEAR(contour.getBounds().getMaxY(), 6.0f, 1e-4f);
    EXPECT_NEAR(contour.getBounds().origin.x, -6.0f, 1e-4f) << "the opposite corner stays";
    // Unlike a contour handle, a bounds handle does not remain the current one after the move.
    EXPECT_EQ(roof->getCurrentHandle(), -1);

    // The nearest contour element: 9 + its index, 8 away from the contour.
    const CXPoint a = pointAt(contour, 0), b = pointAt(contour, 1);
    // The middle of the line from point 0 to point 1 belongs to element 1, the line's end, hence 9
    // + 1 = 10. This number shares its range with the contour handles but names an edge here.
    EXPECT_EQ(roof->pickXYContourNearestHandle(CXPoint((a.x + b.x) / 2, (a.y + b.y) / 2), 0.05f, nullptr), 10);
    EXPECT_EQ(roof->pickXYContourNearestHandle(CXPoint(0, 0), 0.05f, nullptr), 8);

    // Rebuilding a contour from a path in the storey's plan or in the roof's own.
    roof->setPlacementData(CPlacement(Ogre::Vector3(2, 1, 0), Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE));
    roof->clearNeedsRebuild();
    // This path is in the storey's plan, so the roof's position is taken off: (2, 1) becomes (0,
    // 0). The call after it takes a path in the roof's own plan and keeps it as it is.
    roof->rebuildShapeFromGShape(rectPath(2, 1, 4, 4));
    EXPECT_EQ(roof->getCustomContour()->getBounds().origin, CXPoint(0, 0));
    roof->rebuildShapeFromLShape(rectPath(0, 0, 3, 3));
    EXPECT_NEAR(roof->getCustomRoofArea(), 9.0, 1e-4);
    EXPECT_TRUE(roof->needsRebuild());
    roof->rebuildShapeFromLShape(nullptr);
    EXPECT_NEAR(roof->getCustomRoofArea(), 9.0, 1e-4) << "no path, no change";
}

TEST(RoofHandles, theAutomaticRoofStaysAtTheStoreysOriginAndHasNoHandles) {
    LoftProject p;
    ASSERT_NE(p.automatic, nullptr);
    CRoof& roof = *p.automatic;
    const float z = roof.getLocation().z;
    // Tries to move, turn and scale in one call; of all this only the z of the location may be
    // kept.
    roof.setPlacementData(CPlacement(Ogre::Vector3(3, 4, z + 1), Ogre::Quaternion(Ogre::Radian(0.5f), Ogre::Vector3::UNIT_Z),
                                     Ogre::Vector3(2, 2, 1)));
    EXPECT_EQ(roof.getLocation(), Ogre::Vector3(0, 0, z + 1)) << "only its elevation moves";
    EXPECT_EQ(roof.getDirection(), Ogre::Quaternion::IDENTITY);
    EXPECT_EQ(roof.getScale(), Ogre::Vector3::UNIT_SCALE);

    EXPECT_FALSE(roof.hasHandles());
    EXPECT_FALSE(roof.canRotate());
    EXPECT_FALSE(roof.doesProductHaveRectDots(PLAN_VIEW));
    EXPECT_EQ(roof.getWidth(), 0.0f);
    EXPECT_FALSE(roof._setWidth(5.0f));
    EXPECT_EQ(roof.getMeasurementPointsCount(), 0);
    EXPECT_EQ(roof.getFirstBindingIndex(PLAN_VIEW), -1);
    // Clears the mark first, so the last check of this test can show that none of the refused
    // edits set it.
    roof.clearNeedsRebuild();
    for (int handle : {0, 7, 10, 11})
        EXPECT_EQ(roof.moveXYControlTo(handle, CXPoint(1, 1), nullptr), CProduct::H_None) << handle;
    EXPECT_EQ(roof.insertXYControlTo(11, CXPoint(1, 1)), CProduct::H_None);
    EXPECT_EQ(roof.pickXYContourNearestHandle(CXPoint(0, 0), 10.0f, nullptr), CProduct::H_None);
    CProduct::PickingParameterStruct params;
    params.point = CXPoint(0, 0);
    // The radius is far larger than the roof, so a result of H_None can't be put down to a click
    // that was too far away.
    params.radius = 100.0f;
    params.pickingMode = CProduct::PM_RectHandles | CProduct::PM_ContourVertices;
    roof.pickXYHandle(params);
    EXPECT_EQ(params.handle, CProduct::H_None);
    roof.rebuildShapeFromLShape(rectPath(0, 0, 1, 1));
    EXPECT_FALSE(roof.isCustom());
    EXPECT_FALSE(roof.needsRebuild()) << "nothing changed";
}

TEST(RoofLifecycle, endingAnEditOrRemovingACustomRoofMarksWhatItCovers) {
    LoftProject p;
    ASSERT_NE(p.automatic, nullptr);
    CObjPointer<CRoof> custom = CRoof::createCustomRoof(p.loft, Ogre::Vector3(-1, -1, 0));
    custom->setCustomContour(rectPath(0, 0, 3, 3));
    custom->invalidateModel();
    p.loft->addProduct(custom.get());
    p.commands->rebuildAllRoofs();
    p.settle();
    ASSERT_FALSE(custom->needsRebuild());
    ASSERT_FALSE(p.automatic->needsRebuild());

    // Nothing is changed between the two calls: ending the operation is enough to mark the roof.
    custom->beginOper(EOper_Handle, nullptr);
    custom->endOper(nullptr);
    EXPECT_TRUE(custom->needsRebuild()) << "a finished edit of a custom roof rebuilds it";
    // Clears the marks again, so the mark checked after the removal can only come from the
    // removal.
    p.commands->rebuildAllRoofs();
    p.settle();

    p.loft->removeProduct(custom.get());
    EXPECT_TRUE(p.automatic->needsRebuild()) << "the automatic roof grows back over the freed area";
}

TEST(RoofPlan, theRoofDrawsPicksAndSelectsAsOneProduct) {
    RoofProject p;
    CObjPointer<CRoof> roof = p.customRoof();
    const std::vector<CRoofSide*> sides = sidesOf(*roof);
    ASSERT_EQ(sides.size(), 4u);
    auto context = planContext();
    CView2DBaseResourcer view(nullptr, context.get());

    // The bound holds the contour, and a contour without depth still some.
    const CXRect bound = roof->getLocal2DBound(PLAN_VIEW);
    // Inequalities, because the bound may reach beyond the contour but must not cut into it.
    EXPECT_LE(bound.origin.x, -5.0f);
    EXPECT_GE(bound.getMaxX(), 5.0f);
    CObjPointer<CRoof> line = CRoof::createCustomRoof(p.ground, Ogre::Vector3::ZERO);
    line->setCustomContour(polygonPath({{0, 0}, {4, 0}}));
    EXPECT_NEAR(line->getLocal2DBound(PLAN_VIEW).size.height, 0.001f, 1e-6f);

    // A click on a side's plan shape or on the contour picks the roof, not the side.
    const struct {
        CXPoint point;
        bool hits;
    } clicks[] = {{{0.0f, -2.5f}, true}, {{-5.0f, 0.0f}, true}, {{0.3f, 0.2f}, true}, {{8.0f, 0.0f}, false}};
    // The first point lies 0.5 inside the bottom edge, the second on the left edge, the third near
    // the middle, and the last 3 beyond the right edge.
    for (const auto& c : clicks) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        CObjPointer<CProduct> picked;
        EXPECT_EQ(roof->pickXYProduct(c.point, 0.05f, picked, &view, nullptr, false), c.hits);
        if (c.hits) {
            EXPECT_EQ(picked.get(), roof.get());
        }
    }
    // With a side current the click goes down to the sides.
    CObjPointer<CProduct> picked;
    // The fifth argument is the current product. With a side there the pick answers with a side;
    // with the roof itself there, as below, the roof no longer answers.
    ASSERT_TRUE(roof->pickXYProduct(CXPoint(-5.0f, 0.0f), 0.05f, picked, &view, sides[0], false));
    EXPECT_TRUE(picked && picked->isKindOf(ECI_RoofSide));
    EXPECT_FALSE(roof->pickXYProduct(CXPoint(-5.0f, 0.0f), 0.05f, picked, &view, roof.get(), false))
        << "passed over";
    roof->setLocked(true);
    EXPECT_FALSE(roof->pickXYProduct(CXPoint(-5.0f, 0.0f), 0.05f, picked, &view, nullptr, false));
    EXPECT_TRUE(roof->pickXYProduct(CXPoint(-5.0f, 0.0f), 0.05f, picked, &view, nullptr, true)) << "forced";
    roof->setLocked(false);

    // The drawing: the sides, then the contour stroked in black in the roof's plan.
    RecordingContext drawing;
    roof->draw(&drawing, &view);
    ASSERT_FALSE(drawing.m_calls.empty());
    // The contour has to be drawn last, or the sides would cover it.
    const RecordingContext::Call& last = drawing.m_calls.back();
    EXPECT_EQ(last.what, "strokeShape");
    EXPECT_TRUE(last.colour == CXColor::blackColor());
    EXPECT_NEAR(last.rect.size.width, 10.0f, 1e-4f);

    // The selection fills every side and frames the contour's bounds.
    RecordingContext selection;
    roof->drawSelection(&selection, &view, true);
    // Counted by call and colour together, because the selection also draws the frame, which must
    // not be taken for a side.
    int fills = 0;
    for (const auto& call : selection.m_calls)
        fills += call.what == "fillShape" && call.colour == CXColor::selectionShapeFillColor();
    EXPECT_EQ(fills, 4);
    EXPECT_GT(selection.m_calls.size(), 4u) << "and the rectangle of the contour";
}

} // namespace
} // namespace quillotest

namespace quillotest {
namespace {

// A loft document read back keeps its automatic roof through the first refresh: the building just
// read is whole again (its ground storey found, its slabs' types given by their places), so the
// slab below the loft has an outline.
TEST(Roof, aLoftDocumentReadBackKeepsItsAutomaticRoof) {
    RoofProject p;
    CBuilding* building = p.ground->getMyBuilding();
    CBuildingStorey* loft = building->createNewStorey(p.ground->getElevation() + p.ground->getHeight() + 0.2f);
    loft->setOptionFlags(loft->getOptionFlags() | CBuildingStorey::OF_LoftStorey);
    p.square(0, 0, 6);
    p.commands->rebuildAllRoofs();
    p.settle();
    ASSERT_NE(CRoof::getAutomaticRoof(loft), nullptr);
    const std::string text = documentOf(*p.project);

    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(
        CXData::dataWithBytes(text.data(), text.size()), CRootSerializer::SM_Reader);
    ASSERT_TRUE(reader);
    std::unique_ptr<CProject> read = std::make_unique<CProject>(nullptr);
    ASSERT_TRUE(read->loadDocument(*reader));
    read->afterLoadEvent(IfcGeometricProjectionEnum(0));
    CBuilding* readBuilding = read->getSite()->findBuilding(0);
    ASSERT_NE(readBuilding, nullptr);
    CBuildingStorey* readLoft = nullptr;
    // Storeys are numbered without gaps, so the first null ends the search.
    for (int i = 0; readBuilding->findStorey(i); ++i)
        if (readBuilding->findStorey(i)->isLoft())
            readLoft = readBuilding->findStorey(i);
    ASSERT_NE(readLoft, nullptr);
    ASSERT_NE(CRoof::getAutomaticRoof(readLoft), nullptr);
    CCommands* commands = read->getCommands(true);
    ASSERT_NE(commands, nullptr);
    // Runs before the roofs are rebuilt, since the loft's outline comes from the slab below, and
    // the check that follows needs the slabs' types restored.
    commands->updateAllRoomDatabasesIfRequired();
    EXPECT_TRUE(readBuilding->isBuildingValid()) << "its slabs have their types again";
    commands->rebuildAllRoofs();
    // Fetched again after the rebuild and not kept from before, because a rebuild that found no
    // outline could have removed the roof.
    CRoof* roof = CRoof::getAutomaticRoof(readLoft);
    ASSERT_NE(roof, nullptr) << "the read roof survives the first rebuild";
    EXPECT_EQ(sidesOf(*roof).size(), 4u);
}

} // namespace
} // namespace quillotest
