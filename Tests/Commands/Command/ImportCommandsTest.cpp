/*
 * Runs product replacement, import and storey lookup through the project's commands and checks the
 * model, the selection and the undo history left behind. Most tests build a fixture, end the pass
 * and empty the stack, so that the commands run next are all the history holds. Ending a pass
 * closes what was recorded since the last one, so commands meant for one undo step must share the
 * same endPass call. The storey test needs no history: it asks a static lookup about a piece moved
 * to different heights.
 */
#include "Core/Commands/Command/CCommands.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Import/CBaseImporterExtras.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/View3D/CUserCamera.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Support/GlobalsWithRoots.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace quillotest {
namespace {

// Keeps the globals in a base class, so that they can come before the project in a list of bases.
struct WithGlobals {
    GlobalsWithRoots globals;
};

// Bases are built from left to right and destroyed in reverse, so the globals exist before the
// project is set up and outlive it. Swapping the two bases would break that order.
struct ImportProject : WithGlobals, CommandsTestProject {};

TEST(ImportCommands, aReplacedProductKeepsTheOldOnesContainerAndIsSelected) {
    ImportProject p;
    CObjPointer<CFurniture> old = p.addFurniture();
    CObjPointer<CGroup> group(new CGroup(p.ground, true));
    p.ground->addProduct(group.get());
    p.commands->changeProductParent(old.get(), CObjPointer<CSpatialStructure>(group.get()), true);
    ASSERT_EQ(old->getParent(), group.get());
    p.endPass();
    p.stack().removeAllActions();

    CObjPointer<CFurniture> replacement(new CFurniture(group.get(), true));
    // The test never adds the replacement to the group itself: the command has to put it where the
    // old product was. With false as the last argument the step's name stays empty, while the
    // import test passes true and finds an Import title.
    p.commands->replaceProductTnR(replacement, old, false);
    p.endPass();
    EXPECT_EQ(replacement->getParent(), group.get());
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(p.project->getSelection()->getMainProduct(), replacement.get());
    EXPECT_EQ(p.project->getSelection()->selectionCount(), 1);
    ASSERT_TRUE(p.stack().canUndo());
    EXPECT_STREQ(p.stack().undoActionName(), "") << "a replacement is no import";
    p.stack().undo();
    EXPECT_EQ(old->getParent(), group.get());
    EXPECT_EQ(replacement->getParent(), nullptr);

    // The flat list of a group is its furniture in order, nested groups included.
    std::vector<CObjPointer<CFurniture>> flat;
    getFurnitureFlatList(CObjPointer<CProduct>(group.get()), flat);
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_EQ(flat[0].get(), old.get());
}

TEST(ImportCommands, anImportsUndoStepCarriesWhatWasImportedAndItsCamerasJoinIt) {
    ImportProject p;
    p.endPass();
    p.stack().removeAllActions();
    CObjPointer<CFurniture> imported(new CFurniture(p.ground, true));
    CBaseImporterExtras extras;
    extras.transform = Ogre::Matrix4::IDENTITY;
    extras.cameras.push_back({"Entrance", Ogre::Matrix4::IDENTITY});
    p.commands->replaceProductTnR(imported, nullptr, true);
    // Called before endPass so that the camera's record joins the import's step. A pass ended
    // between the two commands would leave a second step for the last check to find.
    p.commands->addCameraAndLightLists(imported.get(), &extras);
    p.endPass();
    ASSERT_TRUE(p.stack().canUndo());
    const std::string title = imported->getTitleName();
    // A product titled Chair gives "Import Chair", while an untitled one gives the bare word
    // without a trailing space.
    EXPECT_EQ(std::string(p.stack().undoActionName()), title.empty() ? "Import" : "Import " + title);
    p.stack().undo();
    EXPECT_EQ(imported->getParent(), nullptr);
    EXPECT_FALSE(p.stack().canUndo()) << "one step";
}

TEST(ImportCommands, aProductBelongsToTheStoreyWhoseHeightRangeHoldsIt) {
    ImportProject p;
    // Slab, ground storey, slab, then a storey on that slab.
    CBuilding* building = p.ground->getMyBuilding();
    CObjPointer<CBuildingStorey> upperStorey(new CBuildingStorey(building, true, 3.2f));
    building->addProduct(upperStorey.get());
    CBuildingStorey* upper = upperStorey.get();
    ASSERT_EQ(building->findTopmostStorey(), upper);
    ASSERT_NE(upper->getBuildingSlabBelowThis(), nullptr);
    // The case heights are measured from the upper storey's floor. A slab of at least 0.1 keeps
    // -0.1 within it, while -slab - 0.05 lies just beneath it: with a thickness of 0.2 that is
    // -0.25.
    const float slab = upper->getBuildingSlabBelowThis()->getThickness();
    ASSERT_GE(slab, 0.1f);

    CObjPointer<CFurniture> piece(new CFurniture(upper, true));
    upper->addProduct(piece.get());
    struct Case {
        float z;  // in the upper storey's frame
        CBuildingStorey* expected;
    } cases[] = {
        {0.5f, upper},
        // In the slab below the upper storey's floor: still the upper storey.
        {-0.1f, upper},
        {-slab - 0.05f, p.ground},
        // Far below the ground storey, which has a slab below it.
        {-100.0f, p.ground},
        {50.0f, upper},
    };
    for (const Case& c : cases) {
        // The piece stays a child of the upper storey throughout, so an answer of p.ground shows
        // that the height decides and not the parent.
        piece->moveTo(Ogre::Vector3(1, 1, c.z), false);
        EXPECT_EQ(CCommands::findProductAppropriateBuildingStorey(CObjPointer<CProduct>(piece.get())).get(),
                  c.expected)
            << c.z;
    }
    EXPECT_EQ(CCommands::findProductAppropriateBuildingStorey(nullptr).get(), nullptr);

    // A storey straight on another, without a slab between them, is never chosen: above the
    // upper storey's height nothing holds the piece.
    CObjPointer<CBuildingStorey> top(new CBuildingStorey(building, true, 6.4f));
    building->addProduct(top.get());
    ASSERT_EQ(top->getBuildingSlabBelowThis(), nullptr);
    piece->moveTo(Ogre::Vector3(1, 1, 50.0f), false);
    EXPECT_EQ(CCommands::findProductAppropriateBuildingStorey(CObjPointer<CProduct>(piece.get())).get(), nullptr);
    upper->removeProduct(piece.get());
}

// Searches both product lists of the site, skips null entries and checks the class id before the
// cast. The pointers do not own the cameras, so the tests collect them anew after a command or an
// undo.
std::vector<CUserCamera*> userCamerasOf(CSite* site) {
    std::vector<CUserCamera*> cameras;
    for (const auto* list : {&site->getProducts(), &site->getAuxiliaryProducts()})
        for (const auto& product : *list)
            if (product && product->getClassId() == ECI_UserCamera)
                cameras.push_back(static_cast<CUserCamera*>(product.get()));
    return cameras;
}

Ogre::Matrix4 translation(float x, float y, float z) {
    Ogre::Matrix4 m = Ogre::Matrix4::IDENTITY;
    m.setTrans(Ogre::Vector3(x, y, z));
    return m;
}

// An imported file's cameras become named user cameras of the site, through the file's root
// transform; a root that cannot be inverted adds nothing, and records that are no numbers are
// skipped.
TEST(ImportCommands, anImportsCamerasAndLightsArePlacedThroughItsRootTransform) {
    ImportProject p;
    CObjPointer<CFurniture> lamp = p.addFurniture();
    lamp->moveTo(Ogre::Vector3(2, 0, 0), false);
    p.endPass();
    p.stack().removeAllActions();
    CSite* site = p.project->getSite();
    const size_t camerasBefore = userCamerasOf(site).size();

    CBaseImporterExtras extras;
    // The file's scene is in centimetres: its root scales it down.
    extras.transform = Ogre::Matrix4::IDENTITY;
    extras.transform.setScale(Ogre::Vector3(100, 100, 100));
    extras.cameras.push_back({"Entrance", translation(100, 200, 300)});
    extras.cameras.push_back({"Damaged", translation(std::numeric_limits<float>::quiet_NaN(), 0, 0)});

    p.commands->addCameraAndLightLists(lamp.get(), &extras);
    p.endPass();
    const std::vector<CUserCamera*> cameras = userCamerasOf(site);
    ASSERT_EQ(cameras.size(), camerasBefore + 1) << "the damaged camera is skipped";
    CUserCamera* camera = cameras.back();
    EXPECT_EQ(camera->getCustomName(), "Entrance");
    // The position goes through the inverse of the root, so (100, 200, 300) becomes (1, 2, 3). The
    // lamp stands at (2, 0, 0), which is added on top and gives (3, 2, 3).
    EXPECT_TRUE(camera->getLocation().positionEquals(Ogre::Vector3(3, 2, 3), 1e-4f)) << camera->getLocation();
    ASSERT_TRUE(p.stack().canUndo());
    p.stack().undo();
    EXPECT_EQ(userCamerasOf(site).size(), camerasBefore);

    // A flat root: nothing.
    CBaseImporterExtras flat = extras;
    // With zeros on the three axes the determinant is 0, so there is no inverse, although the last
    // element keeps the matrix affine.
    flat.transform = Ogre::Matrix4::ZERO;
    flat.transform[3][3] = 1.0f;
    p.commands->addCameraAndLightLists(lamp.get(), &flat);
    p.endPass();
    EXPECT_EQ(userCamerasOf(site).size(), camerasBefore);
    p.commands->addCameraAndLightLists(lamp.get(), nullptr);
}

} // namespace
} // namespace quillotest
