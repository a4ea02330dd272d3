/*
 * Selects a terrain whose outline draws nothing and checks that refreshing, invalidating and
 * deselecting leave the number of objects attached to its scene node as it was.
 */
#include "Core/Commands/CSelection.h"

#include "Core/Model/Elements/CPlanarTerrain.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSite.h"
#include "Tests/Support/EngineSuite.h"

#include <OgreSceneNode.h>
#include <gtest/gtest.h>

#include <memory>

namespace quillotest {
namespace {

using namespace zelkcore;

class SelectionScene : public EngineSuite {};

TEST_F(SelectionScene, outlinesAreMadeForSelectedElementsButNotHungInTheSceneWithoutLines) {
    auto project = std::make_unique<CProject>(nullptr, CProject::SKY_Wanted);
    project->update(false, true, {});
    CPlanarTerrain* terrain = project->getSite()->getTerrain();
    ASSERT_TRUE(terrain && terrain->getSceneNode());
    // Counted after the first update, so that whatever the terrain itself attaches is part of the
    // baseline.
    const unsigned attached = terrain->getSceneNode()->numAttachedObjects();

    CSelection& selection = *project->getSelection();
    selection.selectProduct(CObjPointer<CProduct>(terrain));
    // The refresh builds the outlines of the selection; one that draws nothing stays unattached.
    project->update(false, true, {});
    EXPECT_EQ(terrain->getSceneNode()->numAttachedObjects(), attached);
    // Here the selection's own refresh is called directly after an invalidation, without a project
    // update, and must keep to the same count.
    terrain->invalidate3DSelectionBoxForSelf();
    selection.update3DSelectionBoxes();
    EXPECT_EQ(terrain->getSceneNode()->numAttachedObjects(), attached);
    selection.deselectAll();
    EXPECT_EQ(terrain->getSceneNode()->numAttachedObjects(), attached);
    project.reset();
}

} // namespace
} // namespace quillotest
