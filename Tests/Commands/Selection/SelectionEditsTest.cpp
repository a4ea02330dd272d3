#include "Core/Commands/Command/CCommands.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Selection/EDeleteSelectionFlags.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Data/CXClipboard.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Data/CXPasteboard.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CMeasurementLimit.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Project/EVDataInfo.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/CRootSerializerClients.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CalculateArcWall.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Commands/ViewControllerDoubles.h"
#include "Tests/Support/GlobalsWithRoots.h"
#include "Tests/Support/MemoryPasteboard.h"
#include "Tests/Support/PdfPages.h"
#include "Tests/Support/SavedDocuments.h"

#include <OgreMatrix4.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace quillotest {
namespace {

struct WithGlobals {
    GlobalsWithRoots globals;
};

// A project as the window drives it: a registered plan view, two pieces of furniture and two
// joined walls on the ground storey. The environment walls need comes first and goes last.
struct EditProject : WithGlobals, CommandsTestProject {
    EditProject() {
        CXPasteboard::installGeneral(pasteboard);
        controller->setView2DPlanResourcer(plan);
        controller->m_view = plan.get();
        chair = placeFurniture(Ogre::Vector3(1.0f, 1.0f, 0.0f));
        table = placeFurniture(Ogre::Vector3(3.0f, 2.0f, 0.2f));
        for (const CXPoint& end : {CXPoint(4, 5), CXPoint(0, 5)}) {
            const CXPoint start = walls.empty() ? CXPoint(4, 0) : CXPoint(4, 5);
            CObjPointer<CWall> wall = CWall::createEmptyWall(ground, Ogre::Vector3(start.x, start.y, 0.0f), 2.5f, 0.2f);
            ground->addProduct(wall.get());
            wall->moveXYControlTo(2, end, false);
            walls.push_back(wall.get());
        }
        refresh();
        endPass();
        stack().removeAllActions();
    }
    ~EditProject() {
        controller->m_view = nullptr;
        controller->setView2DPlanResourcer(nullptr);
        CXPasteboard::installGeneral(nullptr);
    }

    CProduct* placeFurniture(const Ogre::Vector3& at) {
        CObjPointer<CFurniture> f = addFurniture();
        f->addEmptyRepresentation(PLAN_VIEW)->addDrawingInfo();
        f->setSortHeight(f->getHeight());
        f->moveTo(at, false);
        return f.get();
    }
    void selectOnly(const std::vector<CProduct*>& products) {
        project->getSelection()->deselectAll();
        select(products);
    }
    void refresh() { project->update(true, false, {}); }
    int steps() {
        int n = 0;
        while (stack().canUndo()) {
            stack().undo();
            ++n;
        }
        for (int i = 0; i < n; ++i)
            stack().redo();
        return n;
    }

    std::shared_ptr<TestPlanView> plan = std::make_shared<TestPlanView>();
    std::shared_ptr<MemoryPasteboard> pasteboard = std::make_shared<MemoryPasteboard>();
    CProduct* chair = nullptr;
    CProduct* table = nullptr;
    CProduct* copy = nullptr;
    std::vector<CProduct*> walls;
};

// Every named edit through the window's route, each one titled step; undoing all of them gives
// the starting document byte for byte and redoing them the edited one.
TEST(SelectionEdits, namedEditsUndoToTheStartAndRedoToTheEnd) {
    EditProject p;
    const std::string start = documentOf(*p.project);
    struct Step {
        const char* name;
        std::function<void(EditProject&)> select;
        std::function<bool(EditProject&)> edit;
        const char* title;
        std::function<void(EditProject&)> check;
    };
    const auto run = [](const char* name) { return [name](EditProject& r) { return r.controller->execute(name); }; };
    const Step steps[] = {
        {"lock", [](EditProject& r) { r.selectOnly({r.chair, r.table}); }, run("Lock"), "Set Locked",
         [](EditProject& r) { EXPECT_TRUE(r.chair->isLocked() && r.table->isLocked()); }},
        {"unlock", [](EditProject& r) { r.selectOnly({r.chair, r.table}); }, run("Unlock"), "Set Unlocked",
         [](EditProject& r) { EXPECT_FALSE(r.chair->isLocked() || r.table->isLocked()); }},
        {"hide", [](EditProject& r) { r.selectOnly({r.chair}); }, run("MakeInvisible"), "Make Invisible",
         [](EditProject& r) { EXPECT_FALSE(r.chair->isVisible()); }},
        {"show", [](EditProject& r) { r.selectOnly({r.chair}); }, run("MakeVisible"), "Make Visible",
         [](EditProject& r) { EXPECT_TRUE(r.chair->isVisible()); }},
        {"group", [](EditProject& r) { r.selectOnly({r.chair, r.table}); }, run("Group"), "Group Objects",
         [](EditProject& r) {
             CProduct* group = r.project->getSelection()->getMainProduct();
             ASSERT_TRUE(group && group->isKindOf(ECI_Group));
             EXPECT_EQ(r.chair->getParent(), group);
             // At the mean X and Y and the lowest Z; the members keep their place in the world.
             EXPECT_NEAR(group->getLocation().x, 2.0f, 1e-5f);
             EXPECT_NEAR(group->getLocation().y, 1.5f, 1e-5f);
             EXPECT_NEAR(group->getLocation().z, 0.0f, 1e-5f);
             const Ogre::Vector3 world = group->getPlacement().LVtoGV(r.table->getLocation());
             EXPECT_NEAR(world.x, 3.0f, 1e-5f);
             EXPECT_NEAR(world.z, 0.2f, 1e-5f);
         }},
        {"ungroup", [](EditProject& r) { r.selectOnly({r.chair->getParent()}); }, run("Ungroup"), "Ungroup Objects",
         [](EditProject& r) {
             EXPECT_EQ(r.chair->getParent(), r.ground);
             EXPECT_NEAR(r.table->getLocation().x, 3.0f, 1e-5f);
             EXPECT_TRUE(r.project->getSelection()->isSelectedProduct(r.chair));
             EXPECT_TRUE(r.project->getSelection()->isSelectedProduct(r.table));
         }},
        {"rotate", [](EditProject& r) { r.selectOnly({r.chair, r.table}); },
         [](EditProject& r) {
             return r.commands->rotateSelectionWithPreferredClassId(ECI_Furniture, float(M_PI / 2));
         },
         "Rotate", [](EditProject& r) { EXPECT_NEAR(r.chair->getRoll(), float(M_PI / 2), 1e-4f); }},
        {"auto dimensions", [](EditProject& r) { r.selectOnly({}); }, run("InsertAutoMeasurements"),
         "Insert Auto Dimensions",
         [](EditProject& r) {
             int automatic = 0;
             for (const auto& aux : r.ground->getAuxiliaryProducts())
                 automatic += (aux->getOptionFlags() & CMeasurement::OF_AutomaticDimension) != 0;
             EXPECT_GT(automatic, 0);
         }},
        {"no auto dimensions", [](EditProject&) {}, run("RemoveAutoMeasurements"), "Remove Auto Dimensions",
         [](EditProject& r) { EXPECT_TRUE(r.ground->getAuxiliaryProducts().empty()); }},
        {"duplicate", [](EditProject& r) { r.selectOnly({r.chair}); }, run("Duplicate"), "Duplicate",
         [](EditProject& r) {
             CProduct* copy = r.project->getSelection()->getMainProduct();
             ASSERT_TRUE(copy && copy != r.chair);
             EXPECT_EQ(copy->getParent(), r.ground);
             EXPECT_NEAR(copy->getLocation().x, r.chair->getLocation().x + 1.0f, 1e-4f);
             EXPECT_NEAR(copy->getLocation().y, r.chair->getLocation().y - 1.0f, 1e-4f);
             r.copy = copy;
         }},
        {"cut", [](EditProject& r) { r.selectOnly({r.copy}); }, run("Cut"), "Cut",
         [](EditProject& r) {
             EXPECT_EQ(r.copy->getParent(), nullptr);
             EXPECT_TRUE(CXClipboard(false).contains("com.vantrelsoft.quillo.arrayofzippedxmldocuments"));
         }},
        {"delete", [](EditProject& r) { r.selectOnly({r.table, r.walls[1]}); }, run("Delete"), "Delete",
         [](EditProject& r) {
             EXPECT_EQ(r.table->getParent(), nullptr);
             EXPECT_EQ(r.walls[1]->getParent(), nullptr);
             EXPECT_TRUE(r.project->getSelection()->isSelectionEmpty());
         }},
    };
    int recorded = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.select(p);
        p.refresh();
        p.endPass();
        ASSERT_TRUE(step.edit(p));
        p.endPass();
        p.refresh();
        step.check(p);
        p.endPass();
        // One titled step, which undoes and redoes on its own.
        ++recorded;
        ASSERT_EQ(p.steps(), recorded);
        EXPECT_STREQ(p.stack().undoActionName(), step.title);
    }
    const std::string end = documentOf(*p.project);
    EXPECT_NE(end, start);
    while (p.stack().canUndo())
        p.stack().undo();
    EXPECT_EQ(firstDifference(documentOf(*p.project), start), "");
    while (p.stack().canRedo())
        p.stack().redo();
    EXPECT_EQ(firstDifference(documentOf(*p.project), end), "");
}

// Four storeys with slabs between them: hiding one hides it and everything above, showing one
// shows it, the slab above it and everything below; a product on a hidden storey shows its
// storey and everything below it.
TEST(SelectionEdits, storeysShowFromTheGroundUpAndHideFromTheTopDown) {
    EditProject p;
    CBuilding* building = p.project->getCurrentBuilding();
    ASSERT_NE(building, nullptr);
    for (float elevation : {3.0f, 6.0f, 9.0f})
        building->createNewStorey(elevation);
    ASSERT_EQ(building->getStoreysCount(), 4);
    const auto storey = [&](int n) { return static_cast<CProduct*>(building->findStorey(n)); };
    const auto visibleStoreys = [&] {
        std::string shown;
        for (const auto& item : building->getProducts())
            shown += item->isKindOf(ECI_BuildingSlab) ? (item->isVisible() ? 's' : '-') : (item->isVisible() ? 'S' : '_');
        return shown;
    };
    const std::string all = visibleStoreys();
    ASSERT_EQ(all, "sSsSsSsSs");

    EXPECT_TRUE(p.commands->setVisibleHierarchy(storey(2), false));
    EXPECT_EQ(visibleStoreys(), "sSsSs_-_-");
    EXPECT_TRUE(p.commands->setVisibleHierarchy(storey(3), false));
    EXPECT_TRUE(p.commands->setVisibleHierarchy(storey(0), false));
    EXPECT_EQ(visibleStoreys(), "s_-_-_-_-");
    EXPECT_TRUE(p.commands->setVisibleHierarchy(storey(1), true));
    EXPECT_EQ(visibleStoreys(), "sSsSs_-_-");

    CObjPointer<CFurniture> chair(new CFurniture(building->findStorey(3), true));
    building->findStorey(3)->addProduct(chair.get());
    EXPECT_TRUE(p.commands->setVisibleHierarchy(chair.get(), true));
    EXPECT_EQ(visibleStoreys(), "sSsSsSsS-");
    p.endPass();
    while (p.stack().canUndo())
        p.stack().undo();
    EXPECT_EQ(visibleStoreys(), all);
}

// The lock of products in groups is held by the outermost group: unlocking a member unlocks that
// group and leaves the storey's lock alone.
TEST(SelectionEdits, unlockingAMemberClimbsToTheGroupThatHoldsTheLock) {
    EditProject p;
    CObjPointer<CGroup> outer = CGroup::create(p.ground);
    p.ground->addProduct(outer.get());
    CObjPointer<CGroup> inner = CGroup::create(outer.get());
    outer->addProduct(inner.get());
    CObjPointer<CFurniture> piece(new CFurniture(inner.get(), true));
    inner->addProduct(piece.get());
    outer->setLocked(true);
    ASSERT_TRUE(piece->isLocked());

    EXPECT_TRUE(p.commands->setLockedHierarchy(piece.get(), false));
    EXPECT_FALSE(piece->isLocked());
    EXPECT_FALSE(outer->getOptionFlags() & CProduct::OF_Locked);
    EXPECT_FALSE(p.ground->getOptionFlags() & CProduct::OF_Locked);
    p.endPass();
    p.stack().undo();
    EXPECT_TRUE(piece->isLocked());
    // Locking what is locked and showing what is shown record nothing.
    EXPECT_TRUE(p.commands->setLockedHierarchy(piece.get(), true));
    EXPECT_TRUE(p.commands->setVisibleHierarchy(piece.get(), true));
    p.endPass();
    EXPECT_FALSE(p.stack().canUndo());
    EXPECT_TRUE(p.stack().canRedo());
}

// Turns and moves that would change nothing, or bring NaN or infinities into a placement, are
// refused and record nothing.
TEST(SelectionEdits, emptyAndNonFiniteTurnsAndMovesRecordNothing) {
    EditProject p;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    ASSERT_TRUE(p.commands->setRoll(p.chair, 0.5f));
    p.endPass();
    p.stack().removeAllActions();
    const struct {
        const char* name;
        std::function<bool(EditProject&)> edit;
    } cases[] = {
        {"roll within 1e-4", [](EditProject& r) { return r.commands->setRoll(r.chair, 0.5f + 0.5e-4f); }},
        {"roll NaN", [nan](EditProject& r) { return r.commands->setRoll(r.chair, nan); }},
        {"turn NaN", [nan](EditProject& r) { return r.commands->rollByDeltaAroundPoint(r.chair, nan, {0, 0}, true); }},
        {"turn about an infinite pivot",
         [inf](EditProject& r) { return r.commands->rollByDeltaAroundPoint(r.chair, 1.0f, {inf, 0}, true); }},
        {"pitch about NaN",
         [nan](EditProject& r) { return r.commands->pitchByDeltaAroundVertex(r.chair, 1.0f, {0, nan, 0}); }},
        {"move to infinity", [inf](EditProject& r) { return r.commands->moveProduct(r.chair, {inf, 0, 0}); }},
        {"turn the selection to NaN",
         [nan](EditProject& r) {
             r.selectOnly({r.chair, r.table});
             return r.commands->rotateSelectionWithPreferredClassId(ECI_Furniture, nan);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.edit(p));
        p.endPass();
        EXPECT_FALSE(p.stack().canUndo());
        EXPECT_NEAR(p.chair->getRoll(), 0.5f, 1e-5f);
        EXPECT_TRUE(std::isfinite(p.chair->getLocation().x));
    }
}

// A chair at 30 degrees and a table, turned in the furniture group to 90 degrees, both turn by
// 60 degrees about the midpoint of their plan centres.
TEST(SelectionEdits, aMixedSelectionTurnsAsOneBlockAboutItsCentre) {
    EditProject p;
    ASSERT_TRUE(p.commands->setRoll(p.chair, float(M_PI / 6)));
    p.selectOnly({p.chair, p.table});
    const auto centre = [](const CProduct* product) {
        const CXRect b = product->get2DBound();
        return CXPoint(b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2);
    };
    const CXPoint a = centre(p.chair), b = centre(p.table);
    const CXPoint pivot((a.x + b.x) / 2, (a.y + b.y) / 2);
    const Ogre::Vector3 tableAt = p.table->getLocation();
    const float tableRoll = p.table->getRoll();

    ASSERT_TRUE(p.commands->rotateSelectionWithPreferredClassId(ECI_Furniture, float(M_PI / 2)));
    EXPECT_NEAR(p.chair->getRoll(), float(M_PI / 2), 1e-4f);
    EXPECT_NEAR(p.table->getRoll(), tableRoll + float(M_PI / 3), 1e-4f);
    const float c = std::cos(float(M_PI / 3)), s = std::sin(float(M_PI / 3));
    const float dx = tableAt.x - pivot.x, dy = tableAt.y - pivot.y;
    EXPECT_NEAR(p.table->getLocation().x, pivot.x + c * dx - s * dy, 1e-4f);
    EXPECT_NEAR(p.table->getLocation().y, pivot.y + s * dx + c * dy, 1e-4f);
    // No product of the class asked for: nothing turns.
    EXPECT_FALSE(p.commands->rotateSelectionWithPreferredClassId(ECI_Column, 0.0f));
}

// A building takes storeys only through its own operations: a product sent there stays in its
// storey with its placement, and no step is left.
TEST(SelectionEdits, aRefusedParentChangeLeavesTheProductWhereItWas) {
    EditProject p;
    CObjPointer<CSpatialStructure> building(p.project->getCurrentBuilding());
    const Ogre::Vector3 at = p.chair->getLocation();
    EXPECT_FALSE(p.commands->changeProductParent(p.chair, building, true));
    EXPECT_EQ(p.chair->getParent(), p.ground);
    EXPECT_TRUE(p.ground->hasProduct(CObjPointer<CProduct>(p.chair)));
    EXPECT_EQ(p.chair->getLocation(), at);
    EXPECT_TRUE(p.commands->changeProductParent(p.chair, CObjPointer<CSpatialStructure>(p.ground), true));
    p.endPass();
    EXPECT_FALSE(p.stack().canUndo());
}

// Deleting one member of a two-member group dissolves the group: the other member stays in the
// group's former parent at its place in the world.
TEST(SelectionEdits, deletingOneOfTwoMembersDissolvesTheGroup) {
    EditProject p;
    p.selectOnly({p.chair, p.table});
    ASSERT_TRUE(p.commands->groupSelection());
    p.endPass();
    CProduct* group = p.chair->getParent();
    ASSERT_TRUE(group->isKindOf(ECI_Group));
    const std::string grouped = documentOf(*p.project);
    p.selectOnly({p.chair});
    EXPECT_TRUE(p.commands->deleteSelection(EDSF_None));
    p.endPass();
    EXPECT_EQ(group->getParent(), nullptr);
    EXPECT_EQ(p.table->getParent(), p.ground);
    EXPECT_NEAR(p.table->getLocation().x, 3.0f, 1e-5f);
    EXPECT_NEAR(p.table->getLocation().z, 0.2f, 1e-5f);
    p.stack().undo();
    EXPECT_EQ(documentOf(*p.project), grouped);
}

// Of a storey, a compass-like protected product and a chair only the chair goes; a list of locked
// products deletes nothing and says so.
TEST(SelectionEdits, deletionLeavesStoreysAndLockedProducts) {
    EditProject p;
    p.selectOnly({p.ground, p.chair});
    EXPECT_TRUE(p.commands->deleteSelection(EDSF_None));
    EXPECT_EQ(p.ground->getParent(), p.project->getCurrentBuilding());
    EXPECT_EQ(p.chair->getParent(), nullptr);
    p.endPass();

    p.table->setLocked(true);
    EXPECT_FALSE(p.commands->deleteProducts({CObjPointer<CProduct>(p.table)}));
    EXPECT_EQ(p.table->getParent(), p.ground);
    p.selectOnly({p.table});
    EXPECT_FALSE(p.controller->execute("Delete"));
    EXPECT_EQ(p.table->getParent(), p.ground);
}

// A selected door goes with its opening, which leaves the walls that hosted it.
TEST(SelectionEdits, aDeletedDoorTakesItsOpening) {
    EditProject p;
    CObjPointer<CSlabOpening> opening =
        CSlabOpening::createOpeningWithFilling(p.ground, ECI_Door, "missing.mesh", CPlacement(), "door.svg", 0.5f, true);
    ASSERT_TRUE(opening && opening->getFillings().size() == 1u);
    p.ground->addProduct(opening.get());
    CProduct* door = opening->getFillings()[0].get();
    p.selectOnly({door});
    ASSERT_TRUE(p.commands->deleteSelection(EDSF_None));
    EXPECT_EQ(opening->getParent(), nullptr);
    p.endPass();
    p.stack().undo();
    EXPECT_EQ(opening->getParent(), p.ground);
    EXPECT_EQ(opening->getFillings()[0].get(), door);
    opening->deleteRootEvent(opening.get());
}

// A door pasted at a point on a wall snaps into the wall and takes its thickness; away from
// walls it moves by the offset.
TEST(SelectionEdits, aPastedDoorSnapsIntoTheWallAtThePoint) {
    EditProject p;
    CObjPointer<CSlabOpening> opening =
        CSlabOpening::createOpeningWithFilling(p.ground, ECI_Door, "missing.mesh", CPlacement(), "door.svg", 0.5f, true);
    ASSERT_TRUE(opening);
    const std::shared_ptr<CXData> document =
        CRootSerializerClients::documentDataForProducts({CObjPointer<CProduct>(opening.get())});
    opening->deleteRootEvent(opening.get());
    ASSERT_TRUE(p.commands->makeNewObjects(CObjPointer<CSpatialStructure>(p.ground), document));
    CProduct* pasted = p.project->getSelection()->getMainProduct();
    ASSERT_TRUE(pasted && pasted->isKindOf(ECI_Opening));
    // The first wall runs from (4, 0) to (4, 5).
    const CXPoint onWall(4.0f, 2.5f);
    Ogre::Vector3 offset(10.0f, 10.0f, 0.0f);
    ASSERT_TRUE(p.commands->moveNewObjects(offset, &onWall));
    EXPECT_NEAR(pasted->getLocation().x, 4.0f, 0.2f);
    EXPECT_LT(pasted->getLocation().y, 5.0f);
    EXPECT_NEAR(pasted->getThickness(), p.walls[0]->getThickness(), 0.05f);

    const Ogre::Vector3 at = pasted->getLocation();
    const CXPoint nowhere(40.0f, 40.0f);
    ASSERT_TRUE(p.commands->moveNewObjects(offset, &nowhere));
    EXPECT_NEAR(pasted->getLocation().x, at.x + 10.0f, 1e-4f);
}

// The records a handle drag makes before it starts put the wall and the dimension back; a locked
// dimension makes none.
TEST(SelectionEdits, recordsMadeBeforeAHandleDragUndoIt) {
    EditProject p;
    CObjPointer<CMeasurement> d = CMeasurement::createEmptyMeasurement(p.ground, CXPoint(0, -1), 0.01f, PLAN_VIEW);
    p.ground->insertProduct(d.get(), nullptr);
    d->moveXYControlTo(1, Ogre::Vector3(2, -1, 0));
    // Its label reads its length, as undo leaves it.
    d->validateTextPosition(nullptr);
    p.endPass();
    p.stack().removeAllActions();
    const std::string start = documentOf(*p.project);

    CWall* wall = static_cast<CWall*>(p.walls[1]);
    ASSERT_TRUE(p.commands->createUndoForMoveHandle(wall, 2, false));
    wall->moveXYControlTo(2, CXPoint(0, 7), false);
    ASSERT_TRUE(p.commands->createUndoForMoveMeasurementHandle(d.get()));
    d->moveXYControlTo(1, Ogre::Vector3(3, -1, 0));
    p.endPass();
    EXPECT_NE(documentOf(*p.project), start);
    p.stack().undo();
    EXPECT_EQ(firstDifference(documentOf(*p.project), start), "");

    d->setLocked(true);
    EXPECT_FALSE(p.commands->createUndoForMoveMeasurementHandle(d.get()));
    EXPECT_FALSE(p.commands->createUndoForFillingsStretchedCoordinates(p.chair));
}

// A size typed for a dimension lays its label out within the step: the document saved after it
// holds the new label, and undo and redo give back the documents before and after, byte for byte,
// every time.
TEST(SelectionEdits, aTypedDimensionSizeSavesItsNewLabel) {
    EditProject p;
    CObjPointer<CMeasurement> d = CMeasurement::createEmptyMeasurement(p.ground, CXPoint(0, -3), 0.01f, PLAN_VIEW);
    p.ground->insertProduct(d.get(), nullptr);
    d->moveXYControlTo(1, Ogre::Vector3(1.5f, -3, 0));
    d->validateTextPosition(nullptr);
    p.refresh();
    p.endPass();
    p.stack().removeAllActions();
    const std::string before = documentOf(*p.project);
    ASSERT_NE(before.find("1.50 m"), std::string::npos);
    ASSERT_TRUE(p.commands->setValueForKey(d.get(), EPropertyKey(92), 2.0f));
    p.endPass();
    EXPECT_NEAR(d->getSizeValue(), 2.0f, 1e-5f);
    // Saved as the step leaves it, before any pass lays anything out.
    const std::string saved = documentOf(*p.project);
    EXPECT_EQ(saved.find("1.50 m"), std::string::npos);
    EXPECT_NE(saved.find("2.00 m"), std::string::npos);
    p.refresh();
    const std::string after = documentOf(*p.project);
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        p.stack().undo();
        p.refresh();
        ASSERT_EQ(firstDifference(documentOf(*p.project), before), "");
        p.stack().redo();
        p.refresh();
        ASSERT_EQ(firstDifference(documentOf(*p.project), after), "");
    }
}

// A plan dimension bound to a deleted wall is let go and bound again to what remains.
TEST(SelectionEdits, deletionKeepsBoundDimensionsConsistent) {
    EditProject p;
    CObjPointer<CMeasurement> d = CMeasurement::createEmptyMeasurement(p.ground, CXPoint(4, 0), 0.01f, PLAN_VIEW);
    p.ground->insertProduct(d.get(), nullptr);
    d->getLimit(0)->setProductBinding(p.walls[0], 0);
    d->getLimit(1)->setProductBinding(p.walls[1], 0);
    CCommands::Products bound;
    p.commands->findAllBindedMeasurements(bound, p.walls[0], PLAN_VIEW);
    ASSERT_EQ(bound.size(), 1u);
    p.selectOnly({p.walls[0]});
    ASSERT_TRUE(p.commands->deleteSelection(EDSF_None));
    for (const CMeasurementLimit& limit : d->getMeasurementLimits())
        EXPECT_NE(limit.getProduct().get(), p.walls[0]);
    p.endPass();
    p.stack().undo();
    EXPECT_EQ(d->getLimit(0)->getProduct().get(), p.walls[0]);
    EXPECT_EQ(d->getLimit(1)->getProduct().get(), p.walls[1]);
}

// Cut and delete keep layout guides only when asked to.
TEST(SelectionEdits, layoutGuidesStayWhenAskedTo) {
    EditProject p;
    const CObjPointer<CProduct> guide =
        p.commands->createLayoutGuide(CObjPointer<CSpatialStructure>(p.ground), CXPoint(2, 2), ELayoutGuideType(0));
    ASSERT_TRUE(guide);
    p.endPass();
    EXPECT_STREQ(p.stack().undoActionName(), "Insert Layout Guide");
    p.selectOnly({guide.get(), p.chair});
    EXPECT_TRUE(p.commands->deleteSelection(EDSF_KeepLayoutGuides));
    EXPECT_EQ(guide->getParent(), p.ground);
    EXPECT_EQ(p.chair->getParent(), nullptr);
    // A guide no structure takes is no guide.
    EXPECT_FALSE(p.commands->createLayoutGuide(CObjPointer<CSpatialStructure>(p.project->getCurrentBuilding()),
                                               CXPoint(2, 2), ELayoutGuideType(0)));
}

// Switching to a hidden storey shows it and those below; undo switches back.
TEST(SelectionEdits, switchingToAHiddenStoreyShowsItAndUndoSwitchesBack) {
    EditProject p;
    CBuilding* building = p.project->getCurrentBuilding();
    CBuildingStorey* upper = building->createNewStorey(3.0f);
    p.commands->setVisibleHierarchy(p.ground, false);
    p.endPass();
    p.stack().removeAllActions();
    ASSERT_FALSE(upper->isVisible());
    EXPECT_TRUE(p.commands->setCurrentSpatialStructure(CObjPointer<CProduct>(upper)));
    p.endPass();
    EXPECT_EQ(p.project->getCurrentSpatialStructurePtr(PLAN_VIEW), upper);
    EXPECT_TRUE(upper->isVisible());
    EXPECT_TRUE(p.ground->isVisible());
    EXPECT_STREQ(p.stack().undoActionName(), "Change Current Storey");
    p.stack().undo();
    EXPECT_EQ(p.project->getCurrentSpatialStructurePtr(PLAN_VIEW), p.ground);
    EXPECT_FALSE(upper->isVisible());
}

// Automatic dimensions run twice give the same set; of two dimensions whose labels overlap the
// first survives.
TEST(SelectionEdits, automaticDimensionsAreMadeOnceAndOverlappingLabelsGiveWay) {
    EditProject p;
    const auto automatic = [&p] {
        std::vector<std::string> points;
        for (const auto& aux : p.ground->getAuxiliaryProducts())
            if (aux->getOptionFlags() & CMeasurement::OF_AutomaticDimension) {
                std::string text;
                for (const CMeasurementLimit& l : static_cast<CMeasurement*>(aux.get())->getMeasurementLimits())
                    text += std::to_string(l.getPoint().x) + "," + std::to_string(l.getPoint().y) + ";";
                points.push_back(text);
            }
        std::sort(points.begin(), points.end());
        return points;
    };
    ASSERT_TRUE(p.commands->insertAutoMeasurements());
    const auto first = automatic();
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(p.commands->insertAutoMeasurements());
    EXPECT_EQ(automatic(), first);

    CCommands::Products pair = {CObjPointer<CProduct>(CMeasurement::createEmptyMeasurement(p.ground, CXPoint(0, 0), 0.01f, PLAN_VIEW).get()),
                     CObjPointer<CProduct>(CMeasurement::createEmptyMeasurement(p.ground, CXPoint(0, 0), 0.01f, PLAN_VIEW).get())};
    for (const auto& d : pair) {
        static_cast<CMeasurement*>(d.get())->moveXYControlTo(1, Ogre::Vector3(2, 0, 0));
        static_cast<CMeasurement*>(d.get())->validateTextPosition(p.plan.get());
    }
    const CProduct* kept = pair.front().get();
    removeMeasurementsWithIntersectedText(pair, p.plan.get());
    ASSERT_EQ(pair.size(), 1u);
    EXPECT_EQ(pair.front().get(), kept);
}

// An arc wall of eight segments gets the two dimensions of the whole arc, not a set for each
// segment.
TEST(SelectionEdits, anArcWallGetsOneSetOfAutomaticDimensions) {
    EditProject p;
    const CXPoint s(0, -3), e(6, -3);
    const CalculateArcWall arc({s, e, CalculateArcWall::findArcWallHeightPt(s, e, 1.2f)}, 0.005f, 0.2f, 0.017453292f, 8);
    ASSERT_EQ(arc.m_points.size(), 9u);
    std::vector<CProduct*> segments;
    for (size_t i = 0; i + 1 < arc.m_points.size(); ++i) {
        CObjPointer<CWall> wall = CWall::createEmptyWall(
            p.ground, Ogre::Vector3(arc.m_points[i].x, arc.m_points[i].y, 0.0f), 2.5f, 0.2f);
        p.ground->addProduct(wall.get());
        wall->moveXYControlTo(2, arc.m_points[i + 1], false);
        wall->setCreationTool(2);
        wall->setArcParameters(arc.m_radius, 0.005f);
        segments.push_back(wall.get());
    }
    p.ground->invalidateWallConnections(EWT_StoreyWall);
    p.ground->getRoomDatabase()->updateWallConnectionsIfRequired();
    ASSERT_TRUE(p.commands->insertAutoMeasurements());
    const auto onArc = [&](const CMeasurementLimit& l) {
        return std::find(segments.begin(), segments.end(), l.getProduct().get()) != segments.end();
    };
    int arcDimensions = 0;
    for (const auto& aux : p.ground->getAuxiliaryProducts()) {
        const auto* d = dynamic_cast<const CMeasurement*>(aux.get());
        if (!d || !(d->getOptionFlags() & CMeasurement::OF_AutomaticDimension))
            continue;
        const CMeasurementLimit& a = *d->getLimit(0);
        const CMeasurementLimit& b = *d->getLimit(1);
        if (onArc(a) || onArc(b)) {
            ++arcDimensions;
            EXPECT_NE(a.getProduct(), b.getProduct()) << "a dimension of one segment";
        }
    }
    EXPECT_EQ(arcDimensions, 2);
}

// The window's enabling of named edits: read-only leaves five names, a mixed selection offers
// both Lock and Unlock, and "Paste" needs products on the pasteboard.
TEST(SelectionEdits, namedEditsAreEnabledAsTheSelectionAndPasteboardAllow) {
    EditProject p;
    p.table->setLocked(true);
    p.selectOnly({p.chair, p.table});
    EXPECT_TRUE(p.controller->canExecute("Lock"));
    EXPECT_TRUE(p.controller->canExecute("Unlock"));
    p.selectOnly({p.chair});
    EXPECT_TRUE(p.controller->canExecute("Lock"));
    EXPECT_FALSE(p.controller->canExecute("Unlock"));
    EXPECT_FALSE(p.controller->canExecute("MakeVisible"));
    EXPECT_TRUE(p.controller->canExecute("MakeInvisible"));
    EXPECT_FALSE(p.controller->canExecute("InsertAutoMeasurements"));
    EXPECT_FALSE(p.controller->canExecute("NoSuchCommand"));
    EXPECT_FALSE(p.controller->execute("NoSuchCommand"));
    p.selectOnly({});
    EXPECT_FALSE(p.controller->canExecute("Lock"));
    EXPECT_FALSE(p.controller->canExecute("Unlock"));

    // Only a picture on the pasteboard: the controller offers no paste of its own.
    auto pasteboard = std::make_shared<MemoryPasteboard>();
    CXPasteboard::installGeneral(pasteboard);
    pasteboard->setData(CXClipboard::PDFFormatType(), CXData::dataWithBytes("%PDF-1.4", 8));
    EXPECT_FALSE(p.controller->canExecute("Paste"));
    pasteboard->setData("com.vantrelsoft.quillo.arrayofzippedxmldocuments", CXData::dataWithBytes("x", 1));
    EXPECT_TRUE(p.controller->canExecute("Paste"));
    CXPasteboard::installGeneral(nullptr);

    p.selectOnly({p.chair});
    p.controller->m_readOnly = true;
    EXPECT_TRUE(p.controller->canExecute("Copy"));
    for (const char* name : {"Cut", "Duplicate", "Delete", "Lock", "Group", "MakeInvisible"})
        EXPECT_FALSE(p.controller->canExecute(name)) << name;
    EXPECT_FALSE(p.controller->execute("Lock"));
    EXPECT_FALSE(p.chair->isLocked());
    EXPECT_TRUE(p.controller->canExecute("ResetCurrentTool"));
}

// While a tool operation runs in the plan no command runs, also after the tool was reset.
TEST(SelectionEdits, anActiveToolStopsEveryCommand) {
    EditProject p;
    p.selectOnly({p.chair});
    p.plan->active = true;
    EXPECT_FALSE(p.controller->execute("ResetCurrentTool"));
    EXPECT_FALSE(p.controller->execute("Lock"));
    EXPECT_FALSE(p.chair->isLocked());
    p.plan->active = false;
    EXPECT_TRUE(p.controller->execute("ResetCurrentTool"));
}

// A locked member locks its new group; ungrouping selects every former member, the annotations
// the group held included.
TEST(SelectionEdits, groupsTakeTheLockOfAMemberAndGiveBackEveryMember) {
    EditProject p;
    p.chair->setLocked(true);
    p.selectOnly({p.chair, p.table});
    ASSERT_TRUE(p.commands->groupSelection());
    CProduct* group = p.chair->getParent();
    ASSERT_TRUE(group->isKindOf(ECI_Group));
    EXPECT_TRUE(group->getOptionFlags() & CProduct::OF_Locked);
    EXPECT_TRUE(p.table->isLocked());
    p.commands->setLockedHierarchy(group, false);
    CObjPointer<CText> label = CText::createEmptyText(static_cast<CSpatialStructure*>(group), CXPoint(0, 0), 0.01f);
    static_cast<CSpatialStructure*>(group)->addProduct(label.get());
    p.selectOnly({group});
    ASSERT_TRUE(p.commands->ungroupSelection());
    for (CProduct* member : {p.chair, p.table, static_cast<CProduct*>(label.get())}) {
        EXPECT_EQ(member->getParent(), p.ground);
        EXPECT_TRUE(p.project->getSelection()->isSelectedProduct(member));
    }
}

// Grouping and ungrouping change only the products' parent: a dimension bound to one of them
// stays bound, and undo and redo give back the documents before and after, byte for byte, every
// time.
TEST(SelectionEdits, groupingKeepsTheDimensionsBoundToTheMembers) {
    EditProject p;
    CObjPointer<CMeasurement> dimension =
        CMeasurement::createEmptyMeasurement(p.ground, Ogre::Vector3(-1.0f, 1.0f, 0.0f), 0.01f, PLAN_VIEW);
    p.ground->addProduct(dimension.get());
    dimension->getLimit(1)->setProductBinding(p.chair, 1);
    p.refresh();
    p.endPass();
    p.stack().removeAllActions();
    const auto expectBound = [&] {
        EXPECT_FALSE(dimension->getLimit(0)->isBound());
        EXPECT_EQ(dimension->getLimit(1)->getProduct().get(), p.chair);
        EXPECT_EQ(dimension->getLimit(1)->getBindingIndex(), 1);
    };
    const auto expectUndoneAndRedone = [&](const std::string& before, const std::string& after) {
        for (int i = 0; i < 30; ++i) {
            SCOPED_TRACE(i);
            p.stack().undo();
            p.refresh();
            p.endPass();
            ASSERT_EQ(firstDifference(documentOf(*p.project), before), "");
            expectBound();
            p.stack().redo();
            p.refresh();
            p.endPass();
            ASSERT_EQ(firstDifference(documentOf(*p.project), after), "");
            expectBound();
        }
    };
    const std::string start = documentOf(*p.project);
    p.selectOnly({p.chair, p.table});
    ASSERT_TRUE(p.commands->groupSelection());
    p.refresh();
    p.endPass();
    ASSERT_TRUE(p.chair->getParent()->isKindOf(ECI_Group));
    expectBound();
    const std::string grouped = documentOf(*p.project);
    expectUndoneAndRedone(start, grouped);

    p.selectOnly({p.chair->getParent()});
    ASSERT_TRUE(p.commands->ungroupSelection());
    p.refresh();
    p.endPass();
    ASSERT_EQ(p.chair->getParent(), p.ground);
    expectBound();
    expectUndoneAndRedone(grouped, documentOf(*p.project));
}

// A product sent to another container keeps the dimensions bound to it, as grouping does; undo
// and redo give back the documents before and after, byte for byte, every time.
TEST(SelectionEdits, aParentChangeKeepsTheDimensionsBoundToTheProduct) {
    EditProject p;
    CObjPointer<CMeasurement> dimension =
        CMeasurement::createEmptyMeasurement(p.ground, Ogre::Vector3(-1.0f, 1.0f, 0.0f), 0.01f, PLAN_VIEW);
    p.ground->addProduct(dimension.get());
    dimension->getLimit(1)->setProductBinding(p.chair, 1);
    CObjPointer<CGroup> group = CGroup::create(p.ground);
    p.ground->addProduct(group.get());
    group->moveTo(Ogre::Vector3(2.0f, 0.5f, 0.0f), false);
    p.refresh();
    p.endPass();
    p.stack().removeAllActions();
    const auto expectBound = [&] {
        EXPECT_FALSE(dimension->getLimit(0)->isBound());
        EXPECT_EQ(dimension->getLimit(1)->getProduct().get(), p.chair);
        EXPECT_EQ(dimension->getLimit(1)->getBindingIndex(), 1);
    };
    const std::string before = documentOf(*p.project);
    ASSERT_TRUE(p.commands->changeProductParent(p.chair, CObjPointer<CSpatialStructure>(group.get()), true));
    p.refresh();
    p.endPass();
    ASSERT_EQ(p.chair->getParent(), group.get());
    expectBound();
    const std::string after = documentOf(*p.project);
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        p.stack().undo();
        p.refresh();
        p.endPass();
        ASSERT_EQ(firstDifference(documentOf(*p.project), before), "");
        expectBound();
        p.stack().redo();
        p.refresh();
        p.endPass();
        ASSERT_EQ(firstDifference(documentOf(*p.project), after), "");
        expectBound();
    }
    // Refused by the building, the product stays with its bindings, also where no undo manager
    // rolls the change back.
    const CObjPointer<CSpatialStructure> building(p.ground->getParent());
    for (CCommands* commands : {p.commands, p.project->getCommands(false)}) {
        EXPECT_FALSE(commands->changeProductParent(p.chair, building, true));
        EXPECT_EQ(p.chair->getParent(), group.get());
        expectBound();
    }
}

// Ungrouping that fails part-way (the second group stands where no product may be put) dissolves
// nothing: the first group, already dissolved, is put back together and no step is left.
TEST(SelectionEdits, anUngroupingThatFailsPartWayLeavesEveryGroupAsItWas) {
    EditProject p;
    p.selectOnly({p.chair, p.table});
    ASSERT_TRUE(p.commands->groupSelection());
    CObjPointer<CProduct> first(p.chair->getParent());
    auto* building = dynamic_cast<CBuilding*>(p.ground->getParent());
    ASSERT_TRUE(building);
    CObjPointer<CGroup> stranded = CGroup::create(building);
    building->addProduct(stranded.get());
    CObjPointer<CFurniture> lamp = p.addFurniture();
    p.ground->removeProduct(lamp.get());
    stranded->addProduct(lamp.get());
    p.refresh();
    p.endPass();
    p.stack().removeAllActions();
    const std::string before = documentOf(*p.project);
    p.selectOnly({first.get(), stranded.get()});
    EXPECT_FALSE(p.commands->ungroupSelection());
    p.refresh();
    p.endPass();
    EXPECT_FALSE(p.stack().canUndo());
    EXPECT_EQ(p.chair->getParent(), first.get());
    EXPECT_EQ(p.table->getParent(), first.get());
    EXPECT_EQ(lamp->getParent(), stranded.get());
    EXPECT_EQ(firstDifference(documentOf(*p.project), before), "");
}

// Changing what the elevation inspects is one step titled as the viewport changes are: undone, the
// former host is shown again the way it was, redone the new one.
TEST(SelectionEdits, changingTheInspectedElevationUndoesToTheFormerHostAndSetting) {
    EditProject p;
    CViewContext* context = p.project->getViewContext(ELEVATION_VIEW);
    ASSERT_TRUE(context);
    context->setInspectedProduct(p.walls[0]);
    context->setCurrentSide(0);
    context->setDrawMatrix(Ogre::Matrix4::IDENTITY);
    EVDataInfo info;
    info.side = 1;
    info.drawMatrix.setTrans(Ogre::Vector3(1.0f, 2.0f, 3.0f));
    p.commands->changeEVInspectingProduct(CObjPointer<CProduct>(p.walls[1]), info);
    p.endPass();
    const auto expectShown = [&](CProduct* host, int side, const Ogre::Matrix4& matrix) {
        EXPECT_EQ(context->getInspectedProduct(), host);
        EXPECT_EQ(context->getCurrentSide(), side);
        EXPECT_EQ(context->getDrawMatrix(), matrix);
    };
    expectShown(p.walls[1], 1, info.drawMatrix);
    EXPECT_STREQ(p.stack().undoActionName(), "Change Viewport");
    p.stack().undo();
    expectShown(p.walls[0], 0, Ogre::Matrix4::IDENTITY);
    p.stack().redo();
    expectShown(p.walls[1], 1, info.drawMatrix);
}

// A layout guide goes into a storey as one titled step; a structure that refuses it (a building
// takes storeys only) leaves no guide, no answer and no step, however the step was titled.
TEST(SelectionEdits, aRefusedLayoutGuideLeavesNoStep) {
    EditProject p;
    auto* building = dynamic_cast<CBuilding*>(p.ground->getParent());
    ASSERT_TRUE(building);
    const std::string before = documentOf(*p.project);
    EXPECT_FALSE(p.commands->createLayoutGuide(CObjPointer<CSpatialStructure>(building), CXPoint(1, 1), ELGT_Vertical));
    p.endPass();
    EXPECT_FALSE(p.stack().canUndo());
    EXPECT_EQ(firstDifference(documentOf(*p.project), before), "");
    const CObjPointer<CProduct> guide =
        p.commands->createLayoutGuide(CObjPointer<CSpatialStructure>(p.ground), CXPoint(1, 1), ELGT_Vertical);
    p.endPass();
    ASSERT_TRUE(guide);
    EXPECT_EQ(guide->getParent(), p.ground);
    EXPECT_STREQ(p.stack().undoActionName(), "Insert Layout Guide");
    p.stack().undo();
    EXPECT_EQ(guide->getParent(), nullptr);
}

// A duplicate of a member of a turned group moves by (1, -1) in the plan's frame, not the group's.
TEST(SelectionEdits, duplicatesMoveByTheOffsetAsThePlanShowsIt) {
    EditProject p;
    p.selectOnly({p.chair, p.table});
    ASSERT_TRUE(p.commands->groupSelection());
    CProduct* group = p.chair->getParent();
    ASSERT_TRUE(p.commands->rollByDeltaAroundPoint(group, float(M_PI / 2), CXPoint(2, 1.5f), true));
    const Ogre::Vector3 before = group->getPlacement().LVtoGV(p.chair->getLocation());
    p.selectOnly({p.chair});
    ASSERT_TRUE(p.commands->duplicateSelection(nullptr));
    CProduct* copy = p.project->getSelection()->getMainProduct();
    ASSERT_TRUE(copy && copy != p.chair);
    EXPECT_EQ(copy->getParent(), group);
    const Ogre::Vector3 after = group->getPlacement().LVtoGV(copy->getLocation());
    EXPECT_NEAR(after.x - before.x, 1.0f, 1e-4f);
    EXPECT_NEAR(after.y - before.y, -1.0f, 1e-4f);
    const CXPoint nan(std::numeric_limits<float>::quiet_NaN(), 0.0f);
    p.selectOnly({p.chair});
    EXPECT_FALSE(p.commands->duplicateSelection(&nan));
}

// A group's origin follows its members at the end of an operation on them: a member duplicated
// beside the others moves the group to the middle of its box at its lowest point, every product
// staying where it stands in the world; undo and redo give back the documents byte for byte.
TEST(SelectionEdits, aGroupsOriginFollowsItsMembersAfterTheirOperation) {
    EditProject p;
    p.selectOnly({p.chair, p.table});
    ASSERT_TRUE(p.commands->groupSelection());
    p.refresh();
    p.endPass();
    auto* group = dynamic_cast<CGroup*>(p.chair->getParent());
    ASSERT_TRUE(group);
    const auto world = [&](const CProduct* product) { return group->getPlacement().LVtoGV(product->getLocation()); };
    const Ogre::Vector3 chairAt = world(p.chair), tableAt = world(p.table);
    const std::string before = documentOf(*p.project);
    p.selectOnly({p.chair});
    ASSERT_TRUE(p.controller->execute("Duplicate"));
    p.refresh();
    p.endPass();
    CProduct* copy = p.project->getSelection()->getMainProduct();
    ASSERT_TRUE(copy && copy != p.chair && copy->getParent() == group);
    const Ogre::AxisAlignedBox box = group->getLocalAABB(0);
    ASSERT_TRUE(box.isFinite());
    EXPECT_NEAR(box.getCenter().x, 0.0f, 1e-5f);
    EXPECT_NEAR(box.getCenter().y, 0.0f, 1e-5f);
    EXPECT_NEAR(box.getMinimum().z, 0.0f, 1e-5f);
    EXPECT_TRUE(world(p.chair).positionEquals(chairAt, 1e-5f));
    EXPECT_TRUE(world(p.table).positionEquals(tableAt, 1e-5f));
    EXPECT_TRUE(world(copy).positionEquals(chairAt + Ogre::Vector3(1.0f, -1.0f, 0.0f), 1e-5f));
    EXPECT_STREQ(p.stack().undoActionName(), "Duplicate");
    const std::string after = documentOf(*p.project);
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        p.stack().undo();
        p.refresh();
        p.endPass();
        ASSERT_EQ(firstDifference(documentOf(*p.project), before), "");
        p.stack().redo();
        p.refresh();
        p.endPass();
        ASSERT_EQ(firstDifference(documentOf(*p.project), after), "");
    }
    // Copying a member collects it and changes nothing.
    p.stack().removeAllActions();
    p.selectOnly({p.chair});
    ASSERT_TRUE(p.controller->execute("Copy"));
    p.endPass();
    EXPECT_FALSE(p.stack().canUndo());
    EXPECT_EQ(firstDifference(documentOf(*p.project), after), "");
}

// A 2D view hands the names it does not handle to the controller; its "Delete" is the one that
// takes a camera path's node.
TEST(SelectionEdits, thePlanHandsUnhandledNamesToTheController) {
    EditProject p;
    p.selectOnly({p.chair});
    EXPECT_TRUE(p.plan->canExecute("Lock"));
    EXPECT_TRUE(p.plan->execute("Lock"));
    EXPECT_TRUE(p.chair->isLocked());
    p.endPass();
    p.selectOnly({p.table});
    EXPECT_TRUE(p.plan->canExecute("Delete"));
    EXPECT_TRUE(p.plan->execute("Delete"));
    EXPECT_EQ(p.table->getParent(), nullptr);
    // The controller runs automatic dimensions but leaves offering them to the plan.
    EXPECT_FALSE(p.controller->canExecute("InsertAutoMeasurements"));
    EXPECT_TRUE(p.plan->canExecute("InsertAutoMeasurements"));
}

// Copy writes the products' document, the elevation kinds they qualify for and a PDF drawing.
TEST(SelectionEdits, copyWritesTheTypesTheProductsQualifyFor) {
    EditProject p;
    CObjPointer<CText> text = CText::createEmptyText(p.ground, CXPoint(3, 0), 0.01f);
    text->getText()->setRtfText("{\\rtf1\\ansi Hall}");
    text->onTextChanged();
    p.ground->addProduct(text.get());
    const std::string prefix = "com.vantrelsoft.quillo.";
    const struct {
        const char* name;
        std::vector<CProduct*> selected;
        std::vector<std::string> types;
    } cases[] = {
        {"chair", {p.chair}, {prefix + "arrayofzippedxmldocuments", prefix + "EVSliced", CXClipboard::PDFFormatType()}},
        {"text", {text.get()},
         {prefix + "arrayofzippedxmldocuments", prefix + "EVCommon", prefix + "EVSliced", prefix + "EVPermanentSliced"}},
        {"walls", p.walls, {prefix + "arrayofzippedxmldocuments", CXClipboard::PDFFormatType()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        p.selectOnly(c.selected);
        ASSERT_TRUE(p.controller->execute("Copy"));
        EXPECT_EQ(p.pasteboard->types(), c.types);
        const std::shared_ptr<CXData> pdf = CXClipboard(false).getRawContent(CXClipboard::PDFFormatType());
        // A text measures its label in a view that lays it out; the plan alone gives it no room.
        if (c.types.back() != CXClipboard::PDFFormatType())
            continue;
        ASSERT_TRUE(pdf);
        const PdfPages pages = readPdfPages(pdf->bytes(), pdf->length());
        EXPECT_EQ(pages.count, 1);
    }
    // The walls' drawing has ink.
    const std::shared_ptr<CXData> pdf = CXClipboard(false).getRawContent(CXClipboard::PDFFormatType());
    const PdfPages pages = readPdfPages(pdf->bytes(), pdf->length());
    bool ink = false;
    for (int y = 0; y < pages.pixelHeight && !ink; ++y)
        for (int x = 0; x < pages.pixelWidth && !ink; ++x)
            ink = !pages.rgbNear(x, y, 0xffffff, 40);
    EXPECT_TRUE(ink);
    p.endPass();
    EXPECT_FALSE(p.stack().canUndo());
}

// Pasting: what no group takes goes to the plan's storey, locked products arrive unlocked, and a
// document that is damaged inserts nothing and leaves no step.
TEST(SelectionEdits, pastedProductsArriveWhereTheyMayAndUnlocked) {
    EditProject p;
    p.chair->setLocked(true);
    const std::shared_ptr<CXData> document = CRootSerializerClients::documentDataForProducts(
        {CObjPointer<CProduct>(p.chair), CObjPointer<CProduct>(p.walls[0])});
    ASSERT_TRUE(document);
    p.chair->setLocked(false);
    p.selectOnly({p.chair, p.table});
    ASSERT_TRUE(p.commands->groupSelection());
    p.endPass();
    p.stack().removeAllActions();
    CObjPointer<CSpatialStructure> group(p.chair->getParent());

    ASSERT_TRUE(p.commands->makeNewObjects(group, document));
    p.endPass();
    const auto selected = p.project->getSelection()->getAllSelectedWithClassId(ECI_Product, false);
    ASSERT_EQ(selected.size(), 2u);
    for (const auto& product : selected) {
        EXPECT_EQ(product->getParent(), p.ground);
        EXPECT_FALSE(product->isLocked());
    }
    p.stack().undo();
    EXPECT_EQ(p.ground->getProducts().size(), 3u);

    // Groups nested deeper than any project nests them.
    CObjPointer<CGroup> outer = CGroup::create(p.ground);
    CSpatialStructure* inner = outer.get();
    for (int depth = 0; depth < 70; ++depth) {
        CObjPointer<CGroup> next = CGroup::create(inner);
        inner->addProduct(next.get());
        inner = next.get();
    }
    const std::shared_ptr<CXData> deep =
        CRootSerializerClients::documentDataForProducts({CObjPointer<CProduct>(outer.get())});
    ASSERT_TRUE(deep);

    std::string damaged(static_cast<const char*>(document->bytes()), document->length() / 2);
    for (const std::shared_ptr<CXData>& bad :
         {CXData::dataWithBytes(damaged.data(), damaged.size()), CXData::dataWithBytes("not a document", 14), deep}) {
        const size_t products = p.ground->getProducts().size();
        EXPECT_FALSE(p.commands->makeNewObjects(CObjPointer<CSpatialStructure>(p.ground), bad));
        p.endPass();
        EXPECT_FALSE(p.stack().canUndo());
        EXPECT_EQ(p.ground->getProducts().size(), products);
    }
}

} // namespace
} // namespace quillotest
