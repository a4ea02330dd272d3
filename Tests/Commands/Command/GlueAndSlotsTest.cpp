/*
 * Checks two groups of commands for what they record: gluing furniture to a wall, and changing the
 * material slots of a wall. Each test builds its products directly and calls settle(), so that the
 * first undo afterwards belongs to a command under test. Accepted commands are undone and compared
 * with the earlier state, while refused ones must return false and leave both the project and the
 * undo stack as they were.
 */
#include "Core/Materials/CTextureTransform.h"
#include "Core/Model/Elements/CGlueableObject.h"
#include "Core/Walls/CWall.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Support/GlobalsWithRoots.h"
#include "Tests/Support/SavedDocuments.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace quillotest {
namespace {

// Listed as the first base of SlotsProject, so the globals exist before the project is built and
// outlive it.
struct WithGlobals {
    GlobalsWithRoots globals;
};

struct SlotsProject : WithGlobals, CommandsTestProject {
    CObjPointer<CWall> addWall() {
        CObjPointer<CWall> wall = CWall::createEmptyWall(ground, Ogre::Vector3(0, 0, 0), 2.5f, 0.2f);
        // All four slots get the same name, so a later change to one of them stands out. The
        // transform is written back as it was read, which sets it for each slot without changing
        // its value.
        for (unsigned slot = 0; slot < 4; ++slot) {
            wall->setMaterialNameAt(slot, "Plaster");
            wall->setMaterialTransform(slot, wall->getMaterialTransform(slot));
        }
        ground->addProduct(wall.get());
        wall->moveXYControlTo(2, CXPoint(4, 0), false);
        return wall;
    }
    // Gluing answers what the command did; the records are what undo finds.
    void settle() {
        // The pass is closed before the stack is emptied; otherwise the setup still pending would
        // end up in the first step a test undoes.
        endPass();
        stack().removeAllActions();
    }
};

TEST(GlueAndSlots, gluingRecordsExactlyTheBitsItAddedAndReleasingTheBitsItCleared) {
    SlotsProject p;
    CObjPointer<CWall> wall = p.addWall();
    CObjPointer<CFurniture> shelf = p.addFurniture();
    CGlueableObject* glue = shelf->asGlueableObject();
    ASSERT_NE(glue, nullptr);
    // All sides are cleared and only the top is set, so the shelf has one bit that was there
    // before any gluing.
    glue->setGluedBy(EGBT_AllSides, false);
    glue->setGluedBy(EGBT_Top, true);
    p.settle();

    // Left and top are asked for, but top is already set, so left is the only bit this step adds
    // and the only one its undo may clear.
    ASSERT_TRUE(p.commands->glueObjectToElement(shelf.get(), EGluedByType(EGBT_Left | EGBT_Top), wall.get()));
    EXPECT_EQ(glue->getGluedBy(), EGBT_Left | EGBT_Top);
    p.endPass();
    // Already glued: refused, and nothing is recorded.
    EXPECT_FALSE(p.commands->glueObjectToElement(shelf.get(), EGBT_Back, wall.get()));
    p.endPass();
    EXPECT_EQ(glue->getGluedBy(), EGBT_Left | EGBT_Top);
    // If the refused call had recorded anything, this undo would take back that record and the
    // left bit would still be set.
    p.stack().undo();
    EXPECT_EQ(glue->getGluedBy(), EGBT_Top) << "only the bit the gluing added goes";
    EXPECT_FALSE(wall->hasIndirectlyGluedProduct(shelf.get()));
    // Glues the shelf again, which the rounds below need as their starting point.
    p.stack().redo();
    EXPECT_TRUE(wall->hasIndirectlyGluedProduct(shelf.get()));

    // Releasing all sides and undoing puts every bit back, whichever way it was released.
    for (EGluedByType type : {EGBT_AllSides, EGBT_None, EGBT_Left}) {
        SCOPED_TRACE(int(type));
        // Left and top in each round, because the undo at the end of a round restores them for the
        // next.
        const uint16_t before = glue->getGluedBy();
        // The wall lets go of the shelf for each of the three types, even when only the left side
        // is named.
        ASSERT_TRUE(p.commands->unglueObjectFromElement(shelf.get(), type, wall.get()));
        p.endPass();
        EXPECT_FALSE(wall->hasIndirectlyGluedProduct(shelf.get()));
        EXPECT_FALSE(p.commands->unglueObjectFromElement(shelf.get(), type, wall.get())) << "not glued any more";
        p.endPass();
        p.stack().undo();
        EXPECT_EQ(glue->getGluedBy(), before);
        EXPECT_TRUE(wall->hasIndirectlyGluedProduct(shelf.get()));
    }
    // Null and unglueable partners are refused.
    EXPECT_FALSE(p.commands->glueObjectToElement(nullptr, EGBT_Top, wall.get()));
    EXPECT_FALSE(p.commands->glueObjectToElement(shelf.get(), EGBT_Top, nullptr));
}

TEST(GlueAndSlots, aWallsSideGivenAMaterialLeavesTheAutomaticChoiceAndUndoRestoresIt) {
    SlotsProject p;
    CObjPointer<CWall> wall = p.addWall();
    // This hint puts the side under the automatic choice, which the assertion below confirms
    // before the command is tried.
    wall->setRoomHintForWallSide(1, 1);
    p.settle();
    const std::string start = documentOf(*p.project);
    ASSERT_TRUE(wall->isAutomaticSide(1));
    // The slot shown while the side is still automatic. Giving it a material must not move the
    // side to another slot.
    const unsigned mapped = wall->getRealMaterialIndexFromVirtual(1);

    const CTextureTransform turned{0.5f, 0.5f, 0.1f, 0.2f, 30.0f};
    ASSERT_TRUE(p.commands->setVirtualMaterial(CObjPointer<CProduct>(wall.get()), 1, "brick", &turned));
    p.endPass();
    EXPECT_FALSE(wall->isAutomaticSide(1));
    const unsigned real = wall->getRealMaterialIndexFromVirtual(1);
    EXPECT_EQ(real, mapped) << "the side keeps the slot it showed";
    EXPECT_EQ(wall->getMaterialNameAt(real), "brick");
    EXPECT_TRUE(wall->getMaterialTransform(real).isEqualEnoughTo(turned));
    // Flipping bit 1 gives the partner slot, pairing 0 with 2 and 1 with 3. It must keep its old
    // material.
    EXPECT_EQ(wall->getMaterialNameAt(real ^ 2u), "Plaster");

    // An empty name changes only the transform.
    const CTextureTransform plain{1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(p.commands->setVirtualMaterial(CObjPointer<CProduct>(wall.get()), 1, "", &plain));
    p.endPass();
    EXPECT_EQ(wall->getMaterialNameAt(real), "brick");
    EXPECT_TRUE(wall->getMaterialTransform(real).isEqualEnoughTo(plain));
    // Two undos for two steps: first the change of the transform alone, then the material that
    // came with the turned one.
    p.stack().undo();
    p.stack().undo();
    EXPECT_EQ(firstDifference(documentOf(*p.project), start), "");

    // Slots the wall does not have and transforms that are no numbers: refused, no step.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The bad number sits in a different field each time, so a command that looked only at the
    // first value would not pass.
    for (const CTextureTransform& bad : {CTextureTransform{nan, 1, 0, 0, 0}, CTextureTransform{1, 1, inf, 0, 0},
                                         CTextureTransform{1, 1, 0, 0, nan}}) {
        EXPECT_FALSE(p.commands->setVirtualMaterial(CObjPointer<CProduct>(wall.get()), 0, "brick", &bad));
    }
    EXPECT_FALSE(p.commands->setVirtualMaterial(CObjPointer<CProduct>(wall.get()), 9, "brick", nullptr));
    p.endPass();
    // Both earlier steps are already undone, so a step found here could only come from one of the
    // refused calls.
    EXPECT_FALSE(p.stack().canUndo());
    EXPECT_EQ(firstDifference(documentOf(*p.project), start), "");
}

TEST(GlueAndSlots, removingTheLastSlotAndUndoingPutsTheSameNameAndTransformBack) {
    SlotsProject p;
    CObjPointer<CWall> wall = p.addWall();
    const CTextureTransform odd{0.3f, 0.4f, 0.5f, 0.6f, 45.0f};
    // The wall was set up with slots 0 to 3, and inserting at 4 puts the new one behind them.
    ASSERT_TRUE(p.commands->insertMaterial(CObjPointer<CElement>(wall.get()), 4, "tiles", &odd));
    EXPECT_STREQ(p.stack().undoActionName(), "Insert Material");
    p.settle();
    const unsigned last = wall->getMaterialNamesCount() - 1;
    ASSERT_EQ(wall->getMaterialNameAt(last), "tiles");

    // An index equal to the count is one past the end and is refused.
    EXPECT_FALSE(p.commands->removeMaterial(CObjPointer<CElement>(wall.get()), last + 1));
    ASSERT_TRUE(p.commands->removeMaterial(CObjPointer<CElement>(wall.get()), last));
    EXPECT_STREQ(p.stack().undoActionName(), "Remove Material");
    p.endPass();
    EXPECT_EQ(wall->getMaterialNamesCount(), last);
    p.stack().undo();
    ASSERT_EQ(wall->getMaterialNamesCount(), last + 1);
    EXPECT_EQ(wall->getMaterialNameAt(last), "tiles");
    // Compared exactly and not with isEqualEnoughTo(), since undo has to put back the stored
    // values themselves.
    EXPECT_EQ(wall->getMaterialTransform(last), odd);
}

} // namespace
} // namespace quillotest
