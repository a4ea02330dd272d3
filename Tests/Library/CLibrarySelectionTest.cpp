// The exchanges between the object library and a project's selection: the selection becomes a
// library object, and selected products are replaced by copies of a library object.
#include "Core/Library/CLibraryOrganizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Library/CLibraryDataSource.h"
#include "Core/Materials/CMaterialObjectGuidHelper.h"
#include "Core/Serialization/CRootSerializerClients.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Support/EngineSuite.h"
#include "Tests/Support/View2DDoubles.h"

namespace quillotest {
namespace {

using zelkcore::CLibraryDataSource;
using zelkcore::CLibraryOrganizer;
using zelkcore::CMaterialObjectGuidHelper;
using zelkcore::CRootSerializerClients;

// A project with one wall along X from 0 to 8 and the plan's resourcer that panel moves use.
struct WallProject : CommandsTestProject {
    // A project ready for undo checks: the empty wall gets its length by moving control 2 to x = 8
    // before it joins the ground, then connections and room databases are brought up to date.
    // Clearing the stack comes after endPass, so that no setup step is left for a test to undo.
    WallProject() {
        controller->setView2DPlanResourcer(
            std::make_shared<TestViewResourcer>(project.get(), project->getViewContext(PLAN_VIEW)));
        wall = CWall::createEmptyWall(ground, Ogre::Vector3(0, 0, 0), 2.5f, 0.2f);
        wall->moveXYControlTo(2, CXPoint(8, 0), false);
        ground->addProduct(wall.get());
        ground->invalidateWallConnections(EWT_StoreyWall);
        commands->updateAllRoomDatabasesIfRequired();
        endPass();
        stack().removeAllActions();
    }
    // A door `width` wide at a point of the wall's axis, linked to the wall when `hosted`.
    CObjPointer<COpening> addDoor(float x, float width, bool hosted = true) {
        CObjPointer<CSlabOpening> made = CSlabOpening::createOpeningWithFilling(ground, ECI_Door, "missing.mesh",
                                                                                CPlacement(), "door.svg", 1.0f, true);
        CObjPointer<COpening> door(static_cast<COpening*>(made.get()));
        // x is measured in the wall's own frame; LVtoGV turns it into project coordinates, and the
        // door is then turned to the wall's direction.
        door->moveTo(wall->getPlacement().LVtoGV(Ogre::Vector3(x, 0.0f, 0.0f)), false);
        door->orientTo(wall->getDirection());
        // The elevation path is edited in place through the shared pointer: its points give way to
        // a rectangle `width` wide and 2.1 high. The plan representation and the model are
        // refreshed by hand afterwards, because both must follow the new outline.
        std::shared_ptr<CXBezierPath> shape = door->getShape(ELEVATION_VIEW);
        shape->removeAllPoints();
        shape->appendBezierPathWithRect(CXRect(0.0f, 0.0f, width, 2.1f));
        door->updateRepresentation(PLAN_VIEW);
        door->invalidateModel();
        ground->addProduct(door.get());
        // An unhosted door still stands on the ground and is counted by doors(); it merely has no
        // panel link to the wall. The library models are made that way.
        if (hosted)
            wall->setPanelLinked(door.get(), true);
        return door;
    }
    // Collects the openings on the ground, hosted or not, and skips null entries. The tests count
    // on this to notice a door that was left behind or inserted too much.
    std::vector<CObjPointer<CProduct>> doors() const {
        std::vector<CObjPointer<CProduct>> found;
        for (const auto& product : ground->getProducts())
            if (product && product->isKindOf(ECI_Opening))
                found.push_back(product);
        return found;
    }
    CObjPointer<CWall> wall;
};

// The tests work on the organizer that getOrganizer hands out, not on one of their own, and fetch
// it after the base suite is set up. A fatal failure in SetUp keeps the test body from running
// with a null pointer.
class LibrarySelection : public EngineSuite {
protected:
    void SetUp() override {
        EngineSuite::SetUp();
        library = CLibraryOrganizer::getOrganizer();
        ASSERT_TRUE(library);
    }
    // A user object in "BuildingElements/Selections" made of the products' document.
    std::string addObject(const std::vector<CObjPointer<CProduct>>& products) {
        // False makes this the object panel's source; the material test below passes true.
        CLibraryDataSource source(false);
        std::string category;
        source.createCategoryOnRootLevel("Selections", category);
        std::string id;
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(source.addLibraryObject(category, "Door", "", "", "",
                                            CRootSerializerClients::documentDataForProducts(products), nullptr, -1,
                                            id));
        // The source's id goes through the helper, and its GUID part alone is what the organizer's
        // calls take.
        return CMaterialObjectGuidHelper(id).m_guid;
    }
    CLibraryOrganizer* library = nullptr;
};

// A slash separates levels in a full name, so one inside a product's name has to be replaced:
// "Arm/chair" becomes "BuildingElements/Picked/Arm_chair". The stool has no custom name and is
// filed as "Untitled".
TEST_F(LibrarySelection, aSelectionBecomesALibraryObjectNamedByItsFirstProductOrUntitled) {
    WallProject p;
    CObjPointer<CFurniture> armchair = p.addFurniture();
    armchair->setCustomName("Arm/chair");
    CObjPointer<CFurniture> stool = p.addFurniture();
    struct Case {
        CProduct* selected;
        const char* name;
    };
    for (const Case& c : {Case{armchair.get(), "Arm_chair"}, Case{stool.get(), "Untitled"}}) {
        // Cleared in each round, so that the second object is made from the stool alone.
        p.project->getSelection()->deselectAll();
        p.select({c.selected});
        std::vector<std::string> made;
        ASSERT_TRUE(library->addSelectionFromProjectToCategory(p.project.get(), "BuildingElements/Picked", made))
            << c.name;
        ASSERT_EQ(made.size(), 1u);
        const auto record = library->getObjectById(made.front());
        ASSERT_TRUE(record);
        EXPECT_EQ(record->m_fullNames, std::vector<std::string>{std::string("BuildingElements/Picked/") + c.name});
        EXPECT_FALSE(record->m_readOnly);
        std::vector<CObjPointer<CProduct>> kept;
        // The stool serves as a candidate for replacement in both rounds; that it is kept shows
        // the stored document holds a piece of furniture.
        CRootSerializerClients::getSubstitutableProds(library->getProductDataForObjectId(made.front()),
                                                      {CObjPointer<CProduct>(stool.get())}, kept);
        EXPECT_EQ(kept.size(), 1u) << "the object holds the furniture";
    }
    // With the slash left in, the armchair would have opened a category "Arm" holding an object
    // "chair".
    EXPECT_FALSE(library->isPresentCategory("BuildingElements/Picked/Arm"));
    // Nothing selected, nothing made.
    p.project->getSelection()->deselectAll();
    std::vector<std::string> made;
    EXPECT_FALSE(library->addSelectionFromProjectToCategory(p.project.get(), "BuildingElements/Picked", made));
    EXPECT_FALSE(library->addSelectionFromProjectToCategory(nullptr, "BuildingElements/Picked", made));
}

TEST_F(LibrarySelection, aLibraryDoorReplacesASelectedDoorAtItsCentreInItsWall) {
    WallProject p;
    // The library's door is a wider one, made apart from the wall.
    CObjPointer<COpening> model = p.addDoor(6.0f, 1.2f, false);
    const std::string door = addObject({CObjPointer<CProduct>(model.get())});
    // The model leaves the ground once its document is stored, so that doors() later finds just
    // the old door or its replacement.
    p.commands->removeProductFromSpatialStructure(model.get(), false);
    p.endPass();
    p.stack().removeAllActions();

    CObjPointer<COpening> old = p.addDoor(2.0f, 0.8f);
    CObjPointer<CFurniture> chair = p.addFurniture();
    p.endPass();
    // Measured now, as the old door is off the ground after the substitution.
    const Ogre::Vector3 centre = old->getGlobalAABB(0).getCenter();
    p.select({old.get(), chair.get()});
    // The chair in the selection does not prevent this: one replaceable product is enough.
    EXPECT_TRUE(library->canObjectSubstituteProducts(door, p.project.get()));
    ASSERT_TRUE(library->substituteSelectionInProjectWithObject(p.project.get(), door));
    p.endPass();

    const auto doors = p.doors();
    ASSERT_EQ(doors.size(), 1u);
    EXPECT_NE(doors.front().get(), old.get());
    EXPECT_TRUE(p.ground->hasProduct(CObjPointer<CProduct>(chair.get()))) << "what the door cannot replace stays";
    const auto* fresh = dynamic_cast<const COpening*>(doors.front().get());
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->getPanelHost(), p.wall.get()) << "the new door sits in the wall";
    const Ogre::Vector3 now = fresh->getGlobalAABB(0).getCenter();
    // The centre is kept, not an edge. Growing from 0.8 to 1.2 about one edge would shift the
    // centre by 0.2, far beyond the tolerance.
    EXPECT_NEAR(now.x, centre.x, 1e-3f);
    EXPECT_NEAR(now.y, centre.y, 1e-3f);
    // The width comes from the library's door, not from the 0.8 of the one it replaces.
    EXPECT_NEAR(fresh->getShape(ELEVATION_VIEW)->getBounds().size.width, 1.2f, 1e-4f);

    // One step, undone to the old door.
    ASSERT_TRUE(p.stack().canUndo());
    p.stack().undo();
    const auto back = p.doors();
    ASSERT_EQ(back.size(), 1u);
    // Undo returns the very same object, compared by pointer, and its link to the wall with it.
    EXPECT_EQ(back.front().get(), old.get());
    EXPECT_EQ(old->getPanelHost(), p.wall.get());
}

// An object replaces a product only one for one; a pair is refused even though each of its doors
// alone would fit.
TEST_F(LibrarySelection, anObjectOfTwoProductsReplacesNothing) {
    WallProject p;
    CObjPointer<COpening> a = p.addDoor(5.0f, 1.0f, false);
    CObjPointer<COpening> b = p.addDoor(7.0f, 1.0f, false);
    const std::string pair = addObject({CObjPointer<CProduct>(a.get()), CObjPointer<CProduct>(b.get())});
    CObjPointer<COpening> old = p.addDoor(2.0f, 0.8f);
    p.endPass();
    // Emptied before the attempt, so that canUndo at the end speaks for the substitution alone.
    p.stack().removeAllActions();
    p.project->getSelection()->deselectAll();
    p.select({old.get()});
    EXPECT_FALSE(library->canObjectSubstituteProducts(pair, p.project.get()));
    // The result is left unread; what counts is the state of the project. The three doors expected
    // below are a, b and the old one, and an inserted pair would make five.
    library->substituteSelectionInProjectWithObject(p.project.get(), pair);
    p.endPass();
    EXPECT_TRUE(p.ground->hasProduct(CObjPointer<CProduct>(old.get())));
    EXPECT_EQ(p.doors().size(), 3u) << "nothing read is inserted";
    EXPECT_FALSE(p.stack().canUndo());
}

TEST_F(LibrarySelection, aMaterialOfThePanelGoesOntoTheSelectedWall) {
    WallProject p;
    const std::string olive = "{a7c5f31d-44b4-4dc4-9bbd-bddec5bfe2c6}";
    CLibraryDataSource materials(true);
    materials.setCurrentCategoryPath("Colors");
    // The item is chosen by full name and GUID joined into one id, after its category has been
    // made current. The size check that follows makes sure the selection took hold before anything
    // is applied.
    materials.selectItem(CMaterialObjectGuidHelper::createMaterialFullNameGuid("Colors/Olive", olive));
    ASSERT_EQ(materials.selectedIds().size(), 1u);
    EXPECT_FALSE(materials.canApplyToSelectionInProject(p.project.get())) << "nothing selected in the project";
    p.select({p.wall.get()});
    ASSERT_TRUE(materials.canApplyToSelectionInProject(p.project.get()));
    const int updates = p.controller->m_updates;
    ASSERT_TRUE(materials.applyToSelectionInProject(p.project.get()));
    bool olived = false;
    // Any of the first six slots will do; the test leaves open which face takes the material. The
    // wall keeps the material's GUID as its name, hence the comparison with it.
    for (unsigned slot = 0; slot < 6; ++slot)
        olived = olived || p.wall->getMaterialNameAt(slot) == olive;
    EXPECT_TRUE(olived);
    EXPECT_GT(p.controller->m_updates, updates) << "the views are told";
    // The wall is still selected here, so the refusal comes from the kind of panel and not from an
    // empty selection.
    CLibraryDataSource objects(false);
    EXPECT_FALSE(objects.applyToSelectionInProject(p.project.get())) << "an object panel applies no material";
}

} // namespace
} // namespace quillotest
