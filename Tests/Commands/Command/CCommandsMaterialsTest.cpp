/*
 * Runs the material commands on floors, walls, openings and blocks, and checks that the regions of
 * an element's material contour and its material slots stay in step. A drop cuts a region, the
 * slots are matched to the regions, and an outline change carries the regions along. The undo
 * tests share one order: build the element, end the pass, clear the undo stack, save the document
 * as the start, then edit and undo back to it. endPass closes an undo step, so edits made between
 * two calls of it belong together.
 */
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Materials/CInitMaterialContourSubsetsSetter.h"
#include "Core/Materials/CMaterialContourSubsets.h"
#include "Core/Materials/CMaterialContourUpdater.h"
#include "Core/Model/Project/CProjectTreeItem.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CWall.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Materials/ContourElementDouble.h"
#include "Tests/Support/GlobalsWithRoots.h"
#include "Tests/Support/SavedDocuments.h"
#include "Tests/Walls/OpeningFixtures.h"

#include <gtest/gtest.h>

namespace quillotest {
namespace {

// A new element keeps fewer transforms than slots; the first edit of a slot's transform fills the
// list up to it, which its undo keeps, so the saved documents would differ in the list's length
// alone. The list starts full here.
void fillTransforms(CElement& element) {
    for (unsigned i = 0; i < element.getMaterialNamesCount(); ++i)
        element.setMaterialTransform(i, element.getMaterialTransform(i));
}

// A base of its own, listed first in MaterialsProject: bases are built in the order listed and
// destroyed in reverse, so the globals are there before the project is built and until after it is
// gone.
struct WithGlobals {
    GlobalsWithRoots globals;
};

struct MaterialsProject : WithGlobals, CommandsTestProject {
    // The floor spans (0, 0) to (width, depth) and is 0.2 thick. Its transforms are filled before
    // it joins the ground, so a document saved by the caller as its start already holds the full
    // list.
    CObjPointer<CRoomSlab> addFloor(float width, float depth) {
        auto shape = std::make_shared<CXBezierPath>();
        shape->appendBezierPathWithRect(CXRect(0, 0, width, depth));
        CObjPointer<CRoomSlab> slab = CRoomSlab::createSlabFromShape(ground, ERST_Floor, Ogre::Vector3::ZERO, shape);
        slab->setThickness(0.2f);
        fillTransforms(*slab);
        ground->addProduct(slab.get());
        return slab;
    }
    // Undoes every step and redoes them again, comparing the saved documents at both ends.
    void undoAndRedoAll(const std::string& start) {
        // Closes the step that may still be open, so that the end document belongs to a finished
        // state and the step is undone with the others.
        endPass();
        const std::string end = documentOf(*project);
        int steps = 0;
        // The bound ends the loop should canUndo never turn false, and the comparison below then
        // reports the difference.
        while (stack().canUndo() && steps < 100) {
            stack().undo();
            ++steps;
        }
        EXPECT_EQ(firstDifference(documentOf(*project), start), "") << "after undoing " << steps << " steps";
        for (int i = 0; i < steps; ++i)
            stack().redo();
        EXPECT_EQ(firstDifference(documentOf(*project), end), "");
    }
};

std::vector<std::string> slotsOf(const CElement& element) {
    std::vector<std::string> names;
    for (unsigned i = 0; i < element.getMaterialNamesCount(); ++i)
        names.push_back(element.getMaterialNameAt(i));
    return names;
}

// A contour element that also counts as a panel, as openings and wall panels do.
class PanelLike : public ContourElement {
public:
    using ContourElement::ContourElement;
    bool isKindOf(EClassIdentification id) const override { return id == ECI_Panel || ContourElement::isKindOf(id); }
};

MaterialContourSubset region(const std::vector<CXPoint>& points, std::vector<std::string> names) {
    MaterialContourSubset subset;
    // Sized from names before the next line moves them away; afterwards the count could no longer
    // be read from it.
    subset.m_textureTransforms.assign(names.size(), CTextureTransform::getDefault());
    subset.m_materialNames = std::move(names);
    subset.m_points = points;
    return subset;
}

TEST(CCommandsMaterials, dropsOnAFloorsSidesSplitItsRegionsIntoSlotsAndUndoToTheStart) {
    MaterialsProject p;
    CObjPointer<CRoomSlab> slab = p.addFloor(2, 2);
    p.endPass();
    // Clearing the stack here leaves no step older than start, so undoing everything must lead
    // back to exactly that document.
    p.stack().removeAllActions();
    const std::string start = documentOf(*p.project);
    // Index of the first region's slot: slot 0 is reserved, and region k has slot top + k.
    const unsigned top = 1;

    ASSERT_TRUE(p.commands->rebuildMaterialContour(CObjPointer<CProduct>(slab.get())));
    p.endPass();
    ASSERT_EQ(CMaterialContourSubsets(slab.get()).size(), 1u);
    ASSERT_EQ(slab->getMaterialNamesCount(), top + 1) << "one reserved slot, then the region";

    // A drop on one side cuts the loop in two regions; a drop on another side that ends the
    // second region adds a third one, whose slot goes in at position 3.
    ASSERT_TRUE(p.commands->applyMaterialByDragAndDrop(CObjPointer<CProduct>(slab.get()), Ogre::Vector3(1, 0, 0.1f), 1,
                                                       "brick", nullptr, false));
    p.endPass();
    ASSERT_EQ(CMaterialContourSubsets(slab.get()).size(), 2u);
    EXPECT_EQ(slab->getMaterialNamesCount(), top + 2);
    const CMaterialContourSubsets two(slab.get());
    // The order of the two regions is not assumed. The one that is not brick ends with the side
    // between its last two points, and a drop at the middle of that side cuts off its end alone,
    // which takes the count from two to three.
    const int brick = two[0].m_materialNames[0] == "brick" ? 0 : 1;
    const std::vector<CXPoint>& rest = two[size_t(1 - brick)].m_points;
    const CXPoint a = rest[rest.size() - 2], b = rest.back();
    const Ogre::Vector3 lastSide(0.5f * (a.x + b.x), 0.5f * (a.y + b.y), 0.1f);
    ASSERT_TRUE(p.commands->applyMaterialByDragAndDrop(CObjPointer<CProduct>(slab.get()), lastSide, 2, "wood", nullptr,
                                                       false));
    EXPECT_STREQ(p.stack().undoActionName(), "Set Material");
    p.endPass();
    const CMaterialContourSubsets three(slab.get());
    ASSERT_EQ(three.size(), 3u);
    ASSERT_EQ(slab->getMaterialNamesCount(), top + 3);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_EQ(slab->getMaterialNameAt(unsigned(top + k)), three[k].m_materialNames[0]) << k;

    // The same material dropped again changes nothing and records nothing.
    EXPECT_FALSE(p.commands->applyMaterialByDragAndDrop(CObjPointer<CProduct>(slab.get()), lastSide, 2, "wood",
                                                        nullptr, false));

    // With the whole group, every region of the loop takes the material and they become one.
    ASSERT_TRUE(p.commands->applyMaterialByDragAndDrop(CObjPointer<CProduct>(slab.get()), Ogre::Vector3(1, 0, 0.1f), 1,
                                                       "stone", nullptr, true));
    p.endPass();
    // Brick, wood and the untouched rest now carry one material, so their three regions merge into
    // one and two slots go: 4 - 2 = 2 names in all.
    EXPECT_EQ(CMaterialContourSubsets(slab.get()).size(), 1u);
    EXPECT_EQ(slotsOf(*slab).size(), top + 1);
    EXPECT_EQ(slab->getMaterialNameAt(top), "stone");

    p.undoAndRedoAll(start);
}

TEST(CCommandsMaterials, slotEditsByVisibleIndexInsertAndRemoveUndoToTheStart) {
    MaterialsProject p;
    CObjPointer<CWall> wall = CWall::createEmptyWall(p.ground, Ogre::Vector3::ZERO, 2.5f, 0.2f);
    p.ground->addProduct(wall.get());
    wall->moveXYControlTo(2, CXPoint(4, 0), false);
    fillTransforms(*wall);
    p.endPass();
    p.stack().removeAllActions();
    const std::string start = documentOf(*p.project);
    const CObjPointer<CProduct> product(wall.get());

    // The second side stops following the automatic material, then takes the one given.
    const unsigned real = wall->getRealMaterialIndexFromVirtual(1);
    ASSERT_TRUE(p.commands->setVirtualMaterial(product, 1, "brick", nullptr));
    EXPECT_FALSE(wall->isAutomaticSide(1));
    EXPECT_EQ(wall->getMaterialNameAt(real), "brick");
    EXPECT_STREQ(p.stack().undoActionName(), "Set Material");
    p.endPass();
    // A transform alone leaves the name.
    const CTextureTransform tile{0.5f, 0.25f, 0.1f, 0, 30};
    ASSERT_TRUE(p.commands->setVirtualMaterial(product, 1, "", &tile));
    EXPECT_EQ(wall->getMaterialNameAt(real), "brick");
    EXPECT_TRUE(wall->getMaterialTransform(real).isEqualEnoughTo(tile));
    p.endPass();

    const CObjPointer<CElement> element(wall.get());
    const unsigned count = wall->getMaterialNamesCount();
    const std::string lastName = wall->getMaterialNameAt(count - 1);
    EXPECT_FALSE(p.commands->removeMaterial(element, count));
    ASSERT_TRUE(p.commands->removeMaterial(element, count - 1));
    EXPECT_STREQ(p.stack().undoActionName(), "Remove Material");
    p.endPass();
    ASSERT_TRUE(p.commands->insertMaterial(element, 0, "stone", &tile));
    EXPECT_EQ(wall->getMaterialNameAt(0), "stone");
    p.endPass();
    // The first undo takes back the insertion and the second the removal, so the number of slots
    // goes from count to count - 1 and then to count again.
    p.stack().undo();
    EXPECT_EQ(wall->getMaterialNameAt(0), slotsOf(*wall)[0]);
    EXPECT_EQ(wall->getMaterialNamesCount(), count - 1);
    p.stack().undo();
    EXPECT_EQ(wall->getMaterialNamesCount(), count);
    EXPECT_EQ(wall->getMaterialNameAt(count - 1), lastName) << "the slot comes back where it was";
    // Both edits are redone first, so that the run below starts from the last edit and covers the
    // whole way back to start.
    p.stack().redo();
    p.stack().redo();
    p.undoAndRedoAll(start);
}

TEST(CCommandsMaterials, slotsFollowTheRegionsBetweenEachClassesReservedSlots) {
    MaterialsProject p;
    const std::vector<CXPoint> left = {{0, 0}, {0, 1}}, rest = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    // front and back are the numbers of slots reserved before and after those of the regions. A
    // building slab with 1 and 2 keeps top, under and rim, while old makes way for a and b; a
    // block with 2 and 0 loses three old slots and gains two. An opening reserves none and has two
    // slots to a region, so two regions make a, a2, b, b2.
    struct Case {
        EClassIdentification classId;
        int front, back;
        std::vector<std::string> slots;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {ECI_RoomSlab, 1, 0, {"top", "old"}, {"top", "a", "b"}},
        {ECI_WallPanel, 1, 0, {"face", "old"}, {"face", "a", "b"}},
        {ECI_PathBasedBlock, 2, 0, {"top", "bottom", "old", "old2", "old3"}, {"top", "bottom", "a", "b"}},
        {ECI_BuildingSlab, 1, 2, {"top", "old", "under", "rim"}, {"top", "a", "b", "under", "rim"}},
        {ECI_Opening, 0, 0, {"old"}, {"a", "a2", "b", "b2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classId);
        CObjPointer<PanelLike> element(new PanelLike(c.classId, c.front, c.back));
        element->addSlots(c.slots);
        const bool opening = c.classId == ECI_Opening;
        const std::vector<MaterialContourSubset> regions = {
            region(left, opening ? std::vector<std::string>{"a", "a2"} : std::vector<std::string>{"a"}),
            region(rest, opening ? std::vector<std::string>{"b", "b2"} : std::vector<std::string>{"b"})};
        EXPECT_TRUE(p.commands->syncMaterialsWithMaterialContourSubsets(CObjPointer<CProduct>(element.get()), regions));
        EXPECT_EQ(slotsOf(*element), c.expected);
        p.endPass();
        p.stack().removeAllActions();
        EXPECT_FALSE(p.commands->syncMaterialsWithMaterialContourSubsets(CObjPointer<CProduct>(element.get()), regions))
            << "regions equal to the slots change nothing";
        p.endPass();
        EXPECT_FALSE(p.stack().canUndo());
    }
}

TEST(CCommandsMaterials, aDropOnAnOpeningsSecondSlotChangesThatFaceOnly) {
    MaterialsProject p;
    CObjPointer<PanelLike> opening(new PanelLike(ECI_Opening, 0, 0));
    opening->addSlots({"front", "back"});
    // The opening's reveal, in its face coordinates (x, z).
    opening->setMaterialContour(runsPath({{{0, 0}, {0, 2}, {1, 2}, {1, 0}, {0, 0}}}));
    ASSERT_EQ(CMaterialContourSubsets(opening.get()).size(), 1u);
    // In face coordinates (x, z) the point (0.5, 2) is the middle of the side from (0, 2) to (1,
    // 2). The drop names slot 1, the second face of the only region.
    ASSERT_TRUE(p.commands->applyMaterialByDragAndDrop(CObjPointer<CProduct>(opening.get()), Ogre::Vector3(0.5f, 0, 2),
                                                       1, "oak", nullptr, false));
    const CMaterialContourSubsets regions(opening.get());
    // The side lies in the middle of the run, so a piece is left before it and another after it.
    // Region r has slots 2r and 2r + 1: oak lands in 2 * 1 + 1 = 3, and the other slots keep the
    // front and back of the region that was cut.
    ASSERT_EQ(regions.size(), 3u);
    ASSERT_EQ(opening->getMaterialNamesCount(), 6u);
    for (unsigned slot = 0; slot < 6; slot += 2)
        EXPECT_EQ(opening->getMaterialNameAt(slot), "front") << slot;
    EXPECT_EQ(slotsOf(*opening), (std::vector<std::string>{"front", "back", "front", "oak", "front", "back"}));
}

TEST(CCommandsMaterials, treeEntriesOfRegionsAndReservedSlotsTakeTheMaterialAndAreSelectedAgain) {
    MaterialsProject p;
    CObjPointer<PanelLike> block(new PanelLike(ECI_PathBasedBlock, 2, 0));
    block->addSlots({"top", "bottom", "plaster", "plaster2"});
    block->setMaterialContour(runsPath({{{0, 0}, {0, 1}, {1, 1}}, {{1, 1}, {1, 0}, {0, 0}}}));
    const CObjPointer<CProduct> product(block.get());
    std::vector<CProjectTreeItem> selected;
    // Entries count over all slots. Entry 3 less the 2 reserved ones is region 1, the second run;
    // entry 0 is a reserved slot with no region. The owner entry names no slot, so it changes
    // nothing and is not handed back in selected.
    ASSERT_TRUE(p.commands->applyMaterialForTreeItems(
        {CProjectTreeItem(product, CProjectTreeItem::kMaterialEntry + 3),
         CProjectTreeItem(product, CProjectTreeItem::kMaterialEntry + 0),
         CProjectTreeItem(product, CProjectTreeItem::kMaterialOwner)},
        "brick", nullptr, selected));
    EXPECT_STREQ(p.stack().undoActionName(), "Set Material");
    EXPECT_EQ(slotsOf(*block), (std::vector<std::string>{"brick", "bottom", "plaster", "brick"}));
    EXPECT_EQ(selected, (std::vector<CProjectTreeItem>{CProjectTreeItem(product, CProjectTreeItem::kMaterialEntry + 3),
                                                        CProjectTreeItem(product, CProjectTreeItem::kMaterialEntry)}));

    block->setLocked(true);
    // Emptied by hand, so that entries of the call before cannot pass for ones of the refused call
    // on the locked block.
    selected.clear();
    EXPECT_FALSE(p.commands->applyMaterialForTreeItems({CProjectTreeItem(product, CProjectTreeItem::kMaterialEntry + 2)},
                                                       "wood", nullptr, selected));
    EXPECT_TRUE(selected.empty());
}

// A wall or roof opening's outline lies in its own face (x, z), so its reveal runs follow that
// outline wherever the opening stands; a slab opening's plan outline is taken back into its own
// space, where its shape lies.
// A roof window's runs shifted by its place put its reveal beside the roof's hip.
TEST(CCommandsMaterials, anOpeningsRevealRunsFollowItsOutlineWhereverItStands) {
    MaterialsProject p;
    CObjPointer<COpening> opening = addOpening(p.ground, Ogre::Vector3(-0.6f, -1.6f, 1.4f), 0.15f);
    setElevationRect(*opening, 1.2f, 1.0f);
    // A turn of 30 degrees comes on top of the place. Either of them would show in the bounds of
    // the runs if it were applied, and the case expects the plain rectangle from (0, 0).
    opening->setPlacementData(CPlacement(opening->getLocation(), Ogre::Quaternion(Ogre::Degree(30), Ogre::Vector3::UNIT_Z),
                                         Ogre::Vector3::UNIT_SCALE));
    CObjPointer<CSlabOpening> hole = CSlabOpening::createEmptySlabOpening(p.ground, Ogre::Vector3(1, 1, 0));
    ASSERT_TRUE(hole);
    const std::shared_ptr<CXBezierPath> shape = hole->getShape(PLAN_VIEW);
    shape->removeAllPoints();
    shape->appendBezierPathWithRect(CXRect(1, 1, 1, 1));
    hole->invalidateContour();
    p.ground->addProduct(hole.get());
    struct Case {
        const char* name;
        CPanel* panel;
        CXRect runs;
    };
    // The hole's shape starts at (1, 1) and the hole itself stands at (1, 1). Its runs are
    // expected at (1, 1), in the shape's own coordinates; a shift by the place would put them at
    // (2, 2).
    const Case cases[] = {{"opening", opening.get(), CXRect(0, 0, 1.2f, 1.0f)}, {"slab opening", hole.get(), CXRect(1, 1, 1, 1)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(p.commands->rebuildMaterialContour(CObjPointer<CProduct>(c.panel)));
        ASSERT_TRUE(c.panel->getMaterialContour());
        const CXRect bounds = c.panel->getMaterialContour()->getBounds();
        EXPECT_NEAR(bounds.origin.x, c.runs.origin.x, 1e-4f);
        EXPECT_NEAR(bounds.origin.y, c.runs.origin.y, 1e-4f);
        EXPECT_NEAR(bounds.size.width, c.runs.size.width, 1e-4f);
        EXPECT_NEAR(bounds.size.height, c.runs.size.height, 1e-4f);
    }
}

TEST(CCommandsMaterials, aResizedSlabOpeningKeepsItsBrickRunInTheSameStep) {
    MaterialsProject p;
    CObjPointer<CSlabOpening> opening = CSlabOpening::createEmptySlabOpening(p.ground, Ogre::Vector3(1, 1, 0));
    ASSERT_TRUE(opening);
    const std::shared_ptr<CXBezierPath> shape = opening->getShape(PLAN_VIEW);
    shape->removeAllPoints();
    shape->appendBezierPathWithRect(CXRect(0, 0, 1, 1));
    opening->invalidateContour();
    p.ground->addProduct(opening.get());
    ASSERT_TRUE(p.commands->rebuildMaterialContour(CObjPointer<CProduct>(opening.get())));
    const CMaterialContourSubsets first(opening.get());
    ASSERT_EQ(first.size(), 1u);
    const CXPoint a = first[0].m_points[0], b = first[0].m_points[1];
    // The region's points are in the opening's own space, so the middle of its first side is
    // carried through the opening's transform before it is given as the drop point.
    const Ogre::Vector3 side =
        CProduct::get3DTransform(opening.get(), nullptr) * Ogre::Vector3(0.5f * (a.x + b.x), 0.5f * (a.y + b.y), 0);
    ASSERT_TRUE(p.commands->applyMaterialByDragAndDrop(CObjPointer<CProduct>(opening.get()), side, 0, "brick", nullptr,
                                                       false));
    p.endPass();
    p.stack().removeAllActions();
    const std::string start = documentOf(*p.project);
    ASSERT_EQ(CMaterialContourSubsets(opening.get()).size(), 2u);

    // As the inspector changes the width: the change and the update after it in one pass.
    ASSERT_TRUE(p.commands->setValueForKey(opening.get(), EPropertyKey(85), opening->getWidth() * 1.5f));
    // The width edit marks the contour, and the updater then rebuilds it and clears the flag. Both
    // happen before endPass, which is what puts them in one step.
    ASSERT_TRUE(opening->isMaterialContourInvalid());
    CMaterialContourUpdater::updateProject(p.project.get());
    EXPECT_FALSE(opening->hasStateFlags(CBuildingElement::SF_MaterialContourToRebuild));
    const CMaterialContourSubsets mapped(opening.get());
    ASSERT_EQ(mapped.size(), 2u);
    // Exactly one region may carry brick: none would mean that the run was lost in the mapping,
    // two that it was split.
    int bricks = 0;
    for (const MaterialContourSubset& r : mapped.getSubsets())
        bricks += r.m_materialNames[0] == "brick";
    EXPECT_EQ(bricks, 1);
    p.endPass();
    EXPECT_STREQ(p.stack().undoActionName(), "Set Width") << "the contour follows under the resize's title";
    p.stack().undo();
    EXPECT_FALSE(p.stack().canUndo()) << "the resize and its contour are one step";
    EXPECT_EQ(firstDifference(documentOf(*p.project), start), "");
}

// A storey slab whose outline a test drags.
class DraggedSlab : public CBuildingSlab {
public:
    explicit DraggedSlab(CSpatialStructure* parent) : CBuildingSlab(parent, true, EBST_Storey, 0.0f) {}
    // The same rectangle serves as the outline and as the three derived contours. release gives up
    // ownership, so the returned contour belongs to the caller.
    CPolyContour* getContourImpl() const override {
        setDerivedContours(rectangle(), rectangle(), rectangle());
        return rectangle().release();
    }
    // Two things go stale with the width: the outline, which must be built anew, and the material
    // contour, which the updater must fit to it. Each has its own mark.
    void setWidth(float width) {
        m_width = width;
        invalidateContour();
        setMaterialContourInvalid(true);
    }

private:
    // The width moves x alone. The side at x = 0, from (0, 0) to (0, 3), stays where it is, and it
    // is the one the test drops brick on, at (0, 1.5).
    std::unique_ptr<CPolyContour> rectangle() const {
        auto contour = std::make_unique<CPolyContour>();
        const CXPoint points[4] = {{0, 0}, {0, 3}, {m_width, 3}, {m_width, 0}};
        contour->add_contour(points, 4, 0);
        return contour;
    }
    float m_width = 4.0f;
};

TEST(CCommandsMaterials, aLiveOutlineDragRecordsNothingUntilItsEndUnderTheMovesTitle) {
    MaterialsProject p;
    CObjPointer<DraggedSlab> slab(new DraggedSlab(p.ground));
    p.ground->addProduct(slab.get());
    for (const char* name : {"top", "under", "rim"})
        slab->addMaterialName(name);
    ASSERT_TRUE(p.commands->rebuildMaterialContour(CObjPointer<CProduct>(slab.get())));
    ASSERT_TRUE(p.commands->applyMaterialByDragAndDrop(CObjPointer<CProduct>(slab.get()), Ogre::Vector3(0, 1.5f, 0), 1,
                                                       "brick", nullptr, false));
    p.endPass();
    p.stack().removeAllActions();
    const std::string start = documentOf(*p.project);

    // The group and its title are opened before the first change and closed after the last update,
    // so whatever the drag records ends up as one step.
    p.commands->beginUndoGrouping();
    p.commands->setActionName("Move Slab Outline");
    p.project->setOperationInProgress(true);
    slab->setWidth(5.0f);
    // The starting regions are taken after the first widening and before the updater first runs.
    // The visitor made with true fills them for the slab, and the one made with false empties them
    // again.
    CInitMaterialContourSubsetsSetter starting(true);
    p.project->visitAll(&starting, CVisitor::kAfterChildren, -1);
    ASSERT_FALSE(slab->getInitMaterialContourSubsets().empty());
    for (float width : {5.5f, 6.0f}) {
        slab->setWidth(width);
        CMaterialContourUpdater::updateProject(p.project.get());
    }
    const CXRect live = slab->getMaterialContour()->getBounds();
    EXPECT_FLOAT_EQ(live.size.width, 6.0f) << "the contour follows the outline live";
    // The order matters: the operation ends first, so that this last updater run falls outside it
    // and can record the result, and the starting regions are emptied after that run, not before.
    p.project->setOperationInProgress(false);
    CMaterialContourUpdater::updateProject(p.project.get());
    CInitMaterialContourSubsetsSetter ending(false);
    p.project->visitAll(&ending, CVisitor::kAfterChildren, -1);
    EXPECT_TRUE(slab->getInitMaterialContourSubsets().empty());
    p.commands->endUndoGrouping(true);
    p.endPass();
    EXPECT_STREQ(p.stack().undoActionName(), "Move Slab Outline");
    int bricks = 0;
    const CMaterialContourSubsets after(slab.get());
    for (const MaterialContourSubset& r : after.getSubsets())
        bricks += r.m_materialNames[0] == "brick";
    EXPECT_EQ(bricks, 1);
    p.stack().undo();
    EXPECT_FALSE(p.stack().canUndo()) << "one step for the whole drag";
    EXPECT_EQ(firstDifference(documentOf(*p.project), start), "");
}

} // namespace
} // namespace quillotest
