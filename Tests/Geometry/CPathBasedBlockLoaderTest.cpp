// A block in a project with a running engine loads its own mesh.
#include "Core/Geometry/CPathBasedBlock.h"

#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Tests/Support/EngineSuite.h"

#include <OgreMesh.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace zelkcore;
using quillotest::EngineSuite;

class BlockLoader : public EngineSuite {};

TEST_F(BlockLoader, aBlockBuildsItsMeshAsItsOwnLoader) {
    auto project = std::make_unique<CProject>(nullptr, CProject::SKY_Wanted);
    CBuildingStorey* storey = project->getCurrentBuildingStorey();
    ASSERT_NE(storey, nullptr);
    CObjPointer<CPathBasedBlock> block =
        CPathBasedBlock::createEmptyBlock(storey, 1.0f, Ogre::Vector3(1.0f, 1.0f, 0.0f), false);
    ASSERT_TRUE(block);
    storey->addProduct(block.get());
    auto outline = std::make_shared<CXBezierPath>();
    outline->appendBezierPathWithRect(CXRect(1.0f, 1.0f, 2.0f, 1.0f));
    ASSERT_TRUE(block->rebuildShapeFromGShape(outline));
    block->rebuild3DMeshImpl(false);
    const auto* item = dynamic_cast<const CRepresentItem3D*>(block->getFirstRepresentItem(MODEL_VIEW));
    ASSERT_TRUE(item && item->get3DMesh());
    const Ogre::MeshPtr& mesh = item->get3DMesh();
    EXPECT_EQ(mesh->getGroup(), "BuildingBlocks");
    for (const char* name : {"0", "1", "2"})
        EXPECT_TRUE(mesh->getSubMeshNameMap().count(name)) << name;
    const Ogre::AxisAlignedBox box = mesh->getBounds();
    // The engine pads mesh bounds by a hundredth of their size.
    EXPECT_TRUE(box.getMaximum().positionEquals(Ogre::Vector3(2.0f, 1.0f, 0.2f), 0.03f)) << box;
    EXPECT_TRUE(box.getMinimum().positionEquals(Ogre::Vector3::ZERO, 0.03f)) << box;
    block.reset();
    project.reset();
}

} // namespace
