/*
 * Checks against real scene nodes that selecting a terrain gives it an outline, that the outline
 * hangs on the terrain's node, and that it is rebuilt after an invalidation and gone after
 * deselecting. One project runs through the whole cycle. The node's object count taken before the
 * selection is the baseline for the later counts.
 */
#include "Core/Commands/Selection/CSelection.h"

#include "Core/Model/Elements/CPlanarTerrain.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/View3D/CLine3D.h"
#include "Tests/Support/EngineSuite.h"

#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <memory>

namespace quillotest {
namespace {

using namespace zelkcore;

class SelectionScene : public EngineSuite {};

TEST_F(SelectionScene, outlinesLieJustOutsideSelectedElementsEvenMirroredAndHangOnTheirNodes) {
    auto project = std::make_unique<CProject>(nullptr, CProject::SKY_Wanted);
    project->update(false, true, {});
    CPlanarTerrain* terrain = project->getSite()->getTerrain();
    ASSERT_TRUE(terrain && terrain->getSceneNode());
    const unsigned attached = terrain->getSceneNode()->numAttachedObjects();

    CSelection& selection = *project->getSelection();
    selection.selectProduct(CObjPointer<CProduct>(terrain));
    // The refresh builds the outlines of the selection and hangs them on the product's node.
    project->update(false, true, {});
    const CLine3D* box = selection.getSelectionBox(terrain);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getPoints().size(), 17u);
    EXPECT_TRUE(box->isGenerated());
    EXPECT_EQ(box->getLightMask(), 0x100000u) << "the sun and moon never light it";
    EXPECT_EQ(terrain->getSceneNode()->numAttachedObjects(), attached + 1);
    EXPECT_EQ(box->getParentSceneNode(), terrain->getSceneNode());

    // The outline lies just outside the product, also on a mirrored node.
    const Ogre::AxisAlignedBox local = terrain->getLocalAABB(0);
    for (const Ogre::Vector3& scale : {Ogre::Vector3(1, 1, 1), Ogre::Vector3(-1, 1, 1)}) {
        terrain->getSceneNode()->setScale(scale);
        // Invalidating drops the outline at once, so the lookup gives null until
        // update3DSelectionBoxes builds a new one. The pointer in box has to be fetched again
        // after that.
        terrain->invalidate3DSelectionBoxForSelf();
        EXPECT_EQ(selection.getSelectionBox(terrain), nullptr);
        selection.update3DSelectionBoxes();
        box = selection.getSelectionBox(terrain);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->getBoundingBox().contains(local)) << scale;
        // The contains check would also accept a box of equal size; the strict comparison shows
        // that the outline is really larger.
        EXPECT_GT(box->getBoundingBox().getSize().x, local.getSize().x) << scale;
    }
    // Two rebuilds still leave one additional object on the node, so a new outline replaces the
    // old one.
    EXPECT_EQ(terrain->getSceneNode()->numAttachedObjects(), attached + 1);
    selection.deselectAll();
    EXPECT_EQ(selection.getSelectionBox(terrain), nullptr);
    EXPECT_EQ(terrain->getSceneNode()->numAttachedObjects(), attached);
    project.reset();
}

} // namespace
} // namespace quillotest
