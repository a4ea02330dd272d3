#include "Core/Commands/CCommands.h"

#include "Core/Commands/CSelection.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Support/GlobalsWithRoots.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillotest {
namespace {

struct WithGlobals {
    GlobalsWithRoots globals;
};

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
    p.commands->replaceProductTnR(replacement, old, false);
    p.endPass();
    EXPECT_EQ(replacement->getParent(), group.get());
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_EQ(p.project->getSelection()->getMainProduct(), replacement.get());
    EXPECT_EQ(p.project->getSelection()->selectionCount(), 1);
    ASSERT_TRUE(p.stack().canUndo());
    p.stack().undo();
    EXPECT_EQ(old->getParent(), group.get());
    EXPECT_EQ(replacement->getParent(), nullptr);

    // The flat list of a group is its furniture in order, nested groups included.
    std::vector<CObjPointer<CFurniture>> flat;
    getFurnitureFlatList(CObjPointer<CProduct>(group.get()), flat);
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_EQ(flat[0].get(), old.get());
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

} // namespace
} // namespace quillotest
