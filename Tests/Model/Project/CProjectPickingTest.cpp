/*
 * Casts rays into small scenes and checks which product, part, distance and point the project's
 * picking reports. For most tests cube() makes a readable mesh, wraps it in a PartElement and
 * inserts that under a parent, and downOnto() gives the vertical ray that meets it. The sub-mesh
 * name carries the part number, so a test steers the expected part by choosing that name. The
 * meshes live in Ogre's global mesh manager, so teardown removes them before the next test uses
 * the same names. The wall and sprite tests bring geometry of their own.
 */
#include "Core/Model/Project/CProject.h"

#include "Core/Model/Annotations/CSprite.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/View3D/CPickHelper.h"
#include "Core/Walls/CMoulding.h"
#include "Core/Walls/CWall.h"
#include "Tests/Model/Elements/ElementSceneFixture.h"

#include <Ogre.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace quillotest;
using namespace zelkcore;

// A unit cube over the origin whose buffers the processor can read back, one sub-mesh named
// `subMeshName`.
Ogre::MeshPtr makeReadableCube(const std::string& name, const std::string& subMeshName) {
    // Held until the return, so that the mesh, its buffers and the load are made under one engine
    // lock.
    CXOgreLockGuard lock;
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(name, "General");
    Ogre::SubMesh* sub = mesh->createSubMesh();
    mesh->nameSubMesh(subMeshName, 0);
    // The sub-mesh brings its own vertex data, which it owns and deletes; with shared vertices
    // Ogre would look for them on the mesh instead.
    sub->useSharedVertices = false;
    sub->vertexData = new Ogre::VertexData;
    sub->vertexData->vertexCount = 8;
    sub->vertexData->vertexDeclaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    std::vector<float> positions;
    // The bits of i pick the corner: bit 0 gives x, bit 1 gives y and bit 2 gives z. Corner 5
    // (binary 101) is (0.5, -0.5, 1), so corners 4 to 7 form the top face.
    for (int i = 0; i < 8; ++i) {
        positions.push_back(i & 1 ? 0.5f : -0.5f);
        positions.push_back(i & 2 ? 0.5f : -0.5f);
        positions.push_back(i & 4 ? 1.0f : 0.0f);
    }
    // 12 bytes are the three floats of one position. The closing true asks for a shadow buffer in
    // main memory, which is what lets a write-only buffer be read back for ray tests.
    Ogre::HardwareVertexBufferSharedPtr vertices = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
        12, 8, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
    vertices->writeData(0, positions.size() * sizeof(float), positions.data(), true);
    sub->vertexData->vertexBufferBinding->setBinding(0, vertices);
    // Triangles run counter-clockwise seen from outside, which makes their normals point outwards:
    // 4, 5, 7 on the top face gives +Z. Culling depends on it, as a reversed triangle would count
    // as a back face for the ray from above.
    const uint16_t indexes[] = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                                2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
    sub->indexData->indexCount = 36;
    sub->indexData->indexBuffer = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
        Ogre::HardwareIndexBuffer::IT_16BIT, 36, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
    sub->indexData->indexBuffer->writeData(0, sizeof indexes, indexes, true);
    // Ogre does not work out bounds from buffers filled by hand. The radius 1.5 takes in the
    // farthest corner, which is sqrt(0.25 + 0.25 + 1), about 1.22, from the origin.
    mesh->_setBounds(Ogre::AxisAlignedBox(-0.5f, -0.5f, 0.0f, 0.5f, 0.5f, 1.0f), false);
    mesh->_setBoundingSphereRadius(1.5f);
    mesh->load();
    return mesh;
}

// Building elements of every class (slabs, terrains) are building elements too; culling can be
// switched off, as furniture can.
class PartElement : public ElementAs {
public:
    PartElement(CSpatialStructure* parent, EClassIdentification classId) : ElementAs(parent, classId) {}
    bool isKindOf(EClassIdentification id) const override {
        // ECI_Element is left out so that one class stays a plain element; the first test uses it
        // to show that such a hit gets part -1 even with a numbered sub-mesh.
        return (id == ECI_BuildingElement && m_classId != ECI_Element) || ElementAs::isKindOf(id);
    }
    bool isCullingOff() const override { return m_cullingOff; }
    bool setCullingOff(bool off) override {
        m_cullingOff = off;
        return true;
    }

private:
    bool m_cullingOff = false;
};

class ProjectPicking : public ElementScene {
protected:
    void TearDown() override {
        // The base class takes its scene down first, then the meshes go by name. Ogre refuses a
        // second manual mesh of the same name, and the numbering starts at 0 again with each
        // test's new fixture.
        ElementScene::TearDown();
        for (const std::string& name : m_cubes)
            Ogre::MeshManager::getSingleton().remove(name, "General");
    }
    CObjPointer<ElementAs> cube(CSpatialStructure* parent, EClassIdentification classId, const std::string& part,
                                const Ogre::Vector3& at) {
        // The count of cubes made so far keeps names apart within a test: pickCube0.mesh,
        // pickCube1.mesh and so on.
        const std::string name = "pickCube" + std::to_string(m_cubes.size()) + ".mesh";
        m_cubes.push_back(name);
        CObjPointer<ElementAs> element(new PartElement(parent, classId));
        giveModelItems(*element, {makeReadableCube(name, part)});
        element->setPlacementData(CPlacement(at, Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE));
        parent->insertProduct(element.get(), nullptr);
        return element;
    }
    // Straight down onto the point, off the diagonals of the cube's faces.
    static Ogre::Ray downOnto(const Ogre::Vector3& at) {
        // Starts 10 above the given point, so a cube standing there is met on its top face, at
        // height 1, after a distance of 9.
        return Ogre::Ray(at + Ogre::Vector3(0.1f, 0.3f, 10), Ogre::Vector3::NEGATIVE_UNIT_Z);
    }

private:
    std::vector<std::string> m_cubes;
};

TEST_F(ProjectPicking, aHitReportsTheProductItsPartAndThePointByTheRulesOfItsClass) {
    struct Case {
        EClassIdentification classId;
        const char* subMesh;
        bool raw;
        bool found;
        int part;
    };
    // A leading number in the sub-mesh name becomes the part, so "12;oak" gives 12, while "oak"
    // gives -1 and still counts as a hit. A terrain is found by raw picks alone, and a slab's
    // sub-mesh "0" is passed over where "2" is hit.
    const Case cases[] = {
        {ECI_BuildingElement, "12;oak", false, true, 12},
        {ECI_BuildingElement, "7", false, true, 7},
        {ECI_BuildingElement, "oak", false, true, -1},
        {ECI_Element, "12", false, true, -1},
        {ECI_PlanarTerrain, "3", false, false, -1},
        {ECI_PlanarTerrain, "3", true, true, 3},
        {ECI_BuildingSlab, "0", false, false, -1},
        {ECI_BuildingSlab, "2", false, true, 2},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        // Cubes are 1 wide and stand 3 apart, so a ray cannot meet the cube of another row, even
        // if earlier ones are still in the storey.
        x += 3.0f;
        const Ogre::Vector3 at(x, 0, 0);
        CObjPointer<ElementAs> element = cube(storey.get(), c.classId, c.subMesh, at);
        PickedProductInfo info;
        const bool found = project->getFirstProductPickedByRay(nullptr, downOnto(at), info, c.raw);
        ASSERT_EQ(found, c.found) << c.classId << " " << c.subMesh;
        if (!found)
            continue;
        EXPECT_EQ(info.m_product.get(), element.get());
        EXPECT_EQ(info.m_part, c.part) << c.subMesh;
        EXPECT_NEAR(info.m_distance, 9.0f, 1e-4f);
        EXPECT_TRUE(info.m_point.positionEquals(at + Ogre::Vector3(0.1f, 0.3f, 1), 1e-4f));
    }
}

// A hit on a moulding picks its wall, with the side the moulding runs along as the part.
TEST_F(ProjectPicking, aMouldingIsPickedAsItsWallWithItsSide) {
    // The wall runs along +X from 0 to 4 and is 0.2 thick, so its faces lie at y = 0.1 and y =
    // -0.1. Its left side is the one towards +Y, reported as part 0, and the right side is part 1.
    CObjPointer<CWall> wall = CWall::createEmptyWall(storey.get(), Ogre::Vector3::ZERO, 2.5f, 0.2f);
    storey->insertProduct(wall.get(), nullptr);
    wall->moveXYControlTo(2, CXPoint(4, 0), false);
    wall->setMoulding(EMS_LeftBase, 4);
    wall->setMoulding(EMS_RightBase, 4);
    // Builds the model geometry the rays are tested against, with both mouldings already set.
    wall->updateRepresentation(MODEL_VIEW);
    // Just outside each face, over the moulding's flat top.
    for (const auto& [y, part] : {std::pair{0.105f, 0}, std::pair{-0.105f, 1}}) {
        PickedProductInfo info;
        // At y = 0.105 the ray passes 0.005 outside the face, so it misses the wall's body and can
        // meet the moulding alone.
        ASSERT_TRUE(project->getFirstProductPickedByRay(
            nullptr, Ogre::Ray(Ogre::Vector3(2.0f, y, 10.0f), Ogre::Vector3::NEGATIVE_UNIT_Z), info, false))
            << y;
        EXPECT_EQ(info.m_product.get(), wall.get()) << y;
        EXPECT_EQ(info.m_part, part) << y;
    }
    wall.reset();
}

TEST_F(ProjectPicking, aProductInNestedGroupsIsPickedAsTheOutermostGroup) {
    CObjPointer<CGroup> outer(new CGroup(storey.get(), true));
    storey->insertProduct(outer.get(), nullptr);
    CObjPointer<CGroup> inner(new CGroup(outer.get(), true));
    outer->insertProduct(inner.get(), nullptr);
    const Ogre::Vector3 at(1, 2, 0);
    // The part number 4 must not leak into the grouped pick: the group is reported with part -1,
    // and 4 shows up in the raw pick of the same ray.
    CObjPointer<ElementAs> chair = cube(inner.get(), ECI_BuildingElement, "4", at);
    PickedProductInfo info;
    ASSERT_TRUE(project->getFirstProductPickedByRay(nullptr, downOnto(at), info, false));
    EXPECT_EQ(info.m_product.get(), outer.get());
    EXPECT_EQ(info.m_part, -1);
    ASSERT_TRUE(project->getFirstProductPickedByRay(nullptr, downOnto(at), info, true));
    EXPECT_EQ(info.m_product.get(), chair.get()) << "raw picks leave groups alone";
    EXPECT_EQ(info.m_part, 4);
}

TEST_F(ProjectPicking, everyProductAlongTheRayNearestFirstEachFaceItsOwnEntry) {
    const Ogre::Vector3 at(0, 0, 0);
    CObjPointer<ElementAs> low = cube(storey.get(), ECI_BuildingElement, "1", at);
    CObjPointer<ElementAs> high = cube(storey.get(), ECI_BuildingElement, "2", at + Ogre::Vector3(0, 0, 2));
    // With culling off the high cube's bottom face counts as well. From height 10 the ray meets it
    // at distances 7 and 8, then the low cube's top at 9; the low cube's bottom is culled, which
    // leaves three entries.
    high->setCullingOff(true);
    std::vector<PickedProductInfo> products;
    ASSERT_TRUE(project->getProductsPickedByRay(nullptr, downOnto(at), products, false));
    // The high cube shows both its faces, the low one only the face turned to the ray.
    ASSERT_EQ(products.size(), 3u);
    EXPECT_EQ(products[0].m_product.get(), high.get());
    EXPECT_EQ(products[1].m_product.get(), high.get());
    EXPECT_EQ(products[2].m_product.get(), low.get());
    EXPECT_LT(products[0].m_distance, products[1].m_distance);
    // The cast picks the overload for movable objects, which a bare nullptr would leave open; a
    // null object has no part.
    EXPECT_EQ(CProject::getPartFromSubEntityIndex(static_cast<const Ogre::MovableObject*>(nullptr), 0), -1);
}

TEST_F(ProjectPicking, aPanelHostPickGivesTheHostItsPartAndLeavesNoTestedMeshBehind) {
    const Ogre::Vector3 at(0, 0, 0);
    CObjPointer<ElementAs> slab = cube(storey.get(), ECI_BuildingSlab, "3;top", at);
    // Counts by a fragment of the name, so it finds the planted meshes below as well as those a
    // pick may have made itself.
    auto testedMeshes = [] {
        size_t count = 0;
        for (const auto& entry : Ogre::MeshManager::getSingleton().getResourceIterator())
            count += entry.second->getName().find("_tested_panelHost") != std::string::npos;
        return count;
    };
    // A tested mesh some earlier pick left would make every later one fail on its name.
    Ogre::MeshManager::getSingleton().createManual("wall_tested_panelHost", "General");
    // Both start at values the expected result does not contain, so the checks below can pass on
    // written results alone.
    float distance = -1.0f;
    int part = -2;
    Ogre::Vector3 point;
    EXPECT_EQ(project->getFirstPanelHostPickedByRay(nullptr, downOnto(at), distance, part, point), slab.get());
    EXPECT_NEAR(distance, 9.0f, 1e-4f);
    EXPECT_EQ(part, 3);
    EXPECT_EQ(testedMeshes(), 0u);
    // Nothing hit: the meshes go too.
    Ogre::MeshManager::getSingleton().createManual("roof_tested_panelHost", "General");
    EXPECT_EQ(project->getFirstPanelHostPickedByRay(nullptr, downOnto(Ogre::Vector3(40, 0, 0)), distance, part, point),
              nullptr);
    EXPECT_EQ(testedMeshes(), 0u);
}

TEST_F(ProjectPicking, aThreeDImageIsHitByItsBillboardOnlyWhenACameraTurnsIt) {
    makeColourMaterial("PickTest/Picture", Ogre::ColourValue::White);
    CObjPointer<CSprite> sprite(new CSprite(storey.get(), true));
    storey->insertProduct(sprite.get(), nullptr);
    sprite->setMaterial("PickTest/Picture");
    sprite->setMaterialSize(0, Ogre::Vector2(120.0f, 180.0f));
    sprite->updateRepresentation(MODEL_VIEW);
    ASSERT_NE(sprite->getBillboardSet(), nullptr);
    Ogre::Camera* camera = sceneManager()->createCamera("PickTest/Camera");
    Ogre::SceneNode* node = sceneManager()->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(0, -10, 1));
    node->attachObject(camera);
    node->lookAt(Ogre::Vector3(0, 0, 1), Ogre::Node::TS_WORLD);

    // The ray starts at the camera and runs the way it looks, along +Y. The sprite stands at the
    // origin, so its billboard is met after 10 with a normal towards -Y.
    const Ogre::Ray ray(Ogre::Vector3(0, -10, 1), Ogre::Vector3::UNIT_Y);
    // Answers BOTH_SIDE for whatever object it is asked about, so neither the object's kind nor
    // its facing can decide the result, just the camera passed in.
    auto any = [](Ogre::MovableObject*, int, void*) { return Ogre::Plane::BOTH_SIDE; };
    // Scene and ray stay the same in both rounds. Without a camera there is nothing to turn the
    // billboard towards, and the pick must report no hit.
    for (const Ogre::Camera* turning : {static_cast<const Ogre::Camera*>(camera), static_cast<const Ogre::Camera*>(nullptr)}) {
        float distance = 100.0f;
        Ogre::MovableObject* object = nullptr;
        int subMesh = -1;
        Ogre::Vector3 normal;
        Ogre::MeshPtr mesh;
        const bool hit = project->getPickHelper()->pickMovableObject(turning, ray, distance, object, &subMesh, &normal,
                                                                     mesh, any, nullptr, CPickHelper::getCommonMesh);
        ASSERT_EQ(hit, turning != nullptr);
        if (!hit)
            continue;
        EXPECT_EQ(object, sprite->getBillboardSet());
        EXPECT_EQ(subMesh, 0);
        EXPECT_NEAR(distance, 10.0f, 1e-3f);
        EXPECT_LT(normal.normalisedCopy().y, -0.99f) << "the billboard faces the camera";
    }
    sceneManager()->destroyCamera(camera);
}

} // namespace
