// A wall in a project with a running engine loads its own mesh when the project refreshes.
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Walls/CWall.h"
#include "Tests/Support/EngineSuite.h"

#include <OgreMesh.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace zelkcore;
using quillotest::EngineSuite;

class WallMesh : public EngineSuite {};

// The wall is created at a single point with height 2.5 and thickness 0.2, and gets its length of
// 4 only when handle 2 is moved. The rebuild has to follow that move.
TEST_F(WallMesh, aWallBuildsItsMeshAsItsOwnLoader) {
    auto project = std::make_unique<CProject>(nullptr, CProject::SKY_Wanted);
    CBuildingStorey* storey = project->getCurrentBuildingStorey();
    ASSERT_NE(storey, nullptr);
    CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(0, 0, 0), 2.5f, 0.2f);
    storey->addProduct(wall.get());
    wall->moveXYControlTo(2, CXPoint(4, 0), false);
    wall->rebuild3DMeshImpl(false);
    const auto* item = dynamic_cast<const CRepresentItem3D*>(wall->getFirstRepresentItem(MODEL_VIEW));
    // Stops the test here if the cast gave null or the item has no mesh, since the lines below
    // dereference both.
    ASSERT_TRUE(item && item->get3DMesh());
    const Ogre::MeshPtr& mesh = item->get3DMesh();
    EXPECT_EQ(mesh->getGroup(), "Walls");
    EXPECT_EQ(mesh->getNumSubMeshes(), 5u);
    // Names are matched as exact strings, and the fourth is "03", not "3".
    for (const char* name : {"0", "1", "2", "03", "4"})
        EXPECT_TRUE(mesh->getSubMeshNameMap().count(name)) << name;
    // The test's own reference goes first, so none outlives the project.
    wall.reset();
    project.reset();
}

} // namespace
